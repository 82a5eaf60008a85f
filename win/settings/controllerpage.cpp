/*
 * Runs the settings page on which pad buttons and function slots get their key or joystick codes.
 * CopyControllerToPage loads the live settings into g_ControllerCopy, the page's edits change only
 * that copy, and ApplyControllerPage writes it back, so the copy has to be loaded before the page
 * is initialised from it. Keyboard codes arrive through the subclassed boxes and joystick codes
 * through a timer. Both go to FocusNextCaptureEdit, which has AssignCapturedKey settle clashes and
 * then moves the focus on. The timer, brushes and hooks exist only from the page's activation
 * until it is left or cancelled.
 */
#include "win/settings/controllerpage.h"

#include <cstdio>

#include "platform/window.h"
#include "resources/control_ids.h"
#include "win/commands.h"
#include "win/directx.h"
#include "win/settings/sheet.h"

using namespace plat;

ControllerCopy g_ControllerCopy;
int g_PadShown;

namespace
{

constexpr int PAGE_INDEX = 2;
constexpr UINT POLL_TIMER = 100;

// The 24 capture boxes in capture order: the twelve pad buttons, then the
// twelve function slots.
struct PadBox
{
  int box;
  JoypadKeySlot key;
  int turbo_box;
  TurboSlot turbo;
};

// A row's place here is its box number, so the order decides where the focus goes next and which
// saved procedure belongs to which box.
const PadBox PAD_BOXES[12] = {
    {IDC_KEY_UP, KEY_UP, IDC_TURBO_UP, TURBO_UP},
    {IDC_KEY_DOWN, KEY_DOWN, IDC_TURBO_DOWN, TURBO_DOWN},
    {IDC_KEY_LEFT, KEY_LEFT, IDC_TURBO_LEFT, TURBO_LEFT},
    {IDC_KEY_RIGHT, KEY_RIGHT, IDC_TURBO_RIGHT, TURBO_RIGHT},
    {IDC_KEY_A, KEY_A, IDC_TURBO_A, TURBO_A},
    {IDC_KEY_B, KEY_B, IDC_TURBO_B, TURBO_B},
    {IDC_KEY_X, KEY_X, IDC_TURBO_X, TURBO_X},
    {IDC_KEY_Y, KEY_Y, IDC_TURBO_Y, TURBO_Y},
    {IDC_KEY_SELECT, KEY_SELECT, IDC_TURBO_SELECT, TURBO_SELECT},
    {IDC_KEY_START, KEY_START, IDC_TURBO_START, TURBO_START},
    {IDC_KEY_L, KEY_L, IDC_TURBO_L, TURBO_L},
    {IDC_KEY_R, KEY_R, IDC_TURBO_R, TURBO_R},
};

// The order in which a clash is looked for among the pad buttons.
const JoypadKeySlot SEARCH_ORDER[12] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_START, KEY_SELECT,
                                        KEY_A,    KEY_B,     KEY_X,  KEY_Y,    KEY_L,     KEY_R};

ControllerCopy& C()
{
  return g_ControllerCopy;
}

HWND g_page;
// The boxes' own window procedures by box number, valid while g_hooks_installed is set.
WNDPROC g_box_procs[24];
bool g_hooks_installed;
HBRUSH g_pad_brush;
HBRUSH g_slot_brush;
bool g_timer_running;
bool g_in_tick;

// Box n of the capture order (0-23) and the field it stands for.
int BoxId(int n)
{
  return n < 12 ? PAD_BOXES[n].box : IDC_SLOT_KEYS[n - 12];
}

// Points into the page's copy. Boxes 0-11 depend on the pad shown, so the pointer must be fetched
// anew after a pad change; boxes 12-23 are slots 0-11 whichever pad is shown.
JoypadKeyCode* BoxField(int n)
{
  return n < 12 ? &C().Pads[g_PadShown].Keys[PAD_BOXES[n].key] : &C().Slots[n - 12].Key;
}

int BoxIndex(HWND window)
{
  // GetDlgItem gives null for a control that does not exist, so a null window, as GetFocus may
  // return, must be turned away before the comparison.
  if (!g_page || !window)
    return -1;
  for (int n = 0; n < 24; n++)
  {
    if (GetDlgItem(g_page, BoxId(n)) == window)
      return n;
  }
  return -1;
}

