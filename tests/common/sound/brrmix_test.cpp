// BRR decoding and voice mixing, checked against the hardware's decoding
// rules by hand and against a small model of one voice (its samples as one
// decoded stream, the position as a 16.16 count, 4-point interpolation with
// the kernel, envelope and volume scaling) written apart from the mixer.
#include <gtest/gtest.h>
#include <vector>

#include "tests/common/sound/sound_test_helpers.h"

namespace
{

TEST(InterpolationKernelTest, IsAGaussianBellWithinItsBounds)
{
  const int16_t* k = INTERPOLATION_KERNEL;
  for (int i = 0; i < 1024; i++)
    EXPECT_EQ(k[i] % 16, 0) << i;
  for (int i = 0; i <= 30; i++)
    EXPECT_EQ(k[i], 0) << i;
  EXPECT_GT(k[31], 0);
  EXPECT_EQ(k[255], 5424);
  EXPECT_EQ(k[256], 5488);
  EXPECT_EQ(k[511], 20880);
  EXPECT_EQ(k[512], 20880);
  EXPECT_EQ(k[767], 5488);
  EXPECT_EQ(k[768], 5424);
  EXPECT_EQ(k[1023], 0);
  for (int i = 0; i < 511; i++)
    EXPECT_LE(k[i], k[i + 1]) << "rising half at " << i;
  for (int i = 512; i < 1023; i++)
    EXPECT_GE(k[i], k[i + 1]) << "falling half at " << i;
  for (int f = 0; f < 256; f++)
  {
    int sum = k[f] + k[256 + f] + k[512 + f] + k[768 + f];
    EXPECT_GE(sum, 0.969 * 32768) << f;
    EXPECT_LE(sum, 0.971 * 32768) << f;
  }
  BuildInterpolationTable();
  EXPECT_EQ(InterpolationTable[7][0], k[7]);
  EXPECT_EQ(InterpolationTable[7][3], k[768 + 7]);
}

TEST_F(SoundDspTest, BrrBlocksDecodeByRangeAndFilter)
{
  struct Case
  {
    const char* what;
    uint8_t range, filter;
    std::vector<int> nibbles;
    int32_t p1, p2;
    std::vector<int16_t> first; // the first samples, worked out by hand
  } cases[] = {
      {"range 13 filter 0 shifts by 9", 13, 0, {1, 1}, 0, 0, {512, 512}},
      {"range 13 filter 1 shifts by 11", 13, 1, {1}, 0, 0, {2048}},
      {"range 14 shifts by 13", 14, 0, {1}, 0, 0, {8192}},
      {"range 15 filter 0 shifts by 11", 15, 0, {1}, 0, 0, {2048}},
      {"range 15 filter 1 shifts by 15", 15, 1, {1, 0}, 0, 0, {-32768, -30720}},
      {"filter 0 never clamps", 14, 0, {7}, 0, 0, {-8192}},
      {"negative nibbles", 12, 0, {8, 15}, 0, 0, {-32768, -4096}},
      {"a clamped 32767 is stored and fed back as -2", 12, 2, {7, 7}, 32766, 0, {-2, -2052}},
      {"filter 3", 0, 3, {1}, 1000, 500, {1388}},
  };
  for (const Case& c : cases)
  {
    std::vector<uint8_t> block = BrrBlock(c.range, c.filter, false, false, c.nibbles);
    std::memcpy(g_SoundCtx.Ram + TEST_SAMPLE, block.data(), block.size());
    SoundVoice& v = g_SoundDsp.Voices[0];
    v.BlockAddress = TEST_SAMPLE;
    v.FilterHistory[0] = c.p1;
    v.FilterHistory[1] = c.p2;
    DecodeBrrBlock(v);
    ModelDecoder model{c.p1, c.p2};
    std::vector<int16_t> expected = model.Decode(block);
    for (size_t k = 0; k < c.first.size(); k++)
      EXPECT_EQ(expected[k], c.first[k]) << c.what << ": the model, sample " << k;
    for (int k = 0; k < 16; k++)
      EXPECT_EQ(v.Samples[k], expected[k]) << c.what << ", sample " << k;
    EXPECT_EQ(v.BlockAddress, TEST_SAMPLE + 9u) << c.what;
    EXPECT_EQ(v.FilterHistory[0], expected[15]) << c.what;
    EXPECT_EQ(v.FilterHistory[1], expected[14]) << c.what;
  }
}

TEST_F(SoundDspTest, ABlockPastTheEndOfRamIsNotDecoded)
{
  SoundVoice& v = g_SoundDsp.Voices[0];
  for (int k = 0; k < 16; k++)
    v.Samples[k] = static_cast<int16_t>(k);
  v.LoopFlag = 1;
  v.BlockAddress = 0xFFF7;
  DecodeBrrBlock(v);
  EXPECT_EQ(v.BlockEnd, 1);
  EXPECT_EQ(v.LoopFlag, 0);
  EXPECT_EQ(v.BlockAddress, 0xFFF7u);
  EXPECT_EQ(v.Samples[5], 5);
  EXPECT_EQ(v.PreviousBlockTail[3], 15);

  // A voice started there ends at its first block boundary.
  g_SoundCtx.Ram[TEST_DIRECTORY] = 0xF8;
  g_SoundCtx.Ram[TEST_DIRECTORY + 1] = 0xFF;
  SetUpVoice(0, 0, 0x1000, 0x00, 0x00, 0x7F, 127, 127);
  Dsp(DSP_KON, 0x01);
  Mix16(2 * 40);
  EXPECT_EQ(g_SoundDsp.Voices[0].EnvelopeState, ENVELOPE_OFF);
  EXPECT_EQ(ReadDsp(DSP_ENDX) & 1, 1);
}

TEST_F(SoundDspTest, AVoicePlaysItsSampleThroughTheInterpolator)
{
  g_Settings.DisableSoundEcho = 1;
  BuildInterpolationTable();
  // Two blocks: a ramp with filter 1, then a looping block of filter 2.
  std::vector<int> ramp, wave;
  for (int k = 0; k < 16; k++)
  {
    ramp.push_back(k - 8);
    wave.push_back((k * 5) % 16 - 8);
  }
  std::vector<uint8_t> first = BrrBlock(9, 1, false, false, ramp);
  std::vector<uint8_t> second = BrrBlock(8, 2, true, true, wave);
  std::vector<uint8_t> sample = first;
  sample.insert(sample.end(), second.begin(), second.end());
  PutSample(0, TEST_SAMPLE, sample, TEST_SAMPLE + 9);

  struct Case
  {
    uint16_t pitch;
    int8_t left, right;
    uint8_t gain;
  } cases[] = {
      {0x1000, 127, 64, 0x7F}, // one source sample per output sample
      {0x0800, -100, 90, 0x50},
      {0x1C00, 40, -128, 0x20},
  };
  for (const Case& c : cases)
  {
    SetOutput(32000, true, true);
    g_Settings.DisableSoundEcho = 1;
    PutSample(0, TEST_SAMPLE, sample, TEST_SAMPLE + 9);
    SetUpVoice(0, 0, c.pitch, 0x00, 0x00, c.gain, c.left, c.right);
    Dsp(DSP_KON, 0x01);

    ModelVoice model;
    ModelDecoder decoder;
    model.stream = decoder.Decode(first);
    for (int loops = 0; loops < 40; loops++)
    {
      std::vector<int16_t> block = decoder.Decode(second);
      model.stream.insert(model.stream.end(), block.begin(), block.end());
    }
    model.step = static_cast<uint32_t>(((c.pitch * 32000) >> 12) * 65536LL / 32000);
    model.level = c.gain & 127;
    model.left = c.left;
    model.right = c.right;

    const int frames = 300;
    std::vector<int16_t> out = Mix16(2 * frames);
    for (int t = 0; t < frames; t++)
    {
      auto [l, r] = model.Output(static_cast<uint64_t>(t));
      ASSERT_EQ(out[2 * t], l) << "pitch $" << std::hex << c.pitch << std::dec << ", frame " << t;
      ASSERT_EQ(out[2 * t + 1], r) << "pitch $" << std::hex << c.pitch << std::dec << ", frame " << t;
    }
  }
}

TEST_F(SoundDspTest, AConstantSampleGivesTheValuesWorkedOutByHand)
{
  // All nibbles 1 at range 12: every sample 4096.  Pitch $1000 at 32000 Hz
  // steps one sample per frame; the first frame's window still holds one
  // zero of the previous block.
  g_Settings.DisableSoundEcho = 1;
  PutSample(0, TEST_SAMPLE, BrrBlock(12, 0, true, true, std::vector<int>(16, 1)), TEST_SAMPLE);
  SetUpVoice(0, 0, 0x1000, 0x00, 0x00, 0x7F, 127, 64);
  Dsp(DSP_KON, 0x01);
  std::vector<int16_t> out = Mix16(8);
  // Frame 0: (20880 + 5488) x 4096 >> 15 = 3296; x 127 >> 7 = 3270; left
  // 3270 x 127 >> 7 = 3244, right 1635; x 127 / 128 = 3218 and 1622.
  EXPECT_EQ(out[0], 3218);
  EXPECT_EQ(out[1], 1622);
  // Later frames: the full window, 31792 x 4096 >> 15 = 3974 -> 3942 -> 3911
  // and 1971 -> 3880 and 1955.
  for (int t = 1; t < 4; t++)
  {
    EXPECT_EQ(out[2 * t], 3880) << t;
    EXPECT_EQ(out[2 * t + 1], 1955) << t;
  }
}

TEST_F(SoundDspTest, LoopingSamplesSetTheirEndFlagAtEveryLoop)
{
  // Two blocks looping to the second: 16 + 16 n samples in.
  std::vector<uint8_t> sample = BrrBlock(12, 0, false, false, std::vector<int>(16, 1));
  std::vector<uint8_t> tail = BrrBlock(12, 0, true, true, std::vector<int>(16, 2));
  sample.insert(sample.end(), tail.begin(), tail.end());
  PutSample(0, TEST_SAMPLE, sample, TEST_SAMPLE + 9);
  // Source 1 loops to a block of 3s.
  PutSample(1, 0x2000, BrrBlock(12, 0, true, true, std::vector<int>(16, 3)), 0x2000);
  // A four-phase envelope held at full level (no attack, sustain level 8,
  // no sustain decay): only such a voice takes a new source number.
  SetUpVoice(0, 0, 0x1000, 0x8F, 0xE0, 0x00, 127, 127);
  Dsp(DSP_KON, 0x01);
  Mix16(2 * 20);
  EXPECT_EQ(ReadDsp(DSP_ENDX) & 1, 0);
  Mix16(2 * 16);
  EXPECT_EQ(ReadDsp(DSP_ENDX) & 1, 1);
  Dsp(DSP_ENDX, 0x00);
  EXPECT_EQ(ReadDsp(DSP_ENDX), 0);
  Mix16(2 * 16);
  EXPECT_EQ(ReadDsp(DSP_ENDX) & 1, 1);
  // A new source number changes the target of the next loop only: the
  // voice still plays the 2s, then jumps to the 3s.
  Dsp(DSP_SRCN, 1);
  EXPECT_EQ(g_SoundDsp.Voices[0].EnvelopeState, ENVELOPE_SUSTAIN);
  EXPECT_EQ(g_SoundDsp.Voices[0].SourceNumber, 1);
  EXPECT_EQ(g_SoundDsp.Voices[0].Samples[0], 8192);
  Mix16(2 * 16);
  EXPECT_EQ(g_SoundDsp.Voices[0].Samples[0], 3 * 4096);
}

TEST_F(SoundDspTest, ASampleWithoutLoopEndsTheVoice)
{
  PutSample(0, TEST_SAMPLE, BrrBlock(12, 0, false, true, std::vector<int>(16, 1)), TEST_SAMPLE);
  SetUpVoice(0, 0, 0x1000, 0x00, 0x00, 0x7F, 127, 127);
  Dsp(DSP_KON, 0x01);
  EXPECT_EQ(g_SoundCpu.KeyedVoices, 0x01);
  Mix16(2 * 40);
  EXPECT_EQ(g_SoundDsp.Voices[0].EnvelopeState, ENVELOPE_OFF);
  EXPECT_EQ(ReadDsp(DSP_ENDX), 0x01);
  EXPECT_EQ(ReadDsp(DSP_KON), 0x00);
  EXPECT_EQ(g_SoundCpu.KeyedVoices, 0x00);
  // A gain decrease keeps running silently after its sample has ended.
  Dsp(DSP_KON, 0x01);
  Mix16(2 * 2);
  Dsp(DSP_GAIN, 0x81); // linear decrease over 4100 ms
  Mix16(2 * 40);
  EXPECT_EQ(g_SoundDsp.Voices[0].EnvelopeState, ENVELOPE_GAIN_LINEAR_DECREASE);
  EXPECT_EQ(ReadDsp(DSP_ENDX), 0x01);
}

// The noise generator's shift register, clocked n times from 1.
uint32_t NoiseAfter(int clocks)
{
  uint32_t state = 1;
  for (int i = 0; i < clocks; i++)
  {
    state <<= 1;
    if (state & 0x80000000u)
      state ^= 0x146501;
  }
  return state;
}

TEST_F(SoundDspTest, NoiseVoicesShareOneGenerator)
{
  PutSample(0, TEST_SAMPLE, BrrBlock(12, 0, true, true, std::vector<int>(16, 1)), TEST_SAMPLE);
  for (int voices : {1, 2})
  {
    SetOutput(32000, true, true);
    PutSample(0, TEST_SAMPLE, BrrBlock(12, 0, true, true, std::vector<int>(16, 1)), TEST_SAMPLE);
    for (int v = 0; v < voices; v++)
      SetUpVoice(v, 0, 0x1000, 0x00, 0x00, 0x7F, 127, 127);
    Dsp(DSP_FLG, 0x20 | 31); // noise clock 32000 Hz: one clock per output sample
    Dsp(DSP_NON, static_cast<uint8_t>((1 << voices) - 1));
    Dsp(DSP_KON, static_cast<uint8_t>((1 << voices) - 1));
    Mix16(2 * 10);
    EXPECT_EQ(g_SoundOut.NoiseState, NoiseAfter(10 * voices)) << voices << " voices";
    int32_t s = static_cast<int16_t>(g_SoundOut.NoiseState);
    EXPECT_EQ(g_SoundDsp.Voices[voices - 1].CurrentSample, static_cast<int16_t>(s + (s >> 2)));
  }
}

TEST_F(SoundDspTest, PitchModulationFollowsThePreviousVoice)
{
  // Voice 1 at a quarter of the sample rate (step $4000) over a long sample;
  // its advance is counted in 16.16 source samples.
  std::vector<uint8_t> sample;
  for (int b = 0; b < 8; b++)
  {
    std::vector<uint8_t> block = BrrBlock(12, 0, b == 7, b == 7, std::vector<int>(16, 1));
    sample.insert(sample.end(), block.begin(), block.end());
  }
  auto play = [&](uint8_t pmon, bool voice0)
  {
    SetOutput(32000, true, true);
    PutSample(0, TEST_SAMPLE, sample, TEST_SAMPLE);
    SetUpVoice(0, 0, 0x1000, 0x00, 0x00, 0x7F, 127, 127);
    SetUpVoice(1, 0, 0x0400, 0x00, 0x00, 0x7F, 127, 127);
    Dsp(DSP_PMON, pmon);
    Dsp(DSP_KON, voice0 ? 0x03 : 0x02);
    Mix16(2 * 50);
    const SoundVoice& v = g_SoundDsp.Voices[1];
    uint64_t block = (v.BlockAddress - TEST_SAMPLE) / 9 - 1;
    return (block * 16 + v.SampleIndex) * 65536 + v.Position;
  };
  // The first index is 1 (step >> 16 raised to 1), then 50 steps.
  uint64_t plain = play(0x00, true);
  EXPECT_EQ(plain, 65536u + 50u * 0x4000);
  // Voice 0 is never modulated.
  EXPECT_EQ(play(0x01, true), plain);
  // A silent voice 0 gives an input of 0: (($8000 >> 1) + 1) x $4000 >> 14.
  EXPECT_EQ(play(0x02, false), 65536u + 50u * 0x4001);
  // A playing voice 0 speeds voice 1 up by its enveloped sample: frame 0
  // carries 3296 x 127 >> 7 = 3270, the later frames 3974 x 127 >> 7 = 3942,
  // and each step is ((o + $8000) >> 1) + 1 at step $4000.
  EXPECT_EQ(play(0x02, true), 65536u + ((3270 + 0x8000) / 2 + 1) + 49u * ((3942 + 0x8000) / 2 + 1));
  EXPECT_EQ(g_SoundDsp.PitchModulationMask, 0x02u);
}

} // namespace

