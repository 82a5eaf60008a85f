/*
 * Plays sound through one SDL device that pulls samples from the caller, and polls up to 16
 * joysticks. The constructor starts SDL without subsystems; audio and joysticks are each started
 * on first use and stay up until the destructor. InitJoysticks must succeed before ReadJoystick
 * returns anything, and ReadJoystick then keeps the list of open sticks current by itself.
 */
#include "platform/sdl_devices.h"

#include <SDL.h>
#include <cstdio>

namespace plat
{

SdlDevices::SdlDevices()
{
  // Hints must come before SDL_Init. Without this one SDL takes over SIGINT and SIGTERM and turns
  // them into quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  sdl_ok_ = SDL_Init(0) == 0;
}

SdlDevices::~SdlDevices()
{
  CloseAudio();
  for (int i = 0; i < joystick_count_; i++)
    SDL_JoystickClose(static_cast<SDL_Joystick*>(joysticks_[i]));
  if (sdl_ok_)
    SDL_Quit();
}

// SDL calls this on its own audio thread, so the pull function must be able to run beside the rest
// of the program.
void SdlDevices::Callback(void* self, unsigned char* stream, int length)
{
  auto* devices = static_cast<SdlDevices*>(self);
  if (devices->pull_)
    devices->pull_(devices->context_, stream, length);
  else
    SDL_memset(stream, 0, static_cast<size_t>(length));
}

bool SdlDevices::OpenAudio(const AudioFormat& format, AudioPull pull, void* context)
{
  if (!sdl_ok_)
    return false;
  if (!audio_ok_)
  {
    audio_ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audio_ok_)
      return false;
  }
  // Stops the old callback before pull_ and context_ change, and keeps at most one device open.
  CloseAudio();
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = format.rate;
  want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(format.channels);
  want.samples = static_cast<Uint16>(format.chunk_frames);
  want.callback = Callback;
  want.userdata = this;
  pull_ = pull;
  context_ = context;
  // The final 0 allows no format changes, so SDL converts when the hardware differs. The device
  // opens paused; PauseAudio(false) starts it.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0)
  {
    pull_ = nullptr;
    return false;
  }
  if (have.samples > want.samples)
    std::fprintf(stderr, "velmor: the sound device takes %d frames per call (asked for %d)\n", have.samples,
                 want.samples);
  return true;
}

void SdlDevices::PauseAudio(bool paused)
{
  if (device_)
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlDevices::CloseAudio()
{
  // Closing waits for a running callback to finish, so pull_ can be cleared afterwards.
  if (device_)
    SDL_CloseAudioDevice(device_);
  device_ = 0;
  pull_ = nullptr;
}

bool SdlDevices::InitJoysticks()
{
  if (!sdl_ok_)
    return false;
  if (!joysticks_ok_)
  {
    joysticks_ok_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!joysticks_ok_)
      return false;
    // The sticks are polled, so their input events would only fill the queue.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_EventState(SDL_JOYAXISMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYBALLMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYHATMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYBUTTONDOWN, SDL_IGNORE);
    SDL_EventState(SDL_JOYBUTTONUP, SDL_IGNORE);
  }
  RefreshJoysticks();
  return true;
}

// Keeps the open joysticks in connection order: a removed one leaves, new
// ones join at the end.
void SdlDevices::RefreshJoysticks()
{
  SDL_JoystickUpdate();
  SDL_Event events[16];
  SDL_PumpEvents();
  // Takes the connection events out of the queue unread; the code below finds changes by asking
  // each stick.
  while (SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_JOYDEVICEADDED, SDL_JOYDEVICEREMOVED) > 0)
  {
  }
  // Closes the gaps in place: kept never passes i, so no unread slot is overwritten. If the second
  // of three sticks leaves, the third moves to index 1.
  int kept = 0;
  for (int i = 0; i < joystick_count_; i++)
  {
    auto* stick = static_cast<SDL_Joystick*>(joysticks_[i]);
    if (SDL_JoystickGetAttached(stick))
    {
      joysticks_[kept] = stick;
      joystick_ids_[kept++] = joystick_ids_[i];
    }
    else
      SDL_JoystickClose(stick);
  }
  joystick_count_ = kept;
  int total = SDL_NumJoysticks();
  for (int device = 0; device < total && joystick_count_ < 16; device++)
  {
    // Device indexes shift as sticks come and go; the instance id stays with one connection, so it
    // tells which are already open.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    bool known = false;
    for (int i = 0; i < joystick_count_; i++)
      known = known || joystick_ids_[i] == id;
    if (known)
      continue;
    if (SDL_Joystick* stick = SDL_JoystickOpen(device))
    {
      joysticks_[joystick_count_] = stick;
      joystick_ids_[joystick_count_++] = SDL_JoystickInstanceID(stick);
    }
  }
}

int SdlDevices::JoystickCount()
{
  return joystick_count_;
}

bool SdlDevices::ReadJoystick(int index, JoystickState* state)
{
  if (!joysticks_ok_)
    return false;
  unsigned now = SDL_GetTicks();
  // At most one refresh per millisecond tick, so reading several sticks in a row does not repeat
  // the work. The index is tested afterwards because the refresh can shorten the list.
  if (now != last_update_)
  {
    last_update_ = now;
    RefreshJoysticks();
  }
  if (index < 0 || index >= joystick_count_)
    return false;
  auto* stick = static_cast<SDL_Joystick*>(joysticks_[index]);
  state->axis_count = SDL_JoystickNumAxes(stick);
  if (state->axis_count > 8)
    state->axis_count = 8;
  for (int a = 0; a < state->axis_count; a++)
    state->axes[a] = SDL_JoystickGetAxis(stick, a);
  state->hat_count = SDL_JoystickNumHats(stick);
  if (state->hat_count > 4)
    state->hat_count = 4;
  for (int h = 0; h < state->hat_count; h++)
  {
    Uint8 hat = SDL_JoystickGetHat(stick, h);
    // Up is 1, right 2, down 4 and left 8; up and right together give 3.
    state->hats[h] = ((hat & SDL_HAT_UP) ? 1 : 0) | ((hat & SDL_HAT_RIGHT) ? 2 : 0) |
                     ((hat & SDL_HAT_DOWN) ? 4 : 0) | ((hat & SDL_HAT_LEFT) ? 8 : 0);
  }
  state->button_count = SDL_JoystickNumButtons(stick);
  // One bit per button in a 32-bit mask, so the shift below must stay under 32.
  if (state->button_count > 32)
    state->button_count = 32;
  state->buttons = 0;
  for (int b = 0; b < state->button_count; b++)
  {
    if (SDL_JoystickGetButton(stick, b))
      state->buttons |= 1u << b;
  }
  return true;
}

} // namespace plat
