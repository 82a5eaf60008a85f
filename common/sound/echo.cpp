// The output stage: the echo delay ring with feedback, the 8-tap FIR filter,
// master and echo gains, the one-pole smoothing of 16-bit output, the user's
// volume level, clamping and the sample formats; the parameter operations
// behind the volume, echo and filter registers; the DSP reset, the output
// start-up, the playback rate, the mute flag and the rebuild after a load.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "common/host.h"
#include "common/settings.h"
#include "common/sound/sounddsp_internal.h"

SoundOutputState g_SoundOut;

const SoundMode SOUND_MODES[SOUND_MODE_COUNT] = {
    {8000, 0, 0}, {11025, 0, 0}, {22050, 0, 0}, {32000, 0, 0}, {44100, 0, 0}, {48000, 0, 0},
    {8000, 0, 1}, {11025, 0, 1}, {22050, 0, 1}, {32000, 0, 1}, {44100, 0, 1}, {48000, 0, 1},
    {8000, 1, 0}, {11025, 1, 0}, {22050, 1, 0}, {32000, 1, 0}, {44100, 1, 0}, {48000, 1, 0},
    {8000, 1, 1}, {11025, 1, 1}, {22050, 1, 1}, {32000, 1, 1}, {44100, 1, 1}, {48000, 1, 1},
};

