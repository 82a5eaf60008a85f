// The dialogs: the five pages of the settings sheet (English 113, 111, 112,
// 105, 124; Japanese 109, 126, 108, 110, 102) and the child template of the
// Open ROM dialog (English 121, Japanese 120), with the controller picture
// (bitmap 103).  The two languages of a page carry the same controls under
// the same ids; only the texts differ, and where no Japanese text exists the
// English one stands.  Combo entries are added by the pages themselves.
#include "resources/tables.h"

using plat::ControlKind;
using plat::DialogControlTemplate;
using plat::DialogTemplate;
using plat::IDC_STATIC;

namespace
{

// The cell of the control that follows, inside its group.
struct Cursor
{
  const char* group = nullptr;
  int row = 0;
};

DialogControlTemplate At(const Cursor& at, int column, int id, ControlKind kind, const char* text,
                         int span = 1)
{
  return {id, kind, text, at.group, at.row, column, span};
}

// The English or the Japanese text.
struct Text
{
  const char* english;
  const char* japanese;
  const char* In(bool japanese_ui) const { return japanese_ui && japanese ? japanese : english; }
};

DialogTemplate DisplaySoundPage(bool ja)
{
  DialogTemplate d{ja ? "各種設定" : "Settings", {}};
  auto& c = d.controls;
  Cursor at{"Sound Mode Index"};
  c.push_back(At(at, 0, 1052, ControlKind::COMBO, ""));
  at = {"BufferLength"};
  c.push_back(At(at, 0, 1055, ControlKind::COMBO, ""));
  at = {"MixInterval"};
  c.push_back(At(at, 0, 1056, ControlKind::COMBO, ""));
  static const struct
  {
    int id;
    const char* text;
  } FILTERS[10] = {{1108, "HardwareX2"}, {1107, "SoftwareX2"}, {1067, "Scanlines"},  {1022, "SuperEagle"},
                   {1023, "2xSaI"},      {1024, "Super2xSaI"}, {1031, "Scale2xSaI"}, {1068, "TV Mode"},
                   {1069, "hq2x"},       {1070, "lq2x"}};
  for (int i = 0; i < 10; i++)
  {
    at = {"DoubleRenderingModes", i % 5};
    c.push_back(At(at, i / 5, FILTERS[i].id, ControlKind::RADIO, FILTERS[i].text));
  }
  static const struct
  {
    int id;
    const char* text;
  } CHECKS[6] = {{1116, "DirectScreenRendering"},
                 {1152, "Disable HardwareScale"},
                 {1106, "Force Windowed DirectDrawClipper"},
                 {1109, "Double Buffering"},
                 {1115, "Reserve OffScreen in VRAM area"},
                 {1114, "Reserve BackBuffer in VRAM area"}};
  for (int i = 0; i < 6; i++)
  {
    at = {"DirectDraw", i / 2};
    c.push_back(At(at, i % 2, CHECKS[i].id, ControlKind::CHECK, CHECKS[i].text));
  }
  at = {"PriorityClass ThreadPriority"};
  c.push_back(At(at, 0, 1150, ControlKind::COMBO, ""));
  c.push_back(At(at, 1, 1151, ControlKind::COMBO, ""));
  return d;
}

DialogTemplate EmulationPage(bool ja)
{
  DialogTemplate d{ja ? "SNES エミュレーション設定" : "SNES Emulation", {}};
  auto& c = d.controls;
  Cursor at{"Sound", 0};
  c.push_back(At(at, 0, 1122, ControlKind::CHECK, "Sound emulation (APUEnabled)"));
  c.push_back(At(at, 1, 1054, ControlKind::CHECK, "InterpolatedSound"));
  at.row = 1;
  c.push_back(At(at, 0, 1126, ControlKind::CHECK, "ReverseStereo"));
  c.push_back(At(at, 1, 1127, ControlKind::CHECK, "Sync with SoundCPU(SoundSync)"));
  at.row = 2;
  c.push_back(At(at, 0, 1125, ControlKind::CHECK, "Sound DSP Master volume control"));
  c.push_back(At(at, 1, 1123, ControlKind::CHECK, "SoundEnvelopeHeightReading"));
  at.row = 3;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, "CPU wait skip style"));
  c.push_back(At(at, 1, 1135, ControlKind::COMBO, ""));
  at = {"CPU"};
  c.push_back(At(at, 0, 1128, ControlKind::CHECK, "Speed hack (Shutdown)"));
  at = {"timing", 0};
  c.push_back(At(at, 0, 1144, ControlKind::COMBO, ""));
  c.push_back(At(at, 1, 1145, ControlKind::COMBO, ""));
  at.row = 1;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, "Cycles %(1-199)"));
  c.push_back(At(at, 1, 1146, ControlKind::EDIT, ""));
  at.row = 2;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, "Ntsc"));
  c.push_back(At(at, 1, 1147, ControlKind::EDIT, ""));
  at.row = 3;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, "Pal"));
  c.push_back(At(at, 1, 1148, ControlKind::EDIT, ""));
  static const struct
  {
    int id;
    const char* text;
  } GRAPHICS[9] = {{1100, "Use customized GFX engine"},
                   {1017, "SixteenBit"},
                   {1025, "Transparency"},
                   {1026, "BGLayering"},
                   {1136, "HDMA emu"},
                   {1137, "GraphicWindows"},
                   {1030, "hires"},
                   {1066, "Mode7Interpolate"},
                   {1029, "vsync"}};
  for (int i = 0; i < 9; i++)
  {
    at = {"[graphics]", i / 3};
    c.push_back(At(at, i % 3, GRAPHICS[i].id, ControlKind::CHECK, GRAPHICS[i].text));
  }
  at = {"Controller Ext device", 0};
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, "Pluged device"));
  c.push_back(At(at, 1, 1138, ControlKind::COMBO, ""));
  at.row = 1;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, "interval scan"));
  c.push_back(At(at, 1, 1143, ControlKind::COMBO, ""));
  at = {"Exist"};
  c.push_back(At(at, 0, 1139, ControlKind::CHECK, "Mouse"));
  c.push_back(At(at, 1, 1140, ControlKind::CHECK, "Super scope"));
  c.push_back(At(at, 2, 1141, ControlKind::CHECK, "MultiPlayer5"));
  c.push_back(At(at, 3, 1142, ControlKind::CHECK, "Justifier"));
  at = {"Auto Save Sram"};
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, "Auto save sram seconds (0-disable)"));
  c.push_back(At(at, 1, 1172, ControlKind::EDIT, ""));
  return d;
}

