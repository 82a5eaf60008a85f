// The dialogs: the five pages of the settings sheet (English 113, 111, 112,
// 105, 124; Japanese 109, 126, 108, 110, 102) and the child template of the
// Open ROM dialog (English 121, Japanese 120), with the controller picture
// (bitmap 103).  Each page is built once per language from the same code:
// the two carry the same controls under the same ids in the same cells, and
// every text is written as a pair, the English one beside the Japanese one.
// Names that read the same in both languages (the filter names, the image
// formats, the pad's letter buttons) are written out twice.  Combo entries
// are added by the pages themselves.
#include "resources/tables.h"

using plat::ControlKind;
using plat::DialogControlTemplate;
using plat::DialogTemplate;
using plat::IDC_STATIC;

namespace
{

// A text in English and in Japanese.
struct Text
{
  const char* english;
  const char* japanese;
};

constexpr Text NO_TEXT = {"", ""};
constexpr Text NO_GROUP = {nullptr, nullptr};

// The language a page is built in, and the cell of the control that follows
// inside its group.
struct Cursor
{
  bool ja;
  Text group = NO_GROUP;
  int row = 0;

  const char* In(const Text& text) const { return ja ? text.japanese : text.english; }
  Cursor& Group(const Text& caption, int first_row = 0)
  {
    group = caption;
    row = first_row;
    return *this;
  }
};

DialogControlTemplate At(const Cursor& at, int column, int id, ControlKind kind, const Text& text = NO_TEXT,
                         int span = 1)
{
  return {id, kind, at.In(text), at.In(at.group), at.row, column, span};
}

DialogTemplate DisplaySoundPage(bool ja)
{
  Cursor at{ja};
  DialogTemplate d{at.In({"Settings", "各種設定"}), {}};
  auto& c = d.controls;
  at.Group({"Sound Mode Index", "サウンドモード"});
  c.push_back(At(at, 0, 1052, ControlKind::COMBO));
  at.Group({"BufferLength", "バッファ長"});
  c.push_back(At(at, 0, 1055, ControlKind::COMBO));
  at.Group({"MixInterval", "ミキシング間隔"});
  c.push_back(At(at, 0, 1056, ControlKind::COMBO));
  // clang-format off
  static const struct
  {
    int id;
    Text text;
  } FILTERS[10] = {
    {1108, {"HardwareX2",  "ハードウェアX2"}},
    {1107, {"SoftwareX2",  "ソフトウェアX2"}},
    {1067, {"Scanlines",   "スキャンライン"}},
    {1022, {"SuperEagle",  "SuperEagle"}},
    {1023, {"2xSaI",       "2xSaI"}},
    {1024, {"Super2xSaI",  "Super2xSaI"}},
    {1031, {"Scale2xSaI",  "Scale2xSaI"}},
    {1068, {"TV Mode",     "TV モード"}},
    {1069, {"hq2x",        "hq2x"}},
    {1070, {"lq2x",        "lq2x"}},
  };
  // clang-format on
  for (int i = 0; i < 10; i++)
  {
    at.Group({"DoubleRenderingModes", "ダブルレンダリング フィルター"}, i % 5);
    c.push_back(At(at, i / 5, FILTERS[i].id, ControlKind::RADIO, FILTERS[i].text));
  }
  // clang-format off
  static const struct
  {
    int id;
    Text text;
  } CHECKS[6] = {
    {1116, {"DirectScreenRendering",            "画面へ直接描画"}},
    {1152, {"Disable HardwareScale",            "ハードウェア拡大を使わない"}},
    {1106, {"Force Windowed DirectDrawClipper", "ウィンドウ時にクリッパーを強制"}},
    {1109, {"Double Buffering",                 "ダブルバッファ"}},
    {1115, {"Reserve OffScreen in VRAM area",   "オフスクリーンを VRAM に確保"}},
    {1114, {"Reserve BackBuffer in VRAM area",  "バックバッファを VRAM に確保"}},
  };
  // clang-format on
  for (int i = 0; i < 6; i++)
  {
    at.Group({"DirectDraw", "DirectDraw"}, i / 2);
    c.push_back(At(at, i % 2, CHECKS[i].id, ControlKind::CHECK, CHECKS[i].text));
  }
  at.Group({"PriorityClass ThreadPriority", "プロセス優先度 スレッド優先度"});
  c.push_back(At(at, 0, 1150, ControlKind::COMBO));
  c.push_back(At(at, 1, 1151, ControlKind::COMBO));
  return d;
}

DialogTemplate EmulationPage(bool ja)
{
  Cursor at{ja};
  DialogTemplate d{at.In({"SNES Emulation", "SNES エミュレーション設定"}), {}};
  auto& c = d.controls;
  at.Group({"Sound", "サウンド"}, 0);
  c.push_back(At(at, 0, 1122, ControlKind::CHECK,
                 {"Sound emulation (APUEnabled)", "サウンドエミュレーション (APUEnabled)"}));
  c.push_back(At(at, 1, 1054, ControlKind::CHECK, {"InterpolatedSound", "サウンド補間"}));
  at.row = 1;
  c.push_back(At(at, 0, 1126, ControlKind::CHECK, {"ReverseStereo", "ステレオ左右反転"}));
  c.push_back(At(at, 1, 1127, ControlKind::CHECK,
                 {"Sync with SoundCPU(SoundSync)", "サウンドCPUと同期 (SoundSync)"}));
  at.row = 2;
  c.push_back(
      At(at, 0, 1125, ControlKind::CHECK, {"Sound DSP Master volume control", "DSP マスター音量制御"}));
  c.push_back(
      At(at, 1, 1123, ControlKind::CHECK, {"SoundEnvelopeHeightReading", "エンベロープ値の読み出し"}));
  at.row = 3;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, {"CPU wait skip style", "CPU 待ちのスキップ方式"}));
  c.push_back(At(at, 1, 1135, ControlKind::COMBO));
  at.Group({"CPU", "CPU"});
  c.push_back(At(at, 0, 1128, ControlKind::CHECK, {"Speed hack (Shutdown)", "スピードハック (Shutdown)"}));
  at.Group({"timing", "タイミング"}, 0);
  c.push_back(At(at, 0, 1144, ControlKind::COMBO));
  c.push_back(At(at, 1, 1145, ControlKind::COMBO));
  at.row = 1;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, {"Cycles %(1-199)", "サイクル %(1-199)"}));
  c.push_back(At(at, 1, 1146, ControlKind::EDIT));
  at.row = 2;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, {"Ntsc", "NTSC フレーム時間"}));
  c.push_back(At(at, 1, 1147, ControlKind::EDIT));
  at.row = 3;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, {"Pal", "PAL フレーム時間"}));
  c.push_back(At(at, 1, 1148, ControlKind::EDIT));
  // clang-format off
  static const struct
  {
    int id;
    Text text;
  } GRAPHICS[9] = {
    {1100, {"Use customized GFX engine", "改良描画エンジンを使う"}},
    {1017, {"SixteenBit",                "16ビット描画"}},
    {1025, {"Transparency",              "半透明"}},
    {1026, {"BGLayering",                "BG レイヤー補正"}},
    {1136, {"HDMA emu",                  "HDMA エミュ"}},
    {1137, {"GraphicWindows",            "クリップウィンドウ"}},
    {1030, {"hires",                     "高解像度"}},
    {1066, {"Mode7Interpolate",          "Mode7 補間"}},
    {1029, {"vsync",                     "垂直同期"}},
  };
  // clang-format on
  for (int i = 0; i < 9; i++)
  {
    at.Group({"[graphics]", "[グラフィック]"}, i / 3);
    c.push_back(At(at, i % 3, GRAPHICS[i].id, ControlKind::CHECK, GRAPHICS[i].text));
  }
  at.Group({"Controller Ext device", "コントローラー拡張デバイス"}, 0);
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, {"Pluged device", "接続デバイス"}));
  c.push_back(At(at, 1, 1138, ControlKind::COMBO));
  at.row = 1;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, {"interval scan", "読み取り間隔"}));
  c.push_back(At(at, 1, 1143, ControlKind::COMBO));
  at.Group({"Exist", "使えるデバイス"});
  c.push_back(At(at, 0, 1139, ControlKind::CHECK, {"Mouse", "マウス"}));
  c.push_back(At(at, 1, 1140, ControlKind::CHECK, {"Super scope", "スーパースコープ"}));
  c.push_back(At(at, 2, 1141, ControlKind::CHECK, {"MultiPlayer5", "マルチプレイヤー5"}));
  c.push_back(At(at, 3, 1142, ControlKind::CHECK, {"Justifier", "Justifier"}));
  at.Group({"Auto Save Sram", "SRAM 自動保存"});
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL,
                 {"Auto save sram seconds (0-disable)", "SRAM 自動保存の秒数 (0 で無効)"}));
  c.push_back(At(at, 1, 1172, ControlKind::EDIT));
  return d;
}

