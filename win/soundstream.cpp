#include "win/soundstream.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "common/host.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "win/directx.h"
#include "win/frontend.h"

using namespace plat;

DirectSoundStream g_SoundStream;

namespace
{

// Held by whichever thread touches MixBuffer: the per-line mix, a refill or
// a rebuild.  The timer thread only ever tries it.
std::mutex g_mix_lock;
uint8_t* g_mix_area = nullptr;

constexpr uint32_t MIX_AREA_LEAD = 32768;
constexpr uint32_t MIX_AREA_SLACK = 65536;

int BytesPerSample()
{
  return g_SoundOut.SixteenBit ? 2 : 1;
}

// A count of sample values cut to whole frames of the current layout: an odd
// count in stereo would leave the next value on the wrong channel.
int WholeFrames(int values)
{
  return g_SoundOut.Stereo ? values & ~1 : values;
}

// Mixes n sample values at byte offset in chunks of ChunkSamples.  The
// per-line mix only owes them (QueueSoundBlock): the sound unit mixes them
// later, and the refill has them all mixed (FlushSoundBlocks) before it
// copies MixBuffer or a rebuild frees it.
void MixChunked(int n, int offset, bool owed = false)
{
  DirectSoundStream& s = g_SoundStream;
  auto mix = owed ? QueueSoundBlock : MixSoundBlock;
  int chunk = static_cast<int>(s.ChunkSamples);
  while (n > chunk)
  {
    mix(s.MixBuffer, chunk, offset);
    g_SoundOut.MixPosition += chunk;
    n -= chunk;
    offset += chunk * BytesPerSample();
  }
  if (n > 0)
  {
    mix(s.MixBuffer, n, offset);
    g_SoundOut.MixPosition += n;
  }
}

void RefillLocked()
{
  DirectSoundStream& s = g_SoundStream;
  FlushSoundBlocks();
  if (s.FormatPending.exchange(0))
    CreateSoundMixBuffer(s.RequestedRate, s.RequestedSixteenBit, s.RequestedStereo);
  DirectSoundBuffer* buffer = g_DirectX.StreamBuffer;
  if (!buffer || !s.MixBuffer)
    return;
  if (s.PlayPending)
  {
    if (buffer->Play(0, 0, DSBPLAY_LOOPING) != DS_OK)
      return;
    s.NextBlock = 0;
    s.PlayPending = 0;
  }
  DWORD play = 0, write = 0;
  buffer->GetCurrentPosition(&play, &write);
  uint32_t target = (play / s.BlockSize + g_Settings.SoundBufferLength) % s.BlockCount;
  if (target != s.NextBlock)
  {
    s.NextBlock = target;
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    HRESULT result = buffer->Lock(target * s.BlockSize, s.BlockSize, &part1, &bytes1, &part2, &bytes2, 0);
    if (result == DSERR_BUFFERLOST)
    {
      buffer->Restore();
      result = buffer->Lock(target * s.BlockSize, s.BlockSize, &part1, &bytes1, &part2, &bytes2, 0);
    }
    if (result != DS_OK)
      return;
    uint8_t silence = g_SoundOut.SixteenBit ? 0 : 0x80;
    if (g_Settings.MuteSound)
    {
      std::memset(part1, silence, bytes1);
      if (part2)
        std::memset(part2, silence, bytes2);
    }
    else
    {
      int piece = WholeFrames(g_SoundOut.BlockSize / BytesPerSample());
      if (g_SoundOut.MixPosition < piece)
      {
        if (g_Settings.SoundSync != 2)
          MixChunked(piece - g_SoundOut.MixPosition, g_SoundOut.MixPosition * BytesPerSample());
        g_SoundOut.MixPosition = 0;
      }
      else
        g_SoundOut.MixPosition -= piece;
      if (g_Settings.MuteSound)
      {
        std::memset(part1, silence, bytes1);
        if (part2)
          std::memset(part2, silence, bytes2);
      }
      else
      {
        std::memcpy(part1, s.MixBuffer, bytes1);
        if (part2)
          std::memcpy(part2, s.MixBuffer + bytes1, bytes2);
      }
    }
    if (buffer->Unlock(part1, bytes1, part2, bytes2) != DS_OK)
      return;
  }
  DWORD status = 0;
  buffer->GetStatus(&status);
  s.PlayPending = status == 0 ? 1 : 0;
}

} // namespace

void ResetSoundStream()
{
  FreeSoundMixBuffer();
  DirectSoundStream& s = g_SoundStream;
  s.MixInterval = 10;
  s.BlockCount = 4;
  s.BlockSize = 4400;
  s.BlockSamples = 440;
  s.ChunkSamples = 0;
  s.PlayPending = 0;
  s.NextBlock = 0;
  s.FormatPending = 0;
  s.RequestedRate = 0;
  s.RequestedSixteenBit = 0;
  s.RequestedStereo = 0;
  s.MixingBusy = 0;
  s.RefillDeferred = 0;
}