DialogTemplate ControllerPage(bool ja)
{
  DialogTemplate d{ja ? "コントローラー設定" : "Controller", {}};
  auto& c = d.controls;
  Cursor at{"SNES Controller", 0};
  c.push_back(At(at, 0, 1000, ControlKind::COMBO, "", 2));
  c.push_back(At(at, 2, 1001, ControlKind::CHECK, "Enable"));
  // The pad buttons in capture order: label, capture box, turbo box.
  static const struct
  {
    const char* label;
    int box;
    int turbo;
  } BUTTONS[12] = {{"UP", 1002, 1042},     {"DOWN", 1003, 1039},  {"LEFT", 1004, 1041}, {"RIGHT", 1005, 1040},
                   {"A", 1007, 1035},      {"B", 1008, 1034},     {"X", 1009, 1037},    {"Y", 1006, 1036},
                   {"SELECT", 1011, 1032}, {"START", 1012, 1033}, {"L", 1013, 1043},    {"R", 1010, 1038}};
  for (int i = 0; i < 12; i++)
  {
    at.row = 1 + i;
    c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, BUTTONS[i].label));
    c.push_back(At(at, 1, BUTTONS[i].box, ControlKind::READONLY_EDIT, ""));
    c.push_back(At(at, 2, BUTTONS[i].turbo, ControlKind::CHECK, "Turbo"));
  }
  DialogControlTemplate picture = At(at, 3, IDC_STATIC, ControlKind::PICTURE, "");
  picture.row = 1;
  picture.picture = 103;
  c.push_back(picture);
  at.row = 13;
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, "Delete key erase key(joy)code", 4));
  static const int SLOT_BOXES[12] = {1014, 1016, 1017, 1015, 1164, 1165, 1166, 1167, 1168, 1169, 1170, 1171};
  static const int SLOT_COMBOS[12] = {1118, 1120, 1121, 1122, 1156, 1157, 1158, 1159, 1160, 1161, 1162, 1163};
  for (int i = 0; i < 12; i++)
  {
    at = {"Map Function", i};
    c.push_back(At(at, 0, SLOT_BOXES[i], ControlKind::READONLY_EDIT, ""));
    c.push_back(At(at, 1, SLOT_COMBOS[i], ControlKind::COMBO, ""));
  }
  at = {nullptr, 0};
  c.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, "Joystick polling function"));
  c.push_back(At(at, 1, 1117, ControlKind::COMBO, ""));
  return d;
}

