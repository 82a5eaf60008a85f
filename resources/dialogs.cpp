// The dialogs: the five pages of the settings sheet and the child template
// of the Open ROM dialog, with the controller picture; their ids and the ids
// of their controls are named in resources/control_ids.h.  Each page is built
// once per language from the same code: the two carry the same controls
// under the same ids in the same cells, and every text is written as a
// pair, the English one beside the Japanese one.  Names that read the same
// in both languages (the filter names, the image formats, the pad's letter
// buttons) are written out twice.  Combo entries are added by the pages
// themselves.
#include "resources/control_ids.h"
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
  // Either pointer may be null, as in NO_GROUP; Cursor::In hands it on without a check.
  const char* english;
  const char* japanese;
};

// The default of At, for controls that show no caption of their own, such as combos and edits.
constexpr Text NO_TEXT = {"", ""};
// Null in both languages, so a control placed under it carries a null group instead of a caption.
constexpr Text NO_GROUP = {nullptr, nullptr};

// The language a page is built in, and the cell of the control that follows
// inside its group.
struct Cursor
{
  // Set once when a page starts and not changed after that, so all the texts of one page come out
  // in the same language.
  bool ja;
  // A page that never calls Group, such as FoldersPage, leaves its controls ungrouped.
  Text group = NO_GROUP;
  int row = 0;

  const char* In(const Text& text) const { return ja ? text.japanese : text.english; }
  // Changes the group and the row together. Without a second argument the row goes back to 0, so a
  // group that follows a four-row one starts at its own top. Loops pass the same caption again
  // with a new row to go on filling one group.
  Cursor& Group(const Text& caption, int first_row = 0)
  {
    group = caption;
    row = first_row;
    return *this;
  }
};

// Reads the cursor but does not move it: two calls in a row land in the same row and differ only
// by column. The caller has to advance the row, or controls would share a cell.
DialogControlTemplate At(const Cursor& at, int column, int id, ControlKind kind, const Text& text = NO_TEXT,
                         int span = 1)
{
  // The values are matched by position, so their order must follow the members of
  // DialogControlTemplate. The picture member is not among them; ControllerPage sets it
  // afterwards.
  return {id, kind, at.In(text), at.In(at.group), at.row, column, span};
}

