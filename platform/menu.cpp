/*
 * Keeps menus and accelerator tables in one process-wide table and hands out numeric ids dressed
 * as handles, so a stale handle is looked up and not found instead of being dereferenced. Editing
 * calls find the item by position or by command id, change the model, and then tell the host if
 * the edited menu hangs under the main window's menu bar. Pop-ups are referred to by handle and
 * may be shared, so recursive walks must cope with repeated, missing or circular links.
 */
#include "platform/menu.h"

#include <map>
#include <memory>

#include "platform/host.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace plat
{
namespace
{

struct MenuTable
{
  // The table owns each menu, and a MenuItem holds only a handle. The unique_ptr keeps a
  // MenuObject at the same address while other menus are added or removed.
  std::map<uintptr_t, std::unique_ptr<MenuObject>> menus;
  // Ids only count up, so a destroyed menu's handle is not given to a later one.
  uintptr_t next = 0x3E0001;
  std::map<uintptr_t, std::vector<Accelerator>> accelerators;
  uintptr_t next_accel = 0xACC001;
  HMENU system_menu = nullptr;
};

MenuTable& T()
{
  static MenuTable table;
  return table;
}

HMENU NewMenu()
{
  uintptr_t id = T().next++;
  T().menus[id] = std::make_unique<MenuObject>();
  return reinterpret_cast<HMENU>(id);
}

// Copies a template depth first, giving each pop-up entry a menu of its own. Building the same
// resource twice yields two independent trees.
HMENU Build(const MenuTemplate& source)
{
  HMENU handle = NewMenu();
  MenuObject* menu = MenuObjectOf(handle);
  for (const MenuTemplateItem& entry : source.items)
  {
    MenuItem item;
    item.id = entry.id;
    item.label = entry.label ? entry.label : "";
    item.separator = entry.separator;
    item.checkable = entry.checkable;
    item.radio = entry.radio;
    if (entry.popup)
      item.popup = Build(*entry.popup);
    menu = MenuObjectOf(handle); // Build may grow the table
    menu->items.push_back(item);
  }
  return handle;
}

// The menu holding item `id` (searching sub-menus) and its position.
bool Locate(HMENU handle, UINT id, HMENU* owner, size_t* position, int depth = 0)
{
  MenuObject* menu = MenuObjectOf(handle);
  // The depth limit ends the search if a menu has been inserted somewhere beneath itself.
  if (!menu || depth > 16)
    return false;
  for (size_t i = 0; i < menu->items.size(); i++)
  {
    const MenuItem& item = menu->items[i];
    // Pop-ups and separators are not matched by id. The first match in depth-first order wins when
    // an id occurs twice.
    if (!item.popup && !item.separator && item.id == id)
    {
      *owner = handle;
      *position = i;
      return true;
    }
    if (item.popup && Locate(item.popup, id, owner, position, depth + 1))
      return true;
  }
  return false;
}

// Tells whether `handle` is `root` or can be reached from it through pop-ups. A null root or a
// dead handle on the way counts as not attached.
bool Attached(HMENU handle, HMENU root, int depth = 0)
{
  if (!root || depth > 16)
    return false;
  if (handle == root)
    return true;
  MenuObject* menu = MenuObjectOf(root);
  if (!menu)
    return false;
  for (const MenuItem& item : menu->items)
  {
    if (item.popup && Attached(handle, item.popup, depth + 1))
      return true;
  }
  return false;
}

// Tells the host about an edit of an item of `owner`.
void NotifyItem(HMENU owner, size_t position)
{
  Host* host = CurrentHost();
  HWND main = MainWindowHandle();
  if (!host || !main)
    return;
  HMENU bar = WindowMenu(main);
  // The host mirrors only the main window's tree, so edits of a detached menu stay in the model
  // until the menu is attached.
  if (bar && Attached(owner, bar))
    host->MenuItemChanged(MenuObjectOf(owner), static_cast<int>(position));
}

// Inserting or deleting shifts the positions of later items, so the host is given the whole bar
// again instead of a single item. Nothing is sent in fullscreen geometry.
void NotifyStructure(HMENU owner)
{
  Host* host = CurrentHost();
  HWND main = MainWindowHandle();
  if (!host || !main)
    return;
  HMENU bar = WindowMenu(main);
  if (bar && Attached(owner, bar) && !InFullscreenGeometry())
    host->SetMenuBar(MenuObjectOf(bar));
}

// With MF_BYPOSITION the number indexes the items of `handle` itself. Without it the number is a
// command id and the result may lie in a sub-menu, which is why callers must go on with `owner`
// and not with `handle`.
bool Resolve(HMENU handle, UINT position, UINT flags, HMENU* owner, size_t* index)
{
  if (flags & MF_BYPOSITION)
  {
    MenuObject* menu = MenuObjectOf(handle);
    if (!menu || position >= menu->items.size())
      return false;
    *owner = handle;
    *index = position;
    return true;
  }
  return Locate(handle, position, owner, index);
}

MenuItem MakeItem(UINT flags, uintptr_t id_or_popup, const char* label)
{
  MenuItem item;
  // MF_SEPARATOR takes precedence over MF_POPUP, and the two are alternatives here: a pop-up item
  // keeps id 0 and a plain item has no pop-up.
  if (flags & MF_SEPARATOR)
    item.separator = true;
  else if (flags & MF_POPUP)
    item.popup = reinterpret_cast<HMENU>(id_or_popup);
  else
    item.id = static_cast<UINT>(id_or_popup);
  item.label = label ? label : "";
  // The model has one disabled state, so MF_DISABLED also shows as grey.
  item.grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
  item.checked = (flags & MF_CHECKED) != 0;
  return item;
}

} // namespace

MenuObject* MenuObjectOf(HMENU menu)
{
  auto it = T().menus.find(reinterpret_cast<uintptr_t>(menu));
  return it == T().menus.end() ? nullptr : it->second.get();
}

HMENU LoadMenuA(HINSTANCE, int resource)
{
  const MenuTemplate* source = FindMenuTemplate(resource);
  return source ? Build(*source) : nullptr;
}

HMENU CreatePopupMenu()
{
  return NewMenu();
}

HMENU GetSubMenu(HMENU handle, int position)
{
  MenuObject* menu = MenuObjectOf(handle);
  if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size())
    return nullptr;
  HMENU popup = menu->items[static_cast<size_t>(position)].popup;
  // The item may still name a pop-up destroyed through another parent; such a handle is reported
  // as null.
  return MenuObjectOf(popup) ? popup : nullptr;
}

