// BRR decoding and voice mixing.  A mixer walks the eight voices; for each
// playing voice and each output sample it advances the envelope, moves the
// sample position by the voice's step (modulated by the previous voice when
// pitch modulation is on), decodes further 9-byte BRR blocks straight from
// sound RAM when the position leaves the current block, follows loop points,
// makes the voice's sample (4-point interpolation or the noise generator) and
// adds it, scaled by envelope and volumes, to the voice mix and to the
// voice's echo send.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/settings.h"
#include "common/sound/sounddsp_internal.h"

int16_t InterpolationTable[256][4];
int64_t PitchModulationRate = 65536;
int32_t SoundVoiceMix[SOUND_MIX_CHUNK];
int32_t SoundEchoSend[SOUND_MIX_CHUNK];
int32_t SoundEchoDiscard[SOUND_MIX_CHUNK];

// A Gaussian 4-point kernel: quarter 0 rises from 0 to 5424 (the weight of
// the newest sample), quarter 1 from 5488 to 20880, quarters 2 and 3 are
// their mirror images.  Every value is a multiple of 16, and the four taps of
// each fraction sum to 0.969-0.971 of 32768.  Derived from
// exp(-1.3106 d^2) - exp(-1.3106 x 1.89^2) at a distance d of 0 to 2 samples,
// scaled to a peak of 20880, rounded to 16, with the sums then brought into
// range by 16-unit corrections of quarter 1.
// clang-format off
const int16_t INTERPOLATION_KERNEL[1024] = {
    // tap 0
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,   16,
       16,   16,   16,   32,   32,   32,   48,   48,   48,   48,   64,   64,   64,   80,   80,   80,
       96,   96,   96,  112,  112,  112,  128,  128,  128,  144,  144,  160,  160,  160,  176,  176,
      192,  192,  192,  208,  208,  224,  224,  240,  240,  256,  256,  272,  272,  288,  288,  304,
      304,  320,  320,  336,  352,  352,  368,  368,  384,  400,  400,  416,  416,  432,  448,  448,
      464,  480,  496,  496,  512,  528,  528,  544,  560,  576,  592,  592,  608,  624,  640,  656,
      672,  672,  688,  704,  720,  736,  752,  768,  784,  800,  816,  832,  848,  864,  880,  896,
      912,  928,  944,  960,  976,  992, 1008, 1040, 1056, 1072, 1088, 1104, 1136, 1152, 1168, 1184,
     1216, 1232, 1248, 1280, 1296, 1312, 1344, 1360, 1376, 1408, 1424, 1456, 1472, 1504, 1520, 1552,
     1568, 1600, 1616, 1648, 1680, 1696, 1728, 1760, 1776, 1808, 1840, 1872, 1888, 1920, 1952, 1984,
     2016, 2032, 2064, 2096, 2128, 2160, 2192, 2224, 2256, 2288, 2320, 2352, 2384, 2416, 2448, 2496,
     2528, 2560, 2592, 2624, 2672, 2704, 2736, 2768, 2816, 2848, 2896, 2928, 2960, 3008, 3040, 3088,
     3120, 3168, 3200, 3248, 3296, 3328, 3376, 3424, 3456, 3504, 3552, 3584, 3632, 3680, 3728, 3776,
     3824, 3856, 3904, 3952, 4000, 4048, 4096, 4144, 4192, 4256, 4304, 4352, 4400, 4448, 4496, 4560,
     4608, 4656, 4704, 4768, 4816, 4864, 4928, 4976, 5040, 5088, 5152, 5200, 5264, 5312, 5376, 5424,
    // tap 1
     5488, 5552, 5600, 5664, 5728, 5776, 5840, 5904, 5968, 6032, 6096, 6144, 6208, 6272, 6336, 6400,
     6464, 6528, 6592, 6656, 6720, 6784, 6848, 6928, 6992, 7056, 7120, 7184, 7264, 7328, 7392, 7456,
     7536, 7600, 7664, 7744, 7808, 7888, 7952, 8016, 8096, 8160, 8240, 8304, 8384, 8464, 8528, 8608,
     8672, 8752, 8832, 8896, 8976, 9056, 9120, 9200, 9280, 9344, 9424, 9504, 9584, 9664, 9728, 9808,
     9888, 9968,10048,10128,10192,10272,10352,10432,10512,10592,10672,10752,10832,10912,10992,11072,
    11152,11232,11312,11392,11472,11552,11632,11712,11792,11872,11952,12032,12112,12192,12272,12352,
    12432,12512,12592,12672,12752,12848,12928,13008,13088,13168,13248,13328,13408,13488,13568,13648,
    13728,13808,13888,13968,14048,14128,14208,14288,14368,14448,14528,14608,14672,14752,14832,14912,
    15040,15120,15200,15280,15344,15424,15504,15568,15648,15728,15808,15888,15952,16032,16112,16176,
    16240,16320,16400,16464,16544,16608,16672,16752,16832,16896,16960,17040,17120,17168,17248,17312,
    17392,17440,17520,17584,17632,17712,17760,17824,17904,17952,18016,18064,18144,18208,18256,18320,
    18368,18448,18496,18560,18608,18672,18720,18784,18832,18896,18944,19008,19040,19104,19152,19184,
    19248,19296,19344,19392,19424,19488,19536,19584,19616,19664,19696,19744,19792,19824,19872,19904,
    19952,19984,20016,20064,20096,20128,20176,20192,20240,20256,20288,20336,20352,20400,20416,20432,
    20464,20512,20528,20544,20576,20592,20608,20624,20640,20656,20672,20688,20720,20736,20752,20752,
    20768,20784,20800,20816,20816,20832,20832,20848,20848,20864,20864,20864,20880,20880,20880,20880,
    // tap 2
    20880,20880,20880,20880,20864,20864,20864,20848,20848,20832,20832,20816,20816,20800,20784,20768,
    20752,20752,20736,20720,20688,20672,20656,20640,20624,20608,20592,20576,20544,20528,20512,20464,
    20432,20416,20400,20352,20336,20288,20256,20240,20192,20176,20128,20096,20064,20016,19984,19952,
    19904,19872,19824,19792,19744,19696,19664,19616,19584,19536,19488,19424,19392,19344,19296,19248,
    19184,19152,19104,19040,19008,18944,18896,18832,18784,18720,18672,18608,18560,18496,18448,18368,
    18320,18256,18208,18144,18064,18016,17952,17904,17824,17760,17712,17632,17584,17520,17440,17392,
    17312,17248,17168,17120,17040,16960,16896,16832,16752,16672,16608,16544,16464,16400,16320,16240,
    16176,16112,16032,15952,15888,15808,15728,15648,15568,15504,15424,15344,15280,15200,15120,15040,
    14912,14832,14752,14672,14608,14528,14448,14368,14288,14208,14128,14048,13968,13888,13808,13728,
    13648,13568,13488,13408,13328,13248,13168,13088,13008,12928,12848,12752,12672,12592,12512,12432,
    12352,12272,12192,12112,12032,11952,11872,11792,11712,11632,11552,11472,11392,11312,11232,11152,
    11072,10992,10912,10832,10752,10672,10592,10512,10432,10352,10272,10192,10128,10048, 9968, 9888,
     9808, 9728, 9664, 9584, 9504, 9424, 9344, 9280, 9200, 9120, 9056, 8976, 8896, 8832, 8752, 8672,
     8608, 8528, 8464, 8384, 8304, 8240, 8160, 8096, 8016, 7952, 7888, 7808, 7744, 7664, 7600, 7536,
     7456, 7392, 7328, 7264, 7184, 7120, 7056, 6992, 6928, 6848, 6784, 6720, 6656, 6592, 6528, 6464,
     6400, 6336, 6272, 6208, 6144, 6096, 6032, 5968, 5904, 5840, 5776, 5728, 5664, 5600, 5552, 5488,
    // tap 3
     5424, 5376, 5312, 5264, 5200, 5152, 5088, 5040, 4976, 4928, 4864, 4816, 4768, 4704, 4656, 4608,
     4560, 4496, 4448, 4400, 4352, 4304, 4256, 4192, 4144, 4096, 4048, 4000, 3952, 3904, 3856, 3824,
     3776, 3728, 3680, 3632, 3584, 3552, 3504, 3456, 3424, 3376, 3328, 3296, 3248, 3200, 3168, 3120,
     3088, 3040, 3008, 2960, 2928, 2896, 2848, 2816, 2768, 2736, 2704, 2672, 2624, 2592, 2560, 2528,
     2496, 2448, 2416, 2384, 2352, 2320, 2288, 2256, 2224, 2192, 2160, 2128, 2096, 2064, 2032, 2016,
     1984, 1952, 1920, 1888, 1872, 1840, 1808, 1776, 1760, 1728, 1696, 1680, 1648, 1616, 1600, 1568,
     1552, 1520, 1504, 1472, 1456, 1424, 1408, 1376, 1360, 1344, 1312, 1296, 1280, 1248, 1232, 1216,
     1184, 1168, 1152, 1136, 1104, 1088, 1072, 1056, 1040, 1008,  992,  976,  960,  944,  928,  912,
      896,  880,  864,  848,  832,  816,  800,  784,  768,  752,  736,  720,  704,  688,  672,  672,
      656,  640,  624,  608,  592,  592,  576,  560,  544,  528,  528,  512,  496,  496,  480,  464,
      448,  448,  432,  416,  416,  400,  400,  384,  368,  368,  352,  352,  336,  320,  320,  304,
      304,  288,  288,  272,  272,  256,  256,  240,  240,  224,  224,  208,  208,  192,  192,  192,
      176,  176,  160,  160,  160,  144,  144,  128,  128,  128,  112,  112,  112,   96,   96,   96,
       80,   80,   80,   64,   64,   64,   48,   48,   48,   48,   32,   32,   32,   16,   16,   16,
       16,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
};
// clang-format on