namespace
{

// Per-scan-line output frames: 65536 / 15700 lines per second.
constexpr double LINE_SAMPLE_FACTOR = 4.17431552;

int32_t echo_ring[SOUND_ECHO_RING_VALUES];

struct FirFilter
{
  int32_t taps[8]; // tap k = register $kF as a signed byte; tap 0 weights the newest value
  int32_t history[16];
  uint32_t counter; // counts filtered values; cleared only at start-up
};

FirFilter fir = {{127, 0, 0, 0, 0, 0, 0, 0}, {}, 0};

// The one-pole smoothing of 16-bit output with echo processing, by slot.
int32_t smoothing[2];

uint32_t ComputeLineSampleStep(int32_t rate)
{
  return rate > 0 ? static_cast<uint32_t>(LINE_SAMPLE_FACTOR * rate) : 0;
}

int32_t ClampOutput(int64_t value, int32_t low, int32_t high)
{
  return value < low ? low : value > high ? high : static_cast<int32_t>(value);
}

// The filter's input values in order, the ones it still reaches back to
// from earlier blocks first: a value's eight taps are then neighbours at
// fixed distances (every other value in stereo, where each channel filters
// its own), without the history ring's wrap.
int32_t fir_line[16 + SOUND_MIX_CHUNK];

// Calls of at least this many values filter their echo from fir_line; the
// few values of a line read the history ring itself, which costs less than
// laying it out in a line and back.
constexpr int FIR_LINE_LEAST = 32;

// The output loop, one instance per format and echo mode so that the
// per-value loop has no format tests (LINED: the filter reads fir_line).
// Every value the loop carries from one output value to the next (the echo
// position, the filter, the gains, the smoothing) is held in locals: the
// stores of 8-bit output may alias anything in memory.
template <bool SIXTEEN, bool STEREO, bool ECHO, bool PASS_THROUGH, bool LINED = false>
void WriteOutput(uint8_t* buffer, int n, int byte_offset)
{
  SoundDspState& dsp = g_SoundDsp;
  constexpr int64_t DIVISOR = SIXTEEN ? 128 : 32768;
  constexpr uint32_t H = STEREO ? 15 : 7;
  constexpr int D = STEREO ? 2 : 1;
  // The history values the filter reaches back to: 15 in stereo (the
  // oldest tap is 14 values back), 7 in mono; the whole ring is kept.
  constexpr int KEPT = static_cast<int>(H) + 1;
  const int64_t volume = g_Settings.VolumeLevel;
  int16_t* const out16 = reinterpret_cast<int16_t*>(buffer + (byte_offset & ~1));
  uint8_t* const out8 = buffer + byte_offset;
  const uint32_t length = dsp.EchoLength < SOUND_ECHO_RING_VALUES ? dsp.EchoLength : SOUND_ECHO_RING_VALUES;
  uint32_t position = dsp.EchoPosition;
  if (position >= SOUND_ECHO_RING_VALUES || (length && position >= length))
    position = 0;
  const int64_t feedback = dsp.EchoFeedback;
  const int64_t master[2] = {dsp.MasterGain[0], dsp.MasterGain[STEREO ? 1 : 0]};
  const int64_t echo_gain[2] = {dsp.EchoGain[0], dsp.EchoGain[STEREO ? 1 : 0]};
  int32_t smooth[2] = {smoothing[0], smoothing[1]};
  const int64_t t0 = fir.taps[0], t1 = fir.taps[1], t2 = fir.taps[2], t3 = fir.taps[3];
  const int64_t t4 = fir.taps[4], t5 = fir.taps[5], t6 = fir.taps[6], t7 = fir.taps[7];
  const uint32_t counter = fir.counter;
  int32_t* const line = fir_line + KEPT;
  if constexpr (LINED)
  {
    for (int m = 0; m < KEPT; m++)
      fir_line[m] = fir.history[(counter - KEPT + m) & H];
  }

  auto value = [&](int i, int slot)
  {
    int64_t s;
    if constexpr (ECHO)
    {
      const int32_t e = echo_ring[position];
      int32_t echo;
      if constexpr (PASS_THROUGH)
      {
        echo = e;
      }
      else if constexpr (LINED)
      {
        // Tap 0 weights the newest value.
        int32_t* const at = line + i;
        at[0] = e;
        const int64_t sum = at[0] * t0 + at[-D] * t1 + at[-2 * D] * t2 + at[-3 * D] * t3 + at[-4 * D] * t4 +
                            at[-5 * D] * t5 + at[-6 * D] * t6 + at[-7 * D] * t7;
        echo = static_cast<int32_t>(sum / 128);
      }
      else
      {
        const uint32_t c = counter + static_cast<uint32_t>(i);
        int32_t* const h = fir.history;
        h[c & H] = e;
        const int64_t sum = h[c & H] * t0 + h[(c - D) & H] * t1 + h[(c - 2 * D) & H] * t2 +
                            h[(c - 3 * D) & H] * t3 + h[(c - 4 * D) & H] * t4 + h[(c - 5 * D) & H] * t5 +
                            h[(c - 6 * D) & H] * t6 + h[(c - 7 * D) & H] * t7;
        echo = static_cast<int32_t>(sum / 128);
      }
      echo_ring[position] = static_cast<int32_t>(echo * feedback / 128 + SoundEchoSend[i]);
      // An echo length of 0 keeps the position on cell 0.
      if (++position >= length)
        position = 0;
      s = (SoundVoiceMix[i] * master[slot] + echo * echo_gain[slot]) / DIVISOR;
      if constexpr (SIXTEEN)
      {
        s = (7 * s + smooth[slot]) >> 3;
        smooth[slot] = static_cast<int32_t>(s);
      }
    }
    else
    {
      s = SoundVoiceMix[i] * master[slot] / DIVISOR;
    }
    s *= volume;
    if constexpr (SIXTEEN)
      out16[i] = static_cast<int16_t>(ClampOutput(s, -32768, 32767));
    else
      out8[i] = static_cast<uint8_t>(ClampOutput(s, -128, 127) + 128);
  };
  int i = 0;
  if constexpr (STEREO)
  {
    for (; i + 1 < n; i += 2)
    {
      value(i, 0);
      value(i + 1, 1);
    }
  }
  for (; i < n; i++)
    value(i, STEREO ? i & 1 : 0);

  if constexpr (LINED)
  {
    for (int m = 0; m < KEPT; m++)
      fir.history[(counter + n - KEPT + m) & H] = line[n - KEPT + m];
  }
  if constexpr (ECHO && !PASS_THROUGH)
    fir.counter = counter + static_cast<uint32_t>(n);
  if constexpr (ECHO && SIXTEEN)
  {
    smoothing[0] = smooth[0];
    smoothing[1] = smooth[1];
  }
  dsp.EchoPosition = position;
}

template <bool SIXTEEN, bool STEREO> void WriteOutputByEchoMode(uint8_t* buffer, int n, int byte_offset)
{
  if (g_Settings.DisableSoundEcho)
    WriteOutput<SIXTEEN, STEREO, false, false>(buffer, n, byte_offset);
  else if (g_SoundDsp.FirPassThrough)
    WriteOutput<SIXTEEN, STEREO, true, true>(buffer, n, byte_offset);
  else if (n >= FIR_LINE_LEAST)
    WriteOutput<SIXTEEN, STEREO, true, false, true>(buffer, n, byte_offset);
  else
    WriteOutput<SIXTEEN, STEREO, true, false>(buffer, n, byte_offset);
}

void WriteSilence(uint8_t* buffer, int n, int byte_offset)
{
  if (g_SoundOut.SixteenBit)
    std::memset(buffer + (byte_offset & ~1), 0, static_cast<size_t>(n) * 2);
  else
    std::memset(buffer + byte_offset, 0x80, static_cast<size_t>(n));
}

[[gnu::always_inline]] inline void MixChunk(uint8_t* buffer, int n, int byte_offset, const MixCalls& calls)
{
  if (g_SoundOut.Muted.load())
  {
    // Muted output touches no voice, envelope or echo state.
    WriteSilence(buffer, n, byte_offset);
    return;
  }
  const bool stereo = g_SoundOut.Stereo != 0;
  // An odd stereo count still mixes a whole last frame: clear its partner too.
  size_t cleared = static_cast<size_t>(stereo ? (n + 1) & ~1 : n);
  std::memset(SoundVoiceMix, 0, cleared * sizeof(int32_t));
  std::memset(SoundEchoSend, 0, cleared * sizeof(int32_t));
  if (stereo)
    MixVoicesStereo(n, calls);
  else
    MixVoicesMono(n, calls);

  if (g_SoundOut.SixteenBit)
  {
    if (stereo)
      WriteOutputByEchoMode<true, true>(buffer, n, byte_offset);
    else
      WriteOutputByEchoMode<true, false>(buffer, n, byte_offset);
  }
  else
  {
    if (stereo)
      WriteOutputByEchoMode<false, true>(buffer, n, byte_offset);
    else
      WriteOutputByEchoMode<false, false>(buffer, n, byte_offset);
  }
}

// The front end's per-line mixing asks for a few values at every line; the
// voices' fixed costs of a mix then outweigh the frames themselves.  Those
// values are owed instead and mixed together in one call when something
// could tell: a register access that sees or changes what the mixer keeps,
// a sound-CPU write to the sound RAM the owed frames will read, any other
// entry point, a call that does not follow on in the buffer, and the front
// end's FlushSoundBlocks before it reads them.  The one mix gives what the
// separate ones would have given: a voice the mixer stops for the rest of a
// call goes on at the next call's start (MixCalls), and what would make the
// calls' order heard (two noise voices sharing the generator, half a stereo
// frame at a call's end) mixes at once.
//
// At most OWED_FRAMES_MOST frames are owed, the span the sound-RAM watch is
// worked out for: more than an emulated frame at every rate, so that a
// frame's values are mixed in one go unless the sound program intervenes.
constexpr uint32_t OWED_FRAMES_MOST = 1024;
static_assert(2 * OWED_FRAMES_MOST <= SOUND_MIX_CHUNK, "the owed values are mixed as one chunk");

struct OwedBlocks
{
  uint8_t* buffer;
  int byte_offset;  // of the first owed value
  uint8_t* next_at; // where the next value goes when a call follows on
  int values;
  uint32_t frames;
  int calls;
  uint32_t call_ends[OWED_FRAMES_MOST]; // frames at the end of each call
  // The change count at which the watch was last refused: it is not worked
  // out again until a voice has changed.
  uint32_t refused_at;
  bool refused;
};

OwedBlocks owed;

void MixBlockLocked(uint8_t* out, int n, int byte_offset)
{
  const int bytes_per_value = g_SoundOut.SixteenBit ? 2 : 1;
  // More than one chunk is mixed chunk by chunk, into the same buffer.
  while (n > 0)
  {
    int chunk = n < SOUND_MIX_CHUNK ? n : SOUND_MIX_CHUNK;
    MixChunk(out, chunk, byte_offset, MixCalls{nullptr, 0});
    n -= chunk;
    byte_offset += chunk * bytes_per_value;
  }
}

void RecomputeFirPassThrough()
{
  bool rest_zero = true;
  for (int k = 1; k < 8; k++)
    rest_zero = rest_zero && fir.taps[k] == 0;
  g_SoundDsp.FirPassThrough = rest_zero && (fir.taps[0] == 127 || fir.taps[0] == 0);
}

void ClearEchoHistory()
{
  std::memset(echo_ring, 0, sizeof(echo_ring));
  std::memset(fir.history, 0, sizeof(fir.history));
}

} // namespace