HMENU GetSystemMenu(HWND window, BOOL)
{
  if (!IsWindow(window))
    return nullptr;
  // One system menu serves every window. It is built on first use, and again after it has been
  // destroyed or the model reset.
  if (!MenuObjectOf(T().system_menu))
  {
    T().system_menu = NewMenu();
    MenuObject* menu = MenuObjectOf(T().system_menu);
    menu->system_menu = true;
    menu->items.push_back(MakeItem(MF_STRING, SC_RESTORE, "&Restore"));
    menu->items.push_back(MakeItem(MF_STRING, SC_MINIMIZE, "Mi&nimize"));
    menu->items.push_back(MakeItem(MF_STRING, SC_MAXIMIZE, "Ma&ximize"));
    menu->items.push_back(MakeItem(MF_SEPARATOR, 0, nullptr));
    menu->items.push_back(MakeItem(MF_STRING, SC_CLOSE, "&Close\tAlt+F4"));
  }
  return T().system_menu;
}

HMENU GetMenu(HWND window)
{
  return WindowMenu(window);
}

BOOL SetMenu(HWND window, HMENU menu)
{
  if (!IsWindow(window) || (menu && !MenuObjectOf(menu)))
    return FALSE;
  SetWindowMenuField(window, menu);
  return TRUE;
}

BOOL DrawMenuBar(HWND window)
{
  return IsWindow(window) ? TRUE : FALSE;
}

BOOL InsertMenuA(HMENU handle, UINT position, UINT flags, uintptr_t id_or_popup, const char* label)
{
  MenuObject* menu = MenuObjectOf(handle);
  if (!menu)
    return FALSE;
  size_t at = menu->items.size();
  if (flags & MF_BYPOSITION)
  {
    // A position at or past the end appends, so 0xFFFFFFFF always means the last place.
    if (position < at)
      at = position;
  }
  else
  {
    HMENU owner;
    size_t index;
    // Only an item directly in this menu counts as the insertion point. If the id lies in a
    // sub-menu or nowhere, the new item goes to the end.
    if (Locate(handle, position, &owner, &index) && owner == handle)
      at = index;
  }
  menu->items.insert(menu->items.begin() + static_cast<long>(at), MakeItem(flags, id_or_popup, label));
  NotifyStructure(handle);
  return TRUE;
}

