/*
 * Presents the host's joysticks through a DirectInput-shaped interface. DirectInputCreateA starts
 * the host's joysticks and hands out the object that enumerates them; the instance GUID passed to
 * its callback carries the host index, which CreateDevice turns back into a device. A device keeps
 * just that index, its axis ranges and its acquired state, and asks the host afresh for whatever
 * it reports. A data format must be set before Acquire, and Acquire must succeed before
 * GetDeviceState. The injected faults are one shared record, which stays in force until it is
 * changed or reset.
 */
#include "platform/directinput.h"

#include <cstdio>
#include <cstring>

#include "platform/host.h"

namespace plat
{

// The layer's tags: "VLM" in Data1, the object kind in Data2.
const GUID GUID_XAxis = {0x564C4D00, 1, 0, {}};
const GUID GUID_YAxis = {0x564C4D00, 2, 0, {}};
const GUID GUID_ZAxis = {0x564C4D00, 3, 0, {}};
const GUID GUID_RxAxis = {0x564C4D00, 4, 0, {}};
const GUID GUID_RyAxis = {0x564C4D00, 5, 0, {}};
const GUID GUID_RzAxis = {0x564C4D00, 6, 0, {}};
const GUID GUID_Slider = {0x564C4D00, 7, 0, {}};
const GUID GUID_POV = {0x564C4D00, 8, 0, {}};
const GUID GUID_Button = {0x564C4D00, 9, 0, {}};

const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIDATAFORMAT), sizeof(DIJOYSTATE)};

namespace
{

// A device's instance GUID names the joystick's place in the host's order.
constexpr uint32_t INSTANCE_TAG = 0x564C4D4A; // "VLMJ"
constexpr int MAX_HATS = 4;
constexpr int MAX_BUTTONS = 32;
// Byte offsets into DIJOYSTATE: eight axes of 4 bytes end at 32, and four hats of 4 bytes after
// them end at 48. They must follow that struct if it changes.
constexpr DWORD POV_OFFSET = 32;
constexpr DWORD BUTTON_OFFSET = 48;

struct Faults
{
  // 0 refuses nothing, 1 refuses versions from 0x0500 up, 2 or more refuses every version.
  int refused_versions = 0;
  bool fail_enumeration = false;
  // -1 matches no device, since device indices come from an unsigned GUID field.
  int range_joystick = -1;
  uint32_t range_mask = 0;
};

Faults& F()
{
  static Faults faults;
  return faults;
}

// Also false when there is no current host, so callers treat that like an unplugged joystick.
bool ReadHostJoystick(int index, JoystickState* state)
{
  Host* host = CurrentHost();
  return host && host->ReadJoystick(index, state);
}

// Axes 6 and 7 share the slider tag, so just their offsets tell them apart. The axis must be 0 to
// 7, as there is no check here.
const GUID* AxisTag(int axis)
{
  static const GUID* const TAGS[8] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,  &GUID_RxAxis,
                                      &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider, &GUID_Slider};
  return TAGS[axis];
}

// Hundredths of a degree clockwise from north; bits: 1 up, 2 right, 4 down,
// 8 left.
DWORD PointOfView(int hat)
{
  // Diagonals are tested before single directions; otherwise up with right (bits 3) would give 0
  // instead of 4500.
  bool up = hat & 1, right = hat & 2, down = hat & 4, left = hat & 8;
  if (up && right)
    return 4500;
  if (right && down)
    return 13500;
  if (down && left)
    return 22500;
  if (left && up)
    return 31500;
  if (up)
    return 0;
  if (right)
    return 9000;
  if (down)
    return 18000;
  if (left)
    return 27000;
  return DI_POV_CENTRED;
}

} // namespace

HRESULT DirectInputDevice::QueryInterface2(DirectInputDevice** out)
{
  if (!out)
    return DIERR_INVALIDPARAM;
  // Both pointers are the same object, so each holder owes one Release.
  references_++;
  *out = this;
  return DI_OK;
}

HRESULT DirectInputDevice::SetCooperativeLevel(HWND, DWORD flags)
{
  // Each pair needs exactly one of its two flags: 0x05 (exclusive, foreground) passes, while 0x01
  // lacks a focus flag and 0x07 has both modes. The level is checked but not kept.
  bool one_mode = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
  bool one_focus = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
  return one_mode && one_focus ? DI_OK : DIERR_INVALIDPARAM;
}

HRESULT DirectInputDevice::SetDataFormat(const DIDATAFORMAT* format)
{
  // Just the data size is compared, because GetDeviceState fills the DIJOYSTATE layout whatever
  // else the format says.
  if (!format || format->dwDataSize != sizeof(DIJOYSTATE))
    return DIERR_INVALIDPARAM;
  format_set_ = true;
  return DI_OK;
}