void ShowCode(HWND box, JoypadKeyCode code)
{
  SetWindowTextA(box, ControlCodeText(code).c_str());
}

LRESULT CaptureEditProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
  int n = BoxIndex(box);
  // F10 and keys pressed with Alt come as WM_SYSKEYDOWN, so both messages are caught. The
  // virtual-key code in wParam is the code that gets stored. Once a box has taken the press, its
  // own procedure does not see it.
  if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) &&
      (FocusNextCaptureEdit(GetFocus(), static_cast<JoypadKeyCode>(wParam)) & 0xFF) == 1)
    return 0;
  return n >= 0 ? CallWindowProcA(g_box_procs[n], box, message, wParam, lParam) : 0;
}

void InstallCaptureEditHooks()
{
  // A second pass would save CaptureEditProc as a box's own procedure, and CallWindowProcA would
  // then call it without end.
  if (g_hooks_installed || !g_page)
    return;
  for (int n = 0; n < 24; n++)
    g_box_procs[n] = reinterpret_cast<WNDPROC>(SetWindowLongA(GetDlgItem(g_page, BoxId(n)), GWL_WNDPROC,
                                                              reinterpret_cast<intptr_t>(CaptureEditProc)));
  SetWindowLongA(g_SheetWindow, GWL_WNDPROC, reinterpret_cast<intptr_t>(SettingsSheetSubclassProc));
  g_hooks_installed = true;
}

// May run twice in a row, for instance on a cancel after the page was left: the flags and the
// nulled brushes make the second run do nothing.
void TearDownControllerPage(HWND page)
{
  if (g_timer_running)
    KillTimer(page, POLL_TIMER);
  g_timer_running = false;
  DeleteObject(g_pad_brush);
  DeleteObject(g_slot_brush);
  g_pad_brush = g_slot_brush = nullptr;
  if (!g_hooks_installed)
    return;
  for (int n = 0; n < 24; n++)
    SetWindowLongA(GetDlgItem(page, BoxId(n)), GWL_WNDPROC, reinterpret_cast<intptr_t>(g_box_procs[n]));
  SetWindowLongA(g_SheetWindow, GWL_WNDPROC, reinterpret_cast<intptr_t>(SheetWindowProc()));
  g_hooks_installed = false;
}

// One tick of the joystick poll: a full scan of the controls, each control
// being pressed offered to the box with the focus.
void PollJoysticks()
{
  // A tick that arrives while another is still being handled is dropped.
  if (g_in_tick || !g_InputPollers.DetectControl)
    return;
  g_in_tick = true;
  for (int i = 0; i < 8; i++)
  {
    JoypadKeyCode code = g_InputPollers.DetectControl();
    if (code)
      FocusNextCaptureEdit(GetFocus(), code);
  }
  g_in_tick = false;
}

// Compares with the live settings, so picking the function a slot already has does not by itself
// mark the sheet as changed.
bool SlotsDiffer()
{
  for (int i = 0; i < FUNCTION_KEY_SLOTS; i++)
  {
    if (C().Slots[i].Function != g_FunctionKeys[i].Function || C().Slots[i].Key != g_FunctionKeys[i].Key)
      return true;
  }
  return false;
}

void InitControllerPage(HWND page)
{
  g_page = page;
  RememberPageWindow(PAGE_INDEX, page);
  static const char* const PADS[5] = {"Joypad #1", "Joypad #2", "Joypad #3", "Joypad #4", "Joypad #5"};
  FillCombo(page, IDC_PAD_SHOWN, PADS, 5, g_PadShown);
  FillControllerPage(page);
  static const char* const POLLING[2] = {"WindowsAPI", "DirectInput"};
  FillCombo(page, IDC_JOYSTICK_POLLING, POLLING, 2, C().DirectInput ? 1 : 0);
  const char* names[MAPPED_FUNCTION_COUNT];
  for (int i = 0; i < MAPPED_FUNCTION_COUNT; i++)
    names[i] = JapaneseUi() ? MAPPED_FUNCTION_NAMES[i].Japanese : MAPPED_FUNCTION_NAMES[i].English;
  // The list is in the order of MAPPED_FUNCTION_NAMES, so a list index is the function number
  // itself; ControllerCommand stores the selection on the same footing.
  for (int i = 0; i < FUNCTION_KEY_SLOTS; i++)
    FillCombo(page, IDC_SLOT_FUNCTIONS[i], names, MAPPED_FUNCTION_COUNT, C().Slots[i].Function);
}

