// The menus 105 (English), 107 (Japanese) and 116 (volume) and the
// accelerator table 106.  Labels are UTF-8: "&" marks the mnemonic and the
// text after "\t" is the shortcut column, which binds no key (the keys are
// the accelerators below and the main window's WM_KEYDOWN handling).  Items
// whose check marks the menu-state code sets are flagged checkable; the two
// radio ranges are 40013-40017 (volume) and 40031-40036 (input device).
//
// The two main menus come from one set of tables: each row holds the
// English label and the Japanese one side by side, so both menus have the
// same ids, order, flags and shortcut columns by construction.  A Japanese
// label puts its mnemonic in brackets after the text, "ファイル(&F)", as
// Japanese menus do, with the letter of the English one.
#include <deque>
#include <map>
#include <utility>

#include "resources/tables.h"

using plat::Accelerator;
using plat::MenuTemplate;
using plat::MenuTemplateItem;
using plat::UINT;

namespace
{

struct MenuTable;

// A menu row: the item with its label in both languages.
struct MenuRow
{
  MenuTemplateItem item;
  const char* japanese;
  const MenuTable* popup = nullptr;
};

struct MenuTable
{
  std::vector<MenuRow> rows;
};

MenuRow Item(UINT id, const char* english, const char* japanese)
{
  return {{id, english}, japanese};
}

MenuRow Check(UINT id, const char* english, const char* japanese)
{
  MenuRow row = Item(id, english, japanese);
  row.item.checkable = true;
  return row;
}

MenuRow Radio(UINT id, const char* english, const char* japanese)
{
  MenuRow row = Item(id, english, japanese);
  row.item.checkable = row.item.radio = true;
  return row;
}

MenuRow Separator()
{
  MenuRow row = Item(0, nullptr, nullptr);
  row.item.separator = true;
  return row;
}

MenuRow Popup(const char* english, const char* japanese, const MenuTable* popup)
{
  MenuRow row = Item(0, english, japanese);
  row.popup = popup;
  return row;
}

// clang-format off
// The slot items read the same in both languages: the menu-state code
// relabels them with the slot's time stamp on every update, in these words.
const MenuTable SAVE_SLOTS = {{
  //    id     English                  Japanese
  Item(40055, "Slot #&1\tShift+F1",    "Slot #&1\tShift+F1"),
  Item(40056, "Slot #&2\tShift+F2",    "Slot #&2\tShift+F2"),
  Item(40057, "Slot #&3\tShift+F3",    "Slot #&3\tShift+F3"),
  Item(40058, "Slot #&4\tShift+F4",    "Slot #&4\tShift+F4"),
  Item(40059, "Slot #&5\tShift+F5",    "Slot #&5\tShift+F5"),
  Item(40060, "Slot #&6\tShift+F6",    "Slot #&6\tShift+F6"),
  Item(40061, "Slot #&7\tShift+F7",    "Slot #&7\tShift+F7"),
  Item(40062, "Slot #&8\tShift+F8",    "Slot #&8\tShift+F8"),
  Item(40063, "Slot #&9\tShift+F9",    "Slot #&9\tShift+F9"),
}};

const MenuTable LOAD_SLOTS = {{
  Item(40064, "Slot #&1\tF1",          "Slot #&1\tF1"),
  Item(40065, "Slot #&2\tF2",          "Slot #&2\tF2"),
  Item(40066, "Slot #&3\tF3",          "Slot #&3\tF3"),
  Item(40067, "Slot #&4\tF4",          "Slot #&4\tF4"),
  Item(40068, "Slot #&5\tF5",          "Slot #&5\tF5"),
  Item(40069, "Slot #&6\tF6",          "Slot #&6\tF6"),
  Item(40070, "Slot #&7\tF7",          "Slot #&7\tF7"),
  Item(40071, "Slot #&8\tF8",          "Slot #&8\tF8"),
  Item(40072, "Slot #&9\tF9",          "Slot #&9\tF9"),
}};

// Sub-menu 0.  The recent-games pop-up is inserted at position 1 at run
// time.
const MenuTable FILE_MENU = {{
  //     id     English                          Japanese
  Item(  57601, "&Open ROM\tCtrl+O",             "ROMを開く(&O)...\tCtrl+O"),
  Separator(),
  Popup(        "&Save Game Position",           "ステートセーブ(&S)",                &SAVE_SLOTS),
  Popup(        "&Load Game Position",           "ステートロード(&L)",                &LOAD_SLOTS),
  Item(  40002, "SPC &Dump\tF11",                "SPC吸出し(&D)\tF11"),
  Item(  40075, "Save Screen S&hot\tF12",        "スクリーンショット保存(&H)\tF12"),
  Separator(),
  Item(  40001, "&Reset Game\tCtrl+R",           "リセット(&R)\tCtrl+R"),
  Item(  40010, "So&ft Reset Game\tShift+R",     "ソフトリセット(&F)\tShift+R"),
  Separator(),
  Check( 40011, "SRAM is not saved",             "SRAMを保存しない"),
  Separator(),
  Item(  40003, "E&xit",                         "終了(&X)"),
}};

// The client sizes of the eight window-size presets.
const MenuTable WINDOW_SIZES = {{
  Item(40100, "256x239",   "256x239"),
  Item(40101, "512x478",   "512x478"),
  Separator(),
  Item(40102, "512x384",   "512x384"),
  Item(40103, "768x576",   "768x576"),
  Item(40104, "768x717",   "768x717"),
  Item(40105, "1024x768",  "1024x768"),
  Item(40106, "1024x956",  "1024x956"),
  Item(40107, "1536x1152", "1536x1152"),
}};

const MenuTable INPUT_DEVICES = {{
  Radio(40031, "Snes &Joypad",            "SNES ジョイパッド(&J)"),
  Radio(40032, "Snes &Mouse #1",          "SNES マウス #1(&M)"),
  Radio(40033, "Snes M&ouse #0",          "SNES マウス #0(&O)"),
  Radio(40034, "Snes &Superscope #1",     "SNES スーパースコープ #1(&S)"),
  Radio(40036, "Snes J&ustifier #0",      "SNES Justifier #0(&U)"),
  Radio(40035, "Snes Multiplayer &5",     "SNES マルチプレイヤー5(&5)"),
}};

const MenuTable SETTING_KEYS = {{
  Check(40023, "&HDMA emulation\t0",                     "HDMA エミュレーション(&H)\t0"),
  Check(40024, "BG#&0\t1",                               "BG#0(&0)\t1"),
  Check(40025, "BG#&1\t2",                               "BG#1(&1)\t2"),
  Check(40026, "BG#&2\t3",                               "BG#2(&2)\t3"),
  Check(40027, "BG#&3\t4",                               "BG#3(&3)\t4"),
  Check(40028, "&Sprites\t5",                            "スプライト(&S)\t5"),
  Check(40029, "Joypad sw&apping\t6",                    "ジョイパッド入れ替え(&A)\t6"),
  Popup(       "Snes Input Device Changing\t7",          "SNES 入力デバイス切り替え\t7",    &INPUT_DEVICES),
  Check(40037, "&Backgroung layering hack\t8",           "BG レイヤー順序補正(&B)\t8"),
  Check(40038, "&Transparency effects\t9",               "半透明効果(&T)\t9"),
  Check(40039, "Graphic clip &windows\tBS",              "クリップウィンドウ(&W)\tBS"),
  Check(40076, "Turbo Mode(&O)\tTab",                    "ターボモード(&O)\tTab"),
  Item( 40079, "Turbo Frame Skip Fast Up\tCtrl+Up",      "ターボ フレームスキップを増やす\tCtrl+Up"),
  Item( 40080, "Turbo Frame Skip Slow Down\tCtrl+Down",  "ターボ フレームスキップを減らす\tCtrl+Down"),
  Check(40040, "&Pause\tPause",                          "一時停止(&P)\tPause"),
  Check(40083, "Apply Cheats\tShift+H",                  "チート適用\tShift+H"),
  Separator(),
}};

const MenuTable VOLUME_LEVELS_DOWN = {{
  Radio(40017, "Level &5", "レベル 5(&5)"),
  Radio(40016, "Level &4", "レベル 4(&4)"),
  Radio(40015, "Level &3", "レベル 3(&3)"),
  Radio(40014, "Level &2", "レベル 2(&2)"),
  Radio(40013, "Level &1", "レベル 1(&1)"),
}};

// Sub-menu 1.  At start-up on a Japanese system the UI-language item 101 is
// inserted at position 5, in front of the key pop-up.
const MenuTable OPTION_MENU = {{
  Popup(       "Adjust &Window Size",                "ウィンドウサイズ(&W)",               &WINDOW_SIZES),
  Check(40007, "&Fullscreen\tAlt+Enter",             "フルスクリーン(&F)\tAlt+Enter"),
  Check(40074, "Stretch &Image\tCtrl+I",             "画面の引き伸ばし(&I)\tCtrl+I"),
  Separator(),
  Item( 40005, "&Configuration Settings\tCtrl+C",    "環境設定(&C)...\tCtrl+C"),
  Popup(       "Velmor &Keys of change settings",    "Velmor 設定切り替えキー(&K)",        &SETTING_KEYS),
  Popup(       "&Volume Level",                      "ボリュームレベル(&V)",               &VOLUME_LEVELS_DOWN),
  Check(40085, "&Mute Sound\tCtrl+M",                "消音(&M)\tCtrl+M"),
  Check(40008, "&Show FPS\tCtrl+F",                  "FPS 表示(&S)\tCtrl+F"),
}};

const MenuTable MAIN_MENU = {{
  Popup("&File",   "ファイル(&F)",   &FILE_MENU),
  Popup("&Option", "オプション(&O)", &OPTION_MENU),
}};

// The system menu's pop-up is one resource for both languages: the window
// gives it its caption in the UI language when it inserts it.
const MenuTemplate VOLUME_LEVELS_UP = {{
  Radio(40013, "Level &1", nullptr).item, Radio(40014, "Level &2", nullptr).item,
  Radio(40015, "Level &3", nullptr).item, Radio(40016, "Level &4", nullptr).item,
  Radio(40017, "Level &5", nullptr).item,
}};

// Virtual keys without modifiers; "7" is listed twice in the table the
// program always had, which is harmless.
const std::vector<Accelerator> ACCELERATORS = {
  {'0', 40023}, {'1', 40024}, {'2', 40025}, {'3', 40026}, {'4', 40027}, {'5', 40028}, {'6', 40029},
  {'7', 40041}, {'7', 40041}, {'8', 40037}, {'9', 40038},
  {plat::VK_BACK, 40039}, {plat::VK_F11, 40002}, {plat::VK_F12, 40075}, {plat::VK_PAUSE, 40040},
  {plat::VK_TAB, 40076},
};
// clang-format on

MenuTemplate VolumeMenu()
{
  MenuTemplateItem popup{0, "&Volume Level"};
  popup.popup = &VOLUME_LEVELS_UP;
  return {{popup}};
}

// The menu of a table in one language, built on first use and kept for the
// run (the templates must outlive every load).
const MenuTemplate* MenuIn(const MenuTable* table, bool japanese)
{
  static std::deque<MenuTemplate> built;
  static std::map<std::pair<const MenuTable*, bool>, const MenuTemplate*> made;
  auto found = made.find({table, japanese});
  if (found != made.end())
    return found->second;
  MenuTemplate menu;
  for (const MenuRow& row : table->rows)
  {
    MenuTemplateItem item = row.item;
    if (japanese)
      item.label = row.japanese;
    if (row.popup)
      item.popup = MenuIn(row.popup, japanese);
    menu.items.push_back(item);
  }
  built.push_back(std::move(menu));
  made[{table, japanese}] = &built.back();
  return &built.back();
}

} // namespace

std::vector<plat::MenuResource> ProgramMenus()
{
  static const MenuTemplate VOLUME_MENU = VolumeMenu();
  return {{105, MenuIn(&MAIN_MENU, false)}, {107, MenuIn(&MAIN_MENU, true)}, {116, &VOLUME_MENU}};
}

std::vector<plat::AcceleratorResource> ProgramAccelerators()
{
  return {{106, &ACCELERATORS}};
}