HRESULT DirectInputDevice::EnumObjects(DIENUMDEVICEOBJECTSCALLBACKA callback, void* reference, DWORD flags)
{
  JoystickState state;
  if (!callback || !ReadHostJoystick(joystick_, &state))
    return DIERR_INPUTLOST;
  // One record is reused for all callbacks, so a callback must copy what it wants to keep.
  DIDEVICEOBJECTINSTANCEA object{};
  object.dwSize = sizeof(object);
  // The flags select kinds by any shared bit, and kinds are reported in the order axes, hats,
  // buttons. A callback that stops ends the whole enumeration, still with DI_OK.
  if (flags & DIDFT_AXIS)
  {
    for (int axis = 0; axis < state.axis_count && axis < AXES; axis++)
    {
      object.guidType = *AxisTag(axis);
      object.dwOfs = static_cast<DWORD>(4 * axis);
      object.dwType = DIDFT_AXIS;
      std::snprintf(object.tszName, sizeof(object.tszName), "Axis %d", axis);
      if (callback(&object, reference) == DIENUM_STOP)
        return DI_OK;
    }
  }
  if (flags & DIDFT_POV)
  {
    for (int hat = 0; hat < state.hat_count && hat < MAX_HATS; hat++)
    {
      object.guidType = GUID_POV;
      object.dwOfs = POV_OFFSET + 4 * static_cast<DWORD>(hat);
      object.dwType = DIDFT_POV;
      std::snprintf(object.tszName, sizeof(object.tszName), "Hat %d", hat);
      if (callback(&object, reference) == DIENUM_STOP)
        return DI_OK;
    }
  }
  if (flags & DIDFT_BUTTON)
  {
    for (int button = 0; button < state.button_count && button < MAX_BUTTONS; button++)
    {
      object.guidType = GUID_Button;
      object.dwOfs = BUTTON_OFFSET + static_cast<DWORD>(button);
      object.dwType = DIDFT_BUTTON;
      std::snprintf(object.tszName, sizeof(object.tszName), "Button %d", button);
      if (callback(&object, reference) == DIENUM_STOP)
        return DI_OK;
    }
  }
  return DI_OK;
}

HRESULT DirectInputDevice::SetProperty(int property, const DIPROPHEADER* header)
{
  // The offset must name the start of an axis: 0, 4, up to 28. Offset 8, for example, is axis 2.
  if (!header || header->dwHow != DIPH_BYOFFSET || header->dwObj % 4 != 0 || header->dwObj >= 4 * AXES)
    return DIERR_INVALIDPARAM;
  JoystickState state;
  int axis = static_cast<int>(header->dwObj / 4);
  if (!ReadHostJoystick(joystick_, &state) || axis >= state.axis_count)
    return DIERR_OBJECTNOTFOUND;
  if (property == DIPROP_RANGE)
  {
    // Bit n of the mask stands for axis n, so a mask of 4 refuses the range of axis 2 alone.
    if (F().range_joystick == joystick_ && (F().range_mask >> axis) & 1)
      return DIERR_UNSUPPORTED;
    const DIPROPRANGE* range = reinterpret_cast<const DIPROPRANGE*>(header);
    // An empty or reversed range is refused and the previous one stays in force.
    if (range->lMin >= range->lMax)
      return DIERR_INVALIDPARAM;
    min_[axis] = range->lMin;
    max_[axis] = range->lMax;
    return DI_OK;
  }
  if (property == DIPROP_DEADZONE)
    return DI_OK;
  return DIERR_UNSUPPORTED;
}

HRESULT DirectInputDevice::Acquire()
{
  if (!format_set_)
    return DIERR_INVALIDPARAM;
  JoystickState state;
  if (!ReadHostJoystick(joystick_, &state))
    return DIERR_INPUTLOST; // unplugged: fails until the joystick comes back
  acquired_ = true;
  return DI_OK;
}

HRESULT DirectInputDevice::Unacquire()
{
  acquired_ = false;
  return DI_OK;
}

HRESULT DirectInputDevice::Poll()
{
  return acquired_ ? DI_OK : DIERR_NOTACQUIRED;
}