void MixOwedSoundLocked()
{
  OwedBlocks& o = owed;
  if (!o.values)
    return;
  ForgetOwedReads();
  MixChunk(o.buffer, o.values, o.byte_offset, MixCalls{o.call_ends, o.calls});
  o.values = 0;
  o.frames = 0;
  o.calls = 0;
}

std::unique_lock<std::mutex> LockSoundDsp()
{
  std::unique_lock<std::mutex> lock(SoundDspMutex());
  MixOwedSoundLocked();
  return lock;
}

void MixOwedSoundBeforeRamWrite(uint32_t address)
{
  std::lock_guard<std::mutex> guard(SoundDspMutex());
  if (OwedReadsInclude(address))
    MixOwedSoundLocked();
}

void MixSoundBlock(void* buffer, int n, int byte_offset)
{
  if (!buffer || n <= 0 || byte_offset < 0)
    return;
  std::lock_guard<std::mutex> guard(SoundDspMutex());
  if (owed.values) [[unlikely]]
    MixOwedSoundLocked();
  MixBlockLocked(static_cast<uint8_t*>(buffer), n, byte_offset);
}

namespace
{

// Notes n values at `at` as owed, after the values owed before.
inline void OweValues(OwedBlocks& o, uint8_t* at, int n, uint32_t frames, int bytes_per_value)
{
  o.values += n;
  o.frames += frames;
  o.call_ends[o.calls++] = o.frames;
  o.next_at = at + n * bytes_per_value;
}

// A call that does not simply follow on: the owed values are mixed first
// when it does not join them, and it starts owing anew (working out the
// sound-RAM watch) or is mixed at once.
[[gnu::noinline]] void QueueSoundBlockAnew(uint8_t* out, int n, int byte_offset, uint8_t* at, uint32_t frames)
{
  OwedBlocks& o = owed;
  const bool stereo = g_SoundOut.Stereo != 0;
  if (o.values)
    MixOwedSoundLocked();
  // Half a stereo frame at the end would start the next call on the other
  // channel.
  bool now = (stereo && (n & 1)) || frames > OWED_FRAMES_MOST;
  if (!now)
  {
    if (o.refused && o.refused_at == g_VoiceChangeCount)
      now = true;
    else if (!WatchOwedReads(OWED_FRAMES_MOST))
    {
      ForgetOwedReads();
      o.refused = true;
      o.refused_at = g_VoiceChangeCount;
      now = true;
    }
  }
  if (now)
  {
    MixBlockLocked(out, n, byte_offset);
    return;
  }
  o.buffer = out;
  o.byte_offset = byte_offset;
  OweValues(o, at, n, frames, g_SoundOut.SixteenBit ? 2 : 1);
}

} // namespace

