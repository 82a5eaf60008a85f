/*
 * Turns keyboard, joystick and mouse state into the words that the emulated controller ports read.
 * ReadPadWord drives it: on the reads of pad 0 that the rate mask lets through, it calls the
 * selected poller. The winmm poller fills each stick's ControlState, then
 * BuildPadWordsAndScanMappedKeys makes all pad words and posts the mapped function commands.
 * Inputs are named by a JoypadKeyCode, either a virtual key or 0x8000 plus the stick number in
 * bits 8-11 and a control number in the low byte. InitInput finds the joysticks and selects the
 * pollers, while DetectPressedControlWinApi separately reports a newly pressed control as such a
 * code.
 */
#include "win/input.h"

#include <cstring>

#include "common/host.h"
#include "common/io/ppu.h"
#include "common/states/movie.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/window.h"
#include "win/dinput.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/presentation.h"
#include "win/seams.h"

using namespace plat;

JoypadMapping g_Joypads[PAD_COUNT];
FunctionKeySlot g_FunctionKeys[FUNCTION_KEY_SLOTS];
uint32_t g_JoypadWords[PAD_COUNT];
// ANDed into the pad word on every second read. The masks are zero until BuildTurboMasks runs, and
// it must run again after a change of the turbo settings.
uint32_t g_TurboMasks[PAD_COUNT];
uint32_t g_ScopeTurboBit;
// A one-shot request: ReadLightGunPosition passes it on once and clears it.
uint32_t g_ScopePauseRequest;
InputPollers g_InputPollers;

