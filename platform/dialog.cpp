#include "platform/dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "platform/fs.h"
#include "platform/host.h"
#include "platform/window.h"

namespace plat
{

struct ITEMIDLIST
{
  std::string path;
};

namespace
{

struct Dialog;

struct Control : ControlView
{
  WNDPROC proc = nullptr; // the head of the subclass chain
};

struct Sheet;

struct Dialog : DialogView
{
  DLGPROC dialog_proc = nullptr; // pages and child templates
  WNDPROC frame_proc = nullptr;  // the sheet frame (subclassable)
  std::vector<std::unique_ptr<Control>> owned;
  Sheet* sheet = nullptr;
  bool closed = false;
  INT_PTR result = 0;
  DWORD ex_style = 0;
  std::string selection; // the folder browser's BFFM_SETSELECTIONA
};

struct Sheet : SheetView
{
  std::unique_ptr<Dialog> owned_frame;
  std::vector<std::unique_ptr<Dialog>> owned_pages;
  std::vector<PROPSHEETPAGEA> records;
};

struct Model
{
  std::map<uintptr_t, Control*> controls;
  std::map<uintptr_t, Dialog*> dialogs;
  uintptr_t next = 0x7D0001;
  HWND focus = nullptr;
  std::vector<Dialog*> modal; // innermost last
  std::map<uintptr_t, COLORREF> brushes;
  uintptr_t next_brush = 0xB5001;
  std::vector<std::unique_ptr<PROPSHEETPAGEA>> page_records;
  // Set when a message reached the default control procedure.
  bool reached_default = false;
  // The host inserts the characters that pass itself.
  bool host_applies = false;
};

Model& M()
{
  static Model model;
  return model;
}

HWND NewHandle()
{
  return reinterpret_cast<HWND>(M().next++);
}

Control* FindControl(HWND window)
{
  auto it = M().controls.find(reinterpret_cast<uintptr_t>(window));
  return it == M().controls.end() ? nullptr : it->second;
}

Dialog* FindDialog(HWND window)
{
  auto it = M().dialogs.find(reinterpret_cast<uintptr_t>(window));
  return it == M().dialogs.end() ? nullptr : it->second;
}

Host* H()
{
  return CurrentHost();
}

void Changed(Control* c)
{
  if (H())
    H()->ControlChanged(c);
}

bool IsEdit(const Control* c)
{
  return c->source && (c->source->kind == ControlKind::EDIT || c->source->kind == ControlKind::READONLY_EDIT);
}

ControlKind KindOf(const Control* c)
{
  return c->source ? c->source->kind : ControlKind::BUTTON;
}

int IdOf(const Control* c)
{
  return c->source ? c->source->id : 0;
}

void NotifyParent(Control* c, WORD code)
{
  SendToDialogWindow(c->dialog, WM_COMMAND,
                     static_cast<WPARAM>(static_cast<WORD>(IdOf(c))) | (WPARAM{code} << 16),
                     reinterpret_cast<LPARAM>(c->handle));
}

// The background a read-only edit or a text asks its dialog for.
void QueryColour(Control* c)
{
  ControlKind kind = KindOf(c);
  if (kind != ControlKind::EDIT && kind != ControlKind::READONLY_EDIT)
    return;
  UINT message = kind == ControlKind::READONLY_EDIT ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  LRESULT brush = SendToDialogWindow(c->dialog, message, 0xDC02, reinterpret_cast<LPARAM>(c->handle));
  int64_t colour = -1;
  if (brush)
  {
    HBRUSH handle = reinterpret_cast<HBRUSH>(brush);
    if (handle == GetStockObject(WHITE_BRUSH))
      colour = RGB(255, 255, 255);
    else if (handle == GetStockObject(BLACK_BRUSH))
      colour = 0;
    else
    {
      auto it = M().brushes.find(static_cast<uintptr_t>(brush));
      if (it != M().brushes.end())
        colour = it->second;
    }
  }
  if (colour != c->colour)
  {
    c->colour = colour;
    Changed(c);
  }
}

LRESULT DefControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  Control* c = FindControl(window);
  if (!c)
    return 0;
  switch (message)
  {
    case WM_SETTEXT:
      c->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      Changed(c);
      if (IsEdit(c))
        NotifyParent(c, EN_CHANGE);
      return TRUE;
    case WM_GETTEXT:
    {
      if (!lParam || wParam == 0)
        return 0;
      size_t n = std::min<size_t>(c->text.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), c->text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case BM_SETCHECK:
      c->check = wParam == BST_CHECKED ? 1 : 0;
      Changed(c);
      return 0;
    case BM_GETCHECK: return c->check;
    case CB_ADDSTRING:
      c->items.push_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
      Changed(c);
      return static_cast<LRESULT>(c->items.size() - 1);
    case CB_RESETCONTENT:
      c->items.clear();
      c->selection = -1;
      Changed(c);
      return 0;
    case CB_SETCURSEL:
      c->selection = wParam < c->items.size() ? static_cast<int>(wParam) : -1;
      Changed(c);
      return c->selection < 0 ? CB_ERR : c->selection;
    case CB_GETCURSEL: return c->selection < 0 ? CB_ERR : c->selection;
    case EM_LIMITTEXT: c->limit = static_cast<int>(wParam); return 0;
    case WM_CHAR:
      M().reached_default = true;
      if (KindOf(c) != ControlKind::EDIT || M().host_applies)
        return 0;
      if (wParam == 8)
      {
        if (!c->text.empty())
          c->text.pop_back();
      }
      else if (c->limit == 0 || static_cast<int>(c->text.size()) < c->limit)
        c->text += static_cast<char>(wParam);
      Changed(c);
      NotifyParent(c, EN_CHANGE);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: M().reached_default = true; return 0;
    default: return 0;
  }
}

void Notify(Dialog* page, UINT code)
{
  if (!page || !page->sheet)
    return;
  NMHDR header{page->sheet->frame->handle, 0, code};
  SendToDialogWindow(page->handle, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

Dialog* PageAt(Sheet* sheet, int index)
{
  if (index < 0 || index >= static_cast<int>(sheet->owned_pages.size()))
    return nullptr;
  return sheet->owned_pages[static_cast<size_t>(index)].get();
}

void RegisterControls(Dialog* d)
{
  for (auto& c : d->owned)
  {
    M().controls[reinterpret_cast<uintptr_t>(c->handle)] = c.get();
    d->controls.push_back(c.get());
  }
  M().dialogs[reinterpret_cast<uintptr_t>(d->handle)] = d;
}

std::unique_ptr<Dialog> BuildDialog(const DialogTemplate* source, DialogRole role)
{
  auto d = std::make_unique<Dialog>();
  d->handle = NewHandle();
  d->role = role;
  d->source = source;
  d->caption = source && source->caption ? source->caption : "";
  if (source)
  {
    for (const DialogControlTemplate& t : source->controls)
    {
      auto c = std::make_unique<Control>();
      c->handle = NewHandle();
      c->dialog = d->handle;
      c->source = &t;
      c->text = t.text ? t.text : "";
      c->proc = DefControlProc;
      d->owned.push_back(std::move(c));
    }
  }
  RegisterControls(d.get());
  return d;
}

void Unregister(Dialog* d)
{
  for (ControlView* c : d->controls)
  {
    if (M().focus == c->handle)
      M().focus = nullptr;
    M().controls.erase(reinterpret_cast<uintptr_t>(c->handle));
  }
  M().dialogs.erase(reinterpret_cast<uintptr_t>(d->handle));
}

void ShowPage(Sheet* sheet, int index)
{
  if (index < 0 || index >= static_cast<int>(sheet->records.size()))
    index = 0;
  if (sheet->current == index && PageAt(sheet, index))
    return;
  if (Dialog* old = PageAt(sheet, sheet->current))
    Notify(old, PSN_KILLACTIVE);
  Dialog* page = PageAt(sheet, index);
  if (!page)
  {
    const PROPSHEETPAGEA& record = sheet->records[static_cast<size_t>(index)];
    auto built = BuildDialog(FindDialogTemplate(record.pszTemplate), DialogRole::PAGE);
    built->dialog_proc = record.pfnDlgProc;
    built->sheet = sheet;
    page = built.get();
    sheet->owned_pages[static_cast<size_t>(index)] = std::move(built);
    sheet->pages[static_cast<size_t>(index)] = page;
    if (H())
      H()->SheetPageBuilt(sheet, index);
    SendToDialogWindow(page->handle, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&record));
    for (ControlView* c : page->controls)
      QueryColour(static_cast<Control*>(c));
  }
  sheet->current = index;
  if (H())
    H()->SheetPageShown(sheet, index);
  Notify(page, PSN_SETACTIVE);
}

void CloseDialog(Dialog* d, INT_PTR result)
{
  d->closed = true;
  d->result = result;
}

Control* SheetButton(Sheet* sheet, int id)
{
  for (auto& c : sheet->owned_frame->owned)
  {
    if (IdOf(c.get()) == id)
      return c.get();
  }
  return nullptr;
}

void ApplyAll(Sheet* sheet)
{
  for (auto& page : sheet->owned_pages)
    Notify(page.get(), PSN_APPLY);
}

LRESULT DefSheetProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
  Dialog* frame = FindDialog(window);
  if (!frame || !frame->sheet)
    return 0;
  Sheet* sheet = frame->sheet;
  if (message == PSM_CHANGED)
  {
    EnableWindow(SheetButton(sheet, ID_APPLY_NOW)->handle, TRUE);
    return TRUE;
  }
  if (message != WM_COMMAND)
    return 0;
  switch (LOWORD(wParam))
  {
    case IDOK:
      Notify(PageAt(sheet, sheet->current), PSN_KILLACTIVE);
      ApplyAll(sheet);
      CloseDialog(frame, 1);
      return 0;
    case ID_APPLY_NOW:
      ApplyAll(sheet);
      EnableWindow(SheetButton(sheet, ID_APPLY_NOW)->handle, FALSE);
      return 0;
    case IDCANCEL:
      Notify(PageAt(sheet, sheet->current), PSN_QUERYCANCEL);
      CloseDialog(frame, 0);
      return 0;
    case IDHELP: Notify(PageAt(sheet, sheet->current), PSN_HELP); return 0;
    default: return 0;
  }
}

void RunModal(Dialog* d)
{
  M().modal.push_back(d);
  BeginModalLoop();
  while (!d->closed)
  {
    if (!H())
      break;
    PumpModal();
  }
  EndModalLoop();
  M().modal.pop_back();
}

// "dir/name" -> "dir" ("" when there is no folder).
std::string FolderOf(const std::string& path)
{
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const DialogControlTemplate SHEET_BUTTONS[4] = {
    {IDOK, ControlKind::BUTTON, "OK", nullptr, 0, 0},
    {IDCANCEL, ControlKind::BUTTON, "Cancel", nullptr, 0, 1},
    {ID_APPLY_NOW, ControlKind::BUTTON, "Apply", nullptr, 0, 2},
    {IDHELP, ControlKind::BUTTON, "Help", nullptr, 0, 3},
};

} // namespace

// --- Dialog manager --------------------------------------------------------

HWND GetDlgItem(HWND dialog, int id)
{
  Dialog* d = FindDialog(dialog);
  if (!d)
    return nullptr;
  for (ControlView* c : d->controls)
  {
    if (c->source && c->source->id == id && id != IDC_STATIC)
      return c->handle;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND control)
{
  Control* c = FindControl(control);
  return c ? IdOf(c) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text)
{
  HWND control = GetDlgItem(dialog, id);
  if (!control)
    return FALSE;
  SendToDialogWindow(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size)
{
  if (!buffer || size <= 0)
    return 0;
  buffer[0] = 0;
  HWND control = GetDlgItem(dialog, id);
  if (!control)
    return 0;
  return static_cast<UINT>(
      SendToDialogWindow(control, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
  HWND control = GetDlgItem(dialog, id);
  if (!control)
    return FALSE;
  SendToDialogWindow(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(SendToDialogWindow(control, BM_GETCHECK, 0, 0)) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
  HWND control = GetDlgItem(dialog, id);
  return control ? SendToDialogWindow(control, message, wParam, lParam) : 0;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
  Control* c = FindControl(window);
  if (!c)
    return FALSE;
  bool was_disabled = !c->enabled;
  if (c->enabled != (enable != FALSE))
  {
    c->enabled = enable != FALSE;
    Changed(c);
  }
  return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
  Control* c = FindControl(window);
  return c && c->enabled ? TRUE : FALSE;
}

HWND SetFocus(HWND window)
{
  HWND previous = M().focus;
  Control* c = FindControl(window);
  if (!c)
    return previous;
  if (H())
    H()->ControlFocused(c);
  HostFocusChanged(window);
  return previous;
}

HWND GetFocus()
{
  return M().focus;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

HWND GetParent(HWND window)
{
  if (Control* c = FindControl(window))
    return c->dialog;
  if (Dialog* d = FindDialog(window))
  {
    if (d->role == DialogRole::PAGE && d->sheet)
      return d->sheet->frame->handle;
  }
  return nullptr;
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
  uintptr_t id = M().next_brush++;
  M().brushes[id] = colour;
  return reinterpret_cast<HBRUSH>(id);
}

BOOL DeleteObject(void* object)
{
  return M().brushes.erase(reinterpret_cast<uintptr_t>(object)) ? TRUE : FALSE;
}

COLORREF SetBkColor(HDC, COLORREF)
{
  return 0;
}

// --- Property sheet --------------------------------------------------------

HPROPSHEETPAGE CreatePropertySheetPageA(const PROPSHEETPAGEA* page)
{
  if (!page)
    return nullptr;
  M().page_records.push_back(std::make_unique<PROPSHEETPAGEA>(*page));
  return M().page_records.back().get();
}

INT_PTR PropertySheetA(const PROPSHEETHEADERA* header)
{
  if (!header || header->nPages == 0 || !header->phpage)
    return -1;
  auto sheet = std::make_unique<Sheet>();
  bool help = false;
  for (UINT i = 0; i < header->nPages; i++)
  {
    if (!header->phpage[i])
      return -1;
    sheet->records.push_back(*header->phpage[i]);
    const DialogTemplate* t = FindDialogTemplate(header->phpage[i]->pszTemplate);
    sheet->captions.push_back(t && t->caption ? t->caption : "");
    sheet->templates.push_back(t);
    help = help || (header->phpage[i]->dwFlags & PSP_HASHELP);
  }
  sheet->owned_pages.resize(header->nPages);
  sheet->pages.assign(header->nPages, nullptr);
  sheet->icon = (header->dwFlags & PSH_USEICONID) ? header->pszIcon : 0;

  auto frame = std::make_unique<Dialog>();
  frame->handle = NewHandle();
  frame->role = DialogRole::SHEET;
  frame->caption = header->pszCaption ? header->pszCaption : "";
  frame->frame_proc = DefSheetProc;
  frame->sheet = sheet.get();
  for (const DialogControlTemplate& t : SHEET_BUTTONS)
  {
    if (t.id == IDHELP && !help)
      continue;
    auto c = std::make_unique<Control>();
    c->handle = NewHandle();
    c->dialog = frame->handle;
    c->source = &t;
    c->text = t.text;
    c->proc = DefControlProc;
    c->enabled = t.id != ID_APPLY_NOW;
    frame->owned.push_back(std::move(c));
  }
  RegisterControls(frame.get());
  sheet->frame = frame.get();
  sheet->owned_frame = std::move(frame);
  Dialog* d = sheet->owned_frame.get();

  if (H())
    H()->SheetOpened(sheet.get());
  if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback)
    header->pfnCallback(d->handle, PSCB_INITIALIZED, 0);
  ShowPage(sheet.get(), static_cast<int>(header->nStartPage));
  RunModal(d);
  if (H())
    H()->SheetClosed(sheet.get());
  for (auto& page : sheet->owned_pages)
  {
    if (page)
      Unregister(page.get());
  }
  Unregister(d);
  return d->result;
}

// --- Open File dialog ------------------------------------------------------

BOOL GetOpenFileNameA(OPENFILENAMEA* request)
{
  if (!request || !request->lpstrFile || request->nMaxFile == 0)
    return FALSE;
  FileChooserRequest r;
  r.owner = request->hwndOwner;
  r.title = request->lpstrTitle ? request->lpstrTitle : "Open";
  std::string proposed = request->lpstrFile;
  r.folder = FolderOf(proposed);
  if (r.folder.empty() || GetFileAttributesA(r.folder.c_str()) != FILE_ATTRIBUTE_DIRECTORY)
    r.folder = request->lpstrInitialDir ? request->lpstrInitialDir : "";
  if (!proposed.empty() && GetFileAttributesA(proposed.c_str()) == FILE_ATTRIBUTE_NORMAL)
    r.proposed = NameOf(proposed);
  for (const char* p = request->lpstrFilter; p && *p;)
  {
    std::string name = p;
    p += name.size() + 1;
    std::string patterns = p;
    p += patterns.size() + 1;
    std::vector<std::string> list;
    for (size_t start = 0; start <= patterns.size();)
    {
      size_t end = patterns.find(';', start);
      if (end == std::string::npos)
        end = patterns.size();
      if (end > start)
        list.push_back(patterns.substr(start, end - start));
      start = end + 1;
    }
    r.filters.push_back({name, list});
  }
  r.must_exist = (request->Flags & OFN_FILEMUSTEXIST) != 0;
  std::unique_ptr<Dialog> child;
  if ((request->Flags & OFN_ENABLETEMPLATE) && (request->Flags & OFN_ENABLEHOOK) && request->lpfnHook)
  {
    child = BuildDialog(FindDialogTemplate(request->lpTemplateName), DialogRole::CHILD);
    child->dialog_proc = request->lpfnHook;
    SendToDialogWindow(child->handle, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(request));
    r.child = child.get();
  }
  std::string path;
  BeginModalLoop();
  bool chosen = H() && H()->ChooseFile(r, &path);
  EndModalLoop();
  if (child)
    Unregister(child.get());
  if (!chosen || path.empty())
    return FALSE;
  if (NameOf(path).find('.') == std::string::npos &&
      GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES && request->lpstrDefExt &&
      request->lpstrDefExt[0])
    path += std::string(".") + request->lpstrDefExt;
  if (r.must_exist && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    return FALSE;
  if (path.size() >= request->nMaxFile)
    return FALSE;
  std::memcpy(request->lpstrFile, path.c_str(), path.size() + 1);
  if (request->lpstrFileTitle && request->nMaxFileTitle > 0)
  {
    std::string name = NameOf(path).substr(0, request->nMaxFileTitle - 1);
    std::memcpy(request->lpstrFileTitle, name.c_str(), name.size() + 1);
  }
  return TRUE;
}

bool MatchFilePattern(const std::string& name, const std::string& pattern)
{
  size_t n = 0, p = 0, star = std::string::npos, resume = 0;
  auto same = [](char a, char b)
  { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); };
  while (n < name.size())
  {
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n]))))
    {
      n++;
      p++;
    }
    else if (p < pattern.size() && pattern[p] == '*')
    {
      star = p++;
      resume = n;
    }
    else if (star != std::string::npos)
    {
      p = star + 1;
      n = ++resume;
    }
    else
      return false;
  }
  while (p < pattern.size() && pattern[p] == '*')
    p++;
  return p == pattern.size();
}

// --- Folder browser --------------------------------------------------------

ITEMIDLIST* SHBrowseForFolderA(const BROWSEINFOA* info)
{
  if (!info)
    return nullptr;
  auto browser = BuildDialog(nullptr, DialogRole::BROWSER);
  browser->caption = info->lpszTitle ? info->lpszTitle : "";
  if (info->lpfn)
    info->lpfn(browser->handle, BFFM_INITIALIZED, 0, info->lParam);
  std::string path;
  BeginModalLoop();
  bool chosen = H() && H()->ChooseFolder(info->hwndOwner, browser->caption, browser->selection, &path);
  EndModalLoop();
  Unregister(browser.get());
  if (!chosen || path.empty())
    return nullptr;
  return new ITEMIDLIST{path};
}

BOOL SHGetPathFromIDListA(const ITEMIDLIST* list, char* path)
{
  if (!list || !path || list->path.size() >= 260)
    return FALSE;
  std::memcpy(path, list->path.c_str(), list->path.size() + 1);
  return TRUE;
}

void CoTaskMemFree(void* memory)
{
  delete static_cast<ITEMIDLIST*>(memory);
}

// --- What the user did -------------------------------------------------------

void HostControlClicked(HWND control)
{
  Control* c = FindControl(control);
  if (!c || !c->enabled)
    return;
  // A click gives the control the focus first, as on Win32: the OK button
  // clicked while a capture box had the focus is OK, not Enter in the box.
  HWND handle = c->handle;
  HostFocusChanged(handle);
  if (!(c = FindControl(handle)))
    return;
  if (KindOf(c) == ControlKind::CHECK)
    c->check = c->check ? 0 : 1;
  Dialog* d = FindDialog(c->dialog);
  if (d && d->role == DialogRole::SHEET)
    SendToDialogWindow(d->handle, WM_COMMAND, static_cast<WPARAM>(IdOf(c)), reinterpret_cast<LPARAM>(handle));
  else
    NotifyParent(c, BN_CLICKED);
  // The widget shows the model again: a radio button keeps the mark the
  // program gave it, whatever the click did to the widget.
  if ((c = FindControl(handle)))
    Changed(c);
}

void HostComboPicked(HWND control, int index)
{
  Control* c = FindControl(control);
  if (!c || !c->enabled || index < 0 || index >= static_cast<int>(c->items.size()))
    return;
  c->selection = index;
  HWND handle = c->handle;
  NotifyParent(c, CBN_SELENDOK);
  if ((c = FindControl(handle)))
    Changed(c);
}

bool HostEditTyped(HWND control, const std::string& text, bool host_applies)
{
  Control* c = FindControl(control);
  if (!c || !c->enabled)
    return false;
  for (char ch : text)
  {
    M().reached_default = false;
    M().host_applies = host_applies;
    SendToDialogWindow(control, WM_CHAR, static_cast<uint8_t>(ch), 1);
    M().host_applies = false;
    if (!M().reached_default)
      return false;
  }
  return true;
}

void HostEditChanged(HWND control, const std::string& text)
{
  Control* c = FindControl(control);
  if (!c || c->text == text)
    return;
  c->text = text;
  NotifyParent(c, EN_CHANGE);
}

bool HostDialogKey(HWND dialog, int vk, bool alt)
{
  Dialog* top = FindDialog(dialog);
  if (!top)
    return false;
  if (vk == VK_RETURN || vk == VK_ESCAPE)
  {
    SendToDialogWindow(top->handle, WM_COMMAND, vk == VK_RETURN ? IDOK : IDCANCEL, 0);
    return true;
  }
  if (vk == VK_TAB)
    return false;
  Control* focus = FindControl(M().focus);
  if (!focus)
    return false;
  M().reached_default = false;
  SendToDialogWindow(focus->handle, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
  return !M().reached_default;
}

void HostFocusChanged(HWND control)
{
  HWND old = M().focus;
  if (old == control)
    return;
  M().focus = FindControl(control) ? control : nullptr;
  if (Control* c = FindControl(old))
  {
    SendToDialogWindow(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(control), 0);
    if ((c = FindControl(old)))
      QueryColour(c);
  }
  if (Control* c = FindControl(M().focus))
  {
    SendToDialogWindow(c->handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    if ((c = FindControl(control)))
      QueryColour(c);
  }
}

void HostSheetPageChosen(HWND sheet, int index)
{
  Dialog* d = FindDialog(sheet);
  if (d && d->sheet && !d->closed)
    ShowPage(d->sheet, index);
}

void HostSheetCommand(HWND sheet, int id)
{
  Dialog* d = FindDialog(sheet);
  if (d && d->role == DialogRole::SHEET && !d->closed)
    SendToDialogWindow(sheet, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void CancelModalDialog()
{
  if (M().modal.empty())
    return;
  Dialog* d = M().modal.back();
  if (d->role == DialogRole::SHEET)
    HostSheetCommand(d->handle, IDCANCEL);
  else
    CloseDialog(d, 0);
}

HWND ActiveSheet()
{
  for (auto it = M().modal.rbegin(); it != M().modal.rend(); ++it)
  {
    if ((*it)->role == DialogRole::SHEET)
      return (*it)->handle;
  }
  return nullptr;
}

SheetView* SheetViewOf(HWND sheet)
{
  Dialog* d = FindDialog(sheet);
  return d ? d->sheet : nullptr;
}

DialogView* DialogViewOf(HWND dialog)
{
  return FindDialog(dialog);
}

ControlView* ControlViewOf(HWND control)
{
  return FindControl(control);
}

bool ModalDialogOpen()
{
  return !M().modal.empty();
}

bool IsDialogWindow(HWND window)
{
  return FindControl(window) || FindDialog(window);
}

namespace
{
std::string g_dump_file;
}

void SetDialogDumpFile(const std::string& path)
{
  g_dump_file = path;
}

const std::string& DialogDumpFile()
{
  return g_dump_file;
}

std::string DescribeControl(int id, ControlKind kind, const std::string& text, bool checked, bool enabled)
{
  static const char* const KINDS[] = {"label", "button", "check",    "radio",
                                      "combo", "edit",   "readonly", "picture"};
  std::string line = std::to_string(id) + " " + KINDS[static_cast<int>(kind)] + " \"" + text + "\"";
  if (checked)
    line += " [x]";
  if (!enabled)
    line += " (grey)";
  return line;
}

// --- Layer internals ---------------------------------------------------------

LRESULT SendToDialogWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (Control* c = FindControl(window))
    return c->proc ? c->proc(window, message, wParam, lParam) : 0;
  Dialog* d = FindDialog(window);
  if (!d)
    return 0;
  switch (d->role)
  {
    case DialogRole::SHEET: return d->frame_proc ? d->frame_proc(window, message, wParam, lParam) : 0;
    case DialogRole::BROWSER:
      if (message == BFFM_SETSELECTIONA && lParam)
        d->selection = reinterpret_cast<const char*>(lParam);
      return 0;
    default: return d->dialog_proc ? d->dialog_proc(window, message, wParam, lParam) : 0;
  }
}

bool SetDialogWindowLong(HWND window, int index, intptr_t value, intptr_t* previous)
{
  if (Control* c = FindControl(window))
  {
    if (index != GWL_WNDPROC)
      return false;
    *previous = reinterpret_cast<intptr_t>(c->proc);
    c->proc = reinterpret_cast<WNDPROC>(value);
    return true;
  }
  Dialog* d = FindDialog(window);
  if (!d || d->role != DialogRole::SHEET)
    return false;
  if (index == GWL_WNDPROC)
  {
    *previous = reinterpret_cast<intptr_t>(d->frame_proc);
    d->frame_proc = reinterpret_cast<WNDPROC>(value);
    return true;
  }
  if (index == GWL_EXSTYLE)
  {
    *previous = static_cast<intptr_t>(d->ex_style);
    d->ex_style = static_cast<DWORD>(value);
    return true;
  }
  return false;
}

bool GetDialogWindowLong(HWND window, int index, intptr_t* value)
{
  if (Control* c = FindControl(window))
  {
    if (index != GWL_WNDPROC)
      return false;
    *value = reinterpret_cast<intptr_t>(c->proc);
    return true;
  }
  Dialog* d = FindDialog(window);
  if (!d || d->role != DialogRole::SHEET)
    return false;
  if (index == GWL_WNDPROC)
    *value = reinterpret_cast<intptr_t>(d->frame_proc);
  else if (index == GWL_EXSTYLE)
    *value = static_cast<intptr_t>(d->ex_style);
  else
    return false;
  return true;
}

void InvalidateDialogControl(HWND control)
{
  if (Control* c = FindControl(control))
    QueryColour(c);
}

void ResetDialogModel()
{
  Model& m = M();
  m.controls.clear();
  m.dialogs.clear();
  m.focus = nullptr;
  m.modal.clear();
  m.brushes.clear();
  m.page_records.clear();
}

} // namespace plat