void QueueSoundBlock(void* buffer, int n, int byte_offset)
{
  if (!buffer || n <= 0 || byte_offset < 0)
    return;
  std::lock_guard<std::mutex> guard(SoundDspMutex());
  OwedBlocks& o = owed;
  uint8_t* const out = static_cast<uint8_t*>(buffer);
  const bool stereo = g_SoundOut.Stereo != 0;
  const int bytes_per_value = g_SoundOut.SixteenBit ? 2 : 1;
  const uint32_t frames = static_cast<uint32_t>(stereo ? n / 2 : n);
  // Where the values go (16-bit values at the even offset below).
  uint8_t* const at = out + (bytes_per_value == 2 ? byte_offset & ~1 : byte_offset);
  if (o.values && at == o.next_at && o.frames + frames <= OWED_FRAMES_MOST && !(stereo && (n & 1)))
    OweValues(o, at, n, frames, bytes_per_value);
  else
    QueueSoundBlockAnew(out, n, byte_offset, at, frames);
}

void FlushSoundBlocks()
{
  auto lock = LockSoundDsp();
}

void ApplyMasterVolume(int32_t left, int32_t right)
{
  SoundDspState& dsp = g_SoundDsp;
  int rev = g_Settings.ReverseStereo ? 1 : 0;
  if (g_Settings.DisableMasterVolume)
  {
    dsp.MasterVolumeLeft = dsp.MasterVolumeRight = 127;
    dsp.MasterGain[0] = dsp.MasterGain[1] = 127;
    return;
  }
  int32_t l = left;
  if (!g_SoundOut.Stereo)
    l = (std::abs(left) + std::abs(right)) >> 1;
  dsp.MasterVolumeLeft = static_cast<int16_t>(l);
  dsp.MasterVolumeRight = static_cast<int16_t>(right);
  dsp.MasterGain[rev] = l;
  dsp.MasterGain[rev ^ 1] = right;
}

