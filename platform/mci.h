#pragma once

#include "platform/types.h"

// The media control interface for CD audio.  Linux offers no MCI CD device:
// every open fails and leaves the device id 0, and every other command is
// refused with an invalid-device error, which is the path the program takes
// on a machine without a CD drive or disc.
namespace plat
{

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_STATUS = 0x0814;

constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_DEVICE_NOT_INSTALLED = 262;

struct MCI_OPEN_PARMSA
{
  uintptr_t dwCallback;
  MCIDEVICEID wDeviceID;
  const char* lpstrDeviceType; // or the device type as an identifier
  const char* lpstrElementName;
  const char* lpstrAlias;
};

struct MCI_SET_PARMS
{
  uintptr_t dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
};

struct MCI_STATUS_PARMS
{
  uintptr_t dwCallback;
  uintptr_t dwReturn;
  DWORD dwItem;
  DWORD dwTrack;
};

struct MCI_PLAY_PARMS
{
  uintptr_t dwCallback;
  DWORD dwFrom;
  DWORD dwTo;
};

struct MCI_GENERIC_PARMS
{
  uintptr_t dwCallback;
};

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, uintptr_t flags, uintptr_t parameters);

} // namespace plat