INT_PTR ControllerCommand(HWND page, int id, WORD code)
{
  if (id == IDC_PAD_SHOWN && code == CBN_SELENDOK)
  {
    int pad = ComboSelection(page, IDC_PAD_SHOWN);
    // Without a valid selection the pad shown stays as it was, which keeps g_PadShown usable as an
    // index into Pads.
    if (pad >= 0 && pad < PAD_COUNT)
      g_PadShown = pad;
    FillControllerPage(page);
    return 0;
  }
  if (id == IDC_PAD_ENABLED && code == BN_CLICKED)
  {
    C().Pads[g_PadShown].Enabled = Checked(page, IDC_PAD_ENABLED) ? 1 : 0;
    MarkSheetChanged(page);
    return 0;
  }
  for (const PadBox& box : PAD_BOXES)
  {
    if (id == box.turbo_box && code == BN_CLICKED)
    {
      C().Pads[g_PadShown].Turbo[box.turbo] = Checked(page, id) ? 1 : 0;
      MarkSheetChanged(page);
      return 0;
    }
  }
  if (id == IDC_JOYSTICK_POLLING && code == CBN_SELENDOK)
  {
    uint8_t before = C().DirectInput;
    C().DirectInput = ComboSelection(page, IDC_JOYSTICK_POLLING) == 1 ? 1 : 0;
    if (C().DirectInput != before)
      MarkSheetChanged(page);
    return 0;
  }
  for (int i = 0; i < FUNCTION_KEY_SLOTS; i++)
  {
    if (id == IDC_SLOT_FUNCTIONS[i] && code == CBN_SELENDOK)
    {
      int function = ComboSelection(page, id);
      if (function >= 0)
        C().Slots[i].Function = static_cast<uint16_t>(function);
      if (SlotsDiffer())
        MarkSheetChanged(page);
      return 0;
    }
  }
  return 0;
}

} // namespace

// Refuses F1 to F9 (VK_F1 + 8), F11 and F12 as well as the modifier, Tab, Escape and Windows keys.
// F10 is left out of both tests and can be captured.
bool IsUncapturableKey(JoypadKeyCode code)
{
  switch (code)
  {
    case VK_TAB:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_ESCAPE:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
    case VK_F11:
    case VK_F12: return true;
    default: return code >= VK_F1 && code <= VK_F1 + 8;
  }
}

std::string ControlCodeText(JoypadKeyCode code)
{
  char text[16];
  // Bit 15 marks a joystick code, with the joystick's number in bits 8-11 and the control in the
  // low byte. Controls 0-7 are directions, 8-40 buttons 0-32, and 41-48 further axes. So 0x8109 is
  // joystick 1, control 9, shown as "J1B1", and 0x8129 is control 41, shown as "J1ZU".
  if (code & 0x8000)
  {
    static const char* const NAMES[] = {"L", "R", "U", "D", "PL", "PR", "PU", "PD"};
    static const char* const AXES[] = {"ZU", "ZD", "RU", "RD", "UU", "UD", "VU", "VD"};
    int joystick = (code >> 8) & 0x0F, control = code & 0xFF;
    if (control < 8)
      std::snprintf(text, sizeof(text), "J%X%s", joystick, NAMES[control]);
    else if (control <= 40)
      std::snprintf(text, sizeof(text), "J%XB%d", joystick, control - 8);
    else if (control <= 48)
      std::snprintf(text, sizeof(text), "J%X%s", joystick, AXES[control - 41]);
    else
      std::snprintf(text, sizeof(text), "J%X%d", joystick, control);
    return text;
  }
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
    return std::string(1, static_cast<char>(code));
  if (code >= 96 && code <= 105)
    return "N-" + std::string(1, static_cast<char>('0' + code - 96));
  static const struct
  {
    JoypadKeyCode code;
    const char* name;
  } NAMED[] = {
      {0, "None"},    {8, "Bs"},      {9, "Tab"},     {12, "Delete"},  {13, "Enter"},  {16, "Shift"},
      {17, "CTRL"},   {18, "Alt"},    {19, "Pause"},  {20, "C-Lock"},  {27, "ESC"},    {32, "Space"},
      {33, "PgUp"},   {34, "PgDn"},   {35, "End"},    {36, "Home"},    {37, "Left"},   {38, "Up"},
      {39, "Right"},  {40, "Down"},   {41, "Select"}, {42, "Print"},   {43, "Exec"},   {44, "Snap"},
      {45, "Insert"}, {46, "Delete"}, {47, "Help"},   {91, "LWin"},    {92, "RWin"},   {93, "AppKey"},
      {106, "*"},     {107, "+"},     {108, "\\"},    {109, "-"},      {110, "."},     {111, "/"},
      {121, "F10"},   {122, "F11"},   {123, "F12"},   {144, "N-Lock"}, {145, "S-Lock"}};
  for (const auto& entry : NAMED)
  {
    if (entry.code == code)
      return entry.name;
  }
  std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(code));
  return text;
}