DialogTemplate ControllerPage(bool ja)
{
  Cursor at{ja};
  DialogTemplate d{at.In({"Controller", "コントローラー設定"}), {}};
  auto& c = d.controls;
  at.Group({"SNES Controller", "SNES コントローラー"}, 0);
  c.push_back(At(at, 0, 1000, ControlKind::COMBO, NO_TEXT, 2));
  c.push_back(At(at, 2, 1001, ControlKind::CHECK, {"Enable", "有効"}));
  // The pad buttons in capture order: label, capture box, turbo box.
  // clang-format off
  static const struct
  {
    Text label;
    int box;
    int turbo;
  } BUTTONS[12] = {
    {{"UP",     "上"},       1002, 1042},
    {{"DOWN",   "下"},       1003, 1039},
    {{"LEFT",   "左"},       1004, 1041},
    {{"RIGHT",  "右"},       1005, 1040},
    {{"A",      "A"},        1007, 1035},
    {{"B",      "B"},        1008, 1034},
    {{"X",      "X"},        1009, 1037},
    {{"Y",      "Y"},        1006, 1036},
    {{"SELECT", "セレクト"}, 1011, 1032},
    {{"START",  "スタート"}, 1012, 1033},
    {{"L",      "L"},        1013, 1043},
    {{"R",      "R"},        1010, 1038},
  };
  // clang-format on
  for (int i = 0; i < 12; i++)
  {
    at.row = 1 + i;
    c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, BUTTONS[i].label));
    c.push_back(At(at, 1, BUTTONS[i].box, ControlKind::READONLY_EDIT));
    c.push_back(At(at, 2, BUTTONS[i].turbo, ControlKind::CHECK, {"Turbo", "連射"}));
  }
  DialogControlTemplate picture = At(at, 3, IDC_STATIC, ControlKind::PICTURE);
  picture.row = 1;
  picture.picture = 103;
  c.push_back(picture);
  at.row = 13;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL,
                 {"Delete key erase key(joy)code", "Delete キーでキー(ジョイ)コードを消去"}, 4));
  static const int SLOT_BOXES[12] = {1014, 1016, 1017, 1015, 1164, 1165, 1166, 1167, 1168, 1169, 1170, 1171};
  static const int SLOT_COMBOS[12] = {1118, 1120, 1121, 1122, 1156, 1157, 1158, 1159, 1160, 1161, 1162, 1163};
  for (int i = 0; i < 12; i++)
  {
    at.Group({"Map Function", "機能の割り当て"}, i);
    c.push_back(At(at, 0, SLOT_BOXES[i], ControlKind::READONLY_EDIT));
    c.push_back(At(at, 1, SLOT_COMBOS[i], ControlKind::COMBO));
  }
  at.Group(NO_GROUP);
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL,
                 {"Joystick polling function", "ジョイスティック読み取り方式"}));
  c.push_back(At(at, 1, 1117, ControlKind::COMBO));
  return d;
}