DialogTemplate FoldersPage(bool ja)
{
  DialogTemplate d{ja ? "ファイル ディレクトリ設定" : "File Directory", {}};
  static const struct
  {
    Text label;
    int edit;
    int button;
  } ROWS[4] = {{{"ROM Folder", "ロム読み込みフォルダ"}, 1033, 1038},
               {{"Save Folder", "セーブファイル保存フォルダ"}, 1034, 1039},
               {{"Screen shot Save Folder", "スクリーンショット保存フォルダ"}, 1035, 1040},
               {{"SPC Save Folder", "SPC保存フォルダ"}, 1036, 1041}};
  for (int i = 0; i < 4; i++)
  {
    Cursor at{nullptr, 2 * i};
    d.controls.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, ROWS[i].label.In(ja), 2));
    at.row++;
    d.controls.push_back(At(at, 0, ROWS[i].edit, ControlKind::READONLY_EDIT, ""));
    d.controls.push_back(At(at, 1, ROWS[i].button, ControlKind::BUTTON, ja ? "参照" : "Reference"));
  }
  return d;
}

DialogTemplate OtherPage(bool ja)
{
  DialogTemplate d{ja ? "その他" : "Other", {}};
  auto& c = d.controls;
  Cursor at{"Format"};
  c.push_back(At(at, 0, 1094, ControlKind::RADIO, "bmp"));
  c.push_back(At(at, 1, 1095, ControlKind::RADIO, "pcx"));
  c.push_back(At(at, 2, 1096, ControlKind::RADIO, "gif"));
  c.push_back(At(at, 3, 1097, ControlKind::RADIO, "png"));
  at = {"SaveImagefileFormat", 0};
  c.push_back(At(at, 0, 1102, ControlKind::CHECK, Text{"Reduce the color to 256", "256色へ減色"}.In(ja)));
  c.push_back(At(at, 1, 1101, ControlKind::CHECK,
                 Text{"Reduce the color to 256 if within", "256色以内の場合256色へ減色"}.In(ja)));
  at.row = 1;
  c.push_back(At(at, 0, 1103, ControlKind::CHECK, Text{"Hires Stretch", "ハイレゾ ストレッチ"}.In(ja)));
  c.push_back(At(at, 1, 1153, ControlKind::CHECK,
                 Text{"RLE compression 256 bitmap", "256色ビットマップをRLE圧縮"}.In(ja)));
  at = {"SNES debug"};
  c.push_back(At(at, 0, 1121, ControlKind::CHECK,
                 Text{"Display Screen buffer all", "スクリーンバッファ全表示"}.In(ja)));
  at = {"Velmorix CD-DA"};
  c.push_back(At(at, 0, 1154, ControlKind::CHECK, "Use CD-DA AutoPlay"));
  c.push_back(At(at, 1, 1155, ControlKind::COMBO, ""));
  at = {"Other", 0};
  c.push_back(At(at, 0, 1173, ControlKind::CHECK, "Normal SnapShot Load Mode"));
  at.row = 1;
  c.push_back(At(at, 0, 1174, ControlKind::CHECK, "Enable SDD-1 Emulation"));
  at.row = 2;
  c.push_back(At(at, 0, 1175, ControlKind::CHECK, "Disable IRQ CycleCount"));
  return d;
}

DialogTemplate OpenRomChild(bool ja)
{
  DialogTemplate d{"", {}};
  static const struct
  {
    Text label;
    int id;
  } ROWS[5] = {{{"Memory type:", "メモリタイプ:"}, 1075},
               {{"Interleave mode:", "フォーマット:"}, 1076},
               {{"Video system:", "ビデオシステム:"}, 1077},
               {{"Header:", "ヘッダ:"}, 1078},
               {{"APU RAM initial value:", "APU RAM 初期値:"}, 1112}};
  for (int i = 0; i < 5; i++)
  {
    Cursor at{nullptr, i};
    d.controls.push_back(At(at, 0, IDC_STATIC, ControlKind::LABEL, ROWS[i].label.In(ja)));
    d.controls.push_back(At(at, 1, ROWS[i].id, ControlKind::COMBO, ""));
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