DialogTemplate DisplaySoundPage(bool ja)
{
  Cursor at{ja};
  DialogTemplate d{at.In({"Settings", "各種設定"}), {}};
  // A reference, so the controls pushed through it end up in the template that is returned; a copy
  // would leave the page empty.
  auto& c = d.controls;
  at.Group({"Sound Mode Index", "サウンドモード"});
  c.push_back(At(at, 0, IDC_SOUND_MODE, ControlKind::COMBO));
  at.Group({"BufferLength", "バッファ長"});
  c.push_back(At(at, 0, IDC_BUFFER_LENGTH, ControlKind::COMBO));
  at.Group({"MixInterval", "ミキシング間隔"});
  c.push_back(At(at, 0, IDC_MIX_INTERVAL, ControlKind::COMBO));
  // clang-format off
  static const struct
  {
    // The table is static and holds both languages, so the English and the Japanese build share it
    // and cannot differ in ids or order.
    int id;
    Text text;
  } FILTERS[10] = {
    {IDC_FILTER_HARDWARE_X2, {"HardwareX2", "ハードウェアX2"}},
    {IDC_FILTER_SOFTWARE_X2, {"SoftwareX2", "ソフトウェアX2"}},
    {IDC_FILTER_SCANLINES,   {"Scanlines",  "スキャンライン"}},
    {IDC_FILTER_SUPER_EAGLE, {"SuperEagle", "SuperEagle"}},
    {IDC_FILTER_2XSAI,       {"2xSaI",      "2xSaI"}},
    {IDC_FILTER_SUPER_2XSAI, {"Super2xSaI", "Super2xSaI"}},
    {IDC_FILTER_SCALE_2XSAI, {"Scale2xSaI", "Scale2xSaI"}},
    {IDC_FILTER_TV_MODE,     {"TV Mode",    "TV モード"}},
    {IDC_FILTER_HQ2X,        {"hq2x",       "hq2x"}},
    {IDC_FILTER_LQ2X,        {"lq2x",       "lq2x"}},
  };
  // clang-format on
  for (int i = 0; i < 10; i++)
  {
    // Fills downwards, five to a column: the row is i % 5 and the column i / 5. TV Mode, entry 7,
    // lands in row 2 of column 1. Reordering the table moves the buttons on the page.
    at.Group({"DoubleRenderingModes", "ダブルレンダリング フィルター"}, i % 5);
    c.push_back(At(at, i / 5, FILTERS[i].id, ControlKind::RADIO, FILTERS[i].text));
  }
  // clang-format off
  static const struct
  {
    int id;
    Text text;
  } CHECKS[6] = {
    {IDC_DIRECT_SCREEN,     {"DirectScreenRendering",            "画面へ直接描画"}},
    {IDC_NO_HARDWARE_SCALE, {"Disable HardwareScale",            "ハードウェア拡大を使わない"}},
    {IDC_FORCE_CLIPPER,     {"Force Windowed DirectDrawClipper", "ウィンドウ時にクリッパーを強制"}},
    {IDC_DOUBLE_BUFFERING,  {"Double Buffering",                 "ダブルバッファ"}},
    {IDC_OFFSCREEN_VRAM,    {"Reserve OffScreen in VRAM area",   "オフスクリーンを VRAM に確保"}},
    {IDC_BACKBUFFER_VRAM,   {"Reserve BackBuffer in VRAM area",  "バックバッファを VRAM に確保"}},
  };
  // clang-format on
  for (int i = 0; i < 6; i++)
  {
    // Fills across, two to a row, unlike the filters above: Double Buffering, entry 3, lands in
    // row 1, column 1.
    at.Group({"DirectDraw", "DirectDraw"}, i / 2);
    c.push_back(At(at, i % 2, CHECKS[i].id, ControlKind::CHECK, CHECKS[i].text));
  }
  // One caption names both combos, the first word for column 0 and the second for column 1, so the
  // columns must keep this order.
  at.Group({"PriorityClass ThreadPriority", "プロセス優先度 スレッド優先度"});
  c.push_back(At(at, 0, IDC_PRIORITY_CLASS, ControlKind::COMBO));
  c.push_back(At(at, 1, IDC_THREAD_PRIORITY, ControlKind::COMBO));
  return d;
}

