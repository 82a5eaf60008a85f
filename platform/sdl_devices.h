#pragma once

#include "platform/host.h"

// The SDL side of the desktop host: the audio output device and the
// joysticks.  SDL runs without its video subsystem and installs no signal
// handlers; joysticks are read on the GUI thread and pump SDL themselves.
namespace plat
{

class SdlDevices
{
public:
  SdlDevices();
  ~SdlDevices();
  bool OpenAudio(const AudioFormat& format, AudioPull pull, void* context);
  void PauseAudio(bool paused);
  void CloseAudio();
  bool InitJoysticks();
  int JoystickCount();
  bool ReadJoystick(int index, JoystickState* state);

private:
  void RefreshJoysticks();
  bool sdl_ok_ = false;
  bool audio_ok_ = false;
  bool joysticks_ok_ = false;
  unsigned device_ = 0;
  AudioPull pull_ = nullptr;
  void* context_ = nullptr;
  void* joysticks_[16] = {};
  int joystick_ids_[16] = {};
  int joystick_count_ = 0;
  unsigned last_update_ = 0;
  static void Callback(void* self, unsigned char* stream, int length);
};

} // namespace plat