void ApplyEchoVolume(int32_t left, int32_t right)
{
  SoundDspState& dsp = g_SoundDsp;
  int rev = g_Settings.ReverseStereo ? 1 : 0;
  int32_t l = left;
  if (!g_SoundOut.Stereo)
    l = (std::abs(left) + std::abs(right)) >> 1;
  dsp.EchoVolumeLeft = static_cast<int16_t>(l);
  dsp.EchoVolumeRight = static_cast<int16_t>(right);
  dsp.EchoGain[rev] = l;
  dsp.EchoGain[rev ^ 1] = right;
}

void ApplyEchoFeedback(int8_t value)
{
  g_SoundDsp.EchoFeedback = value;
}

void ApplyEchoDelay(uint8_t delay)
{
  SoundDspState& dsp = g_SoundDsp;
  int64_t rate = g_SoundOut.PlaybackRate > 0 ? g_SoundOut.PlaybackRate : 0;
  int64_t length = rate * 512 * (delay & 15) / 32000;
  if (g_SoundOut.Stereo)
    length *= 2;
  // The ring holds 15 x 16 ms at 48000 Hz stereo; a faster rate set by a
  // front end is held to the ring (an even count keeps stereo interleaved).
  if (length > SOUND_ECHO_RING_VALUES)
    length = SOUND_ECHO_RING_VALUES;
  dsp.EchoLength = static_cast<uint32_t>(length);
  dsp.EchoPosition = dsp.EchoLength ? dsp.EchoPosition % dsp.EchoLength : 0;
  SetEchoEnableMask(DspImage()[DSP_EON]);
}

void SetEchoWriteFlag(bool on)
{
  g_SoundDsp.EchoWritesEnabled = on ? 1 : 0;
  ApplyEchoDelay(DspImage()[DSP_EDL] & 15);
}

void SetEchoEnableMask(uint8_t mask)
{
  NoteVoiceChange();
  SoundDspState& dsp = g_SoundDsp;
  dsp.EchoVoiceMask = mask;
  uint8_t effective = (!dsp.EchoWritesEnabled || g_Settings.DisableSoundEcho) ? 0 : mask;
  if (effective && !dsp.EchoRingReady)
    ClearEchoHistory();
  for (int voice = 0; voice < 8; voice++)
    dsp.Voices[voice].EchoSend = ((effective >> voice) & 1) ? SoundEchoSend : SoundEchoDiscard;
}