DialogTemplate EmulationPage(bool ja)
{
  Cursor at{ja};
  DialogTemplate d{at.In({"SNES Emulation", "SNES エミュレーション設定"}), {}};
  auto& c = d.controls;
  at.Group({"Sound", "サウンド"}, 0);
  c.push_back(At(at, 0, IDC_APU_ENABLED, ControlKind::CHECK,
                 {"Sound emulation (APUEnabled)", "サウンドエミュレーション (APUEnabled)"}));
  c.push_back(At(at, 1, IDC_INTERPOLATED_SOUND, ControlKind::CHECK, {"InterpolatedSound", "サウンド補間"}));
  // Only the row moves on; the group stays "Sound" until the next Group call.
  at.row = 1;
  c.push_back(At(at, 0, IDC_REVERSE_STEREO, ControlKind::CHECK, {"ReverseStereo", "ステレオ左右反転"}));
  c.push_back(At(at, 1, IDC_SOUND_SYNC, ControlKind::CHECK,
                 {"Sync with SoundCPU(SoundSync)", "サウンドCPUと同期 (SoundSync)"}));
  at.row = 2;
  c.push_back(At(at, 0, IDC_MASTER_VOLUME, ControlKind::CHECK,
                 {"Sound DSP Master volume control", "DSP マスター音量制御"}));
  c.push_back(At(at, 1, IDC_SOUND_ENVELOPE_HEIGHT_READING, ControlKind::CHECK,
                 {"SoundEnvelopeHeightReading", "エンベロープ値の読み出し"}));
  at.row = 3;
  // A label sits in column 0 and the control it describes in column 1 of the same row. Labels
  // share IDC_STATIC, so that id cannot tell one from another.
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, {"CPU wait skip style", "CPU 待ちのスキップ方式"}));
  c.push_back(At(at, 1, IDC_SOUND_SKIP_METHOD, ControlKind::COMBO));
  // Also takes the row from 3 back to 0, as the row counts within the group.
  at.Group({"CPU", "CPU"});
  c.push_back(At(at, 0, IDC_IDLE_LOOP_SKIP, ControlKind::CHECK,
                 {"Speed hack (Shutdown)", "スピードハック (Shutdown)"}));
  at.Group({"timing", "タイミング"}, 0);
  // Neither combo has a label beside it, so the group caption is the only text the template gives
  // for them.
  c.push_back(At(at, 0, IDC_SKIP_FRAMES, ControlKind::COMBO));
  c.push_back(At(at, 1, IDC_AUTO_MAX_SKIP_FRAMES, ControlKind::COMBO));
  at.row = 1;
  // The range is plain text inside both captions; if the accepted range changes, both must be
  // edited.
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, {"Cycles %(1-199)", "サイクル %(1-199)"}));
  c.push_back(At(at, 1, IDC_CYCLES_PERCENTAGE, ControlKind::EDIT));
  at.row = 2;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, {"Ntsc", "NTSC フレーム時間"}));
  c.push_back(At(at, 1, IDC_NTSC_TIMING, ControlKind::EDIT));
  at.row = 3;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, {"Pal", "PAL フレーム時間"}));
  c.push_back(At(at, 1, IDC_PAL_TIMING, ControlKind::EDIT));
  // clang-format off
  static const struct
  {
    int id;
    Text text;
  } GRAPHICS[9] = {
    {IDC_GFX_ENGINE2,       {"Use customized GFX engine", "改良描画エンジンを使う"}},
    {IDC_SIXTEEN_BIT,       {"SixteenBit",                "16ビット描画"}},
    {IDC_TRANSPARENCY,      {"Transparency",              "半透明"}},
    {IDC_BG_LAYERING,       {"BGLayering",                "BG レイヤー補正"}},
    {IDC_HDMA,              {"HDMA emu",                  "HDMA エミュ"}},
    {IDC_GRAPHIC_WINDOWS,   {"GraphicWindows",            "クリップウィンドウ"}},
    {IDC_HIRES,             {"hires",                     "高解像度"}},
    {IDC_MODE7_INTERPOLATE, {"Mode7Interpolate",          "Mode7 補間"}},
    {IDC_VSYNC,             {"vsync",                     "垂直同期"}},
  };
  // clang-format on
  for (int i = 0; i < 9; i++)
  {
    // Three to a row, filled across: GraphicWindows, entry 5, lands in row 1, column 2. The nine
    // entries fill rows 0 to 2 exactly.
    at.Group({"[graphics]", "[グラフィック]"}, i / 3);
    c.push_back(At(at, i % 3, GRAPHICS[i].id, ControlKind::CHECK, GRAPHICS[i].text));
  }
  at.Group({"Controller Ext device", "コントローラー拡張デバイス"}, 0);
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, {"Pluged device", "接続デバイス"}));
  c.push_back(At(at, 1, IDC_PLUGGED_DEVICE, ControlKind::COMBO));
  at.row = 1;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, {"interval scan", "読み取り間隔"}));
  c.push_back(At(at, 1, IDC_JOY_READ_RATE, ControlKind::COMBO));
  // The four device boxes share row 0, in columns 0 to 3.
  at.Group({"Exist", "使えるデバイス"});
  c.push_back(At(at, 0, IDC_MOUSE, ControlKind::CHECK, {"Mouse", "マウス"}));
  c.push_back(At(at, 1, IDC_SUPERSCOPE, ControlKind::CHECK, {"Super scope", "スーパースコープ"}));
  c.push_back(At(at, 2, IDC_MULTIPLAYER5, ControlKind::CHECK, {"MultiPlayer5", "マルチプレイヤー5"}));
  c.push_back(At(at, 3, IDC_JUSTIFIER, ControlKind::CHECK, {"Justifier", "Justifier"}));
  at.Group({"Auto Save Sram", "SRAM 自動保存"});
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL,
                 {"Auto save sram seconds (0-disable)", "SRAM 自動保存の秒数 (0 で無効)"}));
  c.push_back(At(at, 1, IDC_AUTO_SAVE_DELAY, ControlKind::EDIT));
  return d;
}

