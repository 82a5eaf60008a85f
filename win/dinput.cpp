/*
 * Reads joysticks through DirectInput and turns their state into pressed or released controls,
 * which are looked up by JoypadKeyCode. Enumeration fills the table in g_DirectInputJoysticks and
 * opens the stored devices; a poll then reads them, rewrites their ControlState bytes and hands
 * ReadKeyStateDirectInput on as the lookup callback. A separate path finds the control a user is
 * pressing; it works from the raw JoyState and keeps its progress in g_detect. A joystick's place
 * in the table is its number inside a code, so codes depend on the enumeration order.
 */
#include "win/dinput.h"

#include <cmath>
#include <cstring>

#include "platform/input.h"
#include "win/directx.h"

using namespace plat;

DirectInputJoysticks g_DirectInputJoysticks;

namespace
{

// Axes and hat sides count as pushed beyond these values of the 0-255 range.
constexpr LONG AXIS_LOW = 53;   // below
constexpr LONG AXIS_HIGH = 204; // at or above
constexpr int HAT_LOW = 52;     // at or below
constexpr int HAT_HIGH = 204;   // at or above

// ControlState holds axis entries 0 and 1 in bytes 0-3, the hat in 4-7, axis entries 2-5 in 8-15
// and the buttons from 16 on.
constexpr int CONTROL_HAT_LEFT = 4;
constexpr int CONTROL_FURTHER_AXES = 8; // the pairs of axis entries 2-5
constexpr int CONTROL_BUTTON_0 = 16;

// The JoypadKeyCode control of the low side of axis entries 0-5.
constexpr int AXIS_LOW_CONTROL[6] = {0, 2, 41, 43, 45, 47};

// The value is also the phase of a detection call. With eight classes, the phase is the low three
// bits of the call counter.
enum DetectClass : int
{
  CLASS_BUTTONS,
  CLASS_HAT,
  CLASS_AXIS_0, // entries 0-5 follow
  CLASS_COUNT = 8,
};

// Seen is cleared at the start of a detection call, while Latched lasts from call to call; both
// are indexed by DetectClass.
struct DetectionState
{
  uint32_t Phase;
  bool Seen[CLASS_COUNT];
  bool Latched[CLASS_COUNT];
};
DetectionState g_detect;

bool NameIs(const char* name, const char* key)
{
  return std::strcmp(name, key) == 0;
}

// Joysticks beyond the table's capacity are passed over without ending the enumeration.
BOOL StoreJoystick(const DIDEVICEINSTANCEA* device, void*)
{
  // An outside party's light-gun adapter presents itself as a joystick.
  if (NameIs(device->tszProductName, "ACT LABS GS") && NameIs(device->tszInstanceName, "ACT LABS GS"))
    return DIENUM_CONTINUE;
  DirectInputJoysticks& sticks = g_DirectInputJoysticks;
  if (sticks.Count < DIRECT_INPUT_JOYSTICK_CAPACITY)
  {
    DirectInputJoystick& record = sticks.Table[sticks.Count++];
    record = DirectInputJoystick{};
    record.InstanceGuid = device->guidInstance;
  }
  return DIENUM_CONTINUE;
}

// Appends to the record that OpenDirectInputJoystick passes as reference, so the entry order is
// the order in which the device reports its axes.
BOOL StoreAxis(const DIDEVICEOBJECTINSTANCEA* object, void* reference)
{
  auto* record = static_cast<DirectInputJoystick*>(reference);
  if (record->AxisCount >= DIRECT_INPUT_AXIS_ENTRIES)
    return DIENUM_CONTINUE;
  // An axis whose range cannot be set is overwritten by the next one.
  record->Axes[record->AxisCount] = {object->guidType, object->dwOfs};
  // The range 0-255 is what AXIS_LOW and AXIS_HIGH are measured against.
  if (SetDirectInputProperty(record->Device, DIPROP_RANGE, object->dwOfs, DIPH_BYOFFSET, 255) >= 0)
  {
    SetDirectInputProperty(record->Device, DIPROP_DEADZONE, object->dwOfs, DIPH_BYOFFSET, 0);
    record->AxisCount++;
  }
  return DIENUM_CONTINUE;
}

BOOL CountObject(const DIDEVICEOBJECTINSTANCEA*, void* reference)
{
  (*static_cast<uint32_t*>(reference))++;
  return DIENUM_CONTINUE;
}

// One read of a joystick into its JoyState (the reset state when it fails);
// a lost or unacquired device is acquired again for the next read.
bool ReadJoystick(DirectInputJoystick& record)
{
  // Resetting first means a failed read shows a centred stick with no buttons down, not the values
  // of the previous read.
  ResetJoystickState(&record.JoyState);
  if (!record.Device || !record.Opened)
    return false;
  record.Device->Poll();
  HRESULT result = record.Device->GetDeviceState(sizeof(DIJOYSTATE), &record.JoyState);
  if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED)
    record.Device->Acquire();
  return result >= 0;
}