namespace
{

// Pitch-modulation inputs, one value per output frame: voice i writes the
// buffer voice i+1 reads.
int32_t modulation_buffers[2][SOUND_MIX_CHUNK];

// The taps of each fraction in the order of the samples they weight, the
// oldest first, so that a window of four samples and its taps line up.
alignas(16) int16_t window_taps[256][4];

uint16_t ReadSoundRamWord(uint32_t address)
{
  const uint8_t* ram = g_SoundCtx.Ram;
  return static_cast<uint16_t>(ram[address & 0xFFFF] | (ram[(address + 1) & 0xFFFF] << 8));
}

int32_t ClampSample(int32_t value)
{
  return value < -32768 ? -32768 : value > 32767 ? 32767 : value;
}

// Clocks the noise generator, a 32-bit shift register shared by every noise
// voice, and returns the sample it gives.
int16_t ClockNoise(int count)
{
  uint32_t state = g_SoundOut.NoiseState;
  for (int i = 0; i < count; i++)
  {
    state <<= 1;
    if (state & 0x80000000u)
      state ^= 0x146501;
  }
  g_SoundOut.NoiseState = state;
  int32_t s = static_cast<int32_t>(static_cast<int16_t>(state));
  return static_cast<int16_t>(s + (s >> 2));
}

// The 4-point interpolation of a window of four samples (oldest first) with
// the taps of an 8-bit fraction.
inline int16_t Interpolate(const int16_t* window, uint32_t fraction)
{
  const int16_t* taps = window_taps[fraction];
  int32_t sum = taps[0] * window[0] + taps[1] * window[1] + taps[2] * window[2] + taps[3] * window[3];
  return static_cast<int16_t>(ClampSample(sum >> 15));
}

// The voice's sample at the current position: the four samples ending at
// SampleIndex weighted by the taps of the position's 8-bit fraction.  Indexes
// below 0 reach into the previous block's last four samples.
int16_t InterpolateVoice(const SoundVoice& v)
{
  int16_t run[20];
  std::memcpy(run, v.PreviousBlockTail, sizeof(v.PreviousBlockTail));
  std::memcpy(run + 4, v.Samples, sizeof(v.Samples));
  return Interpolate(run + v.SampleIndex + 1, (v.Position >> 8) & 0xFF);
}

// Moves the voice past the blocks its position has left.  Returns false when
// the sample had already finished: the voice is stopped.
bool AdvanceVoicePosition(int voice, SoundVoice& v, uint32_t whole_samples)
{
  if (v.SampleIndex != SAMPLE_FINISHED)
    v.SampleIndex += whole_samples;
  if (v.SampleIndex <= 15)
    return true;
  if (v.SampleIndex >= SAMPLE_FINISHED)
  {
    StopVoiceAtSampleEnd(voice);
    return false;
  }
  while (v.SampleIndex > 15)
  {
    v.SampleIndex -= 16;
    if (v.BlockEnd)
    {
      if (!v.LoopFlag)
      {
        v.SampleIndex = SAMPLE_FINISHED;
        break;
      }
      SetVoiceEndFlag(voice);
      v.BlockEnd = 0;
      v.BlockAddress = ReadSoundRamWord(DspImage()[DSP_DIR] * 256u + v.SourceNumber * 4u + 2);
      v.Looped |= 0x80;
    }
    DecodeBrrBlock(v);
  }
  return true;
}

// Where one voice's frames go in this call.
struct VoiceTargets
{
  int frames;
  int rev;                      // the ReverseStereo setting
  bool reads_modulation;        // the voice is pitch modulated by the one before
  bool writes_modulation;       // the voice modulates the one after
  const int32_t* modulation_in; // per frame
  int32_t* modulation_out;      // per frame
  int32_t* echo;                // the echo send, or null for a voice without echo
};

// The pitch-modulated step of one frame.  The factor is 1 + t / 32768 in
// 2.14.  Its product with the step needs more than 32 bits (a step of 4
// samples times a factor of 1 already does), and above 32000 Hz a loud
// negative input takes the factor below 0, which holds the voice still.
inline uint32_t ModulatedStep(uint32_t step, int32_t input)
{
  int32_t o = input >> 7;
  int32_t t = static_cast<int32_t>((static_cast<int64_t>(o) * PitchModulationRate) >> 16);
  int64_t factor = ((int64_t{t} + 0x8000) >> 1) + 1;
  return factor > 0 ? static_cast<uint32_t>((static_cast<uint64_t>(factor) * step) >> 14) : 0;
}

// Adds one frame's sample, scaled by the envelope level and the volumes, to
// the mix and the echo send, and records it for the voice after when that
// one is modulated.
template <bool STEREO>
inline void MixSample(const SoundVoice& v, int16_t sample, int frame, const VoiceTargets& t)
{
  const int32_t enveloped = sample * v.EnvelopeLevel;
  if (t.writes_modulation)
    t.modulation_out[frame] = enveloped;
  if (v.EnvelopeMode != ENVELOPE_GAIN_DIRECT && v.EnvelopeLevel <= 7)
    return;
  const int32_t a = enveloped >> 7;
  if constexpr (STEREO)
  {
    const int32_t left = (a * v.VolumeLeft) >> 7;
    const int32_t right = (a * v.VolumeRight) >> 7;
    const int j = 2 * frame;
    SoundVoiceMix[j + t.rev] += left;
    SoundVoiceMix[j + 1 - t.rev] += right;
    if (t.echo)
    {
      t.echo[j + t.rev] += left;
      t.echo[j + 1 - t.rev] += right;
    }
  }
  else
  {
    const int32_t value = (a * v.VolumeLeft) >> 7;
    SoundVoiceMix[frame] += value;
    if (t.echo)
      t.echo[frame] += value;
  }
}

// Mixes the frames from `frame` on in which the voice only moves on inside
// the block it has decoded: no envelope step falls due and the sample index
// stays at 15 or below.  Those frames need none of the per-sample decisions
// and run in a tight loop on the voice's state held in locals.  Noise voices
// go the one-sample way.  Returns the first frame that needs the one-sample
// path (or the end).
template <bool STEREO, bool MODULATED> int MixQuietFrames(SoundVoice& v, int frame, const VoiceTargets& t)
{
  uint32_t index = v.SampleIndex;
  uint32_t position = v.Position;
  const int32_t raw_level = v.EnvelopeLevel;
  const bool direct = v.EnvelopeMode == ENVELOPE_GAIN_DIRECT;
  // A sample times the level over 128 must fit 16 bits where it is heard
  // (a moving envelope at level 7 or less is not).
  if (index > 15 || position > 0xFFFF || v.NoiseEnabled || raw_level > 127 || (direct && raw_level < -127))
    return frame;
  // The floor the one-sample path puts under a falling mono level.
  const int32_t level = raw_level < -32768 ? -32768 : raw_level;
  const bool silent = !direct && level <= 7;
  // The envelope counter stands still while the voice is off; with a step
  // of 0 it never falls due.  A held direct gain whose counter was left
  // above a whole step sets the same zero rate again at every frame, which
  // changes nothing: it runs here as a counter at 0.
  uint32_t counter = 0;
  uint32_t envelope_step = 0;
  if (v.EnvelopeState != ENVELOPE_OFF)
  {
    counter = v.EnvelopeCounter;
    envelope_step = v.EnvelopeStep;
    if (counter > 0xFFFF)
    {
      if (v.EnvelopeState != ENVELOPE_GAIN_DIRECT || envelope_step || v.EnvelopeTarget ||
          v.EnvelopeDirection != -1)
        return frame;
      counter = 0;
    }
  }

  // The previous block's tail and the block as one run, so that a window
  // of four samples is four neighbours wherever it starts.
  alignas(16) int16_t run[20];
  std::memcpy(run, v.PreviousBlockTail, sizeof(v.PreviousBlockTail));
  std::memcpy(run + 4, v.Samples, sizeof(v.Samples));
  const uint32_t own_step = v.Step;
  constexpr int VALUES = STEREO ? 2 : 1;
  int32_t* mix = SoundVoiceMix + VALUES * frame;
  int32_t* echo = t.echo ? t.echo + VALUES * frame : nullptr;
  int32_t* const modulation = t.writes_modulation ? t.modulation_out : nullptr;
  const int32_t left = v.VolumeLeft;
#if VELMOR_SOUND_SSE2
  // The stereo pair's gains as 32-bit lanes with the volume in the low half
  // and 0 in the high half, so that a 16-bit multiply-add makes exact
  // products; lane 0 is output slot 0.
  const int32_t right = v.VolumeRight;
  const __m128i volumes = t.rev ? _mm_setr_epi32(right & 0xFFFF, left & 0xFFFF, 0, 0)
                                : _mm_setr_epi32(left & 0xFFFF, right & 0xFFFF, 0, 0);
#else
  const int32_t first = t.rev ? v.VolumeRight : left;
  const int32_t second = t.rev ? left : v.VolumeRight;
#endif
  int16_t current = v.CurrentSample;
  const int start = frame;
  for (; frame < t.frames; frame++, mix += VALUES)
  {
    const uint32_t next_counter = counter + envelope_step;
    if (next_counter > 0xFFFF)
      break;
    uint32_t next = position + (MODULATED ? ModulatedStep(own_step, t.modulation_in[frame]) : own_step);
    if (next > 0xFFFF)
    {
      const uint32_t next_index = index + (next >> 16);
      if (next_index > 15)
        break;
      index = next_index;
      next &= 0xFFFF;
    }
    counter = next_counter;
    position = next;

#if VELMOR_SOUND_SSE2
    // The window against its taps: two pair sums, added, shifted and
    // saturated to 16 bits as the clamp does.
    const __m128i halves =
        _mm_madd_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(run + index + 1)),
                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(window_taps[position >> 8])));
    const __m128i sum = _mm_srai_epi32(_mm_add_epi32(halves, _mm_srli_epi64(halves, 32)), 15);
    current = static_cast<int16_t>(_mm_cvtsi128_si32(_mm_packs_epi32(sum, sum)));