DialogTemplate FoldersPage(bool ja)
{
  Cursor at{ja};
  DialogTemplate d{at.In({"File Directory", "ファイル ディレクトリ設定"}), {}};
  // clang-format off
  static const struct
  {
    Text label;
    int edit;
    int button;
  } ROWS[4] = {
    {{"ROM Folder",              "ロム読み込みフォルダ"},           1033, 1038},
    {{"Save Folder",             "セーブファイル保存フォルダ"},     1034, 1039},
    {{"Screen shot Save Folder", "スクリーンショット保存フォルダ"}, 1035, 1040},
    {{"SPC Save Folder",         "SPC保存フォルダ"},                1036, 1041},
  };
  // clang-format on
  for (int i = 0; i < 4; i++)
  {
    at.row = 2 * i;
    d.controls.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, ROWS[i].label, 2));
    at.row++;
    d.controls.push_back(At(at, 0, ROWS[i].edit, ControlKind::READONLY_EDIT));
    d.controls.push_back(At(at, 1, ROWS[i].button, ControlKind::BUTTON, {"Reference", "参照"}));
  }
  return d;
}

DialogTemplate OtherPage(bool ja)
{
  Cursor at{ja};
  DialogTemplate d{at.In({"Other", "その他"}), {}};
  auto& c = d.controls;
  at.Group({"Format", "形式"});
  c.push_back(At(at, 0, 1094, ControlKind::RADIO, {"bmp", "bmp"}));
  c.push_back(At(at, 1, 1095, ControlKind::RADIO, {"pcx", "pcx"}));
  c.push_back(At(at, 2, 1096, ControlKind::RADIO, {"gif", "gif"}));
  c.push_back(At(at, 3, 1097, ControlKind::RADIO, {"png", "png"}));
  at.Group({"SaveImagefileFormat", "画像ファイルの保存"}, 0);
  c.push_back(At(at, 0, 1102, ControlKind::CHECK, {"Reduce the color to 256", "256色へ減色"}));
  c.push_back(At(at, 1, 1101, ControlKind::CHECK,
                 {"Reduce the color to 256 if within", "256色以内の場合256色へ減色"}));
  at.row = 1;
  c.push_back(At(at, 0, 1103, ControlKind::CHECK, {"Hires Stretch", "ハイレゾ ストレッチ"}));
  c.push_back(
      At(at, 1, 1153, ControlKind::CHECK, {"RLE compression 256 bitmap", "256色ビットマップをRLE圧縮"}));
  at.Group({"SNES debug", "SNES デバッグ"});
  c.push_back(At(at, 0, 1121, ControlKind::CHECK, {"Display Screen buffer all", "スクリーンバッファ全表示"}));
  at.Group({"Velmorix CD-DA", "Velmorix CD-DA"});
  c.push_back(At(at, 0, 1154, ControlKind::CHECK, {"Use CD-DA AutoPlay", "CD-DA 自動再生を使う"}));
  c.push_back(At(at, 1, 1155, ControlKind::COMBO));
  at.Group({"Other", "その他"}, 0);
  c.push_back(
      At(at, 0, 1173, ControlKind::CHECK, {"Normal SnapShot Load Mode", "通常のスナップショット読み込み"}));
  at.row = 1;
  c.push_back(
      At(at, 0, 1174, ControlKind::CHECK, {"Enable SDD-1 Emulation", "SDD-1 エミュレーションを使う"}));
  at.row = 2;
  c.push_back(
      At(at, 0, 1175, ControlKind::CHECK, {"Disable IRQ CycleCount", "IRQ サイクルカウントを無効化"}));
  return d;
}

