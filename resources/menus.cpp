// The menus 105 (English), 107 (Japanese) and 116 (volume) and the
// accelerator table 106.  Labels are UTF-8: "&" marks the mnemonic and the
// text after "\t" is the shortcut column, which binds no key (the keys are
// the accelerators below and the main window's WM_KEYDOWN handling).  Items
// whose check marks the menu-state code sets are flagged checkable; the two
// radio ranges are 40013-40017 (volume) and 40031-40036 (input device).
#include "resources/tables.h"

using plat::Accelerator;
using plat::MenuTemplate;
using plat::MenuTemplateItem;
using plat::UINT;

namespace
{

MenuTemplateItem Item(UINT id, const char* label)
{
  return {id, label};
}

MenuTemplateItem Check(UINT id, const char* label)
{
  MenuTemplateItem item{id, label};
  item.checkable = true;
  return item;
}

MenuTemplateItem Radio(UINT id, const char* label)
{
  MenuTemplateItem item{id, label};
  item.checkable = item.radio = true;
  return item;
}

MenuTemplateItem Separator()
{
  MenuTemplateItem item{0, nullptr};
  item.separator = true;
  return item;
}

MenuTemplateItem Popup(const char* label, const MenuTemplate* popup)
{
  MenuTemplateItem item{0, label};
  item.popup = popup;
  return item;
}

// clang-format off
const MenuTemplate SAVE_SLOTS = {{
  Item(40055, "Slot #&1\tShift+F1"), Item(40056, "Slot #&2\tShift+F2"), Item(40057, "Slot #&3\tShift+F3"),
  Item(40058, "Slot #&4\tShift+F4"), Item(40059, "Slot #&5\tShift+F5"), Item(40060, "Slot #&6\tShift+F6"),
  Item(40061, "Slot #&7\tShift+F7"), Item(40062, "Slot #&8\tShift+F8"), Item(40063, "Slot #&9\tShift+F9"),
}};

const MenuTemplate LOAD_SLOTS = {{
  Item(40064, "Slot #&1\tF1"), Item(40065, "Slot #&2\tF2"), Item(40066, "Slot #&3\tF3"),
  Item(40067, "Slot #&4\tF4"), Item(40068, "Slot #&5\tF5"), Item(40069, "Slot #&6\tF6"),
  Item(40070, "Slot #&7\tF7"), Item(40071, "Slot #&8\tF8"), Item(40072, "Slot #&9\tF9"),
}};

// Sub-menu 0 of both main menus.  The recent-games pop-up is inserted at
// position 1 at run time.
const MenuTemplate FILE_MENU = {{
  Item(57601, "&Open ROM\tCtrl+O"),
  Separator(),
  Popup("&Save Game Position", &SAVE_SLOTS),
  Popup("&Load Game Position", &LOAD_SLOTS),
  Item(40002, "SPC &Dump\tF11"),
  Item(40075, "Save Screen S&hot\tF12"),
  Separator(),
  Item(40001, "&Reset Game\tCtrl+R"),
  Item(40010, "So&ft Reset Game\tShift+R"),
  Separator(),
  Check(40011, "SRAM is not saved"),
  Separator(),
  Item(40003, "E&xit"),
}};

// The client sizes of the eight window-size presets.
const MenuTemplate WINDOW_SIZES = {{
  Item(40100, "256x239"), Item(40101, "512x478"), Separator(),
  Item(40102, "512x384"), Item(40103, "768x576"), Item(40104, "768x717"),
  Item(40105, "1024x768"), Item(40106, "1024x956"), Item(40107, "1536x1152"),
}};

const MenuTemplate INPUT_DEVICES = {{
  Radio(40031, "Snes &Joypad"), Radio(40032, "Snes &Mouse #1"), Radio(40033, "Snes M&ouse #0"),
  Radio(40034, "Snes &Superscope #1"), Radio(40036, "Snes J&ustifier #0"), Radio(40035, "Snes Multiplayer &5"),
}};

const MenuTemplate SETTING_KEYS = {{
  Check(40023, "&HDMA emulation\t0"),
  Check(40024, "BG#&0\t1"), Check(40025, "BG#&1\t2"), Check(40026, "BG#&2\t3"), Check(40027, "BG#&3\t4"),
  Check(40028, "&Sprites\t5"),
  Check(40029, "Joypad sw&apping\t6"),
  Popup("Snes Input Device Changing\t7", &INPUT_DEVICES),
  Check(40037, "&Backgroung layering hack\t8"),
  Check(40038, "&Transparency effects\t9"),
  Check(40039, "Graphic clip &windows\tBS"),
  Check(40076, "Turbo Mode(&O)\tTab"),
  Item(40079, "Turbo Frame Skip Fast Up\tCtrl+Up"),
  Item(40080, "Turbo Frame Skip Slow Down\tCtrl+Down"),
  Check(40040, "&Pause\tPause"),
  Check(40083, "Apply Cheats\tShift+H"),
  Separator(),
}};

const MenuTemplate VOLUME_LEVELS_DOWN = {{
  Radio(40017, "Level &5"), Radio(40016, "Level &4"), Radio(40015, "Level &3"),
  Radio(40014, "Level &2"), Radio(40013, "Level &1"),
}};

// Sub-menu 1.  At start-up on a Japanese system the UI-language item 101 is
// inserted at position 5, in front of the key pop-up.
const MenuTemplate OPTION_MENU_ENGLISH = {{
  Popup("Adjust &Window Size", &WINDOW_SIZES),
  Check(40007, "&Fullscreen\tAlt+Enter"),
  Check(40074, "Stretch &Image\tCtrl+I"),
  Separator(),
  Item(40005, "&Configuration Settings\tCtrl+C"),
  Popup("Velmor &Keys of change settings", &SETTING_KEYS),
  Popup("&Volume Level", &VOLUME_LEVELS_DOWN),
  Check(40085, "&Mute Sound\tCtrl+M"),
  Check(40008, "&Show FPS\tCtrl+F"),
}};

// The Japanese menu has the same ids and order.  Only a label whose Japanese
// form the program uses elsewhere differs: the volume pop-up reads as the one
// the system menu carries.
const MenuTemplate OPTION_MENU_JAPANESE = {{
  Popup("Adjust &Window Size", &WINDOW_SIZES),
  Check(40007, "&Fullscreen\tAlt+Enter"),
  Check(40074, "Stretch &Image\tCtrl+I"),
  Separator(),
  Item(40005, "&Configuration Settings\tCtrl+C"),
  Popup("Velmor &Keys of change settings", &SETTING_KEYS),
  Popup("ボリュームレベル(&V)", &VOLUME_LEVELS_DOWN),
  Check(40085, "&Mute Sound\tCtrl+M"),
  Check(40008, "&Show FPS\tCtrl+F"),
}};

const MenuTemplate MAIN_MENU_ENGLISH = {{
  Popup("&File", &FILE_MENU),
  Popup("&Option", &OPTION_MENU_ENGLISH),
}};

const MenuTemplate MAIN_MENU_JAPANESE = {{
  Popup("&File", &FILE_MENU),
  Popup("&Option", &OPTION_MENU_JAPANESE),
}};

const MenuTemplate VOLUME_LEVELS_UP = {{
  Radio(40013, "Level &1"), Radio(40014, "Level &2"), Radio(40015, "Level &3"),
  Radio(40016, "Level &4"), Radio(40017, "Level &5"),
}};

// Sub-menu 0 goes into the window's system menu.
const MenuTemplate VOLUME_MENU = {{
  Popup("&Volume Level", &VOLUME_LEVELS_UP),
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

} // namespace

std::vector<plat::MenuResource> ProgramMenus()
{
  return {{105, &MAIN_MENU_ENGLISH}, {107, &MAIN_MENU_JAPANESE}, {116, &VOLUME_MENU}};
}

std::vector<plat::AcceleratorResource> ProgramAccelerators()
{
  return {{106, &ACCELERATORS}};
}
