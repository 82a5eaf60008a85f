// The dialog manager: controls by id, their default procedure and its
// notifications, subclassing, focus, brushes, and what the user did to a
// control as the hosts report it.  The sheet is in property_sheet.cpp, the
// Open File dialog and the folder browser in filedlg.cpp.
#include "platform/dialog.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/dialog_model.h"
#include "platform/host.h"
#include "platform/window.h"

namespace plat
{
namespace
{

bool IsEdit(const Control* c)
{
  return c->Source && (c->Source->kind == ControlKind::EDIT || c->Source->kind == ControlKind::READONLY_EDIT);
}

// A control without a template counts as a push button.
ControlKind KindOf(const Control* c)
{
  return c->Source ? c->Source->kind : ControlKind::BUTTON;
}

// The id goes in the low word and the code in the high word: id 1001 with EN_CHANGE gives
// 0x030003E9. The cast to WORD keeps a negative id from spilling into the code.
void NotifyParent(Control* c, WORD code)
{
  SendToDialogWindow(c->Parent, WM_COMMAND,
                     static_cast<WPARAM>(static_cast<WORD>(IdOf(c))) | (WPARAM{code} << 16),
                     reinterpret_cast<LPARAM>(c->Handle));
}

} // namespace

DialogModel& Dialogs()
{
  static DialogModel model;
  return model;
}

// Handles are running numbers, not addresses, and ResetDialogModel does not restart them. A handle
// kept after its window is gone therefore finds nothing rather than a newer window.
HWND NewHandle()
{
  return reinterpret_cast<HWND>(Dialogs().NextHandle++);
}

// Gives null for a window that is gone or is no control. Since a message handler may close a
// dialog, callers look the control up again after a send instead of keeping the pointer.
Control* FindControl(HWND window)
{
  auto it = Dialogs().Controls.find(reinterpret_cast<uintptr_t>(window));
  return it == Dialogs().Controls.end() ? nullptr : it->second;
}

Dialog* FindDialog(HWND window)
{
  auto it = Dialogs().Views.find(reinterpret_cast<uintptr_t>(window));
  return it == Dialogs().Views.end() ? nullptr : it->second;
}

void Changed(Control* c)
{
  if (H())
    H()->ControlChanged(c);
}

int IdOf(const Control* c)
{
  return c->Source ? c->Source->id : 0;
}

// The background a read-only edit or a text asks its dialog for.
void QueryColour(Control* c)
{
  ControlKind kind = KindOf(c);
  if (kind != ControlKind::EDIT && kind != ControlKind::READONLY_EDIT)
    return;
  // A read-only edit asks with the message of a static text, as on Win32, so a dialog can colour
  // the two kinds apart.
  UINT message = kind == ControlKind::READONLY_EDIT ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  LRESULT brush = SendToDialogWindow(c->Parent, message, 0xDC02, reinterpret_cast<LPARAM>(c->Handle));
  // Stays -1, the theme's colour, when the dialog gives no brush or one that has been deleted.
  int64_t colour = -1;
  if (brush)
  {
    HBRUSH handle = reinterpret_cast<HBRUSH>(brush);
    // Stock brushes are not in the Brushes table, so they are told by their handles.
    if (handle == GetStockObject(WHITE_BRUSH))
      colour = RGB(255, 255, 255);
    else if (handle == GetStockObject(BLACK_BRUSH))
      colour = 0;
    else
    {
      auto it = Dialogs().Brushes.find(static_cast<uintptr_t>(brush));
      if (it != Dialogs().Brushes.end())
        colour = it->second;
    }
  }
  if (colour != c->Colour)
  {
    c->Colour = colour;
    Changed(c);
  }
}

// The end of every control's procedure chain. BuildDialog installs it, and a subclass reaches it
// by passing the message on through CallWindowProcA.
LRESULT DefControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  Control* c = FindControl(window);
  if (!c)
    return 0;
  switch (message)
  {
    case WM_SETTEXT:
      c->Text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      Changed(c);
      if (IsEdit(c))
        NotifyParent(c, EN_CHANGE);
      return TRUE;
    case WM_GETTEXT:
    {
      if (!lParam || wParam == 0)
        return 0;
      // wParam counts the terminating zero: "hello" read with a size of 4 gives "hel" and returns
      // 3.
      size_t n = std::min<size_t>(c->Text.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), c->Text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case BM_SETCHECK:
      c->Check = wParam == BST_CHECKED ? 1 : 0;
      Changed(c);
      return 0;
    case BM_GETCHECK: return c->Check;
    case CB_ADDSTRING:
      c->Items.push_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
      Changed(c);
      return static_cast<LRESULT>(c->Items.size() - 1);
    case CB_RESETCONTENT:
      c->Items.clear();
      c->Selection = -1;
      Changed(c);
      return 0;
    case CB_SETCURSEL:
      // An index past the end clears the selection and returns CB_ERR; -1 does the same, as it is
      // a huge number when unsigned.
      c->Selection = wParam < c->Items.size() ? static_cast<int>(wParam) : -1;
      Changed(c);
      return c->Selection < 0 ? CB_ERR : c->Selection;
    case CB_GETCURSEL: return c->Selection < 0 ? CB_ERR : c->Selection;
    case EM_LIMITTEXT: c->Limit = static_cast<int>(wParam); return 0;
    case WM_CHAR:
      // Tells HostEditTyped that no subclass swallowed the character. It is set before the tests
      // below, so it holds for controls that take no text too.
      Dialogs().ReachedDefault = true;
      // With HostApplies the host inserts the character itself and reports the result through
      // HostEditChanged; adding it here as well would put it in twice.
      if (KindOf(c) != ControlKind::EDIT || Dialogs().HostApplies)
        return 0;
      if (wParam == 8)
      {
        if (!c->Text.empty())
          c->Text.pop_back();
      }
      else if (c->Limit == 0 || static_cast<int>(c->Text.size()) < c->Limit)
        c->Text += static_cast<char>(wParam);
      Changed(c);
      NotifyParent(c, EN_CHANGE);
      return 0;
    case WM_KEYDOWN:
    // Reaching this point means no subclass used the key, so HostDialogKey leaves it to the
    // toolkit.
    case WM_SYSKEYDOWN: Dialogs().ReachedDefault = true; return 0;
    default: return 0;
  }
}

// The tables hold plain pointers while the dialog keeps ownership through Owned, so Unregister
// must run before the dialog is destroyed. Call this once per dialog, since it appends to
// Controls.
void RegisterControls(Dialog* d)
{
  for (auto& c : d->Owned)
  {
    Dialogs().Controls[reinterpret_cast<uintptr_t>(c->Handle)] = c.get();
    d->Controls.push_back(c.get());
  }
  Dialogs().Views[reinterpret_cast<uintptr_t>(d->Handle)] = d;
}

// Fills the model only: no message is sent and no dialog procedure is set here. The template must
// outlive the dialog, because each control keeps a pointer to its entry; a null template gives a
// dialog without controls.
std::unique_ptr<Dialog> BuildDialog(const DialogTemplate* source, DialogRole role)
{
  auto d = std::make_unique<Dialog>();
  d->Handle = NewHandle();
  d->Role = role;
  d->Source = source;
  d->Caption = source && source->caption ? source->caption : "";
  if (source)
  {
    for (const DialogControlTemplate& t : source->controls)
    {
      auto c = std::make_unique<Control>();
      c->Handle = NewHandle();
      c->Parent = d->Handle;
      c->Source = &t;
      c->Text = t.text ? t.text : "";
      c->Proc = DefControlProc;
      d->Owned.push_back(std::move(c));
    }
  }
  RegisterControls(d.get());
  return d;
}

// Takes the dialog out of the tables without freeing it. A focus inside it is dropped silently,
// with no WM_KILLFOCUS to controls that are going away.
void Unregister(Dialog* d)
{
  for (ControlView* c : d->Controls)
  {
    if (Dialogs().Focus == c->Handle)
      Dialogs().Focus = nullptr;
    Dialogs().Controls.erase(reinterpret_cast<uintptr_t>(c->Handle));
  }
  Dialogs().Views.erase(reinterpret_cast<uintptr_t>(d->Handle));
}

// Only marks the end. The dialog stays registered and alive, so handlers still running further up
// the stack can go on using it.
void CloseDialog(Dialog* d, INT_PTR result)
{
  d->Closed = true;
  d->Result = result;
}

// --- Dialog manager --------------------------------------------------------

HWND GetDlgItem(HWND dialog, int id)
{
  Dialog* d = FindDialog(dialog);
  if (!d)
    return nullptr;
  for (ControlView* c : d->Controls)
  {
    // IDC_STATIC is shared by labels that need no id of their own, so it matches nothing. Among
    // equal ids the first control in template order wins.
    if (c->Source && c->Source->id == id && id != IDC_STATIC)
      return c->Handle;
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
  // Sent as a message rather than written to the model, so a subclass of the control sees it and
  // an edit reports EN_CHANGE.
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
  // The result is the state before the call: TRUE when the control was disabled. The host hears of
  // it only when the state really changes.
  bool was_disabled = !c->Enabled;
  if (c->Enabled != (enable != FALSE))
  {
    c->Enabled = enable != FALSE;
    Changed(c);
  }
  return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
  Control* c = FindControl(window);
  return c && c->Enabled ? TRUE : FALSE;
}

HWND SetFocus(HWND window)
{
  HWND previous = Dialogs().Focus;
  Control* c = FindControl(window);
  if (!c)
    return previous;
  // The host moves its widget first. Should it report the move from inside this call,
  // HostFocusChanged below finds the focus already in place and sends nothing twice.
  if (H())
    H()->ControlFocused(c);
  HostFocusChanged(window);
  return previous;
}

HWND GetFocus()
{
  return Dialogs().Focus;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

HWND GetParent(HWND window)
{
  if (Control* c = FindControl(window))
    return c->Parent;
  // A page's parent is the frame of its sheet; the other dialogs give null.
  if (Dialog* d = FindDialog(window))
  {
    if (d->Role == DialogRole::PAGE && d->OwnerSheet)
      return d->OwnerSheet->Frame->Handle;
  }
  return nullptr;
}

// The brush is only a number that leads to its colour in the Brushes table, where QueryColour
// looks it up.
HBRUSH CreateSolidBrush(COLORREF colour)
{
  uintptr_t id = Dialogs().NextBrush++;
  Dialogs().Brushes[id] = colour;
  return reinterpret_cast<HBRUSH>(id);
}

// A stock brush is not in the table, so deleting one changes nothing and returns FALSE.
BOOL DeleteObject(void* object)
{
  return Dialogs().Brushes.erase(reinterpret_cast<uintptr_t>(object)) ? TRUE : FALSE;
}

// Has no effect, because a control's background is taken from the brush its dialog returns.
COLORREF SetBkColor(HDC, COLORREF)
{
  return 0;
}

// --- What the user did -------------------------------------------------------

void HostControlClicked(HWND control)
{
  Control* c = FindControl(control);
  if (!c || !c->Enabled)
    return;
  // A click gives the control the focus first, as on Win32: the OK button
  // clicked while a capture box had the focus is OK, not Enter in the box.
  HWND handle = c->Handle;
  HostFocusChanged(handle);
  // The focus messages may have closed the dialog and freed the control, so the old pointer cannot
  // be used any more.
  if (!(c = FindControl(handle)))
    return;
  if (KindOf(c) == ControlKind::CHECK)
    c->Check = c->Check ? 0 : 1;
  Dialog* d = FindDialog(c->Parent);
  if (d && d->Role == DialogRole::SHEET)
    SendToDialogWindow(d->Handle, WM_COMMAND, static_cast<WPARAM>(IdOf(c)), reinterpret_cast<LPARAM>(handle));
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
  if (!c || !c->Enabled || index < 0 || index >= static_cast<int>(c->Items.size()))
    return;
  // Set before the notification, so that a handler asking with CB_GETCURSEL gets the new pick.
  c->Selection = index;
  HWND handle = c->Handle;
  NotifyParent(c, CBN_SELENDOK);
  if ((c = FindControl(handle)))
    Changed(c);
}

// Each character is sent and judged by itself: typing "abc" into a chain that swallows "b" leaves
// "a" in the edit and returns false. It also returns false if a handler closes the dialog midway,
// since the next character then reaches no control.
bool HostEditTyped(HWND control, const std::string& text, bool host_applies)
{
  Control* c = FindControl(control);
  if (!c || !c->Enabled)
    return false;
  for (char ch : text)
  {
    Dialogs().ReachedDefault = false;
    // Set around this one send only, so a WM_CHAR the program sends at another time still changes
    // the model.
    Dialogs().HostApplies = host_applies;
    // The cast keeps bytes above 127 from being sign-extended: 0xE9 arrives as 233.
    SendToDialogWindow(control, WM_CHAR, static_cast<uint8_t>(ch), 1);
    Dialogs().HostApplies = false;
    if (!Dialogs().ReachedDefault)
      return false;
  }
  return true;
}

void HostEditChanged(HWND control, const std::string& text)
{
  Control* c = FindControl(control);
  // An equal text is ignored, so a host that echoes what the program has just set causes no second
  // EN_CHANGE. For a new text the host is not told, as it already shows it.
  if (!c || c->Text == text)
    return;
  c->Text = text;
  NotifyParent(c, EN_CHANGE);
}

bool HostDialogKey(HWND dialog, int vk, bool alt)
{
  Dialog* top = FindDialog(dialog);
  if (!top)
    return false;
  // Enter and Esc go to the dialog whatever has the focus, and count as used even if the dialog
  // ignores them.
  if (vk == VK_RETURN || vk == VK_ESCAPE)
  {
    SendToDialogWindow(top->Handle, WM_COMMAND, vk == VK_RETURN ? IDOK : IDCANCEL, 0);
    return true;
  }
  if (vk == VK_TAB)
    return false;
  Control* focus = FindControl(Dialogs().Focus);
  if (!focus)
    return false;
  // Cleared first, so that after the send it tells whether the key went all the way down the
  // chain. A subclass that keeps the key leaves it false, and the toolkit does not get the key.
  Dialogs().ReachedDefault = false;
  SendToDialogWindow(focus->Handle, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
  return !Dialogs().ReachedDefault;
}

void HostFocusChanged(HWND control)
{
  HWND old = Dialogs().Focus;
  if (old == control)
    return;
  // Stored before the messages go out, so GetFocus already gives the new control inside a
  // WM_KILLFOCUS handler. A window that is no control counts as no focus.
  Dialogs().Focus = FindControl(control) ? control : nullptr;
  if (Control* c = FindControl(old))
  {
    SendToDialogWindow(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(control), 0);
    // The colour is asked for again because a dialog may answer differently for a control with and
    // without the focus. The handler may have removed the control, hence the new look-up.
    if ((c = FindControl(old)))
      QueryColour(c);
  }
  if (Control* c = FindControl(Dialogs().Focus))
  {
    SendToDialogWindow(c->Handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    if ((c = FindControl(control)))
      QueryColour(c);
  }
}

void CancelModalDialog()
{
  if (Dialogs().Modal.empty())
    return;
  // The last entry is the innermost modal dialog. A sheet goes through its Cancel command so that
  // the page shown is asked; the others close at once with result 0.
  Dialog* d = Dialogs().Modal.back();
  if (d->Role == DialogRole::SHEET)
    HostSheetCommand(d->Handle, IDCANCEL);
  else
    CloseDialog(d, 0);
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
  return !Dialogs().Modal.empty();
}

bool IsDialogWindow(HWND window)
{
  return FindControl(window) || FindDialog(window);
}

namespace
{
std::string s_dump_file;
}

void SetDialogDumpFile(const std::string& path)
{
  s_dump_file = path;
}

const std::string& DialogDumpFile()
{
  return s_dump_file;
}

std::string DescribeControl(int id, ControlKind kind, const std::string& text, bool checked, bool enabled)
{
  // Indexed by the value of ControlKind, so the order here must follow the enum.
  static const char* const KINDS[] = {"label", "button", "check",    "radio",
                                      "combo", "edit",   "readonly", "picture"};
  // A ticked, disabled check box with id 7 and text Loop reads: 7 check "Loop" [x] (grey)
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
  // Runs the procedure directly and returns its answer; nothing is queued. Handlers therefore
  // finish before the sender goes on, and may have closed the window by then.
  if (Control* c = FindControl(window))
    return c->Proc ? c->Proc(window, message, wParam, lParam) : 0;
  Dialog* d = FindDialog(window);
  if (!d)
    return 0;
  switch (d->Role)
  {
    case DialogRole::SHEET: return d->FrameProc ? d->FrameProc(window, message, wParam, lParam) : 0;
    // The browser has no procedure of its own and takes just the message that sets its folder.
    case DialogRole::BROWSER:
      if (message == BFFM_SETSELECTIONA && lParam)
        d->Selection = reinterpret_cast<const char*>(lParam);
      return 0;
    default: return d->DialogProc ? d->DialogProc(window, message, wParam, lParam) : 0;
  }
}

// False means that the window or index is not handled here, and previous is then left untouched.
// For GWL_WNDPROC the old procedure is handed back so that a subclass can pass messages on to it.
bool SetDialogWindowLong(HWND window, int index, intptr_t value, intptr_t* previous)
{
  if (Control* c = FindControl(window))
  {
    if (index != GWL_WNDPROC)
      return false;
    *previous = reinterpret_cast<intptr_t>(c->Proc);
    c->Proc = reinterpret_cast<WNDPROC>(value);
    return true;
  }
  Dialog* d = FindDialog(window);
  if (!d || d->Role != DialogRole::SHEET)
    return false;
  if (index == GWL_WNDPROC)
  {
    *previous = reinterpret_cast<intptr_t>(d->FrameProc);
    d->FrameProc = reinterpret_cast<WNDPROC>(value);
    return true;
  }
  if (index == GWL_EXSTYLE)
  {
    *previous = static_cast<intptr_t>(d->ExStyle);
    d->ExStyle = static_cast<DWORD>(value);
    return true;
  }
  return false;
}

// Accepts the same windows and indexes as SetDialogWindowLong: a control's procedure, and a
// sheet's procedure and extended style.
bool GetDialogWindowLong(HWND window, int index, intptr_t* value)
{
  if (Control* c = FindControl(window))
  {
    if (index != GWL_WNDPROC)
      return false;
    *value = reinterpret_cast<intptr_t>(c->Proc);
    return true;
  }
  Dialog* d = FindDialog(window);
  if (!d || d->Role != DialogRole::SHEET)
    return false;
  if (index == GWL_WNDPROC)
    *value = reinterpret_cast<intptr_t>(d->FrameProc);
  else if (index == GWL_EXSTYLE)
    *value = static_cast<intptr_t>(d->ExStyle);
  else
    return false;
  return true;
}

void InvalidateDialogControl(HWND control)
{
  if (Control* c = FindControl(control))
    QueryColour(c);
}

// Empties the tables but frees no dialog, since they only point to them. The handle and brush
// counters run on, so old numbers are not given out again.
void ResetDialogModel()
{
  DialogModel& m = Dialogs();
  m.Controls.clear();
  m.Views.clear();
  m.Focus = nullptr;
  m.Modal.clear();
  m.Brushes.clear();
  m.PageRecords.clear();
}

} // namespace plat