namespace
{

// ControlState byte order: X low/high, Y low/high, hat left/right/up/down,
// Z, R, U, V low/high, then buttons 0-31.
enum ControlIndex : int
{
  CONTROL_X_LOW = 0,
  CONTROL_HAT_LEFT = 4,
  CONTROL_Z_LOW = 8,
  CONTROL_BUTTON_0 = 16,
  CONTROL_STATE_BYTES = 48,
};

enum AxisIndex : int
{
  AXIS_X,
  AXIS_Y,
  AXIS_Z,
  AXIS_R,
  AXIS_U,
  AXIS_V,
  AXIS_COUNT,
};

struct WinmmJoystick
{
  // Cleared when a read fails; only InitWinmmJoysticks sets it again.
  uint32_t Present;
  uint32_t Id;
  JOYINFOEX JoyInfo;
  JOYCAPSA Caps;
  uint32_t DeadZonePercent;
  // Thresholds from the dead zone: at or below Low the low side counts as pressed, at or above
  // High the high side.
  uint32_t Low[AXIS_COUNT];
  uint32_t High[AXIS_COUNT];
  uint8_t ControlState[CONTROL_STATE_BYTES];
};

constexpr int WINMM_JOYSTICKS = 4;
WinmmJoystick g_sticks[WINMM_JOYSTICKS];
uint32_t g_joystick_count;

uint8_t g_any_mapped_down;
// Set while a press has already been answered, so a key that is held, or a second one pressed with
// it, posts no further command.
uint8_t g_mapped_key_held;
// Marks slots whose press of the turbo-hold function was posted and whose release still has to be.
uint8_t g_hold_pending[FUNCTION_KEY_SLOTS];
uint8_t g_shortcut_keys[256]; // keyboard keys of a Ctrl or Alt shortcut, until released
// Runs from 1 to 9 and paces both the polling and the turbo buttons.
uint32_t g_read_counter;

enum DetectClass : int
{
  CLASS_BUTTONS,
  CLASS_HAT,
  CLASS_X,
  CLASS_Y,
  CLASS_Z,
  CLASS_R,
  CLASS_U,
  CLASS_V,
  CLASS_COUNT,
};
// The low three bits choose the one class of controls that a detection call examines, so a full
// round takes eight calls.
uint32_t g_detect_phase;
bool g_seen[CLASS_COUNT];
// A latched class has been reported already and stays silent until a call for that class finds it
// released.
bool g_latched[CLASS_COUNT];

// The pad-word bits of the sixteen key slots, in JoypadKeySlot order.
constexpr uint32_t KEY_BITS[KEY_SLOT_COUNT] = {0x200,  0xA00,  0x600, 0x100,  0x900, 0x500,  0x800, 0x400,
                                               0x1000, 0x2000, 0x80,  0x8000, 0x40,  0x4000, 0x20,  0x10};
// KEY_BITS without its four two-direction entries, such as 0xA00 = 0x200 | 0x800. Each turbo slot
// owns exactly one bit.
constexpr uint32_t TURBO_BITS[TURBO_SLOT_COUNT] = {0x200, 0x100,  0x800, 0x400,  0x1000, 0x2000,
                                                   0x80,  0x8000, 0x40,  0x4000, 0x20,   0x10};

const DWORD AXIS_RETURN[AXIS_COUNT] = {JOY_RETURNX, JOY_RETURNY, JOY_RETURNZ,
                                       JOY_RETURNR, JOY_RETURNU, JOY_RETURNV};
const UINT AXIS_CAP[AXIS_COUNT] = {0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};

bool HasAxis(const WinmmJoystick& j, int axis)
{
  // X and Y are taken as present on every stick; the other axes depend on the capability bits.
  return axis < AXIS_Z || (j.Caps.wCaps & AXIS_CAP[axis]);
}

bool HasHat(const WinmmJoystick& j)
{
  // DecodeHat knows only the eight exact compass values, so a hat must report discrete directions
  // to be used.
  return (j.Caps.wCaps & JOYCAPS_HASPOV) && (j.Caps.wCaps & JOYCAPS_POV4DIR);
}

DWORD AxisValue(const JOYINFOEX& info, int axis)
{
  const DWORD values[AXIS_COUNT] = {info.dwXpos, info.dwYpos, info.dwZpos,
                                    info.dwRpos, info.dwUpos, info.dwVpos};
  return values[axis];
}

void AxisRange(const JOYCAPSA& caps, int axis, uint32_t* min, uint32_t* max)
{
  const UINT mins[AXIS_COUNT] = {caps.wXmin, caps.wYmin, caps.wZmin, caps.wRmin, caps.wUmin, caps.wVmin};
  const UINT maxs[AXIS_COUNT] = {caps.wXmax, caps.wYmax, caps.wZmax, caps.wRmax, caps.wUmax, caps.wVmax};
  *min = mins[axis];
  *max = maxs[axis];
}

// The ControlState index of the low side of an axis.
int AxisControl(int axis)
{
  // X and Y sit before the hat bytes and the other axes after them: AXIS_R gives 8 + 2 * 1 = 10.
  // This must agree with ControlIndexOf, which maps its code 43 to the same 10.
  return axis < AXIS_Z ? CONTROL_X_LOW + 2 * axis : CONTROL_Z_LOW + 2 * (axis - AXIS_Z);
}

// The JoypadKeyCode control numbers of the low side of each axis.
constexpr int AXIS_LOW_CODE[AXIS_COUNT] = {0, 2, 41, 43, 45, 47};

// The ControlState index that control number n of a JoypadKeyCode reads, or -1.
int ControlIndexOf(int control)
{
  // Control numbers and byte positions differ above 7: button 0 is control 8 but byte 16, and the
  // low side of Z is control 41 but byte 8. Number 40 belongs to nothing.
  if (control <= 7)
    return control;
  if (control <= 39)
    return CONTROL_BUTTON_0 + (control - 8);
  if (control >= 41 && control <= 48)
    return CONTROL_Z_LOW + (control - 41);
  return -1;
}

// The four hat bytes (left, right, up, down) of a POV value.
void DecodeHat(DWORD pov, uint8_t* left, uint8_t* right, uint8_t* up, uint8_t* down)
{
  *left = *right = *up = *down = 0;
  // The angle is in hundredths of a degree, clockwise from up, so 4500 sets both up and right. A
  // centred hat matches no case and leaves all four clear.
  switch (pov)
  {
    case 0: *up = 1; break;
    case 4500: *up = *right = 1; break;
    case 9000: *right = 1; break;
    case 13500: *right = *down = 1; break;
    case 18000: *down = 1; break;
    case 22500: *down = *left = 1; break;
    case 27000: *left = 1; break;
    case 31500: *left = *up = 1; break;
    default: break;
  }
}

void ReadAxisSides(const WinmmJoystick& j, int axis, uint8_t* low, uint8_t* high)
{
  DWORD position = AxisValue(j.JoyInfo, axis);
  // Equal thresholds mean an axis without a range, which would otherwise press both sides at once.
  bool usable = j.Low[axis] != j.High[axis];
  *low = usable && position <= j.Low[axis];
  *high = usable && position >= j.High[axis];
}

// Shift, Ctrl and Alt (either side): the keys a shortcut is held with.
bool IsModifierKey(int vk)
{
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || (vk >= 0xA0 && vk <= 0xA5);
}

} // namespace