#else
    current = Interpolate(run + index + 1, position >> 8);
#endif
    const int32_t enveloped = current * level;
    if (modulation)
      modulation[frame] = enveloped;
    if (silent)
      continue;
    const int32_t a = enveloped >> 7;
    if constexpr (STEREO)
    {
#if VELMOR_SOUND_SSE2
      const __m128i pair =
          _mm_srai_epi32(_mm_madd_epi16(_mm_shuffle_epi32(_mm_cvtsi32_si128(a), 0), volumes), 7);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(mix),
                       _mm_add_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mix)), pair));
      if (echo)
        _mm_storel_epi64(
            reinterpret_cast<__m128i*>(echo + 2 * (frame - start)),
            _mm_add_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(echo + 2 * (frame - start))),
                          pair));
#else
      const int32_t a_first = (a * first) >> 7;
      const int32_t a_second = (a * second) >> 7;
      mix[0] += a_first;
      mix[1] += a_second;
      if (echo)
      {
        echo[2 * (frame - start)] += a_first;
        echo[2 * (frame - start) + 1] += a_second;
      }
#endif
    }
    else
    {
      const int32_t value = (a * left) >> 7;
      mix[0] += value;
      if (echo)
        echo[frame - start] += value;
    }
  }
  if (frame == start)
    return frame;
  v.Position = position;
  v.SampleIndex = index;
  if (envelope_step)
    v.EnvelopeCounter = counter;
  v.EnvelopeLevel = level;
  v.CurrentSample = current;
  return frame;
}

// The envelope fields a taken voice's gains and counting come from.
struct TakenEnvelope
{
  int32_t level;
  uint32_t mode;
  int32_t state;
  uint32_t step;
  int16_t target;
  int32_t direction;
};

// The voices that take no part in pitch modulation, as their quiet frames
// need them, one lane per voice: worked out once for a voice and kept from
// block to block for as long as nothing outside the mixer has changed a
// voice (the change count stands) and the mixer has not changed this one on
// its one-sample path, which drops it.  While a voice is kept, its position,
// sample index and envelope counter move on here and are written back to it
// after every block.
struct QuietLanes
{
  uint64_t key[8];        // QuietVoiceKey when taken; 0 when dropped
  uint32_t quiet_left[8]; // frames before something happens to the voice
  alignas(16) uint32_t position[8];
  alignas(16) uint32_t index[8];
  alignas(16) uint32_t counter[8];
  alignas(16) uint32_t step[8];
  alignas(16) uint32_t envelope_step[8]; // 0 unless the counter moves
  TakenEnvelope taken_envelope[8];
  bool takes_part[8]; // not noise, and the level fits the lanes' products
  bool off[8];        // the envelope state is off
  bool may_rest[8];   // a held direct gain: a counter above a whole step rests
  bool counting[8];   // the envelope counter moves (not off, not resting)
  bool silent[8];     // a moving envelope at level 7 or less is not heard
  bool floor[8];      // the level is below the one-sample path's floor, to be written
  int32_t level[8];
  int32_t left[8];
  int32_t right[8];
  int32_t* echo[8]; // the echo send, or null
  // The gains as 32-bit lanes with the factor in the low half and 0 in the
  // high half, so that a 16-bit multiply-add makes exact products; the
  // volumes of a silent voice are 0.
  alignas(16) int32_t level_lanes[8];
  alignas(16) int32_t first_volume[8];  // output slot 0 (mono: the only one)
  alignas(16) int32_t second_volume[8]; // output slot 1
  alignas(16) int32_t echo_mask[8];     // all ones for a voice with echo
  // The previous block's tail and the block as one run, so that a window
  // of four samples is four neighbours wherever it starts.
  alignas(16) int16_t run[8][20];
};