// The point of view as a position on the 0-255 square: north is y 255, east
// x 255.
void HatPosition(DWORD value, int* x, int* y)
{
  // Turns clockwise hundredths of a degree from north into counterclockwise degrees from east: 0
  // gives 90, 9000 gives 0. North-east, 4500, gives 45 and so x = y = 217, past HAT_HIGH on both
  // axes, which makes a diagonal push two directions.
  int degrees = static_cast<int>(((36000 - ((value + 27000) % 36000)) % 36000) / 100);
  double radians = degrees * 0.01745329251888889;
  *x = static_cast<int>(127 * std::cos(radians)) + 128;
  *y = static_cast<int>(127 * std::sin(radians)) + 128;
}

bool Centred(DWORD value)
{
  // Just the low word is compared, so both 0xFFFF and 0xFFFFFFFF count as centred.
  return (value & 0xFFFF) == 0xFFFF;
}

bool AxisValue(const DirectInputJoystick& record, uint32_t entry, LONG* value)
{
  uint32_t offset = record.Axes[entry].Offset;
  // The stored offset serves as a byte position in DIJOYSTATE, so one that is unaligned or would
  // read past the end is refused.
  if (offset % 4 != 0 || offset + sizeof(LONG) > sizeof(DIJOYSTATE))
    return false;
  std::memcpy(value, reinterpret_cast<const uint8_t*>(&record.JoyState) + offset, sizeof(LONG));
  return true;
}

// The byte of ControlState that a JoypadKeyCode control reads, or -1.
int ControlIndex(int control)
{
  if (control <= 7)
    return control;
  if (control <= 39)
    return CONTROL_BUTTON_0 + (control - 8);
  // Controls 41-48 map to bytes 8-15, in step with AXIS_LOW_CONTROL and AxisPairIndex: entry 3 has
  // low control 43 and byte 10. Control 40 maps to nothing.
  if (control >= 41 && control <= 48)
    return CONTROL_FURTHER_AXES + (control - 41);
  return -1;
}

int AxisPairIndex(uint32_t entry)
{
  return entry < 2 ? static_cast<int>(2 * entry) : CONTROL_FURTHER_AXES + 2 * static_cast<int>(entry - 2);
}

void UpdateControlState(DirectInputJoystick& record)
{
  uint8_t* controls = record.ControlState;
  for (int button = 0; button < 32; button++)
    controls[CONTROL_BUTTON_0 + button] = (record.JoyState.rgbButtons[button] & 0x80) ? 1 : 0;
  uint8_t* hat = controls + CONTROL_HAT_LEFT;
  // Cleared once before the loop, because the points of view below can only set these bytes.
  hat[0] = hat[1] = hat[2] = hat[3] = 0;
  for (uint32_t pov = 0; pov < record.PovCount && pov < 4; pov++)
  {
    DWORD value = record.JoyState.rgdwPOV[pov];
    if (Centred(value))
      continue;
    int x, y;
    HatPosition(value, &x, &y);
    // Several points of view combine: bytes are only set.
    if (x <= HAT_LOW)
      hat[0] = 1;
    if (x >= HAT_HIGH)
      hat[1] = 1;
    if (y <= HAT_LOW)
      hat[2] = 1;
    if (y >= HAT_HIGH)
      hat[3] = 1;
  }
  for (uint32_t entry = 0; entry < 6; entry++)
  {
    uint8_t* pair = controls + AxisPairIndex(entry);
    LONG value = 0;
    if (entry < record.AxisCount && AxisValue(record, entry, &value))
    {
      pair[0] = value < AXIS_LOW ? 1 : 0;
      pair[1] = value >= AXIS_HIGH ? 1 : 0;
    }
    else
      pair[0] = pair[1] = 0;
  }
}