void SetFirTap(int tap, int8_t value)
{
  fir.taps[tap & 7] = value;
  RecomputeFirPassThrough();
}

void ResetSoundDspLocked(bool full)
{
  NoteVoiceChange();
  SoundDspState& dsp = g_SoundDsp;
  for (SoundVoice& v : dsp.Voices)
  {
    v.EnvelopeState = ENVELOPE_OFF;
    v.EnvelopeMode = 0;
    v.NoiseEnabled = 0;
    v.VolumeLeft = v.VolumeRight = 0;
    v.Frequency = 0;
    v.Position = 0;
    v.LoopFlag = 0;
    v.ReservedPair[0] = v.ReservedPair[1] = 0;
    v.EnvelopeTarget = 0;
    v.EnvelopeCounter = 0;
    v.EnvelopeStep = 0;
    v.EnvelopeLevel = 0;
    v.EnvelopeValue = 0;
    v.EnvelopeDirection = 0;
    v.AttackTime = v.DecayTime = v.SustainTime = v.ReleaseTime = 0;
    v.SustainLevel = 0;
    if (!v.EchoSend)
      v.EchoSend = SoundEchoDiscard;
  }
  dsp.EchoPosition = 0;
  dsp.EchoFeedback = 0;
  dsp.EchoLength = 1;

  g_SoundOut.Muted.store(1);
  g_SoundOut.NoiseState = 1;
  g_SoundOut.VoiceEnableMask = 255;
  g_SoundOut.MixPosition = 0;
  g_SoundOut.LineSampleAccumulator = 0;
  fir.taps[0] = 127;
  for (int k = 1; k < 8; k++)
    fir.taps[k] = 0;
  g_SoundOut.LineSampleStep = ComputeLineSampleStep(g_SoundOut.PlaybackRate);
  dsp.FirPassThrough = 1;

  if (!full)
    return;
  dsp.MasterVolumeLeft = dsp.MasterVolumeRight = 0;
  dsp.EchoVolumeLeft = dsp.EchoVolumeRight = 0;
  dsp.EchoRingReady = 1;
  dsp.EchoWritesEnabled = 0;
  dsp.EchoVoiceMask = 0;
  dsp.PitchModulationMask = 0;
  std::memset(dsp.ReservedWords, 0, sizeof(dsp.ReservedWords));
  dsp.MasterGain[0] = dsp.MasterGain[1] = 0;
  dsp.EchoGain[0] = dsp.EchoGain[1] = 0;
  dsp.NoiseFrequency = 0;
  ClearEchoHistory();
  std::memset(SoundEchoSend, 0, sizeof(SoundEchoSend));
}

void ResetSoundDsp(bool full)
{
  auto lock = LockSoundDsp();
  ResetSoundDspLocked(full);
}

void SetSoundPlaybackRate(int rate)
{
  auto lock = LockSoundDsp();
  NoteVoiceChange();
  if (rate < 0)
    rate = 0;
  g_SoundOut.PlaybackRate = rate;
  g_SoundOut.LineSampleStep = ComputeLineSampleStep(rate);
  ApplyEchoDelay(DspImage()[DSP_EDL] & 15);
  for (int voice = 0; voice < 8; voice++)
    UpdateVoiceStep(voice, g_SoundDsp.Voices[voice].Frequency);
  PitchModulationRate = int64_t{rate} * 65536 / 32000;
}

void SetSoundOutputFormat(int rate, bool stereo, bool sixteen_bit, int block_size)
{
  auto lock = LockSoundDsp();
  NoteVoiceChange();
  g_SoundOut.PlaybackRate = rate < 0 ? 0 : rate;
  g_SoundOut.Stereo = stereo ? 1 : 0;
  g_SoundOut.SixteenBit = sixteen_bit ? 1 : 0;
  g_SoundOut.BlockSize = block_size;
}