HRESULT DirectInputDevice::GetDeviceState(DWORD size, void* data)
{
  if (!data || size != sizeof(DIJOYSTATE))
    return DIERR_INVALIDPARAM;
  if (!acquired_)
    return DIERR_NOTACQUIRED;
  JoystickState state;
  if (!ReadHostJoystick(joystick_, &state))
  {
    // Losing the joystick also drops the acquisition, so later calls give DIERR_NOTACQUIRED until
    // Acquire succeeds again.
    acquired_ = false;
    return DIERR_INPUTLOST;
  }
  DIJOYSTATE out{};
  LONG* axes[AXES] = {&out.lX,  &out.lY,  &out.lZ,           &out.lRx,
                      &out.lRy, &out.lRz, &out.rglSlider[0], &out.rglSlider[1]};
  // An axis the joystick lacks counts as 0 and so reads as the middle of its range.
  for (int axis = 0; axis < AXES; axis++)
  {
    // -32768..32767 onto the axis's range.
    int64_t value = axis < state.axis_count ? state.axes[axis] : 0;
    // The 64-bit span keeps wide ranges from overflowing. With a range of -1000 to 1000 the span
    // is 2000: -32768 gives -1000, 0 gives -1000 + 32768 * 2000 / 65535 = 0, and 32767 gives 1000.
    int64_t span = static_cast<int64_t>(max_[axis]) - min_[axis];
    *axes[axis] = static_cast<LONG>(min_[axis] + (value + 32768) * span / 65535);
  }
  for (int hat = 0; hat < MAX_HATS; hat++)
    out.rgdwPOV[hat] = hat < state.hat_count ? PointOfView(state.hats[hat]) : DI_POV_CENTRED;
  // Buttons beyond the joystick's count stay 0, that is up, from the cleared structure.
  for (int button = 0; button < MAX_BUTTONS && button < state.button_count; button++)
    out.rgbButtons[button] = (state.buttons >> button) & 1 ? 0x80 : 0;
  std::memcpy(data, &out, sizeof(out));
  return DI_OK;
}

void DirectInputDevice::Release()
{
  // The count starts at 1 for the pointer CreateDevice returned; the last Release destroys the
  // object, so it must not be touched afterwards.
  if (--references_ <= 0)
    delete this;
}

HRESULT DirectInput::EnumDevices(DWORD type, DIENUMDEVICESCALLBACKA callback, void* reference, DWORD)
{
  Host* host = CurrentHost();
  if (!callback || type != DIDEVTYPE_JOYSTICK || !host || F().fail_enumeration)
    return DIERR_INVALIDPARAM;
  int count = host->JoystickCount();
  for (int index = 0; index < count; index++)
  {
    JoystickState state;
    // An unreadable joystick is skipped, but the others keep their host index, so their GUIDs
    // still lead CreateDevice to the right one.
    if (!host->ReadJoystick(index, &state))
      continue;
    DIDEVICEINSTANCEA device{};
    device.dwSize = sizeof(device);
    device.guidInstance = {INSTANCE_TAG, 0, static_cast<uint16_t>(index), {}};
    device.guidProduct = {INSTANCE_TAG, 1, 0, {}};
    device.dwDevType = DIDEVTYPE_JOYSTICK;
    std::snprintf(device.tszProductName, sizeof(device.tszProductName), "%s", state.product_name);
    std::snprintf(device.tszInstanceName, sizeof(device.tszInstanceName), "%s", state.instance_name);
    if (callback(&device, reference) == DIENUM_STOP)
      break;
  }
  return DI_OK;
}

HRESULT DirectInput::CreateDevice(const GUID& instance, DirectInputDevice** out, void*)
{
  if (!out)
    return DIERR_INVALIDPARAM;
  *out = nullptr;
  JoystickState state;
  // Data2 of 0 marks an instance GUID; the product GUID has 1 there and is turned down. The
  // joystick must also be readable now.
  if (instance.Data1 != INSTANCE_TAG || instance.Data2 != 0 || !ReadHostJoystick(instance.Data3, &state))
    return DIERR_DEVICENOTREG;
  auto* device = new DirectInputDevice;
  device->joystick_ = instance.Data3;
  *out = device;
  return DI_OK;
}

void DirectInput::Release()
{
  // There is no count here, and devices hold no pointer back, so they may outlive this object.
  delete this;
}

HRESULT DirectInputCreateA(HINSTANCE, DWORD version, DirectInput** out, void*)
{
  if (!out)
    return DIERR_INVALIDPARAM;
  *out = nullptr;
  // Tested before the host is asked, so a refused version does not start the joysticks.
  if (F().refused_versions >= 2 || (F().refused_versions == 1 && version >= 0x0500))
    return DIERR_OLDDIRECTINPUTVERSION;
  Host* host = CurrentHost();
  if (!host || !host->InitJoysticks())
    return DIERR_GENERIC;
  *out = new DirectInput;
  return DI_OK;
}

void RefuseDirectInputVersions(int versions)
{
  F().refused_versions = versions;
}

void FailDirectInputEnumeration(bool fail)
{
  F().fail_enumeration = fail;
}

void RefuseAxisRange(int joystick, uint32_t axis_mask)
{
  F().range_joystick = joystick;
  F().range_mask = axis_mask;
}

void ResetDirectInputFaults()
{
  F() = Faults{};
}

} // namespace plat