QuietLanes quiet;

// What a taken voice depends on besides itself: the change count and the
// ReverseStereo setting (never 0).
inline uint64_t QuietVoiceKey(int rev)
{
  return ((uint64_t{g_VoiceChangeCount} << 1) | static_cast<uint64_t>(rev)) + 1;
}

// Takes where voice `l` stands: its position, sample index and envelope
// counter, its block, and how many frames it has before an envelope step
// falls due or its position leaves the decoded block (0 when the next frame
// needs the one-sample path).  Its gains must have been taken.
void TakeQuietPosition(int l, const SoundVoice& v)
{
  QuietLanes& q = quiet;
  q.quiet_left[l] = 0;
  const uint32_t index = v.SampleIndex;
  const uint32_t position = v.Position;
  if (!q.takes_part[l] || index > 15 || position > 0xFFFF)
    return;
  // The envelope counter stands still while the voice is off.  A held
  // direct gain whose counter was left above a whole step sets the same
  // zero rate again at every frame, which changes nothing: it rests.
  uint32_t counter = 0;
  bool counting = !q.off[l];
  if (counting)
  {
    counter = v.EnvelopeCounter;
    if (counter > 0xFFFF)
    {
      if (!q.may_rest[l])
        return;
      counting = false;
      counter = 0;
    }
  }
  q.counting[l] = counting;
  q.position[l] = position;
  q.index[l] = index;
  q.counter[l] = counter;
  q.envelope_step[l] = counting ? q.taken_envelope[l].step : 0;
  uint32_t left = UINT32_MAX;
  if (q.envelope_step[l])
    left = (0xFFFF - counter) / q.envelope_step[l];
  // The last position the frames may reach without leaving the block.
  const uint32_t room = ((16 - index) << 16) - 1 - position;
  if (q.step[l] && room / q.step[l] < left)
    left = room / q.step[l];
  q.quiet_left[l] = left;
  std::memcpy(q.run[l], v.PreviousBlockTail, sizeof(v.PreviousBlockTail));
  std::memcpy(q.run[l] + 4, v.Samples, sizeof(v.Samples));
}

// The envelope fields that the gains of a taken voice come from.
inline TakenEnvelope EnvelopeOf(const SoundVoice& v)
{
  return {v.EnvelopeLevel, v.EnvelopeMode,   v.EnvelopeState,
          v.EnvelopeStep,  v.EnvelopeTarget, v.EnvelopeDirection};
}

inline bool SameEnvelope(const TakenEnvelope& a, const TakenEnvelope& b)
{
  return a.level == b.level && a.mode == b.mode && a.state == b.state && a.step == b.step &&
         a.target == b.target && a.direction == b.direction;
}

// Takes voice `l`: its gains and where it stands.
template <bool STEREO> void TakeQuietVoice(int l, const SoundVoice& v, uint64_t key, int rev)
{
  QuietLanes& q = quiet;
  q.key[l] = key;
  const TakenEnvelope e = EnvelopeOf(v);
  q.taken_envelope[l] = e;
  const bool direct = e.mode == ENVELOPE_GAIN_DIRECT;
  // A sample times the level over 128 must fit 16 bits where it is heard.
  q.takes_part[l] = !v.NoiseEnabled && e.level <= 127 && !(direct && e.level < -127);
  q.off[l] = e.state == ENVELOPE_OFF;
  q.may_rest[l] = e.state == ENVELOPE_GAIN_DIRECT && e.step == 0 && e.target == 0 && e.direction == -1;
  q.step[l] = v.Step;
  q.floor[l] = e.level < -32768;
  q.level[l] = q.floor[l] ? -32768 : e.level;
  q.silent[l] = !direct && q.level[l] <= 7;
  q.left[l] = v.VolumeLeft;
  q.right[l] = v.VolumeRight;
  // Voices without echo add nothing anywhere: the discard buffer is never
  // read, and summing into it for ever would overflow.
  q.echo[l] = v.EchoSend == SoundEchoSend ? SoundEchoSend : nullptr;
  q.level_lanes[l] = q.level[l] & 0xFFFF;
  const bool heard = !q.silent[l];
  q.first_volume[l] = heard ? ((STEREO && rev ? q.right[l] : q.left[l]) & 0xFFFF) : 0;
  q.second_volume[l] = heard ? ((STEREO && rev ? q.left[l] : q.right[l]) & 0xFFFF) : 0;
  q.echo_mask[l] = heard && q.echo[l] ? -1 : 0;
  TakeQuietPosition(l, v);
}

// Mixes `frames` quiet frames of taken voice `l` from frame `frame` on, one
// voice alone (the voices side by side go through MixQuietLanes).
template <bool STEREO>
[[gnu::always_inline]] inline void MixQuietRun(int l, SoundVoice& v, int frame, uint32_t frames, int rev)
{
  QuietLanes& q = quiet;
  q.quiet_left[l] -= frames;
  if (q.counting[l])
    v.EnvelopeCounter = q.counter[l] += frames * q.envelope_step[l];
  if (q.floor[l])
  {
    v.EnvelopeLevel = q.level[l];
    q.floor[l] = false;
  }
  uint32_t index = q.index[l];
  uint32_t position = q.position[l];
  const uint32_t step = q.step[l];
  const int16_t* const run = q.run[l];
  if (q.silent[l])
  {
    // Nothing is heard: only the position moves, and the last sample is
    // what register $x9 shows.
    const uint32_t moved = position + frames * step;
    index += moved >> 16;
    position = moved & 0xFFFF;
    v.CurrentSample = Interpolate(run + index + 1, position >> 8);
  }
  else
  {
    constexpr int VALUES = STEREO ? 2 : 1;
    int32_t* const mix = SoundVoiceMix + VALUES * frame;
    int32_t* const echo = q.echo[l] ? q.echo[l] + VALUES * frame : nullptr;
    const int32_t level = q.level[l];
    const int32_t left = q.left[l];
    const int32_t right = q.right[l];
    int16_t current = 0;
    uint32_t i = 0;
#if VELMOR_SOUND_SSE2
    const __m128i level_lanes = _mm_set1_epi32(q.level_lanes[l]);
    const __m128i volumes =
        STEREO ? _mm_setr_epi32(q.first_volume[l], q.second_volume[l], q.first_volume[l], q.second_volume[l])
               : _mm_set1_epi32(q.first_volume[l]);
    for (; i + 2 <= frames; i += 2)
    {
      const uint32_t first = position + step;
      const uint32_t first_index = index + (first >> 16);
      const uint32_t first_fraction = first & 0xFFFF;
      const uint32_t second = first_fraction + step;
      index = first_index + (second >> 16);
      position = second & 0xFFFF;
      // Both frames' windows against their taps: per frame two pair sums,
      // added, shifted and saturated to 16 bits as the clamp does.
      const __m128i windows =
          _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(run + first_index + 1)),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(run + index + 1)));
      const __m128i taps = _mm_unpacklo_epi64(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(window_taps[first_fraction >> 8])),
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(window_taps[position >> 8])));
      const __m128i halves = _mm_madd_epi16(windows, taps);
      const __m128i sums =
          _mm_srai_epi32(_mm_add_epi32(halves, _mm_shuffle_epi32(halves, _MM_SHUFFLE(2, 3, 0, 1))), 15);
      // 16-bit lanes s0 s0 s1 s1 ...: times the level, then over 128.
      const __m128i samples = _mm_packs_epi32(sums, sums);
      const __m128i a = _mm_srai_epi32(_mm_madd_epi16(samples, level_lanes), 7);
      __m128i* const at = reinterpret_cast<__m128i*>(mix + VALUES * i);
      if constexpr (STEREO)
      {
        // a0 a0 a1 a1 against the slots' volumes.
        const __m128i out =
            _mm_srai_epi32(_mm_madd_epi16(_mm_shuffle_epi32(a, _MM_SHUFFLE(1, 1, 0, 0)), volumes), 7);
        _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), out));
        if (echo)
        {
          __m128i* const send = reinterpret_cast<__m128i*>(echo + 2 * i);
          _mm_storeu_si128(send, _mm_add_epi32(_mm_loadu_si128(send), out));
        }
      }
      else
      {
        const __m128i out = _mm_srai_epi32(_mm_madd_epi16(a, volumes), 7);
        _mm_storel_epi64(at, _mm_add_epi32(_mm_loadl_epi64(at), out));
        if (echo)
        {
          __m128i* const send = reinterpret_cast<__m128i*>(echo + i);
          _mm_storel_epi64(send, _mm_add_epi32(_mm_loadl_epi64(send), out));
        }
      }
      current = static_cast<int16_t>(_mm_extract_epi16(samples, 2));
    }
