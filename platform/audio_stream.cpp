/*
 * Plays one looping ring of PCM bytes through the host's audio device. All state sits in a single
 * Stream: CreateSoundBuffer opens the device and fills the ring with silence, Play lets Pull copy
 * from it, and Lock and Unlock bring new sound in through a staging copy. Pull and the writers
 * meet under the stream's mutex, while the calls that open, close or pause the device are made
 * outside it. A second streaming buffer is refused until the first is released.
 */
#include "platform/audio_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/host.h"

namespace plat
{
namespace
{

struct Stream
{
  std::mutex mutex;
  DirectSoundBuffer* buffer = nullptr; // the live streaming buffer, or null
  std::vector<uint8_t> ring;
  std::vector<uint8_t> fresh; // 1 = written since last played
  // Atomic because GetCurrentPosition reads it without taking the mutex.
  std::atomic<uint32_t> play_cursor{0};
  bool playing = false;
  uint8_t silence = 0;
  uint32_t chunk_bytes = 0;
  uint64_t bytes_played = 0;
  uint64_t stale_bytes = 0;
  // Staging of the current Lock.
  std::vector<uint8_t> staging;
  DWORD locked_offset = 0;

  // The device the object keeps open between buffers of the same format.
  bool device_open = false;
  // Meaningful only while device_open is true.
  AudioFormat device_format;
  int lost_locks = 0;
  bool fail_open = false;
  bool object_alive = false;
};

Stream& S()
{
  static Stream stream;
  return stream;
}

void Pull(void*, uint8_t* out, int bytes)
{
  Stream& s = S();
  std::lock_guard lock(s.mutex);
  // While stopped, the device still gets its full count of bytes, as silence, and the cursor stays
  // put, so Play goes on where Stop left off.
  if (!s.buffer || !s.playing || s.ring.empty())
  {
    std::memset(out, s.silence, static_cast<size_t>(bytes));
    return;
  }
  uint32_t size = static_cast<uint32_t>(s.ring.size());
  uint32_t cursor = s.play_cursor.load(std::memory_order_relaxed);
  for (int i = 0; i < bytes; i++)
  {
    out[i] = s.ring[cursor];
    // The first lap is left out because it may play the initial silence that no Unlock wrote. With
    // a ring of 4000 bytes, the 4001st byte played is the first that can count as stale.
    if (!s.fresh[cursor] && s.bytes_played >= size)
      s.stale_bytes++;
    s.fresh[cursor] = 0;
    s.bytes_played++;
    if (++cursor == size)
      cursor = 0;
  }
  // Stored once per pull, so readers see the cursor move in whole pulls and never halfway through
  // one.
  s.play_cursor.store(cursor, std::memory_order_release);
}

bool SameFormat(const AudioFormat& a, const AudioFormat& b)
{
  return a.rate == b.rate && a.bits == b.bits && a.channels == b.channels && a.chunk_frames == b.chunk_frames;
}

void CloseDevice()
{
  Stream& s = S();
  if (s.device_open && CurrentHost())
    CurrentHost()->CloseAudio();
  s.device_open = false;
}

} // namespace

HRESULT DirectSoundBuffer::SetFormat(const WAVEFORMATEX* format)
{
  if (format)
    format_ = *format;
  return DS_OK;
}

HRESULT DirectSoundBuffer::Play(DWORD, DWORD, DWORD)
{
  if (primary_)
    return DS_OK;
  Stream& s = S();
  {
    std::lock_guard lock(s.mutex);
    if (s.buffer != this)
      return DSERR_GENERIC;
    s.playing = true;
  }
  // The mutex is given up before this call: a host that waits here for a running Pull would
  // otherwise deadlock with it.
  if (CurrentHost())
    CurrentHost()->PauseAudio(false);
  return DS_OK;
}

HRESULT DirectSoundBuffer::Stop()
{
  if (primary_)
    return DS_OK;
  Stream& s = S();
  std::lock_guard lock(s.mutex);
  // The device itself runs on; Pull feeds it silence from now on.
  if (s.buffer == this)
    s.playing = false;
  return DS_OK;
}

HRESULT DirectSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write)
{
  Stream& s = S();
  if (primary_ || s.buffer != this)
    return DSERR_GENERIC;
  uint32_t cursor = s.play_cursor.load(std::memory_order_acquire);
  uint32_t size = static_cast<uint32_t>(s.ring.size());
  if (play)
    *play = cursor;
  // The write position leads by one chunk, the part the device may take next. With a ring of 4000,
  // a chunk of 1024 and play at 3500, it wraps to 524.
  if (write)
    *write = size ? (cursor + s.chunk_bytes) % size : 0;
  return DS_OK;
}