// Returns 0 when the key is refused and something other than 0 when the caller is to store *code.
// It updates the box's text and any place it swaps with, but leaves *field to the caller.
int AssignCapturedKey(HWND box, JoypadKeyCode* code, JoypadKeyCode* field, bool check)
{
  // Delete clears the box: *code becomes 0 while the result stays non-zero, so the caller stores
  // the 0. No clash is looked for, as many boxes may be empty at once.
  if (*code == VK_DELETE)
  {
    *code = 0;
    ShowCode(box, 0);
    return VK_DELETE;
  }
  if (IsUncapturableKey(*code))
    return 0;
  // Swapping keeps a code from ending up in two places. If Up holds 38 and A holds 65, pressing 65
  // in Up gives A the 38. An empty box passes on its 0, so the other place becomes "None".
  JoypadKeyCode old = *field;
  if (check)
  {
    // The place that holds the code already takes the box's old code.
    for (int i = 0; i < FUNCTION_KEY_SLOTS; i++)
    {
      JoypadKeyCode& place = C().Slots[i].Key;
      if (place != *code || &place == field)
        continue;
      place = old;
      if (g_page)
        ShowCode(GetDlgItem(g_page, IDC_SLOT_KEYS[i]), old);
      ShowCode(box, *code);
      return *code;
    }
    // Pads that are not shown are searched too. Their copy changes without any sign on the page,
    // and only the shown pad's box is redrawn.
    for (int pad = 0; pad < PAD_COUNT; pad++)
    {
      for (JoypadKeySlot key : SEARCH_ORDER)
      {
        JoypadKeyCode& place = C().Pads[pad].Keys[key];
        if (place != *code || &place == field)
          continue;
        place = old;
        if (pad == g_PadShown && g_page)
        {
          for (const PadBox& other : PAD_BOXES)
          {
            if (other.key == key)
              ShowCode(GetDlgItem(g_page, other.box), old);
          }
        }
        ShowCode(box, *code);
        return *code;
      }
    }
  }
  ShowCode(box, *code);
  return *code;
}

// Returns 1 for any capture box, even when the key was refused, and 0 for other windows;
// CaptureEditProc relies on this to decide whether to swallow the press.
int FocusNextCaptureEdit(HWND window, JoypadKeyCode code)
{
  int n = BoxIndex(window);
  if (n < 0)
    return 0;
  JoypadKeyCode* field = BoxField(n);
  if (AssignCapturedKey(window, &code, field, true))
  {
    *field = code;
    // Boxes 11 and 23 end their groups, so the focus leaves the boxes there and further joystick
    // codes are not taken by the next group.
    HWND next =
        (n == 11 || n == 23) ? GetDlgItem(g_SheetWindow, ID_APPLY_NOW) : GetDlgItem(g_page, BoxId(n + 1));
    SetFocus(next);
    MarkSheetChanged(g_page);
  }
  return 1;
}