// The modulated step is the voice's step times a factor of up to about 2
// (strong positive input) down to 0 (strong negative input at the rates above
// 32000 Hz, where the input counts more).  Neither the product nor a negative
// factor may wrap: a wrapped step would throw the voice through its sample.
TEST_F(SoundDspTest, PitchModulationNeverWrapsTheStep)
{
  std::vector<uint8_t> sample;
  for (int b = 0; b < 24; b++)
  {
    std::vector<uint8_t> block = BrrBlock(12, 0, false, b == 23, std::vector<int>(16, -8));
    sample.insert(sample.end(), block.begin(), block.end());
  }
  // Voice 1's advance in 16.16 source samples after `frames` frames, voice 0
  // (the modulator) at full gain or silent.
  auto advance = [&](int rate, uint16_t pitch, uint8_t pmon, uint8_t modulator_gain, int frames)
  {
    SetOutput(rate, true, true);
    PutSample(0, TEST_SAMPLE, sample, TEST_SAMPLE);
    SetUpVoice(0, 0, 0x1000, 0x00, 0x00, modulator_gain, 127, 127);
    SetUpVoice(1, 0, pitch, 0x00, 0x00, 0x7F, 127, 127);
    Dsp(DSP_PMON, pmon);
    Dsp(DSP_KON, 0x03);
    Mix16(2 * frames);
    const SoundVoice& v = g_SoundDsp.Voices[1];
    EXPECT_NE(v.EnvelopeState, ENVELOPE_OFF) << "the sample is too short for the case";
    uint64_t block = (v.BlockAddress - TEST_SAMPLE) / 9 - 1;
    return (block * 16 + v.SampleIndex) * 65536 + v.Position;
  };
  struct Case
  {
    int rate;
    uint16_t pitch;
  };
  const Case cases[] = {{8000, 0x1000}, {8000, 0x3FFF}, {22050, 0x2000}, {32000, 0x3FFF}, {48000, 0x3FFF}};
  for (const Case& c : cases)
  {
    // A silent modulator: the factor is (($8000 >> 1) + 1) / $4000.
    const int frames = 8;
    uint64_t step = (uint64_t{static_cast<uint32_t>(c.pitch) * 32000u >> 12} << 16) / c.rate;
    uint64_t first = std::clamp<uint64_t>(step >> 16, 1, 15);
    uint64_t want = first * 65536 + frames * ((0x4001 * step) >> 14);
    EXPECT_EQ(advance(c.rate, c.pitch, 0x02, 0x00, frames), want) << c.rate << " Hz, pitch " << c.pitch;
  }
  // A loud negative modulator at 48000 Hz slows voice 1 down, at most to a
  // standstill; it never sends it forward faster than it plays unmodulated.
  uint64_t plain = advance(48000, 0x1000, 0x00, 0x7F, 32);
  EXPECT_LE(advance(48000, 0x1000, 0x02, 0x7F, 32), plain);
}
