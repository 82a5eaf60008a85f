/*
 * Answers the winmm joystick calls from a state that the current Host reads afresh on each call,
 * so nothing is cached here. Both query functions check their arguments first and then read the
 * joystick, and on either error the caller's structure is left unwritten.
 */
#include "platform/joystick.h"

#include <cstring>

#include "platform/host.h"

namespace plat
{
namespace
{

DWORD AxisPosition(int32_t value)
{
  // Shifts the signed 16-bit range to start at 0: -32768 gives 0, 0 gives 32768 and 32767 gives
  // 65535.
  return static_cast<DWORD>(value + 32768);
}

} // namespace

UINT joyGetNumDevs()
{
  return 16;
}

UINT joyGetPosEx(UINT id, JOYINFOEX* info)
{
  Host* host = CurrentHost();
  if (!info || id >= 16)
    return JOYERR_PARMS;
  JoystickState state;
  if (!host || !host->ReadJoystick(static_cast<int>(id), &state))
    return JOYERR_UNPLUGGED;
  DWORD* axes[6] = {&info->dwXpos, &info->dwYpos, &info->dwZpos, &info->dwRpos, &info->dwUpos, &info->dwVpos};
  // An axis the joystick lacks reads as centred instead of keeping the caller's old value.
  for (int i = 0; i < 6; i++)
    *axes[i] = i < state.axis_count ? AxisPosition(state.axes[i]) : 32767;
  info->dwButtons = state.buttons;
  info->dwButtonNumber = 0;
  // Each pass clears the lowest set bit, so buttons 1011 in binary take three passes and count 3.
  for (uint32_t b = state.buttons; b; b &= b - 1)
    info->dwButtonNumber++;
  info->dwPOV = JOY_POVCENTERED;
  if (state.hat_count > 0)
  {
    int hat = state.hats[0];
    bool up = hat & 1, right = hat & 2, down = hat & 4, left = hat & 8;
    // Diagonals come first because a single-direction test would match them too: hat 3 (up and
    // right) must give 4500, not 0.
    if (up && right)
      info->dwPOV = 4500;
    else if (right && down)
      info->dwPOV = 13500;
    else if (down && left)
      info->dwPOV = 22500;
    else if (left && up)
      info->dwPOV = 31500;
    else if (up)
      info->dwPOV = 0;
    else if (right)
      info->dwPOV = 9000;
    else if (down)
      info->dwPOV = 18000;
    else if (left)
      info->dwPOV = 27000;
  }
  return JOYERR_NOERROR;
}

UINT joyGetDevCapsA(uintptr_t id, JOYCAPSA* caps, UINT)
{
  Host* host = CurrentHost();
  if (!caps || id >= 16)
    return JOYERR_PARMS;
  JoystickState state;
  if (!host || !host->ReadJoystick(static_cast<int>(id), &state))
    return JOYERR_UNPLUGGED;
  std::memset(caps, 0, sizeof(*caps));
  caps->wXmax = caps->wYmax = caps->wZmax = caps->wRmax = caps->wUmax = caps->wVmax = 65535;
  caps->wNumButtons = static_cast<UINT>(state.button_count);
  caps->wNumAxes = static_cast<UINT>(state.axis_count);
  caps->wMaxAxes = 6;
  if (state.axis_count > 2)
    caps->wCaps |= JOYCAPS_HASZ;
  if (state.axis_count > 3)
    caps->wCaps |= JOYCAPS_HASR;
  if (state.axis_count > 4)
    caps->wCaps |= JOYCAPS_HASU;
  if (state.axis_count > 5)
    caps->wCaps |= JOYCAPS_HASV;
  if (state.hat_count > 0)
    caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
  return JOYERR_NOERROR;
}

} // namespace plat