// Overwrites the whole copy, including edits that were not applied.
void CopyControllerToPage()
{
  for (int pad = 0; pad < PAD_COUNT; pad++)
    C().Pads[pad] = g_Joypads[pad];
  for (int i = 0; i < FUNCTION_KEY_SLOTS; i++)
    C().Slots[i] = g_FunctionKeys[i];
  C().DirectInput = g_DirectX.DirectInput;
}

void DefaultControllerPage()
{
  // The mappings stay; only the joystick functions go back to the default.
  C().DirectInput = 0;
  // CB_SETCURSEL sends no selection notice to the page, so the copy is set by hand above. The live
  // setting changes only on apply.
  if (HWND page = PageWindow(PAGE_INDEX))
    SendDlgItemMessageA(page, IDC_JOYSTICK_POLLING, CB_SETCURSEL, 0, 0);
}

void ApplyControllerPage()
{
  for (int pad = 0; pad < PAD_COUNT; pad++)
    g_Joypads[pad] = C().Pads[pad];
  // Comes after the loop so that it runs with the new pad settings in place.
  BuildTurboMasks();
  for (int i = 0; i < FUNCTION_KEY_SLOTS; i++)
    g_FunctionKeys[i] = C().Slots[i];
  // Input is set up again only when the polling choice really changed, and after the new choice is
  // stored.
  if (C().DirectInput != g_DirectX.DirectInput)
  {
    g_DirectX.DirectInput = C().DirectInput;
    InitInput();
  }
}

// Reads from the copy, so edits to one pad survive switching to another and back.
void FillControllerPage(HWND page)
{
  const JoypadMapping& pad = C().Pads[g_PadShown];
  SetCheck(page, IDC_PAD_ENABLED, pad.Enabled != 0);
  for (const PadBox& box : PAD_BOXES)
  {
    SetCheck(page, box.turbo_box, pad.Turbo[box.turbo] != 0);
    ShowCode(GetDlgItem(page, box.box), pad.Keys[box.key]);
  }
  for (int i = 0; i < FUNCTION_KEY_SLOTS; i++)
    ShowCode(GetDlgItem(page, IDC_SLOT_KEYS[i]), C().Slots[i].Key);
}

INT_PTR ControllerPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message)
  {
    case WM_INITDIALOG: InitControllerPage(page); return 0;
    case WM_COMMAND: return ControllerCommand(page, LOWORD(wParam), HIWORD(wParam));
    case WM_TIMER:
      if (wParam == POLL_TIMER)
        PollJoysticks();
      return 0;
    // Read-only and disabled edit boxes ask for their colour with this message too. Returning 0
    // leaves other controls with their default colours.
    case WM_CTLCOLORSTATIC:
    {
      // The box with the focus is green (pad buttons) or orange (slots).
      int n = BoxIndex(reinterpret_cast<HWND>(lParam));
      if (n < 0)
        return 0;
      if (reinterpret_cast<HWND>(lParam) == GetFocus() && g_pad_brush)
        return reinterpret_cast<INT_PTR>(n < 12 ? g_pad_brush : g_slot_brush);
      return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    }
    case WM_KILLFOCUS: return 0;
    case WM_NOTIFY:
      switch (NotifyCode(lParam))
      {
        case PSN_SETACTIVE:
          // Each resource is made only if it is not there yet, so repeated activation leaks no
          // brush and starts no second timer. A SetTimer that failed leaves the flag false and is
          // tried again at the next activation.
          if (!g_pad_brush)
            g_pad_brush = CreateSolidBrush(RGB(0, 255, 0));
          if (!g_slot_brush)
            g_slot_brush = CreateSolidBrush(RGB(255, 165, 0));
          if (!g_timer_running)
            g_timer_running = SetTimer(page, POLL_TIMER, 50, nullptr) != 0;
          InstallCaptureEditHooks();
          break;
        case PSN_KILLACTIVE:
        case PSN_QUERYCANCEL: TearDownControllerPage(page); break;
        default: break;
      }
      HandleSheetNotify(page, PAGE_INDEX, lParam);
      return 0;
    default: return 0;
  }
}