int RequestSoundFormat(uint32_t rate, bool sixteen_bit, bool stereo)
{
  DirectSoundStream& s = g_SoundStream;
  s.RequestedRate = rate;
  s.RequestedSixteenBit = sixteen_bit ? 1 : 0;
  s.RequestedStereo = stereo ? 1 : 0;
  g_FrontEnd.OutputStereo = stereo ? 1 : 0;
  g_Settings.SoundPlaybackRate = rate;
  g_Settings.SoundSixteenBit = sixteen_bit ? 1 : 0;
  g_Settings.SoundStereo = stereo ? 1 : 0;
  s.FormatPending = 1;
  return 1;
}

// Runs with the mix lock held (from a refill), so no per-line mix or other
// refill touches MixBuffer meanwhile.  The mute flag is left as it is: it
// belongs to the run state (a paused or frozen game stays muted through a
// rebuild, a running one keeps its sound).
bool CreateSoundMixBuffer(uint32_t rate, bool, bool)
{
  DirectSoundStream& s = g_SoundStream;
  std::free(g_mix_area);
  g_mix_area = nullptr;
  s.MixBuffer = nullptr;

  s.MixInterval = g_Settings.SoundMixInterval;
  if (g_Settings.SoundBufferLength < 1)
    g_Settings.SoundBufferLength = 1;
  if (g_Settings.SoundBufferLength > 64)
    g_Settings.SoundBufferLength = 64;
  s.BlockCount = 4 * g_Settings.SoundBufferLength;
  uint32_t bytes =
      rate * s.MixInterval * (g_Settings.SoundStereo ? 2 : 1) / (g_Settings.SoundSixteenBit ? 500 : 1000);
  uint32_t size = 64;
  while (size < bytes)
    size <<= 1;
  s.BlockSize = size;
  s.NextBlock = 0;
  s.PlayPending = 0;

  SetSoundOutputFormat(static_cast<int>(g_Settings.SoundPlaybackRate), g_Settings.SoundStereo,
                       g_Settings.SoundSixteenBit, static_cast<int>(s.BlockSize));
  // The values already mixed into the old block keep their count, cut to
  // whole frames of the new layout.
  g_SoundOut.MixPosition = WholeFrames(g_SoundOut.MixPosition);

  if (!g_DirectX.SoundAvailable)
    return false;
  if (CreateDirectSoundBuffers())
  {
    size_t area = static_cast<size_t>(s.BlockSize) * s.BlockCount + MIX_AREA_SLACK;
    g_mix_area = static_cast<uint8_t*>(std::malloc(area));
    if (g_mix_area)
    {
      s.MixBuffer = g_mix_area + MIX_AREA_LEAD;
      std::memset(s.MixBuffer, 0, static_cast<size_t>(s.BlockSize) * s.BlockCount);
      SetSoundPlaybackRate(g_SoundOut.PlaybackRate);
    }
  }
  s.BlockSamples = static_cast<uint32_t>(
      WholeFrames(static_cast<int>(g_Settings.SoundSixteenBit ? s.BlockSize / 2 : s.BlockSize)));
  s.ChunkSamples = (g_Settings.SoundSixteenBit ? 8192 : 16384) / (g_Settings.SoundStereo ? 2 : 1);
  if (g_SoundOut.MixPosition >= static_cast<int32_t>(s.ChunkSamples))
    g_SoundOut.MixPosition = 0;
  return s.MixBuffer != nullptr;
}

void MixSamplesForScanline()
{
  DirectSoundStream& s = g_SoundStream;
  if (!s.MixBuffer || g_SoundOut.MixPosition >= static_cast<int32_t>(s.BlockSamples) || g_SoundOut.Muted)
    return;
  {
    std::lock_guard lock(g_mix_lock);
    s.MixingBusy = 1;
    // A rebuild may have run between the test above and the lock.
    if (s.MixBuffer && !g_SoundOut.Muted)
    {
      g_SoundOut.LineSampleAccumulator += g_SoundOut.LineSampleStep;
      if (g_SoundOut.LineSampleAccumulator > 0xFFFF)
      {
        int n = static_cast<int>(g_SoundOut.LineSampleAccumulator >> 16);
        g_SoundOut.LineSampleAccumulator &= 0xFFFF;
        if (g_SoundOut.Stereo)
          n *= 2;
        if (g_SoundOut.MixPosition + n > static_cast<int>(s.BlockSamples))
          n = static_cast<int>(s.BlockSamples) - g_SoundOut.MixPosition;
        MixChunked(n, g_SoundOut.MixPosition * BytesPerSample(), true);
      }
    }
    s.MixingBusy = 0;
  }
  if (s.RefillDeferred)
  {
    {
      std::lock_guard lock(g_mix_lock);
      RefillLocked();
    }
    s.RefillDeferred = 0;
  }
}

void RefillDirectSoundBuffer()
{
  std::unique_lock lock(g_mix_lock, std::try_to_lock);
  if (!lock.owns_lock() || g_SoundStream.MixingBusy)
  {
    g_SoundStream.RefillDeferred = 1;
    return;
  }
  RefillLocked();
}

void FreeSoundMixBuffer()
{
  std::lock_guard lock(g_mix_lock);
  FlushSoundBlocks();
  std::free(g_mix_area);
  g_mix_area = nullptr;
  g_SoundStream.MixBuffer = nullptr;
}

bool AcceptSoundDeviceOpen(int, bool, int)
{
  return true;
}