// The control a class finds pushed on one joystick, or -1.
int FindPushedControl(const DirectInputJoystick& record, int phase)
{
  const DIJOYSTATE& state = record.JoyState;
  if (phase == CLASS_BUTTONS)
  {
    // The lowest-numbered pushed button wins; button 3 is reported as control 11.
    for (int button = 0; button < 32; button++)
    {
      if (state.rgbButtons[button] & 0x80)
        return button + 8;
    }
    return -1;
  }
  if (phase == CLASS_HAT)
  {
    for (uint32_t pov = 0; pov < record.PovCount && pov < 4; pov++)
    {
      if (Centred(state.rgdwPOV[pov]))
        continue;
      int x, y;
      HatPosition(state.rgdwPOV[pov], &x, &y);
      // Horizontal directions are tested first, so a north-east push is reported as 5 and not 7.
      if (x <= HAT_LOW)
        return 4;
      if (x >= HAT_HIGH)
        return 5;
      if (y <= HAT_LOW)
        return 6;
      if (y >= HAT_HIGH)
        return 7;
    }
    return -1;
  }
  // Relies on ClassApplies having confirmed that this entry is below AxisCount.
  uint32_t entry = static_cast<uint32_t>(phase - CLASS_AXIS_0);
  LONG value = 0;
  if (!AxisValue(record, entry, &value))
    return -1;
  if (value < AXIS_LOW)
    return AXIS_LOW_CONTROL[entry];
  if (value >= AXIS_HIGH)
    return AXIS_LOW_CONTROL[entry] + 1;
  return -1;
}

bool ClassApplies(const DirectInputJoystick& record, int phase)
{
  if (phase == CLASS_HAT)
    return record.PovCount >= 1;
  if (phase >= CLASS_AXIS_0)
    return record.AxisCount > static_cast<uint32_t>(phase - CLASS_AXIS_0);
  return true;
}

} // namespace

void ResetDirectInputState()
{
  // Sets the count to zero without releasing devices, so joysticks still open must go through
  // ReleaseAllDirectInputJoysticks first.
  g_detect = DetectionState{};
  g_DirectInputJoysticks.Count = 0;
}

void ResetJoystickState(DIJOYSTATE* state)
{
  std::memset(state, 0, sizeof(*state));
  // 128 is the middle of the 0-255 range, between both thresholds; zero would read as pushed to
  // the low side.
  state->lX = state->lY = state->lZ = state->lRx = state->lRy = state->lRz = 128;
  state->rglSlider[0] = state->rglSlider[1] = 128;
  for (DWORD& pov : state->rgdwPOV)
    pov = DI_POV_CENTRED;
}

HRESULT SetDirectInputProperty(DirectInputDevice* device, int property, uint32_t offset, uint32_t how,
                               uint32_t value)
{
  if (!device)
    return DIERR_INVALIDPARAM;
  // A range takes its own structure, running from 0 to value; other properties carry value as a
  // single DWORD.
  if (property == DIPROP_RANGE)
  {
    DIPROPRANGE range{};
    range.diph = {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), offset, how};
    range.lMin = 0;
    range.lMax = static_cast<LONG>(value);
    return device->SetProperty(property, &range.diph);
  }
  DIPROPDWORD dword{};
  dword.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), offset, how};
  dword.dwData = value;
  return device->SetProperty(property, &dword.diph);
}

bool InitDirectInputJoysticks()
{
  return CreateDirectInput() && EnumerateDirectInputJoysticks();
}

bool EnumerateDirectInputJoysticks()
{
  // Devices of an earlier enumeration are not kept open twice.
  ReleaseAllDirectInputJoysticks();
  DirectInput* di = g_DirectX.DirectInputObject;
  if (!di || di->EnumDevices(DIDEVTYPE_JOYSTICK, StoreJoystick, nullptr, DIEDFL_ALLDEVICES) < 0)
    return false;
  // A joystick that fails to open keeps its place in the table, so the numbers of those after it
  // don't shift.
  for (uint32_t i = 0; i < g_DirectInputJoysticks.Count; i++)
    OpenDirectInputJoystick(g_DirectInputJoysticks.Table[i]);
  return true;
}

