#include "platform/mci.h"

namespace plat
{

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, uintptr_t, uintptr_t parameters)
{
  if (message == MCI_OPEN)
  {
    if (parameters)
      reinterpret_cast<MCI_OPEN_PARMSA*>(parameters)->wDeviceID = 0;
    return MCIERR_DEVICE_NOT_INSTALLED;
  }
  // No device is ever open, so every id is unknown (0 among them).
  (void)device;
  return MCIERR_INVALID_DEVICE_ID;
}

} // namespace plat