// Sets up pad 1 on the keyboard and pad 2 on joystick 0. The remaining pads are zeroed and so
// disabled.
void SetInputDefaults()
{
  std::memset(g_Joypads, 0, sizeof(g_Joypads));
  JoypadMapping& pad1 = g_Joypads[0];
  pad1.Enabled = 1;
  pad1.Keys[KEY_LEFT] = VK_LEFT;
  pad1.Keys[KEY_RIGHT] = VK_RIGHT;
  pad1.Keys[KEY_UP] = VK_UP;
  pad1.Keys[KEY_DOWN] = VK_DOWN;
  pad1.Keys[KEY_START] = VK_RETURN;
  pad1.Keys[KEY_SELECT] = VK_SPACE;
  pad1.Keys[KEY_A] = 'D';
  pad1.Keys[KEY_B] = 'C';
  pad1.Keys[KEY_X] = 'S';
  pad1.Keys[KEY_Y] = 'X';
  pad1.Keys[KEY_L] = 'A';
  pad1.Keys[KEY_R] = 'Z';
  JoypadMapping& pad2 = g_Joypads[1];
  pad2.Enabled = 1;
  const JoypadKeySlot singles[12] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_START, KEY_SELECT,
                                     KEY_A,    KEY_B,     KEY_X,  KEY_Y,    KEY_L,     KEY_R};
  const uint16_t controls[12] = {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15};
  // With stick number 0 the code is just 0x8000 plus the control: Start gets 0x8008, which is
  // button 0.
  for (int i = 0; i < 12; i++)
    pad2.Keys[singles[i]] = static_cast<JoypadKeyCode>(0x8000 | controls[i]);
  const uint16_t functions[FUNCTION_KEY_SLOTS] = {11, 26, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
  // The functions start without a key; code 0 reads as not pressed.
  for (int i = 0; i < FUNCTION_KEY_SLOTS; i++)
    g_FunctionKeys[i] = {0, functions[i]};
}

// Forgets all live state but keeps the key mappings and the turbo masks. The sticks count as
// absent until InitWinmmJoysticks looks for them again.
void ResetInputState()
{
  std::memset(g_JoypadWords, 0, sizeof(g_JoypadWords));
  std::memset(g_sticks, 0, sizeof(g_sticks));
  g_joystick_count = 0;
  g_any_mapped_down = g_mapped_key_held = 0;
  std::memset(g_hold_pending, 0, sizeof(g_hold_pending));
  std::memset(g_shortcut_keys, 0, sizeof(g_shortcut_keys));
  g_read_counter = 0;
  g_detect_phase = 0;
  std::memset(g_seen, 0, sizeof(g_seen));
  std::memset(g_latched, 0, sizeof(g_latched));
  g_ScopeTurboBit = g_ScopePauseRequest = 0;
  g_InputPollers = {PollInputWinApi, DetectPressedControlWinApi};
}

