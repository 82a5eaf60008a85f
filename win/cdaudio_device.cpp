/*
 * Passes the CD-audio unit's commands on to the platform's media control interface.
 * InstallCdAudioDevice registers a table of two functions: one sends a command, the other gives
 * the millisecond tick count. Each command is repacked into the MCI record of its kind, and
 * results go back through the same CdMciCommand.
 */
#include "win/cdaudio_device.h"

#include "extras/cdaudio.h"
#include "platform/mci.h"
#include "platform/timer.h"

using namespace plat;

namespace
{

// The default branch below passes c->Command on unchanged, so the unit's numbers must equal the
// platform's.
static_assert(CD_MCI_OPEN == MCI_OPEN && CD_MCI_CLOSE == MCI_CLOSE && CD_MCI_PLAY == MCI_PLAY &&
              CD_MCI_STOP == MCI_STOP && CD_MCI_SET == MCI_SET && CD_MCI_STATUS == MCI_STATUS);

// One command of the CD-audio unit in the parameter record of its kind.
uint32_t SendThroughPlatform(CdMciCommand* c)
{
  switch (c->Command)
  {
    case CD_MCI_OPEN:
    {
      MCI_OPEN_PARMSA open{};
      open.lpstrDeviceType = reinterpret_cast<const char*>(static_cast<uintptr_t>(c->DeviceType));
      open.lpstrElementName = c->Element;
      open.lpstrAlias = c->Alias;
      MCIERROR error = mciSendCommandA(0, MCI_OPEN, c->Flags, reinterpret_cast<uintptr_t>(&open));
      // A failed open reports device 0, so no id from the record is taken for an open device.
      c->OpenedDevice = error == 0 ? open.wDeviceID : 0;
      return error;
    }
    case CD_MCI_SET:
    {
      MCI_SET_PARMS set{0, c->TimeFormat, c->Audio};
      return mciSendCommandA(c->Device, MCI_SET, c->Flags, reinterpret_cast<uintptr_t>(&set));
    }
    case CD_MCI_STATUS:
    {
      MCI_STATUS_PARMS status{0, 0, c->Item, 0};
      MCIERROR error = mciSendCommandA(c->Device, MCI_STATUS, c->Flags, reinterpret_cast<uintptr_t>(&status));
      c->Value = static_cast<uint32_t>(status.dwReturn);
      return error;
    }
    case CD_MCI_PLAY:
    {
      MCI_PLAY_PARMS play{0, c->From, 0};
      return mciSendCommandA(c->Device, MCI_PLAY, c->Flags, reinterpret_cast<uintptr_t>(&play));
    }
    default:
    {
      MCI_GENERIC_PARMS generic{0};
      return mciSendCommandA(c->Device, c->Command, c->Flags, reinterpret_cast<uintptr_t>(&generic));
    }
  }
}

uint32_t TickCount()
{
  return GetTickCount();
}

const CdAudioDevice PLATFORM_DEVICE = {SendThroughPlatform, TickCount};

} // namespace

void InstallCdAudioDevice()
{
  SetCdAudioDevice(&PLATFORM_DEVICE);
}