#endif
    for (; i < frames; i++)
    {
      position += step;
      index += position >> 16;
      position &= 0xFFFF;
      current = Interpolate(run + index + 1, position >> 8);
      const int32_t a = (current * level) >> 7;
      if constexpr (STEREO)
      {
        const int32_t l_value = (a * left) >> 7;
        const int32_t r_value = (a * right) >> 7;
        mix[2 * i + rev] += l_value;
        mix[2 * i + 1 - rev] += r_value;
        if (echo)
        {
          echo[2 * i + rev] += l_value;
          echo[2 * i + 1 - rev] += r_value;
        }
      }
      else
      {
        const int32_t value = (a * left) >> 7;
        mix[i] += value;
        if (echo)
          echo[i] += value;
      }
    }
    v.CurrentSample = current;
  }
  q.position[l] = v.Position = position;
  q.index[l] = v.SampleIndex = index;
}

// The voices in `lanes`, all taken, mixed side by side for their quiet
// frames of the block's first `frames`: lane l for its first count[l] of
// them (PARTIAL: not all lanes for all frames).  At every frame all eight
// lanes' positions move on together, their windows are interpolated
// together and their samples scaled and summed into the frame's mix and
// echo send; lanes that take no part in a frame stand still and add 0.
template <bool STEREO, bool PARTIAL> void MixQuietLanes(uint32_t lanes, uint32_t frames, const int32_t* count)
{
  QuietLanes& q = quiet;
  alignas(16) int16_t samples[8] = {};
#if VELMOR_SOUND_SSE2
  auto at32 = [](const void* a) { return _mm_load_si128(static_cast<const __m128i*>(a)); };
  // All ones in the lanes that move.  The others stand still and, with
  // their level taken as 0, add nothing; their windows are still read, at
  // the index they were left at, which is always inside the run.
  const __m128i bits = _mm_set1_epi32(static_cast<int32_t>(lanes));
  const __m128i low_bits = _mm_setr_epi32(1, 2, 4, 8);
  const __m128i high_bits = _mm_setr_epi32(16, 32, 64, 128);
  const __m128i move0 = _mm_cmpeq_epi32(_mm_and_si128(bits, low_bits), low_bits);
  const __m128i move1 = _mm_cmpeq_epi32(_mm_and_si128(bits, high_bits), high_bits);
  const __m128i fraction_mask = _mm_set1_epi32(0xFFFF);
  __m128i position0 = at32(q.position);
  __m128i position1 = at32(q.position + 4);
  __m128i index0 = at32(q.index);
  __m128i index1 = at32(q.index + 4);
  const __m128i step0 = _mm_and_si128(at32(q.step), move0);
  const __m128i step1 = _mm_and_si128(at32(q.step + 4), move1);
  const __m128i count0 = PARTIAL ? at32(count) : _mm_setzero_si128();
  const __m128i count1 = PARTIAL ? at32(count + 4) : _mm_setzero_si128();
  __m128i kept_samples = _mm_setzero_si128();
  const __m128i level0 = _mm_and_si128(at32(q.level_lanes), move0);
  const __m128i level1 = _mm_and_si128(at32(q.level_lanes + 4), move1);
  const __m128i first0 = at32(q.first_volume);
  const __m128i first1 = at32(q.first_volume + 4);
  const __m128i second0 = at32(q.second_volume);
  const __m128i second1 = at32(q.second_volume + 4);
  const __m128i echo0 = at32(q.echo_mask);
  const __m128i echo1 = at32(q.echo_mask + 4);
  const __m128i zero = _mm_setzero_si128();
  for (uint32_t frame = 0; frame < frames; frame++)
  {
    // The lanes that take part in this frame.
    __m128i part0 = move0;
    __m128i part1 = move1;
    if constexpr (PARTIAL)
    {
      const __m128i now = _mm_set1_epi32(static_cast<int32_t>(frame));
      part0 = _mm_cmpgt_epi32(count0, now);
      part1 = _mm_cmpgt_epi32(count1, now);
    }
    position0 = _mm_add_epi32(position0, PARTIAL ? _mm_and_si128(step0, part0) : step0);
    position1 = _mm_add_epi32(position1, PARTIAL ? _mm_and_si128(step1, part1) : step1);
    index0 = _mm_add_epi32(index0, _mm_srli_epi32(position0, 16));
    index1 = _mm_add_epi32(index1, _mm_srli_epi32(position1, 16));
    position0 = _mm_and_si128(position0, fraction_mask);
    position1 = _mm_and_si128(position1, fraction_mask);
    alignas(16) uint32_t index[8];
    alignas(16) uint32_t fraction[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), index0);
    _mm_store_si128(reinterpret_cast<__m128i*>(index + 4), index1);
    _mm_store_si128(reinterpret_cast<__m128i*>(fraction), _mm_srli_epi32(position0, 8));
    _mm_store_si128(reinterpret_cast<__m128i*>(fraction + 4), _mm_srli_epi32(position1, 8));
    auto pair = [&](int a, int b)
    {
      const __m128i windows =
          _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q.run[a] + 1 + index[a])),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q.run[b] + 1 + index[b])));
      const __m128i taps =
          _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(window_taps[fraction[a]])),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(window_taps[fraction[b]])));
      return _mm_castsi128_ps(_mm_madd_epi16(windows, taps));
    };
    // Per lane two pair sums; the even and odd ones of four lanes added,
    // shifted and saturated to 16 bits as the clamp does.
    const __m128 p01 = pair(0, 1);
    const __m128 p23 = pair(2, 3);
    const __m128 p45 = pair(4, 5);
    const __m128 p67 = pair(6, 7);
    const __m128i low =
        _mm_srai_epi32(_mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0))),
                                     _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)))),
                       15);
    const __m128i high =
        _mm_srai_epi32(_mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(p45, p67, _MM_SHUFFLE(2, 0, 2, 0))),
                                     _mm_castps_si128(_mm_shuffle_ps(p45, p67, _MM_SHUFFLE(3, 1, 3, 1)))),
                       15);
    __m128i lane_samples = _mm_packs_epi32(low, high);
    if constexpr (PARTIAL)
    {
      // A lane out of this frame adds 0 and keeps its last sample.
      const __m128i part = _mm_packs_epi32(part0, part1);
      lane_samples = _mm_and_si128(lane_samples, part);
      kept_samples = _mm_or_si128(lane_samples, _mm_andnot_si128(part, kept_samples));
    }
    else if (frame + 1 == frames)
    {
      kept_samples = lane_samples;
    }
    // Times the level, over 128, times the volumes, over 128.
    const __m128i a0 = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(lane_samples, zero), level0), 7);
    const __m128i a1 = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(lane_samples, zero), level1), 7);
    const __m128i f0 = _mm_srai_epi32(_mm_madd_epi16(a0, first0), 7);
    const __m128i f1 = _mm_srai_epi32(_mm_madd_epi16(a1, first1), 7);
    if constexpr (STEREO)
    {
      const __m128i s0 = _mm_srai_epi32(_mm_madd_epi16(a0, second0), 7);
      const __m128i s1 = _mm_srai_epi32(_mm_madd_epi16(a1, second1), 7);
      // Each slot summed over the lanes: slot 0 in lane 0, slot 1 in lane 1.
      auto across = [](__m128i first, __m128i second)
      {
        const __m128i s = _mm_add_epi32(_mm_unpacklo_epi32(first, second), _mm_unpackhi_epi32(first, second));
        return _mm_add_epi32(s, _mm_srli_si128(s, 8));
      };
      __m128i* const mix = reinterpret_cast<__m128i*>(SoundVoiceMix + 2 * frame);
      _mm_storel_epi64(
          mix, _mm_add_epi32(_mm_loadl_epi64(mix), across(_mm_add_epi32(f0, f1), _mm_add_epi32(s0, s1))));
      __m128i* const send = reinterpret_cast<__m128i*>(SoundEchoSend + 2 * frame);
      _mm_storel_epi64(
          send, _mm_add_epi32(_mm_loadl_epi64(send),
                              across(_mm_add_epi32(_mm_and_si128(f0, echo0), _mm_and_si128(f1, echo1)),
                                     _mm_add_epi32(_mm_and_si128(s0, echo0), _mm_and_si128(s1, echo1)))));
    }
    else
    {
      auto across = [](__m128i s)
      {
        s = _mm_add_epi32(s, _mm_srli_si128(s, 8));
        return _mm_cvtsi128_si32(_mm_add_epi32(s, _mm_srli_si128(s, 4)));
      };
      SoundVoiceMix[frame] += across(_mm_add_epi32(f0, f1));
      SoundEchoSend[frame] += across(_mm_add_epi32(_mm_and_si128(f0, echo0), _mm_and_si128(f1, echo1)));
    }
  }
  _mm_store_si128(reinterpret_cast<__m128i*>(samples), kept_samples);
  _mm_store_si128(reinterpret_cast<__m128i*>(q.position), position0);
  _mm_store_si128(reinterpret_cast<__m128i*>(q.position + 4), position1);
  _mm_store_si128(reinterpret_cast<__m128i*>(q.index), index0);
  _mm_store_si128(reinterpret_cast<__m128i*>(q.index + 4), index1);