void InitInput()
{
  // Drops devices from an earlier call first, so InitInput can be repeated when the setting
  // changes.
  ShutDownDirectInput();
  if (g_DirectX.DirectInput)
  {
    if (InitDirectInputJoysticks())
    {
      SelectInputPollers();
      return;
    }
    if (g_FrontEnd.MainWindow)
      MessageBoxA(g_FrontEnd.MainWindow, FrontEndMessageText(8), "Velmor - DirectInput", MB_ICONINFORMATION);
    // Clearing the option makes SelectInputPollers choose the winmm pair below.
    g_DirectX.DirectInput = 0;
    ShutDownDirectInput();
  }
  InitWinmmJoysticks();
  SelectInputPollers();
}

void SelectInputPollers()
{
  if (g_DirectX.DirectInput)
    g_InputPollers = {PollInputDirectInput, DetectPressedControlDirectInput};
  else
    g_InputPollers = {PollInputWinApi, DetectPressedControlWinApi};
}

uint32_t ComputeDeadZoneLow(uint32_t min, uint32_t max, uint32_t percent)
{
  // Half the range, reduced by the dead zone. For 0 to 65535 and 75 percent: 65535 * 0.005 * 25 =
  // 8191.875, cut to 8191.
  return static_cast<uint32_t>(static_cast<double>(max - min) * 0.005 * (100.0 - percent));
}

uint32_t ComputeDeadZoneHigh(uint32_t min, uint32_t max, uint32_t percent)
{
  // The counterpart above the centre: 65535 * 0.005 * 175 = 57343.125, cut to 57343.
  return static_cast<uint32_t>(static_cast<double>(max - min) * 0.005 * (100.0 + percent));
}

void InitWinmmJoysticks()
{
  std::memset(g_sticks, 0, sizeof(g_sticks));
  g_joystick_count = 0;
  if (CurrentHost())
    CurrentHost()->InitJoysticks();
  bool any = joyGetNumDevs() != 0;
  for (int n = 0; n < WINMM_JOYSTICKS; n++)
  {
    WinmmJoystick& j = g_sticks[n];
    j.Present = any ? 1 : 0;
    j.Id = static_cast<uint32_t>(n);
    j.DeadZonePercent = 75;
    if (!j.Present)
      continue;
    j.JoyInfo.dwSize = 52;
    j.JoyInfo.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    // This first read is the test for a connected stick; a slot that fails it is left out until
    // the next initialisation.
    if (joyGetPosEx(j.Id, &j.JoyInfo) != JOYERR_NOERROR)
    {
      j.Present = 0;
      continue;
    }
    // HasAxis and HasHat look at the capabilities, so they must be filled before the loop below.
    joyGetDevCapsA(j.Id, &j.Caps, 404);
    for (int axis = 0; axis < AXIS_COUNT; axis++)
    {
      if (!HasAxis(j, axis))
        continue;
      uint32_t min, max;
      AxisRange(j.Caps, axis, &min, &max);
      j.Low[axis] = ComputeDeadZoneLow(min, max, j.DeadZonePercent);
      j.High[axis] = ComputeDeadZoneHigh(min, max, j.DeadZonePercent);
      // Later reads ask only for the axes the stick has.
      j.JoyInfo.dwFlags |= AXIS_RETURN[axis];
    }
    if (HasHat(j))
      j.JoyInfo.dwFlags |= JOY_RETURNPOV;
    g_joystick_count++;
  }
  PollWinmmJoysticks();
}

void PollWinmmJoysticks()
{
  if (g_joystick_count == 0)
    return;
  // Refreshes only the raw JoyInfo; the ControlState bytes change in PollInputWinApi.
  for (int n = WINMM_JOYSTICKS - 1; n >= 0; n--)
  {
    if (g_sticks[n].Present == 1)
      joyGetPosEx(g_sticks[n].Id, &g_sticks[n].JoyInfo);
  }
}

