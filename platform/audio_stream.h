#pragma once

#include <cstdint>

#include "platform/types.h"

// A DirectSound of the layer's own over the host's audio device: a primary
// buffer that only carries the format, and one looping streaming buffer
// whose ring the device drains from the play cursor.
//
// The play cursor is the byte offset the device has consumed up to, so its
// granularity is one device chunk (at most 10 ms of sound).  Lock hands out
// a staging copy of the region and Unlock copies it into the ring under the
// ring's mutex, which the device callback takes only for its own copy: the
// writer threads (the frame timer and the GUI thread's deferred refill) and
// the device never race, and the device never waits for program code.
namespace plat
{

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005);
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078);

constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x8000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;
constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX
{
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};

struct DSBUFFERDESC
{
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  const WAVEFORMATEX* lpwfxFormat;
};

class DirectSound;

class DirectSoundBuffer
{
public:
  HRESULT SetFormat(const WAVEFORMATEX* format);
  HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags);
  HRESULT Stop();
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
               DWORD flags);
  HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2);
  HRESULT Restore();
  HRESULT GetStatus(DWORD* status);
  void Release();

private:
  friend class DirectSound;
  DirectSound* owner_ = nullptr;
  bool primary_ = false;
  WAVEFORMATEX format_{};
};

class DirectSound
{
public:
  HRESULT SetCooperativeLevel(HWND window, DWORD level);
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, DirectSoundBuffer** out, void* outer);
  void Release();
};

// Fails (and the program stays silent) when the host has no audio output.
HRESULT DirectSoundCreate(void* device, DirectSound** out, void* outer);

// --- Layer side ------------------------------------------------------------

// Counters of what the device has played since the stream buffer was made:
// all bytes, and bytes that no Unlock had written since they were last
// played (a gap), counted only after the first lap of the ring.
struct AudioPlayStats
{
  uint64_t bytes_played = 0;
  uint64_t stale_bytes = 0;
  uint32_t ring_bytes = 0;
  uint32_t chunk_bytes = 0;
};
AudioPlayStats GetAudioPlayStats();
void InjectBufferLost(int locks);
void FailAudioOpen(bool fail);

} // namespace plat