#else
  for (uint32_t frame = 0; frame < frames; frame++)
  {
    int32_t mix[2] = {};
    int32_t echo[2] = {};
    for (int l = 0; l < 8; l++)
    {
      if (!((lanes >> l) & 1) || (PARTIAL && static_cast<int32_t>(frame) >= count[l]))
        continue;
      uint32_t position = q.position[l] + q.step[l];
      q.index[l] += position >> 16;
      q.position[l] = position &= 0xFFFF;
      const int16_t sample = Interpolate(q.run[l] + q.index[l] + 1, position >> 8);
      samples[l] = sample;
      const int32_t a = (sample * static_cast<int16_t>(q.level_lanes[l])) >> 7;
      const int32_t first = (a * static_cast<int16_t>(q.first_volume[l])) >> 7;
      mix[0] += first;
      echo[0] += first & q.echo_mask[l];
      if constexpr (STEREO)
      {
        const int32_t second = (a * static_cast<int16_t>(q.second_volume[l])) >> 7;
        mix[1] += second;
        echo[1] += second & q.echo_mask[l];
      }
    }
    if constexpr (STEREO)
    {
      SoundVoiceMix[2 * frame] += mix[0];
      SoundVoiceMix[2 * frame + 1] += mix[1];
      SoundEchoSend[2 * frame] += echo[0];
      SoundEchoSend[2 * frame + 1] += echo[1];
    }
    else
    {
      SoundVoiceMix[frame] += mix[0];
      SoundEchoSend[frame] += echo[0];
    }
  }
#endif
  for (uint32_t rest = lanes; rest; rest &= rest - 1)
  {
    const int l = __builtin_ctz(rest);
    SoundVoice& v = g_SoundDsp.Voices[l];
    const uint32_t done = PARTIAL ? static_cast<uint32_t>(count[l]) : frames;
    q.quiet_left[l] -= done;
    if (q.counting[l])
      v.EnvelopeCounter = q.counter[l] += done * q.envelope_step[l];
    v.Position = q.position[l];
    v.SampleIndex = q.index[l];
    v.CurrentSample = samples[l];
  }
}

// One frame of a voice the one-sample-at-a-time way, for the frames where
// something happens: an envelope step, a block boundary, a loop, the end.
// Returns false when the voice has ended: nothing more of it is mixed in
// this call.
template <bool STEREO>
bool MixFrame(int voice, SoundVoice& v, int frame, uint32_t step, const VoiceTargets& t)
{
  if (v.EnvelopeState != ENVELOPE_OFF && !UpdateVoiceEnvelope<STEREO>(voice))
    return false;

  v.Position += step;
  bool advanced = v.Position > 0xFFFF;
  uint32_t whole_samples = v.Position >> 16;
  if (advanced)
  {
    v.Position &= 0xFFFF;
    if (!AdvanceVoicePosition(voice, v, whole_samples))
      return false;
  }

  if (v.NoiseEnabled)
  {
    // A noise voice still walks its BRR blocks and ends with its sample.
    if (advanced)
      v.CurrentSample = ClockNoise(static_cast<int16_t>(whole_samples));
  }
  else if (v.SampleIndex >= SAMPLE_FINISHED)
  {
    v.CurrentSample = 0;
  }
  else
  {
    v.CurrentSample = InterpolateVoice(v);
  }

  // A mono linear decrease lets the level fall below 0 for ever; it is
  // silent there, and the floor keeps the products below in range.
  if (v.EnvelopeLevel < -32768)
    v.EnvelopeLevel = -32768;
  MixSample<STEREO>(v, v.CurrentSample, frame, t);
  return true;
}

// One voice's frames from `frame` on: the quiet ones many at a time, the
// others one by one.  Returns the frame in which the voice stopped for the
// rest of its call, or the end.
template <bool STEREO, bool MODULATED>
int MixVoice(int voice, SoundVoice& v, const VoiceTargets& t, int frame)
{
  while (frame < t.frames)
  {
    frame = MixQuietFrames<STEREO, MODULATED>(v, frame, t);
    if (frame >= t.frames)
      break;
    const uint32_t step = MODULATED ? ModulatedStep(v.Step, t.modulation_in[frame]) : v.Step;
    if (!MixFrame<STEREO>(voice, v, frame, step, t))
      return frame;
    frame++;
  }
  return t.frames;
}

// A voice that takes no part in pitch modulation, the most common case:
// its quiet frames from what was taken of it, the others one by one.
// Returns the frame in which the voice stopped for the rest of its call, or
// the end.
template <bool STEREO>
int MixPlainVoice(int voice, SoundVoice& v, const VoiceTargets& t, uint64_t key, int first_frame)
{
  for (int frame = first_frame;;)
  {
    if (quiet.key[voice] != key)
      TakeQuietVoice<STEREO>(voice, v, key, t.rev);
    if (const uint32_t left = quiet.quiet_left[voice])
    {
      const uint32_t frames = static_cast<uint32_t>(t.frames - frame);
      const uint32_t run = frames < left ? frames : left;
      MixQuietRun<STEREO>(voice, v, frame, run, t.rev);
      frame += static_cast<int>(run);
      if (frame >= t.frames)
        return t.frames;
    }
    VoiceTargets own = t;
    own.echo = quiet.echo[voice];
    if (!MixFrame<STEREO>(voice, v, frame, v.Step, own))
    {
      quiet.key[voice] = 0;
      return frame;
    }
    // The one-sample frame moved the voice on, perhaps into a new block, and
    // may have stepped its envelope, which the gains come from.
    if (SameEnvelope(quiet.taken_envelope[voice], EnvelopeOf(v)))
      TakeQuietPosition(voice, v);
    else
      TakeQuietVoice<STEREO>(voice, v, key, t.rev);
    if (++frame >= t.frames)
      return t.frames;
  }
}