bool ReadKeyState(JoypadKeyCode code)
{
  // Code 0 means unassigned and never counts as pressed.
  if (!(code & 0x8000))
    return code != 0 && (GetKeyState(code) & 0x80) != 0;
  int stick = (code >> 8) & 15;
  // The code has room for sixteen sticks, but winmm polling keeps four.
  if (stick >= WINMM_JOYSTICKS)
    return false;
  int index = ControlIndexOf(code & 0xFF);
  return index >= 0 && g_sticks[stick].ControlState[index] != 0;
}

void PollInputWinApi()
{
  for (WinmmJoystick& j : g_sticks)
  {
    if (!j.Present)
      continue;
    if (joyGetPosEx(j.Id, &j.JoyInfo) != JOYERR_NOERROR)
    {
      j.Present = 0;
      continue;
    }
    for (int b = 0; b < 32; b++)
      j.ControlState[CONTROL_BUTTON_0 + b] = (j.JoyInfo.dwButtons >> b) & 1;
    uint8_t* hat = j.ControlState + CONTROL_HAT_LEFT;
    if (HasHat(j))
      DecodeHat(j.JoyInfo.dwPOV, &hat[0], &hat[1], &hat[2], &hat[3]);
    else
      hat[0] = hat[1] = hat[2] = hat[3] = 0;
    for (int axis = 0; axis < AXIS_COUNT; axis++)
    {
      uint8_t* sides = j.ControlState + AxisControl(axis);
      if (HasAxis(j, axis))
        ReadAxisSides(j, axis, &sides[0], &sides[1]);
      else
        sides[0] = sides[1] = 0;
    }
  }
  // The pad words are built from ControlState, so this has to follow the loop over the sticks.
  BuildPadWordsAndScanMappedKeys(ReadKeyState);
}

void NoteShortcutKey(int vk)
{
  // Modifier keys are not marked, since they are held for the shortcut rather than being its key.
  // The mark lasts until a scan finds the key released.
  if (vk > 0 && vk < 256 && !IsModifierKey(vk))
    g_shortcut_keys[vk] = 1;
}

// `read_key` supplies the state of a code, so the pad and function-key logic works for either
// joystick back end.
void BuildPadWordsAndScanMappedKeys(bool (*read_key)(JoypadKeyCode))
{
  for (int pad = 0; pad < PAD_COUNT; pad++)
  {
    const JoypadMapping& m = g_Joypads[pad];
    if (!m.Enabled)
    {
      g_JoypadWords[pad] = 0;
      continue;
    }
    // The top bit marks an enabled pad, so its word is nonzero even with no button down; a
    // disabled pad gives 0.
    uint32_t word = 0x80000000u;
    for (int k = 0; k < KEY_SLOT_COUNT; k++)
    {
      if (read_key(m.Keys[k]))
        word |= KEY_BITS[k];
    }
    g_JoypadWords[pad] = word;
  }
  g_any_mapped_down = 0;
  // While Ctrl or Alt is held the keys make shortcuts: no mapped function
  // starts (one that is held down already stays held).
  const bool chord = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
  for (int slot = 0; slot < FUNCTION_KEY_SLOTS; slot++)
  {
    const FunctionKeySlot& f = g_FunctionKeys[slot];
    bool down = read_key(f.Key);
    if (f.Key != 0 && !(f.Key & 0x8000))
    {
      // A key pressed with Ctrl or Alt stays blocked until it is released. Otherwise letting go of
      // Ctrl before the letter would start the letter's mapped function.
      uint8_t& shortcut = g_shortcut_keys[f.Key & 0xFF];
      if (!down)
        shortcut = 0;
      else if (chord && !IsModifierKey(f.Key & 0xFF))
        shortcut = 1;
      down = down && !shortcut;
    }
    else if (down && chord)
      g_mapped_key_held = 1;
    // A joystick control held during a chord has no such mark; g_mapped_key_held, set just above,
    // keeps it from posting.
    if (down)
    {
      if (!g_any_mapped_down)
      {
        g_any_mapped_down = 1;
        // At most one command goes out per hold. The first scan posts and returns, later scans
        // find the flag set, and a full scan with nothing down clears it below.
        if (!g_mapped_key_held)
        {
          g_mapped_key_held = 1;
          g_hold_pending[slot] = f.Function == MAPPED_FN_TURBO_HOLD;
          PostMessageA(g_FrontEnd.MainWindow, WM_COMMAND, CMD_MAPPED_FUNCTION, f.Function);
          return;
        }
      }
    }
    else if (g_hold_pending[slot] && f.Function == MAPPED_FN_TURBO_HOLD)
    {
      // Turbo-hold posts the same command at press and at release, and the pending flag makes sure
      // a release follows only a posted press.
      g_hold_pending[slot] = 0;
      g_mapped_key_held = g_any_mapped_down;
      PostMessageA(g_FrontEnd.MainWindow, WM_COMMAND, CMD_MAPPED_FUNCTION, MAPPED_FN_TURBO_HOLD);
      return;
    }
  }
  g_mapped_key_held = g_any_mapped_down;
}

