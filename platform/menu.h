#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Menus and accelerators as a retained model: handles to menu objects whose
// items may share pop-ups (inserting a pop-up shares the node, so marks set
// through one parent show through every other).  The GTK host mirrors the
// tree attached to the main window; a model edit updates the mirror.
namespace plat
{

struct MenuItem
{
  UINT id = 0;
  std::string label; // "&" marks the mnemonic, "\t" starts the shortcut column
  bool separator = false;
  HMENU popup = nullptr;
  bool checked = false;
  bool grayed = false;
  bool checkable = false; // shown with a check box
  bool radio = false;     // shown as a radio item
};

struct MenuObject
{
  std::vector<MenuItem> items;
  bool system_menu = false;
};

HMENU LoadMenuA(HINSTANCE instance, int resource);
HMENU CreatePopupMenu();
HMENU GetSubMenu(HMENU menu, int position);
HMENU GetSystemMenu(HWND window, BOOL revert);
HMENU GetMenu(HWND window);
BOOL SetMenu(HWND window, HMENU menu);
BOOL DrawMenuBar(HWND window);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, uintptr_t id_or_popup, const char* label);
BOOL AppendMenuA(HMENU menu, UINT flags, uintptr_t id_or_popup, const char* label);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Recursive; safe in any order and on handles already destroyed.
BOOL DestroyMenu(HMENU menu);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, uintptr_t id, const char* label);
// The previous state (MF_CHECKED or MF_UNCHECKED), or -1 when no item has the id.
DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT checked, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags);

// Accelerators: virtual keys without modifiers.  TranslateAcceleratorA acts
// on WM_KEYDOWN (auto-repeats included) only while Shift, Ctrl and Alt are all
// up, sends WM_COMMAND(id) and returns nonzero.
struct Accelerator
{
  int vk;
  UINT command;
};
HACCEL LoadAcceleratorsA(HINSTANCE instance, int resource);
int TranslateAcceleratorA(HWND window, HACCEL table, const MSG* msg);

// The label as a toolkit shows it: "&x" becomes the mnemonic "_x", "&&" a
// plain "&", "_" a literal "__".
std::string MnemonicLabel(const std::string& label);
// One line per item of a menu tree, sub-menus indented by two spaces:
// "---" for a separator, else the mnemonic label, a tab and the shortcut
// column when there is one, then " [x]" / " [ ]" for check items, " (o)" /
// " ( )" for radio items and " (grey)" for a disabled item.  Both hosts
// describe what they show this way.
std::string DescribeMenuItem(const std::string& label, const std::string& shortcut, bool separator,
                             bool checkable, bool radio, bool checked, bool grayed, int depth);
std::string DescribeMenuModel(const MenuObject* menu, int depth = 0);

// A file the host writes the screen places of the menu items shown into
// (tests): "" for none.
void SetMenuPlacesFile(const std::string& path);
const std::string& MenuPlacesFile();

// Layer side: the object behind a live handle (null otherwise), and the
// search by command id through every sub-menu.
MenuObject* MenuObjectOf(HMENU menu);
const MenuItem* FindMenuItem(HMENU menu, UINT id);
void ResetMenuModel();

} // namespace plat