BOOL AppendMenuA(HMENU handle, UINT flags, uintptr_t id_or_popup, const char* label)
{
  MenuObject* menu = MenuObjectOf(handle);
  if (!menu)
    return FALSE;
  menu->items.push_back(MakeItem(flags, id_or_popup, label));
  NotifyStructure(handle);
  return TRUE;
}

BOOL DeleteMenu(HMENU handle, UINT position, UINT flags)
{
  HMENU owner;
  size_t index;
  if (!Resolve(handle, position, flags, &owner, &index))
    return FALSE;
  MenuObject* menu = MenuObjectOf(owner);
  // The handle is copied out because the erase destroys the item holding it.
  HMENU popup = menu->items[index].popup;
  menu->items.erase(menu->items.begin() + static_cast<long>(index));
  // The host receives the bar without the item before the pop-up's objects are freed, so it is not
  // left mirroring a dead menu.
  NotifyStructure(owner);
  if (popup)
    DestroyMenu(popup);
  return TRUE;
}

BOOL DestroyMenu(HMENU handle)
{
  auto it = T().menus.find(reinterpret_cast<uintptr_t>(handle));
  if (it == T().menus.end())
    return FALSE;
  // The entry leaves the table before the recursion. A pop-up met again, through sharing or a
  // cycle, is then an unknown handle and ends that branch, while the local owner keeps `items`
  // alive for the loop.
  std::unique_ptr<MenuObject> menu = std::move(it->second);
  T().menus.erase(it);
  if (handle == T().system_menu)
    T().system_menu = nullptr;
  for (const MenuItem& item : menu->items)
  {
    if (item.popup)
      DestroyMenu(item.popup);
  }
  return TRUE;
}

BOOL ModifyMenuA(HMENU handle, UINT position, UINT flags, uintptr_t id, const char* label)
{
  HMENU owner;
  size_t index;
  if (!Resolve(handle, position, flags, &owner, &index))
    return FALSE;
  MenuItem& item = MenuObjectOf(owner)->items[index];
  // A pop-up keeps its link and id, and only its label changes. Check and grey marks survive the
  // call for either kind of item.
  if (!item.popup && !(flags & MF_POPUP))
    item.id = static_cast<UINT>(id);
  item.label = label ? label : "";
  NotifyItem(owner, index);
  return TRUE;
}

DWORD CheckMenuItem(HMENU handle, UINT id, UINT flags)
{
  HMENU owner;
  size_t index;
  if (!Resolve(handle, id, flags, &owner, &index))
    return 0xFFFFFFFF;
  MenuItem& item = MenuObjectOf(owner)->items[index];
  DWORD previous = item.checked ? MF_CHECKED : MF_UNCHECKED;
  // MF_UNCHECKED is the absence of MF_CHECKED, so flags without that bit clear the mark.
  item.checked = (flags & MF_CHECKED) != 0;
  // From here on the item shows a check box, even when it was just unchecked.
  item.checkable = true;
  NotifyItem(owner, index);
  return previous;
}

BOOL CheckMenuRadioItem(HMENU handle, UINT first, UINT last, UINT checked, UINT)
{
  bool found = false;
  for (UINT id = first; id <= last; id++)
  {
    HMENU owner;
    size_t index;
    // Ids missing from the range are skipped, so the group may have gaps.
    if (!Locate(handle, id, &owner, &index))
      continue;
    MenuItem& item = MenuObjectOf(owner)->items[index];
    item.checkable = item.radio = true;
    // Setting every item in the range clears the old choice too: for 10 to 12 with 11 checked, 10
    // and 12 become unchecked.
    item.checked = id == checked;
    found = found || item.checked;
    NotifyItem(owner, index);
  }
  return found ? TRUE : FALSE;
}

BOOL EnableMenuItem(HMENU handle, UINT id, UINT flags)
{
  HMENU owner;
  size_t index;
  // MF_ENABLED is 0 and a valid previous state, so a missing item needs a different value.
  if (!Resolve(handle, id, flags, &owner, &index))
    return -1;
  MenuItem& item = MenuObjectOf(owner)->items[index];
  BOOL previous = item.grayed ? MF_GRAYED : MF_ENABLED;
  item.grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
  NotifyItem(owner, index);
  return previous;
}