uint32_t ReadPadWord(int pad)
{
  // Every call advances the counter, for whichever pad and even when it then returns 0.
  if (g_read_counter > 8)
    g_read_counter = 0;
  g_read_counter++;
  bool modifier = (GetKeyState(VK_CONTROL) < 0) || (GetKeyState(VK_MENU) < 0) || (GetKeyState(VK_SHIFT) < 0);
  // Pads read as empty while a modifier is held, so shortcuts don't reach the game. Movie playback
  // ignores this, as the host keyboard must not disturb it.
  if ((!g_Movie.Playing && modifier) || pad < 0 || pad > 4)
    return 0;
  // A mask of 0 polls on each read of pad 0, 1 only on even counts, 3 at counts 4 and 8, and 7
  // only at 8.
  if ((g_read_counter & g_Options.JoyReadRate) == 0 && pad == 0 && g_InputPollers.Poll)
    g_InputPollers.Poll();
  uint32_t word = g_JoypadWords[pad];
  // Even counts drop the turbo buttons and odd counts let them through, which makes a held button
  // flicker.
  if ((g_read_counter & 1) == 0)
    word &= g_TurboMasks[pad];
  return word;
}

void BuildTurboMasks()
{
  for (int pad = 0; pad < PAD_COUNT; pad++)
  {
    uint32_t mask = 0xFFFFFFFFu;
    if (g_Joypads[pad].Enabled)
    {
      for (int t = 0; t < TURBO_SLOT_COUNT; t++)
      {
        // Each slot has its own bit, so the XOR on an all-ones mask clears it. The enabled bit of
        // the pad word is never masked.
        if (g_Joypads[pad].Turbo[t])
          mask ^= TURBO_BITS[t];
      }
    }
    g_TurboMasks[pad] = mask;
  }
}