// The record must not hold a device on entry, since its pointer is overwritten. A failure in the
// later steps leaves Device set with Opened at 0: ReadJoystick skips it, and
// ReleaseDirectInputJoystick still frees it.
bool OpenDirectInputJoystick(DirectInputJoystick& record)
{
  record.Opened = 0;
  record.Device = nullptr;
  record.AxisCount = 0;
  DirectInput* di = g_DirectX.DirectInputObject;
  DirectInputDevice* first = nullptr;
  if (!di || di->CreateDevice(record.InstanceGuid, &first, nullptr) < 0)
    return false;
  HRESULT second = first->QueryInterface2(&record.Device);
  // The first interface is released whether or not the query succeeded, as the second holds its
  // own reference.
  first->Release();
  if (second < 0)
  {
    record.Device = nullptr;
    return false;
  }
  DirectInputDevice* device = record.Device;
  // Background access keeps the joystick readable while the window lacks focus.
  if (device->SetCooperativeLevel(g_DirectX.Window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND) < 0)
    return false;
  if (device->SetDataFormat(&c_dfDIJoystick) < 0)
    return false;
  if (device->EnumObjects(StoreAxis, &record, DIDFT_AXIS) < 0)
    return false;
  // CountObject only adds, so the counts must start from zero.
  record.PovCount = 0;
  if (device->EnumObjects(CountObject, &record.PovCount, DIDFT_POV) < 0)
    return false;
  record.ButtonCount = 0;
  if (device->EnumObjects(CountObject, &record.ButtonCount, DIDFT_BUTTON) < 0)
    return false;
  if (device->Acquire() < 0)
    return false;
  ResetJoystickState(&record.JoyState);
  record.Opened = 1;
  return true;
}

void ReleaseDirectInputJoystick(DirectInputJoystick& record)
{
  if (!record.Device)
    return;
  record.Device->Unacquire();
  record.Device->Release();
  record.Device = nullptr;
}

void ReleaseAllDirectInputJoysticks()
{
  for (uint32_t i = 0; i < g_DirectInputJoysticks.Count; i++)
    ReleaseDirectInputJoystick(g_DirectInputJoysticks.Table[i]);
  g_DirectInputJoysticks.Count = 0;
}

void ShutDownDirectInput()
{
  // Devices go before the DirectInput object that created them.
  ReleaseAllDirectInputJoysticks();
  ReleaseDirectInput();
}

bool ReadKeyStateDirectInput(JoypadKeyCode code)
{
  // Without bit 15 the code is a keyboard key, and 0 never counts as pressed.
  if (!(code & 0x8000))
    return code != 0 && (GetKeyState(code) & 0x80) != 0;
  // Bits 8-11 hold the joystick number and the low byte the control: 0x810B is joystick 1, control
  // 11, read from byte 19.
  uint32_t stick = (code >> 8) & 15;
  if (stick >= g_DirectInputJoysticks.Count)
    return false;
  int index = ControlIndex(code & 0xFF);
  return index >= 0 && g_DirectInputJoysticks.Table[stick].ControlState[index] != 0;
}

void PollInputDirectInput()
{
  for (uint32_t i = 0; i < g_DirectInputJoysticks.Count; i++)
  {
    DirectInputJoystick& record = g_DirectInputJoysticks.Table[i];
    // A failed read leaves the controls as they were.
    if (ReadJoystick(record))
      UpdateControlState(record);
  }
  // Must follow the loop, because the callback reads the ControlState bytes just updated.
  BuildPadWordsAndScanMappedKeys(ReadKeyStateDirectInput);
}

JoypadKeyCode DetectPressedControlDirectInput()
{
  DetectionState& d = g_detect;
  JoypadKeyCode result = 0;
  std::memset(d.Seen, 0, sizeof(d.Seen));
  // One class is tested per call, so a full round takes eight calls; after a reset the first call
  // tests the hat.
  d.Phase++;
  int phase = static_cast<int>(d.Phase & 7);
  for (uint32_t i = 0; i < g_DirectInputJoysticks.Count; i++)
  {
    DirectInputJoystick& record = g_DirectInputJoysticks.Table[i];
    if (!ClassApplies(record, phase))
      continue;
    ReadJoystick(record);
    int control = FindPushedControl(record, phase);
    if (control < 0)
      continue;
    d.Seen[phase] = true;
    // The latch belongs to the class, not the joystick: a button held on one joystick also keeps a
    // new button press on another from being reported.
    if (!d.Latched[phase])
      result = static_cast<JoypadKeyCode>(0x8000 | (i << 8) | static_cast<uint32_t>(control));
    // The first joystick in table order with a pushed control ends the search, even when the latch
    // suppresses its report.
    break;
  }
  // A control held down is reported once; its class reports again only after
  // a call of its phase found nothing.
  for (int c = 0; c < CLASS_COUNT; c++)
  {
    if (d.Seen[c])
    {
      d.Latched[c] = true;
      break;
    }
  }
  if (!d.Seen[phase])
    d.Latched[phase] = false;
  return result;
}