// The frame at which the call holding `frame` ends, among the calls a mix
// stands for (their ends in frames, ascending); the mix's end when it
// stands for one call.
inline int EndOfCall(int frame, const MixCalls& calls, int frames)
{
  for (int i = 0; i < calls.count; i++)
  {
    if (static_cast<int>(calls.ends[i]) > frame)
      return static_cast<int>(calls.ends[i]);
  }
  return frames;
}

// A voice that stops for the rest of a call (MixFrame returned false) and is
// still on (a gain decrease after its sample ended, which the mixer stops at
// once in each call) goes on at the start of the next call, as it would in
// a call of its own.  `mix` mixes the voice from a frame (`first` the first
// time) and returns where it stopped.
template <typename MIX>
void MixVoiceAcrossCalls(const SoundVoice& v, const MixCalls& calls, int frames, int first, MIX mix)
{
  int stopped = mix(first);
  while (stopped < frames && v.EnvelopeState != ENVELOPE_OFF)
  {
    const int next = EndOfCall(stopped, calls, frames);
    if (next >= frames)
      return;
    stopped = mix(next);
  }
}

template <bool STEREO> void MixVoices(int n, const MixCalls& calls)
{
  const uint32_t modulated = g_SoundDsp.PitchModulationMask & ~uint32_t{DspImage()[DSP_NON]};
  const uint32_t enabled = g_SoundOut.VoiceEnableMask;
  VoiceTargets t;
  t.frames = STEREO ? (n + 1) / 2 : n;
  t.rev = g_Settings.ReverseStereo ? 1 : 0;
  t.reads_modulation = false;
  t.writes_modulation = false;
  t.modulation_in = nullptr;
  t.modulation_out = nullptr;
  const uint32_t frames = static_cast<uint32_t>(t.frames);
  const uint64_t key = QuietVoiceKey(t.rev);
  if (!modulated)
  {
    // The voices taken before go side by side for their quiet frames; the
    // rest of their frames and the other voices after them, one by one.
    uint32_t lanes = 0;
    uint32_t others = 0;
    bool partial = false;
    uint32_t longest = 0; // the most frames a lane takes
    alignas(16) int32_t count[8] = {};
    for (int voice = 0; voice < 8; voice++)
    {
      const SoundVoice& v = g_SoundDsp.Voices[voice];
      if (v.EnvelopeState == ENVELOPE_OFF || !((enabled >> voice) & 1))
        continue;
      const uint32_t left = quiet.quiet_left[voice];
      if (quiet.key[voice] == key && left && !v.NeedsDecode)
      {
        lanes |= 1u << voice;
        const uint32_t taken = left < frames ? left : frames;
        count[voice] = static_cast<int32_t>(taken);
        longest = taken > longest ? taken : longest;
        if (left < frames)
        {
          partial = true;
          others |= 1u << voice;
        }
      }
      else
      {
        others |= 1u << voice;
      }
    }
    if ((lanes & (lanes - 1)) == 0)
    {
      // The lanes cost the same whatever number of them takes part: a
      // voice alone goes on its own.
      for (uint32_t rest = lanes; rest; rest &= rest - 1)
      {
        const int voice = __builtin_ctz(rest);
        MixQuietRun<STEREO>(voice, g_SoundDsp.Voices[voice], 0, static_cast<uint32_t>(count[voice]), t.rev);
      }
    }
    else if (partial)
    {
      // Side by side only as long as some lane still takes part.
      MixQuietLanes<STEREO, true>(lanes, longest, count);
    }
    else
    {
      MixQuietLanes<STEREO, false>(lanes, frames, count);
    }
    for (; others; others &= others - 1)
    {
      const int voice = __builtin_ctz(others);
      SoundVoice& v = g_SoundDsp.Voices[voice];
      if (v.NeedsDecode)
      {
        quiet.key[voice] = 0;
        DecodeBrrBlock(v);
        v.NeedsDecode = 0;
        v.CurrentSample = v.Samples[0];
        uint32_t index = v.Step >> 16;
        v.SampleIndex = index == 0 ? 1 : index > 15 ? 15 : index;
      }
      MixVoiceAcrossCalls(v, calls, t.frames, count[voice],
                          [&](int from) { return MixPlainVoice<STEREO>(voice, v, t, key, from); });
    }
    return;
  }
  for (int voice = 0; voice < 8; voice++)
  {
    t.reads_modulation = (modulated >> voice) & 1;
    t.writes_modulation = (modulated >> (voice + 1)) & 1;
    t.modulation_in = modulation_buffers[(voice + 1) & 1];
    t.modulation_out = modulation_buffers[voice & 1];
    // What this voice does not write reads as 0 for the next one.
    if (t.writes_modulation)
      std::memset(t.modulation_out, 0, static_cast<size_t>(t.frames) * sizeof(int32_t));
    SoundVoice& v = g_SoundDsp.Voices[voice];
    if (v.EnvelopeState == ENVELOPE_OFF || !((enabled >> voice) & 1))
      continue;
    if (v.NeedsDecode)
    {
      quiet.key[voice] = 0;
      DecodeBrrBlock(v);
      v.NeedsDecode = 0;
      v.CurrentSample = v.Samples[0];
      uint32_t index = v.Step >> 16;
      v.SampleIndex = index == 0 ? 1 : index > 15 ? 15 : index;
    }
    if (!t.reads_modulation && !t.writes_modulation)
    {
      MixVoiceAcrossCalls(v, calls, t.frames, 0,
                          [&](int from) { return MixPlainVoice<STEREO>(voice, v, t, key, from); });
      continue;
    }
    quiet.key[voice] = 0;
    // Voices without echo add nothing anywhere: the discard buffer is never
    // read, and summing into it for ever would overflow.
    t.echo = v.EchoSend == SoundEchoSend ? SoundEchoSend : nullptr;
    if (t.reads_modulation)
      MixVoiceAcrossCalls(v, calls, t.frames, 0,
                          [&](int from) { return MixVoice<STEREO, true>(voice, v, t, from); });
    else
      MixVoiceAcrossCalls(v, calls, t.frames, 0,
                          [&](int from) { return MixVoice<STEREO, false>(voice, v, t, from); });
  }
}

// The 16 nibbles of a block through one prediction filter, the high nibble
// of each byte first.  Filters 1-3 weight the two previous outputs and
// clamp; filter 0 does neither.
template <int FILTER>
void DecodeNibbles(const uint8_t* data, int shift, int32_t& p1, int32_t& p2, int16_t* out)
{
  int32_t a = p1;
  int32_t b = p2;
  auto next = [&](int32_t nibble)
  {
    int32_t x = (nibble << shift) >> 1;
    if constexpr (FILTER == 1)
      x += (a >> 1) + ((-a) >> 5);
    else if constexpr (FILTER == 2)
      x += a + ((-(a + (a >> 1))) >> 5) - (b >> 1) + (b >> 5);
    else if constexpr (FILTER == 3)
      x += a + ((-13 * a) >> 7) - (b >> 1) + ((b + (b >> 1)) >> 4);
    if constexpr (FILTER != 0)
      x = ClampSample(x);
    // Stored doubled and truncated to 16 bits: 32767 becomes -2.
    const int16_t stored = static_cast<int16_t>(2 * x);
    *out++ = stored;
    b = a;
    a = stored;
  };
  for (int i = 0; i < 8; i++)
  {
    // Each nibble as a signed 4-bit value.
    const int32_t byte = static_cast<int8_t>(data[i]);
    next(byte >> 4);
    next(static_cast<int8_t>(byte << 4) >> 4);
  }
  p1 = a;
  p2 = b;
}

} // namespace