DialogTemplate OpenRomChild(bool ja)
{
  Cursor at{ja};
  DialogTemplate d{"", {}};
  // clang-format off
  static const struct
  {
    Text label;
    int id;
  } ROWS[5] = {
    {{"Memory type:",           "メモリタイプ:"},   1075},
    {{"Interleave mode:",       "フォーマット:"},   1076},
    {{"Video system:",          "ビデオシステム:"}, 1077},
    {{"Header:",                "ヘッダ:"},         1078},
    {{"APU RAM initial value:", "APU RAM 初期値:"}, 1112},
  };
  // clang-format on
  for (int i = 0; i < 5; i++)
  {
    at.row = i;
    d.controls.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, ROWS[i].label));
    d.controls.push_back(At(at, 1, ROWS[i].id, ControlKind::COMBO));
  }
  return d;
}

} // namespace

std::vector<plat::DialogResource> ProgramDialogs()
{
  static const DialogTemplate PAGES[12] = {
      DisplaySoundPage(false), DisplaySoundPage(true), EmulationPage(false), EmulationPage(true),
      ControllerPage(false),   ControllerPage(true),   FoldersPage(false),   FoldersPage(true),
      OtherPage(false),        OtherPage(true),        OpenRomChild(false),  OpenRomChild(true),
  };
  return {{113, &PAGES[0]}, {109, &PAGES[1]}, {111, &PAGES[2]},  {126, &PAGES[3]},
          {112, &PAGES[4]}, {108, &PAGES[5]}, {105, &PAGES[6]},  {110, &PAGES[7]},
          {124, &PAGES[8]}, {102, &PAGES[9]}, {121, &PAGES[10]}, {120, &PAGES[11]}};
}