HRESULT DirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2,
                                DWORD* bytes2, DWORD)
{
  Stream& s = S();
  if (primary_ || s.buffer != this || !part1 || !bytes1)
    return DSERR_GENERIC;
  // Simulated losses from InjectBufferLost: a count of 2 makes the next two locks fail, and the
  // ring keeps its contents.
  if (s.lost_locks > 0)
  {
    s.lost_locks--;
    return DSERR_BUFFERLOST;
  }
  std::lock_guard lock(s.mutex);
  DWORD size = static_cast<DWORD>(s.ring.size());
  if (offset >= size || bytes == 0 || bytes > size)
    return DSERR_GENERIC;
  // Both parts lie end to end in the one staging area, so a Lock must be finished by its Unlock
  // before the next. For a ring of 1000, offset 900 and 300 bytes, part 1 has 100 bytes and part 2
  // the 200 from the ring's start. The current ring bytes are copied in so that whatever the
  // caller leaves alone is written back unchanged.
  s.staging.resize(bytes);
  s.locked_offset = offset;
  DWORD first = std::min(bytes, size - offset);
  std::memcpy(s.staging.data(), s.ring.data() + offset, first);
  std::memcpy(s.staging.data() + first, s.ring.data(), bytes - first);
  *part1 = s.staging.data();
  *bytes1 = first;
  if (part2)
    *part2 = bytes > first ? s.staging.data() + first : nullptr;
  if (bytes2)
    *bytes2 = bytes - first;
  return DS_OK;
}

HRESULT DirectSoundBuffer::Unlock(void* part1, DWORD bytes1, void*, DWORD bytes2)
{
  Stream& s = S();
  if (primary_ || s.buffer != this)
    return DSERR_GENERIC;
  std::lock_guard lock(s.mutex);
  // Only the pointer given by the latest Lock is accepted. A total below the locked size is
  // allowed and writes just that many bytes.
  if (part1 != s.staging.data() || bytes1 + bytes2 > s.staging.size())
    return DSERR_GENERIC;
  DWORD size = static_cast<DWORD>(s.ring.size());
  for (DWORD i = 0; i < bytes1 + bytes2; i++)
  {
    DWORD at = (s.locked_offset + i) % size;
    s.ring[at] = s.staging[i];
    s.fresh[at] = 1;
  }
  return DS_OK;
}

HRESULT DirectSoundBuffer::Restore()
{
  return DS_OK;
}

HRESULT DirectSoundBuffer::GetStatus(DWORD* status)
{
  if (!status)
    return DSERR_GENERIC;
  Stream& s = S();
  std::lock_guard lock(s.mutex);
  *status = (!primary_ && s.buffer == this && s.playing) ? (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) : 0;
  return DS_OK;
}

void DirectSoundBuffer::Release()
{
  Stream& s = S();
  if (!primary_)
  {
    bool was_live;
    {
      std::lock_guard lock(s.mutex);
      was_live = s.buffer == this;
      if (was_live)
      {
        // With the buffer gone and the ring empty, Pull falls back to silence even if the device
        // is still calling.
        s.buffer = nullptr;
        s.playing = false;
        s.ring.clear();
        s.fresh.clear();
      }
    }
    // The device stays open (paused) for the next buffer of the same format.
    if (was_live && s.device_open && CurrentHost())
      CurrentHost()->PauseAudio(true);
  }
  delete this;
}

HRESULT DirectSound::SetCooperativeLevel(HWND, DWORD)
{
  return DS_OK;
}

