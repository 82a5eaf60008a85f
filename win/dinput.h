#pragma once

#include <cstdint>

#include "platform/directinput.h"
#include "win/input.h"

// Joysticks read through DirectInput: every joystick found is opened as a
// device and polled into the same 48-byte control-state block the winmm
// back end fills, with the DirectInput pair of input pollers.  The keyboard,
// the pad words and the mapped function keys are those of win/input.

constexpr int DIRECT_INPUT_AXIS_ENTRIES = 20;
// JoypadKeyCode addresses joysticks 0-15; further ones are not kept.
constexpr int DIRECT_INPUT_JOYSTICK_CAPACITY = 16;

struct DirectInputAxis
{
  plat::GUID TypeGuid;
  uint32_t Offset; // byte offset of the axis's value in the DIJOYSTATE
};

// ControlState: X low, X high, Y low, Y high, hat left, hat right, hat south
// (control 6), hat north (control 7), the low and high sides of axis entries
// 2-5 (controls 41-48), then buttons 0-31 (controls 8-39).  Entries 0 and 1
// are the first two axis pairs.
struct DirectInputJoystick
{
  uint32_t Opened; // every step of the opening succeeded
  plat::GUID InstanceGuid;
  plat::DirectInputDevice* Device; // the IDirectInputDevice2A, null when not opened
  uint32_t AxisCount;
  DirectInputAxis Axes[DIRECT_INPUT_AXIS_ENTRIES];
  uint32_t PovCount;
  uint32_t ButtonCount;
  plat::DIJOYSTATE JoyState;
  uint8_t ControlState[48];
};

struct DirectInputJoysticks
{
  uint32_t Count;
  DirectInputJoystick Table[DIRECT_INPUT_JOYSTICK_CAPACITY];
};
extern DirectInputJoysticks g_DirectInputJoysticks;

bool InitDirectInputJoysticks();
bool EnumerateDirectInputJoysticks();
bool OpenDirectInputJoystick(DirectInputJoystick& record);
void ReleaseDirectInputJoystick(DirectInputJoystick& record);
void ReleaseAllDirectInputJoysticks();
void ShutDownDirectInput();
// Axes at 128, points of view centred, buttons up.
void ResetJoystickState(plat::DIJOYSTATE* state);
// DIPROP_RANGE: 0 to `value`; DIPROP_DEADZONE: `value`.
plat::HRESULT SetDirectInputProperty(plat::DirectInputDevice* device, int property, uint32_t offset,
                                     uint32_t how, uint32_t value);
bool ReadKeyStateDirectInput(JoypadKeyCode code);
void PollInputDirectInput();
JoypadKeyCode DetectPressedControlDirectInput();
void ResetDirectInputState();