void DecodeBrrBlock(SoundVoice& v)
{
  std::memcpy(v.PreviousBlockTail, v.Samples + 12, sizeof(v.PreviousBlockTail));
  // A block that would reach past the end of sound RAM ends the sample.
  if (v.BlockAddress > 0xFFF6)
  {
    v.BlockEnd = 1;
    v.LoopFlag = 0;
    return;
  }
  const uint8_t* block = g_SoundCtx.Ram + v.BlockAddress;
  const uint8_t header = block[0];
  v.BlockEnd = header & 1;
  if (v.BlockEnd)
    v.LoopFlag = (header >> 1) & 1;

  // Ranges above 12: 13 and 15 shift by 9 and 11 with filter 0, the others
  // by 2 x range - 15.
  int shift = header >> 4;
  if (shift > 12)
    shift = (header & 0x5C) == 0x50 ? shift - 4 : 2 * shift - 15;

  int32_t p1 = v.FilterHistory[0];
  int32_t p2 = v.FilterHistory[1];
  switch ((header >> 2) & 3)
  {
    case 0: DecodeNibbles<0>(block + 1, shift, p1, p2, v.Samples); break;
    case 1: DecodeNibbles<1>(block + 1, shift, p1, p2, v.Samples); break;
    case 2: DecodeNibbles<2>(block + 1, shift, p1, p2, v.Samples); break;
    default: DecodeNibbles<3>(block + 1, shift, p1, p2, v.Samples); break;
  }
  v.BlockAddress += 9;
  v.FilterHistory[0] = p1;
  v.FilterHistory[1] = p2;
}

std::atomic<uint8_t> g_SoundRamWatchPages[256];

namespace
{

// The sound RAM that the owed frames may read, as ranges [low, high).
struct OwedReads
{
  uint32_t low[32];
  uint32_t high[32];
  int count;
};

OwedReads owed_reads;

// Notes a range the owed frames may read.  False when it reaches a page
// that the sound CPU writes without looking at the watch: the direct page
// and the stack (pages 0 and 1) and the top page, where the boot program
// comes and goes.
bool AddOwedRead(uint32_t low, uint32_t high)
{
  high = high < 0x10000 ? high : 0x10000;
  if (low >= high)
    return true;
  const uint32_t first = low >> 8;
  const uint32_t last = (high - 1) >> 8;
  if (first <= 1 || last == 0xFF)
    return false;
  OwedReads& r = owed_reads;
  r.low[r.count] = low;
  r.high[r.count] = high;
  r.count++;
  for (uint32_t page = first; page <= last; page++)
    g_SoundRamWatchPages[page].store(1, std::memory_order_relaxed);
  return true;
}

// The end of the blocks a voice decodes from `address` on, at most `blocks`
// of them: after the first block with its end bit (`loops` then tells
// whether the voice jumps to its loop point after it), or where a block
// would reach past the end of sound RAM, which ends the sample.
uint32_t EndOfBlockRun(uint32_t address, uint32_t blocks, bool* loops)
{
  *loops = false;
  const uint8_t* ram = g_SoundCtx.Ram;
  for (uint32_t k = 0; k < blocks; k++)
  {
    if (address > 0xFFF6)
      return address;
    const uint8_t header = ram[address];
    address += 9;
    if (header & 1)
    {
      *loops = (header & 2) != 0;
      return address;
    }
  }
  return address;
}

} // namespace

void ForgetOwedReads()
{
  OwedReads& r = owed_reads;
  for (int i = 0; i < r.count; i++)
  {
    for (uint32_t page = r.low[i] >> 8; page <= (r.high[i] - 1) >> 8; page++)
      g_SoundRamWatchPages[page].store(0, std::memory_order_relaxed);
  }
  r.count = 0;
}

bool OwedReadsInclude(uint32_t address)
{
  const OwedReads& r = owed_reads;
  for (int i = 0; i < r.count; i++)
  {
    if (address >= r.low[i] && address < r.high[i])
      return true;
  }
  return false;
}

bool WatchOwedReads(uint32_t frames)
{
  ForgetOwedReads();
  const uint8_t* image = DspImage();
  const uint32_t modulated = g_SoundDsp.PitchModulationMask & ~uint32_t{image[DSP_NON]};
  const uint32_t enabled = g_SoundOut.VoiceEnableMask;
  // The largest factor pitch modulation gives a step (2.14) while the
  // modulating voice's level stays within a byte: its input, a sample
  // times the level, is then below 2^22 in size.
  const int64_t most_shift = ((int64_t{1} << 15) * PitchModulationRate) >> 16;
  const uint64_t most_factor = static_cast<uint64_t>(((most_shift + 0x8000) >> 1) + 1);
  int noise_voices = 0;
  for (int voice = 0; voice < 8; voice++)
  {
    const SoundVoice& v = g_SoundDsp.Voices[voice];
    if (v.EnvelopeState == ENVELOPE_OFF || !((enabled >> voice) & 1))
      continue;
    // The noise voices share the generator, and the order in which two of
    // them clock it follows the calls.
    if (v.NoiseEnabled && ++noise_voices > 1)
      return false;
    uint64_t step = v.Step;
    if ((modulated >> voice) & 1)
    {
      // A mono linear decrease takes a level below a byte for ever.
      if (!g_SoundOut.Stereo && g_SoundDsp.Voices[voice - 1].EnvelopeState == ENVELOPE_GAIN_LINEAR_DECREASE)
        return false;
      step = (most_factor * step) >> 14;
    }
    if (v.SampleIndex >= SAMPLE_FINISHED && !v.NeedsDecode)
      continue;
    // The blocks the frames can pass: a voice about to decode its first
    // block starts at most 15 samples into it.
    const uint64_t index = v.NeedsDecode ? 15 : v.SampleIndex;
    const uint64_t samples = ((frames * step) >> 16) + 1;
    const uint64_t most_blocks = (index + samples) / 16 + 1 + v.NeedsDecode;
    const uint32_t blocks = most_blocks < 0x2000 ? static_cast<uint32_t>(most_blocks) : 0x2000;
    bool loops = v.BlockEnd && v.LoopFlag && !v.NeedsDecode;
    if (!v.BlockEnd || v.NeedsDecode)
    {
      const uint32_t end = EndOfBlockRun(v.BlockAddress, blocks, &loops);
      if (!AddOwedRead(v.BlockAddress, end))
        return false;
    }
    if (!loops)
      continue;
    // The loop point's directory entry, and the blocks from the loop point
    // on (their end block leads back to the same entry).
    const uint32_t entry = image[DSP_DIR] * 256u + v.SourceNumber * 4u + 2;
    if (!AddOwedRead(entry & 0xFFFF, (entry & 0xFFFF) + 1) ||
        !AddOwedRead((entry + 1) & 0xFFFF, ((entry + 1) & 0xFFFF) + 1))
      return false;
    const uint32_t loop = ReadSoundRamWord(entry);
    if (!AddOwedRead(loop, EndOfBlockRun(loop, blocks, &loops)))
      return false;
  }
  return true;
}

void BuildInterpolationTable()
{
  for (int f = 0; f < 256; f++)
  {
    for (int k = 0; k < 4; k++)
    {
      InterpolationTable[f][k] = INTERPOLATION_KERNEL[256 * k + f];
      window_taps[f][3 - k] = INTERPOLATION_KERNEL[256 * k + f];
    }
  }
}

void MixVoicesStereo(int n, const MixCalls& calls)
{
  MixVoices<true>(n, calls);
}

void MixVoicesMono(int n, const MixCalls& calls)
{
  MixVoices<false>(n, calls);
}