HRESULT DirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, DirectSoundBuffer** out, void*)
{
  if (!desc || !out)
    return DSERR_GENERIC;
  *out = nullptr;
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER)
  {
    auto* buffer = new DirectSoundBuffer();
    buffer->owner_ = this;
    buffer->primary_ = true;
    *out = buffer;
    return DS_OK;
  }
  const WAVEFORMATEX* f = desc->lpwfxFormat;
  // The lower bound on the rate keeps rate / 100 at 10 or more, so the chunk computed below has at
  // least 8 frames.
  if (!f || f->wFormatTag != WAVE_FORMAT_PCM || (f->nChannels != 1 && f->nChannels != 2) ||
      (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) || f->nSamplesPerSec < 1000 ||
      f->nSamplesPerSec > 192000 || desc->dwBufferBytes < 16 || desc->dwBufferBytes > (64u << 20))
    return DSERR_GENERIC;
  Stream& s = S();
  {
    std::lock_guard lock(s.mutex);
    if (s.buffer)
      return DSERR_GENERIC;
  }
  AudioFormat format;
  format.rate = static_cast<int>(f->nSamplesPerSec);
  format.bits = f->wBitsPerSample;
  format.channels = f->nChannels;
  // The largest power of two of at most min(512, rate / 100) frames: at most
  // 10 ms per pull, so the play cursor moves by at most one block per mix
  // interval.
  int limit = std::min(512, format.rate / 100);
  // At 22050 Hz the limit is 220 and the chunk 128 frames; at 96000 Hz the limit is 512 and so is
  // the chunk.
  int frames = 1;
  while (frames * 2 <= limit)
    frames *= 2;
  format.chunk_frames = frames;
  Host* host = CurrentHost();
  if (!host || s.fail_open)
    return DSERR_NODRIVER;
  if (!s.device_open || !SameFormat(s.device_format, format))
  {
    CloseDevice();
    if (!host->OpenAudio(format, Pull, nullptr))
      return DSERR_NODRIVER;
    s.device_open = true;
    s.device_format = format;
  }
  auto* buffer = new DirectSoundBuffer();
  buffer->owner_ = this;
  buffer->format_ = *f;
  {
    // The device may already be calling Pull, so the buffer, its ring and its counters appear
    // together under one lock.
    std::lock_guard lock(s.mutex);
    s.buffer = buffer;
    // 8-bit PCM is unsigned with its middle at 0x80, 16-bit PCM is signed around 0.
    s.silence = f->wBitsPerSample == 8 ? 0x80 : 0;
    s.ring.assign(desc->dwBufferBytes, s.silence);
    s.fresh.assign(desc->dwBufferBytes, 0);
    s.play_cursor.store(0, std::memory_order_release);
    s.playing = false;
    s.chunk_bytes = static_cast<uint32_t>(frames * f->nChannels * (f->wBitsPerSample / 8));
    s.bytes_played = 0;
    s.stale_bytes = 0;
  }
  *out = buffer;
  return DS_OK;
}

// Deletes no buffer; those are released on their own. The next streaming buffer has to open the
// device again.
void DirectSound::Release()
{
  CloseDevice();
  S().object_alive = false;
  delete this;
}

HRESULT DirectSoundCreate(void*, DirectSound** out, void*)
{
  if (!out)
    return DSERR_GENERIC;
  *out = nullptr;
  Host* host = CurrentHost();
  if (!host || S().fail_open)
    return DSERR_NODRIVER;
  S().object_alive = true;
  *out = new DirectSound();
  return DS_OK;
}

// One consistent snapshot. After the buffer's release ring_bytes is 0, but the played counts stay
// until the next streaming buffer is made.
AudioPlayStats GetAudioPlayStats()
{
  Stream& s = S();
  std::lock_guard lock(s.mutex);
  AudioPlayStats stats;
  stats.bytes_played = s.bytes_played;
  stats.stale_bytes = s.stale_bytes;
  stats.ring_bytes = static_cast<uint32_t>(s.ring.size());
  stats.chunk_bytes = s.chunk_bytes;
  return stats;
}

void InjectBufferLost(int locks)
{
  S().lost_locks = locks;
}

// Affects later creation only; a buffer that is already live plays on.
void FailAudioOpen(bool fail)
{
  S().fail_open = fail;
}

} // namespace plat