// The first group is a grid of four columns: the pad choice in row 0, the twelve buttons in rows 1
// to 12 with the picture in column 3, and the hint in row 13. The mapped functions and the polling
// choice come after it with rows of their own.
DialogTemplate ControllerPage(bool ja)
{
  Cursor at{ja};
  DialogTemplate d{at.In({"Controller", "コントローラー設定"}), {}};
  auto& c = d.controls;
  at.Group({"SNES Controller", "SNES コントローラー"}, 0);
  // Spans columns 0 and 1, which leaves column 2 free for the Enable box.
  c.push_back(At(at, 0, IDC_PAD_SHOWN, ControlKind::COMBO, NO_TEXT, 2));
  c.push_back(At(at, 2, IDC_PAD_ENABLED, ControlKind::CHECK, {"Enable", "有効"}));
  // The pad buttons in capture order: label, capture box, turbo box.
  // clang-format off
  static const struct
  {
    // Rows run A, B, X, Y while the ids of the capture boxes run Y, A, B, X, so a box's id cannot
    // be computed from its row. Each entry names its own pair of ids for that reason.
    Text label;
    int box;
    int turbo;
  } BUTTONS[12] = {
    {{"UP",     "上"},       IDC_KEY_UP,     IDC_TURBO_UP},
    {{"DOWN",   "下"},       IDC_KEY_DOWN,   IDC_TURBO_DOWN},
    {{"LEFT",   "左"},       IDC_KEY_LEFT,   IDC_TURBO_LEFT},
    {{"RIGHT",  "右"},       IDC_KEY_RIGHT,  IDC_TURBO_RIGHT},
    {{"A",      "A"},        IDC_KEY_A,      IDC_TURBO_A},
    {{"B",      "B"},        IDC_KEY_B,      IDC_TURBO_B},
    {{"X",      "X"},        IDC_KEY_X,      IDC_TURBO_X},
    {{"Y",      "Y"},        IDC_KEY_Y,      IDC_TURBO_Y},
    {{"SELECT", "セレクト"}, IDC_KEY_SELECT, IDC_TURBO_SELECT},
    {{"START",  "スタート"}, IDC_KEY_START,  IDC_TURBO_START},
    {{"L",      "L"},        IDC_KEY_L,      IDC_TURBO_L},
    {{"R",      "R"},        IDC_KEY_R,      IDC_TURBO_R},
  };
  // clang-format on
  for (int i = 0; i < 12; i++)
  {
    // Row 0 holds the pad choice, so the buttons start one lower: UP is in row 1 and R, entry 11,
    // in row 12.
    at.row = 1 + i;
    c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, BUTTONS[i].label));
    c.push_back(At(at, 1, BUTTONS[i].box, ControlKind::READONLY_EDIT));
    c.push_back(At(at, 2, BUTTONS[i].turbo, ControlKind::CHECK, {"Turbo", "連射"}));
  }
  // At takes the row the loop ended on, 12, so the row is set back to 1 to start the picture
  // beside the first button.
  DialogControlTemplate picture = At(at, 3, IDC_STATIC, ControlKind::PICTURE);
  picture.row = 1;
  // The resource number goes in its own member; the control's id stays IDC_STATIC.
  picture.picture = IDB_CONTROLLER_PICTURE;
  c.push_back(picture);
  // The first row below the twelve buttons; the hint then spans all four columns.
  at.row = 13;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL,
                 {"Delete key erase key(joy)code", "Delete キーでキー(ジョイ)コードを消去"}, 4));
  for (int i = 0; i < 12; i++)
  {
    // The loop index is the slot number, the row and the index into both id tables, which keeps a
    // capture box beside its own function. Slot 2 puts 1017 and 1121 in row 2.
    at.Group({"Map Function", "機能の割り当て"}, i);
    c.push_back(At(at, 0, IDC_SLOT_KEYS[i], ControlKind::READONLY_EDIT));
    c.push_back(At(at, 1, IDC_SLOT_FUNCTIONS[i], ControlKind::COMBO));
  }
  // Leaves the group and returns to row 0; otherwise the polling label and combo would land on the
  // cells of slot 11.
  at.Group(NO_GROUP);
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL,
                 {"Joystick polling function", "ジョイスティック読み取り方式"}));
  c.push_back(At(at, 1, IDC_JOYSTICK_POLLING, ControlKind::COMBO));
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
    {{"ROM Folder",              "ロム読み込みフォルダ"},
     IDC_ROM_FOLDER,        IDC_BROWSE_ROM_FOLDER},
    {{"Save Folder",             "セーブファイル保存フォルダ"},
     IDC_SAVE_FOLDER,       IDC_BROWSE_SAVE_FOLDER},
    {{"Screen shot Save Folder", "スクリーンショット保存フォルダ"},
     IDC_SCREENSHOT_FOLDER, IDC_BROWSE_SCREENSHOT_FOLDER},
    {{"SPC Save Folder",         "SPC保存フォルダ"},
     IDC_SPC_FOLDER,        IDC_BROWSE_SPC_FOLDER},
  };
  // clang-format on
  for (int i = 0; i < 4; i++)
  {
    // Each folder takes two rows, the label above and the edit with its button below: folder 0
    // uses rows 0 and 1, folder 3 rows 6 and 7.
    at.row = 2 * i;
    // Spans both columns, so the label runs over the edit and the button under it.
    d.controls.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, ROWS[i].label, 2));
    at.row++;
    d.controls.push_back(At(at, 0, ROWS[i].edit, ControlKind::READONLY_EDIT));
    // All four buttons read the same, so only the id tells which folder one browses for.
    d.controls.push_back(At(at, 1, ROWS[i].button, ControlKind::BUTTON, {"Reference", "参照"}));
  }
  return d;
}

