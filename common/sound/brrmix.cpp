// BRR decoding and voice mixing.  A mixer walks the eight voices; for each
// playing voice and each output sample it advances the envelope, moves the
// sample position by the voice's step (modulated by the previous voice when
// pitch modulation is on), decodes further 9-byte BRR blocks straight from
// sound RAM when the position leaves the current block, follows loop points,
// makes the voice's sample (4-point interpolation or the noise generator) and
// adds it, scaled by envelope and volumes, to the voice mix and to the
// voice's echo send.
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
  int32_t s = static_cast<int16_t>(state);
  return static_cast<int16_t>(s + (s >> 2));
}

// The voice's sample at the current position: the four samples ending at
// SampleIndex weighted by the taps of the position's 8-bit fraction.  Indexes
// below 0 reach into the previous block's last four samples.
int16_t InterpolateVoice(const SoundVoice& v)
{
  const int16_t* taps = InterpolationTable[(v.Position >> 8) & 0xFF];
  int index = static_cast<int>(v.SampleIndex);
  auto at = [&v](int i) { return int32_t{i >= 0 ? v.Samples[i] : v.PreviousBlockTail[4 + i]}; };
  int32_t sum =
      taps[3] * at(index - 3) + taps[2] * at(index - 2) + taps[1] * at(index - 1) + taps[0] * at(index);
  return static_cast<int16_t>(ClampSample(sum >> 15));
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

template <bool STEREO> void MixVoices(int n)
{
  const int frames = STEREO ? (n + 1) / 2 : n;
  const uint32_t modulated = g_SoundDsp.PitchModulationMask & ~uint32_t{DspImage()[DSP_NON]};
  const int rev = g_Settings.ReverseStereo ? 1 : 0;
  int32_t* modulation_in = modulation_buffers[0];
  int32_t* modulation_out = modulation_buffers[1];

  for (int voice = 0; voice < 8; voice++, std::swap(modulation_in, modulation_out))
  {
    const bool reads_modulation = (modulated >> voice) & 1;
    const bool writes_modulation = (modulated >> (voice + 1)) & 1;
    // What this voice does not write reads as 0 for the next one.
    if (writes_modulation)
      std::memset(modulation_out, 0, static_cast<size_t>(frames) * sizeof(int32_t));

    SoundVoice& v = g_SoundDsp.Voices[voice];
    if (v.EnvelopeState == ENVELOPE_OFF || !((g_SoundOut.VoiceEnableMask >> voice) & 1))
      continue;
    if (v.NeedsDecode)
    {
      DecodeBrrBlock(v);
      v.NeedsDecode = 0;
      v.CurrentSample = v.Samples[0];
      uint32_t index = v.Step >> 16;
      v.SampleIndex = index == 0 ? 1 : index > 15 ? 15 : index;
    }
    // Voices without echo add nothing anywhere: the discard buffer is never
    // read, and summing into it for ever would overflow.
    int32_t* echo = v.EchoSend == SoundEchoSend ? SoundEchoSend : nullptr;

    for (int frame = 0; frame < frames; frame++)
    {
      const int j = STEREO ? 2 * frame : frame;
      uint32_t step = v.Step;
      if (reads_modulation)
      {
        // The factor is 1 + t / 32768 in 2.14.  Its product with the step
        // needs more than 32 bits (a step of 4 samples times a factor of 1
        // already does), and above 32000 Hz a loud negative input takes the
        // factor below 0, which holds the voice still.
        int32_t o = modulation_in[frame] >> 7;
        int32_t t = static_cast<int32_t>((static_cast<int64_t>(o) * PitchModulationRate) >> 16);
        int64_t factor = ((int64_t{t} + 0x8000) >> 1) + 1;
        step = factor > 0 ? static_cast<uint32_t>((static_cast<uint64_t>(factor) * v.Step) >> 14) : 0;
      }

      if (v.EnvelopeState != ENVELOPE_OFF && !UpdateVoiceEnvelope<STEREO>(voice))
        break;

      v.Position += step;
      bool advanced = v.Position > 0xFFFF;
      uint32_t whole_samples = v.Position >> 16;
      if (advanced)
      {
        v.Position &= 0xFFFF;
        if (!AdvanceVoicePosition(voice, v, whole_samples))
          break;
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
      const int32_t enveloped = v.CurrentSample * v.EnvelopeLevel;
      const bool silent = v.EnvelopeMode != ENVELOPE_GAIN_DIRECT && v.EnvelopeLevel <= 7;
      const int32_t a = enveloped >> 7;
      if (writes_modulation)
        modulation_out[frame] = enveloped;
      if constexpr (STEREO)
      {
        const int32_t left = silent ? 0 : (a * v.VolumeLeft) >> 7;
        const int32_t right = silent ? 0 : (a * v.VolumeRight) >> 7;
        SoundVoiceMix[j + rev] += left;
        SoundVoiceMix[j + 1 - rev] += right;
        if (echo)
        {
          echo[j + rev] += left;
          echo[j + 1 - rev] += right;
        }
      }
      else
      {
        const int32_t value = silent ? 0 : (a * v.VolumeLeft) >> 7;
        SoundVoiceMix[j] += value;
        if (echo)
          echo[j] += value;
      }
    }
  }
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
  const int filter = (header >> 2) & 3;

  int32_t p1 = v.FilterHistory[0];
  int32_t p2 = v.FilterHistory[1];
  for (int k = 0; k < 16; k++)
  {
    uint8_t byte = block[1 + k / 2];
    int32_t nibble = (k & 1) ? (byte & 15) : (byte >> 4);
    nibble = (nibble ^ 8) - 8;
    int32_t x = (nibble << shift) >> 1;
    switch (filter)
    {
      case 1: x += (p1 >> 1) + ((-p1) >> 5); break;
      case 2: x += p1 + ((-(p1 + (p1 >> 1))) >> 5) - (p2 >> 1) + (p2 >> 5); break;
      case 3: x += p1 + ((-13 * p1) >> 7) - (p2 >> 1) + ((p2 + (p2 >> 1)) >> 4); break;
      default: break; // filter 0 is not clamped
    }
    if (filter)
      x = ClampSample(x);
    // Stored doubled and truncated to 16 bits: 32767 becomes -2.
    int16_t stored = static_cast<int16_t>(2 * x);
    v.Samples[k] = stored;
    p2 = p1;
    p1 = stored;
  }
  v.BlockAddress += 9;
  v.FilterHistory[0] = p1;
  v.FilterHistory[1] = p2;
}

void BuildInterpolationTable()
{
  for (int f = 0; f < 256; f++)
  {
    for (int k = 0; k < 4; k++)
      InterpolationTable[f][k] = INTERPOLATION_KERNEL[256 * k + f];
  }
}

void MixVoicesStereo(int n)
{
  MixVoices<true>(n);
}

void MixVoicesMono(int n)
{
  MixVoices<false>(n);
}
