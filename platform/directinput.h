#pragma once

#include <cstdint>

#include "platform/types.h"

// A DirectInput of the layer's own for joysticks, over the host's joysticks
// (the same ones the winmm functions read).  Devices are enumerated in the
// host's order; each reports its axes at the DIJOYSTATE offsets 0, 4, ... 28
// (X, Y, Z, Rx, Ry, Rz, two sliders), one point of view per hat (hundredths
// of a degree clockwise from north, 0xFFFFFFFF when centred) and one button
// byte per button (0x80 while down).  The interface versions are one object.
namespace plat
{

constexpr HRESULT DI_OK = 0;
constexpr HRESULT DIERR_GENERIC = static_cast<HRESULT>(0x80004005);
constexpr HRESULT DIERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001);
constexpr HRESULT DIERR_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000C);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001E);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047E);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT DIERR_OBJECTNOTFOUND = static_cast<HRESULT>(0x80070002);

constexpr DWORD DIDEVTYPE_JOYSTICK = 4;
constexpr DWORD DIEDFL_ALLDEVICES = 0;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;
constexpr DWORD DISCL_EXCLUSIVE = 0x01;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
constexpr DWORD DISCL_FOREGROUND = 0x04;
constexpr DWORD DISCL_BACKGROUND = 0x08;
constexpr DWORD DIDFT_AXIS = 0x03;
constexpr DWORD DIDFT_BUTTON = 0x0C;
constexpr DWORD DIDFT_POV = 0x10;
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr int DIPROP_RANGE = 4;
constexpr int DIPROP_DEADZONE = 5;
constexpr DWORD DI_POV_CENTRED = 0xFFFFFFFF;

struct GUID
{
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

inline bool operator==(const GUID& a, const GUID& b)
{
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
    return false;
  for (int i = 0; i < 8; i++)
  {
    if (a.Data4[i] != b.Data4[i])
      return false;
  }
  return true;
}

// The type tags EnumObjects reports (the layer's own values).
extern const GUID GUID_XAxis, GUID_YAxis, GUID_ZAxis, GUID_RxAxis, GUID_RyAxis, GUID_RzAxis, GUID_Slider,
    GUID_POV, GUID_Button;

struct DIDEVICEINSTANCEA
{
  DWORD dwSize;
  GUID guidInstance;
  GUID guidProduct;
  DWORD dwDevType;
  char tszInstanceName[260];
  char tszProductName[260];
};

struct DIDEVICEOBJECTINSTANCEA
{
  DWORD dwSize;
  GUID guidType;
  DWORD dwOfs; // byte offset of the object in the DIJOYSTATE
  DWORD dwType;
  DWORD dwFlags;
  char tszName[260];
};

// The standard joystick state: 80 bytes.
struct DIJOYSTATE
{
  LONG lX, lY, lZ;
  LONG lRx, lRy, lRz;
  LONG rglSlider[2];
  DWORD rgdwPOV[4];
  uint8_t rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80, "DIJOYSTATE is 80 bytes");

struct DIPROPHEADER
{
  DWORD dwSize;
  DWORD dwHeaderSize;
  DWORD dwObj; // with DIPH_BYOFFSET: the object's offset
  DWORD dwHow;
};

struct DIPROPRANGE
{
  DIPROPHEADER diph;
  LONG lMin;
  LONG lMax;
};

struct DIPROPDWORD
{
  DIPROPHEADER diph;
  DWORD dwData;
};

struct DIDATAFORMAT
{
  DWORD dwSize;
  DWORD dwDataSize;
};
// The DIJOYSTATE layout.
extern const DIDATAFORMAT c_dfDIJoystick;

using DIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* device, void* reference);
using DIENUMDEVICEOBJECTSCALLBACKA = BOOL (*)(const DIDEVICEOBJECTINSTANCEA* object, void* reference);

class DirectInputDevice
{
public:
  // IDirectInputDevice2A: the same object with one more reference.
  HRESULT QueryInterface2(DirectInputDevice** out);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetDataFormat(const DIDATAFORMAT* format);
  HRESULT EnumObjects(DIENUMDEVICEOBJECTSCALLBACKA callback, void* reference, DWORD flags);
  HRESULT SetProperty(int property, const DIPROPHEADER* header);
  HRESULT Acquire();
  HRESULT Unacquire();
  HRESULT Poll();
  HRESULT GetDeviceState(DWORD size, void* data);
  void Release();

private:
  friend class DirectInput;
  static constexpr int AXES = 8;
  int joystick_ = 0;
  int references_ = 1;
  bool format_set_ = false;
  bool acquired_ = false;
  LONG min_[AXES] = {};
  LONG max_[AXES] = {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
};

class DirectInput
{
public:
  HRESULT EnumDevices(DWORD type, DIENUMDEVICESCALLBACKA callback, void* reference, DWORD flags);
  HRESULT CreateDevice(const GUID& instance, DirectInputDevice** out, void* outer);
  void Release();
};

HRESULT DirectInputCreateA(HINSTANCE instance, DWORD version, DirectInput** out, void* outer);

// Fault injection (tests): refuse the interface at version 0x0500 only, or
// at every version; fail the device enumeration; refuse the range of some
// axes of one joystick (bit n = axis n).
void RefuseDirectInputVersions(int versions);
void FailDirectInputEnumeration(bool fail);
void RefuseAxisRange(int joystick, uint32_t axis_mask);
void ResetDirectInputFaults();

} // namespace plat