DialogTemplate OtherPage(bool ja)
{
  Cursor at{ja};
  DialogTemplate d{at.In({"Other", "その他"}), {}};
  auto& c = d.controls;
  // The buttons stand in the order of the format values, bmp for 0 to png for 3, left to right.
  at.Group({"Format", "形式"});
  c.push_back(At(at, 0, IDC_FORMAT_BMP, ControlKind::RADIO, {"bmp", "bmp"}));
  c.push_back(At(at, 1, IDC_FORMAT_PCX, ControlKind::RADIO, {"pcx", "pcx"}));
  c.push_back(At(at, 2, IDC_FORMAT_GIF, ControlKind::RADIO, {"gif", "gif"}));
  c.push_back(At(at, 3, IDC_FORMAT_PNG, ControlKind::RADIO, {"png", "png"}));
  at.Group({"SaveImagefileFormat", "画像ファイルの保存"}, 0);
  c.push_back(At(at, 0, IDC_REDUCE_TO_256, ControlKind::CHECK, {"Reduce the color to 256", "256色へ減色"}));
  c.push_back(At(at, 1, IDC_REDUCE_TO_256_IF_WITHIN, ControlKind::CHECK,
                 {"Reduce the color to 256 if within", "256色以内の場合256色へ減色"}));
  at.row = 1;
  c.push_back(At(at, 0, IDC_HIRES_STRETCH, ControlKind::CHECK, {"Hires Stretch", "ハイレゾ ストレッチ"}));
  c.push_back(At(at, 1, IDC_RLE_COMPRESSION, ControlKind::CHECK,
                 {"RLE compression 256 bitmap", "256色ビットマップをRLE圧縮"}));
  at.Group({"SNES debug", "SNES デバッグ"});
  c.push_back(At(at, 0, IDC_DISPLAY_SCREEN_BUFFER_ALL, ControlKind::CHECK,
                 {"Display Screen buffer all", "スクリーンバッファ全表示"}));
  at.Group({"Velmorix CD-DA", "Velmorix CD-DA"});
  c.push_back(At(at, 0, IDC_USE_CDDA, ControlKind::CHECK, {"Use CD-DA AutoPlay", "CD-DA 自動再生を使う"}));
  c.push_back(At(at, 1, IDC_CD_DRIVE, ControlKind::COMBO));
  // This caption is the same as the page's title, but it names a group within the page. Its three
  // boxes stand in one column, so the row advances after each.
  at.Group({"Other", "その他"}, 0);
  c.push_back(At(at, 0, IDC_NORMAL_SNAP, ControlKind::CHECK,
                 {"Normal SnapShot Load Mode", "通常のスナップショット読み込み"}));
  at.row = 1;
  c.push_back(At(at, 0, IDC_SDD1_PACK, ControlKind::CHECK,
                 {"Enable SDD-1 Emulation", "SDD-1 エミュレーションを使う"}));
  at.row = 2;
  c.push_back(At(at, 0, IDC_DISABLE_IRQ_CYCLE_COUNT, ControlKind::CHECK,
                 {"Disable IRQ CycleCount", "IRQ サイクルカウントを無効化"}));
  return d;
}