const MenuItem* FindMenuItem(HMENU handle, UINT id)
{
  HMENU owner;
  size_t index;
  if (!Locate(handle, id, &owner, &index))
    return nullptr;
  // The pointer is into the owner's vector and lasts only until items are inserted or deleted
  // there.
  return &MenuObjectOf(owner)->items[index];
}

HACCEL LoadAcceleratorsA(HINSTANCE, int resource)
{
  const std::vector<Accelerator>* source = FindAcceleratorTable(resource);
  if (!source)
    return nullptr;
  uintptr_t id = T().next_accel++;
  // Each load copies the resource table under a new handle.
  T().accelerators[id] = *source;
  return reinterpret_cast<HACCEL>(id);
}

int TranslateAcceleratorA(HWND window, HACCEL table, const MSG* msg)
{
  if (!msg || msg->message != WM_KEYDOWN || !IsWindow(window))
    return 0;
  auto it = T().accelerators.find(reinterpret_cast<uintptr_t>(table));
  if (it == T().accelerators.end())
    return 0;
  // The key table is updated as key messages leave the input lane, so it shows the modifiers as
  // they were at this message, not as they are on the keyboard now.
  if (KeyIsDown(VK_SHIFT) || KeyIsDown(VK_CONTROL) || KeyIsDown(VK_MENU))
    return 0;
  for (const Accelerator& entry : it->second)
  {
    if (entry.vk == static_cast<int>(msg->wParam))
    {
      // The command is sent, not posted, so its handler has finished before this returns. The loop
      // is left at once, since the handler may have changed the tables.
      SendMessageA(window, WM_COMMAND, entry.command, 0);
      return 1;
    }
  }
  return 0;
}

std::string MnemonicLabel(const std::string& label)
{
  std::string out;
  for (size_t i = 0; i < label.size(); i++)
  {
    char c = label[i];
    if (c == '&')
    {
      // "Save && E&xit_now" becomes "Save & E_xit__now"; the extra step over the second "&" stops
      // it being read as a mnemonic mark.
      if (i + 1 < label.size() && label[i + 1] == '&')
      {
        out += '&';
        i++;
      }
      else
        out += '_';
    }
    else if (c == '_')
      out += "__";
    else
      out += c;
  }
  return out;
}

std::string DescribeMenuItem(const std::string& label, const std::string& shortcut, bool separator,
                             bool checkable, bool radio, bool checked, bool grayed, int depth)
{
  std::string line(static_cast<size_t>(2 * depth), ' ');
  if (separator)
    return line + "---\n";
  line += label;
  if (!shortcut.empty())
    line += "\t" + shortcut;
  if (radio)
    line += checked ? " (o)" : " ( )";
  else if (checkable)
    line += checked ? " [x]" : " [ ]";
  if (grayed)
    line += " (grey)";
  return line + "\n";
}

std::string DescribeMenuModel(const MenuObject* menu, int depth)
{
  std::string text;
  if (!menu || depth > 16)
    return text;
  for (const MenuItem& item : menu->items)
  {
    // "&Close\tAlt+F4" splits into the label "_Close" and the shortcut "Alt+F4". Without a tab,
    // substr(0, npos) takes the whole label.
    size_t tab = item.label.find('\t');
    std::string shortcut = tab == std::string::npos ? "" : item.label.substr(tab + 1);
    text += DescribeMenuItem(MnemonicLabel(item.label.substr(0, tab)), shortcut, item.separator,
                             item.checkable, item.radio, item.checked, item.grayed, depth);
    if (MenuObject* popup = MenuObjectOf(item.popup))
      text += DescribeMenuModel(popup, depth + 1);
  }
  return text;
}

namespace
{
std::string& PlacesFile()
{
  static std::string path;
  return path;
}
} // namespace

void SetMenuPlacesFile(const std::string& path)
{
  PlacesFile() = path;
}

const std::string& MenuPlacesFile()
{
  return PlacesFile();
}

void ResetMenuModel()
{
  // Clearing the map frees sub-menus too, because the table owns them all directly. The id
  // counters keep running, so handles from before the reset stay unknown.
  T().menus.clear();
  T().accelerators.clear();
  T().system_menu = nullptr;
}

} // namespace plat