// Returns a code only when a control is newly pressed, otherwise 0, so a held control is reported
// once. Call it repeatedly, as each call looks at a single class.
JoypadKeyCode DetectPressedControlWinApi()
{
  JoypadKeyCode result = 0;
  std::memset(g_seen, 0, sizeof(g_seen));
  g_detect_phase++;
  int phase = static_cast<int>(g_detect_phase & 7);
  bool reported = false;
  for (int stick = 0; stick < WINMM_JOYSTICKS && !reported; stick++)
  {
    WinmmJoystick& j = g_sticks[stick];
    if (!j.Present)
      continue;
    if (phase == CLASS_HAT && !HasHat(j))
      continue;
    // The class order from X onward matches AxisIndex, so subtracting CLASS_X gives the axis.
    if (phase >= CLASS_Z && !HasAxis(j, phase - CLASS_X))
      continue;
    if (joyGetPosEx(j.Id, &j.JoyInfo) != JOYERR_NOERROR)
    {
      j.Present = 0;
      continue;
    }
    int control = -1;
    if (phase == CLASS_BUTTONS)
    {
      if (!j.JoyInfo.dwButtons)
        continue;
      int b = 0;
      // Ends because at least one button bit is set; the lowest button wins. Button 2 on stick 1
      // becomes 0x8000 | 0x100 | 10 = 0x810A.
      while (!((j.JoyInfo.dwButtons >> b) & 1))
        b++;
      g_seen[CLASS_BUTTONS] = true;
      if (!g_latched[CLASS_BUTTONS])
        result = static_cast<JoypadKeyCode>(0x8000 | (stick << 8) | (b + 8));
      g_latched[CLASS_BUTTONS] = true;
      // A button report skips the class latching below.
      if (!g_seen[phase])
        g_latched[phase] = false;
      return result;
    }
    if (phase == CLASS_HAT)
    {
      // Only the four straight directions are reported, with the numbers of the bytes that
      // DecodeHat fills; a diagonal gives no control.
      switch (j.JoyInfo.dwPOV)
      {
        case 27000: control = 4; break;
        case 9000: control = 5; break;
        case 0: control = 6; break;
        case 18000: control = 7; break;
        default: break;
      }
    }
    else
    {
      int axis = phase - CLASS_X;
      uint8_t low, high;
      ReadAxisSides(j, axis, &low, &high);
      if (low)
        control = AXIS_LOW_CODE[axis];
      else if (high)
        control = AXIS_LOW_CODE[axis] + 1;
    }
    if (control < 0)
      continue;
    g_seen[phase] = true;
    if (!g_latched[phase])
      result = static_cast<JoypadKeyCode>(0x8000 | (stick << 8) | control);
    // The first stick with a control of this class down ends the search, even if it was latched
    // and gives no code.
    reported = true;
  }
  for (int c = 0; c < CLASS_COUNT; c++)
  {
    if (g_seen[c])
    {
      g_latched[c] = true;
      break;
    }
  }
  // Finding nothing down in this class re-arms it, so the next press is reported again.
  if (!g_seen[phase])
    g_latched[phase] = false;
  return result;
}

bool ReadLightGunPosition(int32_t* x, int32_t* y, uint32_t* buttons)
{
  // Scales the mouse from the picture's rectangle to 256 by ScreenHeight: with a left edge of 100
  // and a width of 512, MouseX 356 gives 128. An empty rectangle gives 0, and positions outside
  // the picture are not clamped.
  const RECT& d = g_Presentation.Destination;
  double width = d.right - d.left;
  double height = d.bottom - d.top;
  *x = width > 0 ? static_cast<int32_t>((g_FrontEnd.MouseX - d.left) * (256.0 / width)) : 0;
  *y = height > 0 ? static_cast<int32_t>((g_FrontEnd.MouseY - d.top) * (g_Ppu.ScreenHeight / height)) : 0;
  *buttons = g_FrontEnd.MouseButtons | (g_ScopeTurboBit << 2) | (g_ScopePauseRequest << 3);
  // Each pause request is delivered by a single read.
  g_ScopePauseRequest = 0;
  return true;
}

bool ReadHostMousePosition(int mouse, int32_t* x, int32_t* y, uint32_t* buttons)
{
  // There is one host mouse; for other numbers the outputs stay untouched.
  if (mouse != 0)
    return false;
  *x = g_FrontEnd.MouseX;
  *y = g_FrontEnd.MouseY;
  *buttons = g_FrontEnd.MouseButtons;
  return true;
}

uint32_t ReadJustifierButtons()
{
  // Only the right button counts here, returned as 1 rather than as its mask value 2.
  return (g_FrontEnd.MouseButtons & 2) ? 1 : 0;
}

// Only adds bits and never clears them: the left or right button sets bit 0, the middle button bit
// 2.
void MergeLightGunButtons(uint32_t* gun_state)
{
  // Bits 0 and 2 of the word the port shifts out, as the port unit reads them.
  if (g_FrontEnd.MouseButtons & 3)
    *gun_state |= 1u;
  if (g_FrontEnd.MouseButtons & 4)
    *gun_state |= 4u;
}