bool InitSoundOutput(int mode, bool stereo, int block_size)
{
  {
    auto lock = LockSoundDsp();
    g_SoundOut.VoiceEnableMask = 255;
    g_SoundOut.PlaybackRate = 0;
    g_SoundOut.BlockSize = 0;
    g_SoundOut.Stereo = stereo ? 1 : 0;
    g_SoundOut.SixteenBit = g_Settings.SoundSixteenBit ? 1 : 0;
    // Program start: the filter history and the smoothing begin from 0.
    fir.counter = 0;
    smoothing[0] = smoothing[1] = 0;
    BuildInterpolationTable();
    ResetSoundDspLocked(true);
  }
  if ((mode & 7) == 0)
    return true;
  SetSoundMuted(true);
  if (!AcceptSoundDeviceOpen(mode, stereo, block_size))
  {
    ShowCoreMessage(4, 4, "Sound device open failed");
    return false;
  }
  return true;
}

bool SetSoundMuted(bool muted)
{
  // Owed values were asked for while the output was as it is now.
  auto lock = LockSoundDsp();
  return g_SoundOut.Muted.exchange(muted ? 1 : 0) != 0;
}

void RestoreSoundDspStateLocked()
{
  NoteVoiceChange();
  SoundDspState& dsp = g_SoundDsp;
  const uint8_t* image = DspImage();
  dsp.NoiseFrequency = NOISE_CLOCK_HZ[image[DSP_FLG] & 31];
  dsp.EchoWritesEnabled = (image[DSP_FLG] & 0x20) ? 0 : 1;
  dsp.EchoVoiceMask = image[DSP_EON];
  ApplyEchoDelay(image[DSP_EDL] & 15);
  ApplyEchoFeedback(static_cast<int8_t>(image[DSP_EFB]));
  for (int k = 0; k < 8; k++)
    SetFirTap(k, static_cast<int8_t>(image[(k << 4) | DSP_FIR]));
  ApplyEchoVolume(dsp.EchoVolumeLeft, dsp.EchoVolumeRight);
  SetEchoEnableMask(image[DSP_EON]);
  for (int voice = 0; voice < 8; voice++)
  {
    SoundVoice& v = dsp.Voices[voice];
    // A loaded record may hold anything: keep every value the mixer uses as
    // an index or a factor inside its range.
    if (v.EnvelopeState < ENVELOPE_OFF || v.EnvelopeState > ENVELOPE_GAIN_EXP_DECREASE)
      v.EnvelopeState = ENVELOPE_OFF;
    if (v.EnvelopeMode > ENVELOPE_GAIN_EXP_DECREASE)
      v.EnvelopeMode = 0;
    if (v.EnvelopeLevel < 0 || v.EnvelopeLevel > 127)
      v.EnvelopeLevel = v.EnvelopeLevel < 0 ? 0 : 127;
    // The decoded block, the position in it and the first-block flag are
    // stored: the voice goes on where it was.
    UpdateVoiceStep(voice, v.Frequency);
    v.EnvelopeValue = static_cast<int32_t>(static_cast<uint32_t>(v.EnvelopeLevel) << 24);
    v.FilterHistory[0] = v.SavedFilterHistory[0];
    v.FilterHistory[1] = v.SavedFilterHistory[1];
  }
  int rev = g_Settings.ReverseStereo ? 1 : 0;
  dsp.MasterGain[rev] = dsp.MasterVolumeLeft;
  dsp.MasterGain[rev ^ 1] = dsp.MasterVolumeRight;
  dsp.EchoGain[rev] = dsp.EchoVolumeLeft;
  dsp.EchoGain[rev ^ 1] = dsp.EchoVolumeRight;
}

void RestoreSoundDspState()
{
  auto lock = LockSoundDsp();
  RestoreSoundDspStateLocked();
}

void SaveSoundFilterHistory()
{
  auto lock = LockSoundDsp();
  for (SoundVoice& v : g_SoundDsp.Voices)
  {
    v.SavedFilterHistory[0] = static_cast<int16_t>(v.FilterHistory[0]);
    v.SavedFilterHistory[1] = static_cast<int16_t>(v.FilterHistory[1]);
  }
}