DialogTemplate OpenRomChild(bool ja)
{
  Cursor at{ja};
  // The title is empty in both languages, so the language only selects the labels. No group is set
  // either.
  DialogTemplate d{"", {}};
  // clang-format off
  static const struct
  {
    Text label;
    int id;
  } ROWS[5] = {
    {{"Memory type:",           "メモリタイプ:"},   IDC_MEMORY_TYPE},
    {{"Interleave mode:",       "フォーマット:"},   IDC_INTERLEAVE},
    {{"Video system:",          "ビデオシステム:"}, IDC_VIDEO},
    {{"Header:",                "ヘッダ:"},         IDC_HEADER},
    {{"APU RAM initial value:", "APU RAM 初期値:"}, IDC_APU_RAM},
  };
  // clang-format on
  for (int i = 0; i < 5; i++)
  {
    // Label and combo share row i; the order of the table is the order on screen, from the memory
    // type in row 0 to the APU RAM value in row 4.
    at.row = i;
    d.controls.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, ROWS[i].label));
    d.controls.push_back(At(at, 1, ROWS[i].id, ControlKind::COMBO));
  }
  return d;
}

} // namespace

std::vector<plat::DialogResource> ProgramDialogs()
{
  // Static, because the result holds pointers into this array: it is built on the first call and
  // stays in place until the program ends, so entries from different calls point at the same
  // templates. English pages have even indexes and Japanese ones the odd index after them.
  static const DialogTemplate PAGES[12] = {
      DisplaySoundPage(false), DisplaySoundPage(true), EmulationPage(false), EmulationPage(true),
      ControllerPage(false),   ControllerPage(true),   FoldersPage(false),   FoldersPage(true),
      OtherPage(false),        OtherPage(true),        OpenRomChild(false),  OpenRomChild(true),
  };
  // Each id is tied to its template by index alone, so a page inserted or moved in PAGES needs the
  // indexes here changed as well. The ids follow no numeric pattern between languages: 105 is the
  // English folders page at index 6 and 110 the Japanese one at index 7.
  return {{IDD_DISPLAY_SOUND, &PAGES[0]}, {IDD_DISPLAY_SOUND_JA, &PAGES[1]}, {IDD_EMULATION, &PAGES[2]},
          {IDD_EMULATION_JA, &PAGES[3]},  {IDD_CONTROLLER, &PAGES[4]},       {IDD_CONTROLLER_JA, &PAGES[5]},
          {IDD_FOLDERS, &PAGES[6]},       {IDD_FOLDERS_JA, &PAGES[7]},       {IDD_OTHER, &PAGES[8]},
          {IDD_OTHER_JA, &PAGES[9]},      {IDD_OPEN_ROM, &PAGES[10]},        {IDD_OPEN_ROM_JA, &PAGES[11]}};
}
