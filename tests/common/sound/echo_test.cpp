// The output stage: the echo ring with feedback and the 8-tap filter, the
// gains, the smoothing of 16-bit output, the volume level, the formats, the
// mute flag and the echo and output parameters.
#include <gtest/gtest.h>
#include <vector>

#include "tests/common/sound/sound_test_helpers.h"

namespace
{

// A constant looping sample on voice 0, pitch $1000, direct gain 127.
class OutputStageTest : public SoundDspTest
{
protected:
  // The base fixture is set up first, since Start writes a sample and voice registers into the
  // state it prepares. A test that calls SetOutput again calls Start again as well.
  void SetUp() override
  {
    SoundDspTest::SetUp();
    Start();
  }

  // At range 12 and filter 0 each nibble decodes to nibble x 4096, so 1 gives 4096 and 7 gives
  // 28672. The block loops to its own address, which keeps the voice playing. Key on is left to
  // the test, so that registers can be written first.
  static void Start(int8_t left = 127, int8_t right = 127, int nibble = 1)
  {
    PutSample(0, TEST_SAMPLE, BrrBlock(12, 0, true, true, std::vector<int>(16, nibble)), TEST_SAMPLE);
    SetUpVoice(0, 0, 0x1000, 0x00, 0x00, 0x7F, left, right);
  }

  // Builds the expected stream for Start with the same arguments. Step and level keep the model's
  // defaults, which have to match pitch $1000 at 32000 Hz and gain 127. One sample is used per
  // frame, so 400 blocks last for about 6400 frames.
  static ModelVoice Model(int8_t left = 127, int8_t right = 127, int nibble = 1, int blocks = 400)
  {
    ModelVoice model;
    ModelDecoder decoder;
    std::vector<uint8_t> block = BrrBlock(12, 0, true, true, std::vector<int>(16, nibble));
    for (int i = 0; i < blocks; i++)
    {
      std::vector<int16_t> samples = decoder.Decode(block);
      model.stream.insert(model.stream.end(), samples.begin(), samples.end());
    }
    model.left = left;
    model.right = right;
    return model;
  }
};

TEST_F(OutputStageTest, EchoReturnsAFilteredDelayedCopy)
{
  struct Case
  {
    int feedback;
    int master;
    int taps[8];
  } cases[] = {
      {0, 0, {64, 32, 0, 0, 0, 0, 0, 0}},       // only the echo is heard: silence, then the copy
      {64, 127, {100, -20, 10, 0, 0, 0, 0, 5}}, // dry, echo and the echo of the echo
      {0, 127, {127, 0, 0, 0, 0, 0, 0, 0}},     // a plain copy
  };
  for (const Case& c : cases)
  {
    SetOutput(32000, true, true);
    Start();
    Dsp(DSP_FLG, 0x00); // echo writes on
    Dsp(DSP_EDL, 1);    // 16 ms: 512 frames, 1024 stored values
    Dsp(DSP_EFB, static_cast<uint8_t>(c.feedback));
    Dsp(DSP_EVOLL, 127);
    Dsp(DSP_EVOLR, 127);
    Dsp(DSP_MVOLL, static_cast<uint8_t>(c.master));
    Dsp(DSP_MVOLR, static_cast<uint8_t>(c.master));
    // Tap k is register k << 4 | $0F, so tap 3 is $3F. The cast stores a negative tap as its two's
    // complement byte: -20 becomes $EC.
    for (int k = 0; k < 8; k++)
      Dsp(static_cast<uint8_t>(k << 4 | DSP_FIR), static_cast<uint8_t>(c.taps[k]));
    Dsp(DSP_EON, 0x01);
    Dsp(DSP_KON, 0x01);
    ASSERT_EQ(g_SoundDsp.EchoLength, 1024u);

    ModelVoice voice = Model();
    ModelEcho echo(1024);
    echo.feedback = c.feedback;
    echo.master[0] = echo.master[1] = c.master;
    for (int k = 0; k < 8; k++)
      echo.taps[k] = c.taps[k];

    // 1800 frames are about three and a half delays of 512 frames, long enough for the feedback to
    // return more than once.
    const int frames = 1800;
    std::vector<int16_t> out = Mix16(2 * frames);
    for (int t = 0; t < frames; t++)
    {
      // Values gives the voice after its own volume but before the master gain; the echo model
      // applies that gain itself.
      auto [l, r] = voice.Values(static_cast<uint64_t>(t));
      int16_t left = echo.Value(0, l, l);
      int16_t right = echo.Value(1, r, r);
      ASSERT_EQ(out[2 * t], left) << "feedback " << c.feedback << ", frame " << t;
      ASSERT_EQ(out[2 * t + 1], right) << "feedback " << c.feedback << ", frame " << t;
    }
    // With the master volume at 0 the dry voice is gone, so the first delay must be silent. Frame
    // 520 lies eight frames into the copy, one for each tap.
    if (c.master == 0)
    {
      for (int t = 0; t < 512; t++)
        ASSERT_EQ(out[2 * t], 0) << t;
      EXPECT_NE(out[2 * 520], 0);
    }
  }
}

TEST_F(OutputStageTest, MutedOutputIsSilenceAndMovesNothing)
{
  Dsp(DSP_KON, 0x01);
  Mix16(20);
  uint32_t position = g_SoundDsp.Voices[0].Position;
  uint32_t index = g_SoundDsp.Voices[0].SampleIndex;
  uint32_t echo = g_SoundDsp.EchoPosition;
  SetSoundMuted(true);
  // The buffers start with nonzero filler, so silence has to be written by the mixer and cannot be
  // left over.
  std::vector<int16_t> out16(64, 0x1234);
  MixSoundBlock(out16.data(), 64, 0);
  for (int16_t v : out16)
    EXPECT_EQ(v, 0);
  g_SoundOut.SixteenBit = 0;
  std::vector<uint8_t> out8(64, 0x11);
  MixSoundBlock(out8.data(), 64, 0);
  // Unsigned 8-bit samples have their midpoint at $80, so that is silence, not 0.
  for (uint8_t v : out8)
    EXPECT_EQ(v, 0x80);
  EXPECT_EQ(g_SoundDsp.Voices[0].Position, position);
  EXPECT_EQ(g_SoundDsp.Voices[0].SampleIndex, index);
  EXPECT_EQ(g_SoundDsp.EchoPosition, echo);
  EXPECT_TRUE(SetSoundMuted(false));
}

TEST_F(OutputStageTest, VoicesWithoutEchoSendNothing)
{
  // Nothing reads the sends of voices without echo; summing them run after
  // run would overflow, so none are made.
  std::memset(SoundEchoDiscard, 0, sizeof(SoundEchoDiscard));
  // Echo writes are on here, so only the cleared EON bit can keep the sends at zero.
  Dsp(DSP_FLG, 0x00);
  Dsp(DSP_EON, 0x00);
  Dsp(DSP_KON, 0x01);
  Mix16(2 * 1000);
  for (int32_t value : SoundEchoDiscard)
    ASSERT_EQ(value, 0);
  for (int i = 0; i < 2 * 1000; i++)
    ASSERT_EQ(SoundEchoSend[i], 0);
}

TEST_F(OutputStageTest, AnEchoDelayOfZeroKeepsToOneCell)
{
  Dsp(DSP_FLG, 0x00);
  Dsp(DSP_EDL, 0);
  Dsp(DSP_EON, 0x01);
  Dsp(DSP_KON, 0x01);
  EXPECT_EQ(g_SoundDsp.EchoLength, 0u);
  // The position is checked after each block, since a ring of length 0 gives no range to advance
  // through and the position must not creep on between calls.
  for (int i = 0; i < 10; i++)
  {
    Mix16(2 * 1000);
    ASSERT_EQ(g_SoundDsp.EchoPosition, 0u);
  }
}

// The flag follows each tap write. It is set when all taps are 0, although a plain filter sum
// would then be silent, and when tap 0 is 127 with the rest 0. Any other value, such as 126 in tap
// 0 or 1 in tap 3, clears it.
TEST_F(OutputStageTest, FilterTapsOfAllZerosPassTheEchoThrough)
{
  for (int k = 0; k < 8; k++)
    Dsp(static_cast<uint8_t>(k << 4 | DSP_FIR), 0);
  EXPECT_EQ(g_SoundDsp.FirPassThrough, 1);
  Dsp(0x3F, 1);
  EXPECT_EQ(g_SoundDsp.FirPassThrough, 0);
  Dsp(0x3F, 0);
  Dsp(0x0F, 127);
  EXPECT_EQ(g_SoundDsp.FirPassThrough, 1);
  Dsp(0x0F, 126);
  EXPECT_EQ(g_SoundDsp.FirPassThrough, 0);
}

TEST_F(OutputStageTest, VolumeSettingsShapeTheOutput)
{
  // A loud sample (every value 28672), so that a volume level of 5 clips.
  ModelVoice model = Model(100, -60, 7);
  struct Case
  {
    const char* what;
    bool reverse, no_master;
    int volume_level;
    // Master volumes are signed bytes: $80 is -128 and $C0 is -64.
    uint8_t master_left, master_right;
  } cases[] = {
      {"plain", false, false, 1, 127, 64},
      {"reversed stereo", true, false, 1, 127, 64},
      {"master volume off", false, true, 1, 10, 20},
      {"volume level 5 clips", false, false, 5, 127, 127},
      {"negative master volume", false, false, 3, 0x80, 0xC0},
  };
  for (const Case& c : cases)
  {
    SetOutput(32000, true, true);
    g_Settings.DisableSoundEcho = 1;
    g_Settings.ReverseStereo = c.reverse;
    g_Settings.DisableMasterVolume = c.no_master;
    g_Settings.VolumeLevel = static_cast<int16_t>(c.volume_level);
    Start(100, -60, 7);
    Dsp(DSP_MVOLL, c.master_left);
    Dsp(DSP_MVOLR, c.master_right);
    // The register reads back what was written even when the setting makes the mixer ignore it.
    EXPECT_EQ(ReadDsp(DSP_MVOLL), c.master_left) << c.what;
    Dsp(DSP_KON, 0x01);
    std::vector<int16_t> out = Mix16(2 * 50);
    // Switching the master volume off means a gain of 127, not unity, so the output is still
    // scaled by 127/128.
    int gain_left = c.no_master ? 127 : static_cast<int8_t>(c.master_left);
    int gain_right = c.no_master ? 127 : static_cast<int8_t>(c.master_right);
    for (int t = 0; t < 50; t++)
    {
      auto [l, r] = model.Values(static_cast<uint64_t>(t));
      // Reversing swaps the voices' sides and the master gains together.
      int left = c.reverse ? r : l, right = c.reverse ? l : r;
      // The order matters: divide by 128 (truncating toward zero), multiply by the level, then
      // clamp. At level 5 a left value of 21562 becomes 21393, then 106965, and clips to 32767.
      int expect_left = std::clamp(left * gain_left / 128 * c.volume_level, -32768, 32767);
      int expect_right = std::clamp(right * gain_right / 128 * c.volume_level, -32768, 32767);
      // The volume level is absent here because the reversed case uses level 1; a reversed case
      // with another level would need the factor.
      if (c.reverse)
      {
        expect_left = std::clamp(left * gain_right / 128, -32768, 32767);
        expect_right = std::clamp(right * gain_left / 128, -32768, 32767);
      }
      ASSERT_EQ(out[2 * t], expect_left) << c.what << ", frame " << t;
      ASSERT_EQ(out[2 * t + 1], expect_right) << c.what << ", frame " << t;
    }
  }
}

TEST_F(OutputStageTest, EightBitAndMonoFormats)
{
  // 8-bit: divided by 32768 instead of 128, stored as unsigned bytes.
  SetOutput(32000, true, false);
  g_Settings.DisableSoundEcho = 1;
  Start(127, -127);
  Dsp(DSP_KON, 0x01);
  std::vector<uint8_t> out8(2 * 20);
  MixSoundBlock(out8.data(), 2 * 20, 0);
  ModelVoice model = Model(127, -127);
  for (int t = 0; t < 20; t++)
  {
    auto [l, r] = model.Values(static_cast<uint64_t>(t));
    // A full-window left value of 3911 gives 3911 x 127 / 32768 = 15, stored as 143; the negative
    // right side gives -15, stored as 113.
    EXPECT_EQ(out8[2 * t], l * 127 / 32768 + 128) << t;
    EXPECT_EQ(out8[2 * t + 1], r * 127 / 32768 + 128) << t;
  }
  // Mono: one value per frame with the mean magnitude of the two volumes.
  SetOutput(32000, false, true);
  g_Settings.DisableSoundEcho = 1;
  Start(100, -60);
  Dsp(DSP_KON, 0x01);
  std::vector<int16_t> mono = Mix16(20);
  // (100 + 60) / 2 = 80. The sign of the right volume is dropped; a signed mean would give only
  // 20.
  ModelVoice mean = Model(80, 80);
  for (int t = 0; t < 20; t++)
    EXPECT_EQ(mono[t], mean.Values(static_cast<uint64_t>(t)).first * 127 / 128) << t;
}

TEST_F(OutputStageTest, AnOddByteOffsetWritesAtTheEvenOffsetBelow)
{
  g_Settings.DisableSoundEcho = 1;
  Dsp(DSP_KON, 0x01);
  std::vector<int16_t> buffer(8, 0x5555);
  // The count is in values but the offset is in bytes: 5 is lowered to 4, which is index 2, and
  // four values fill indices 2 to 5. The filler on both sides must survive.
  MixSoundBlock(buffer.data(), 4, 5);
  EXPECT_EQ(buffer[0], 0x5555);
  EXPECT_EQ(buffer[1], 0x5555);
  EXPECT_NE(buffer[2], 0x5555);
  EXPECT_NE(buffer[5], 0x5555);
  EXPECT_EQ(buffer[6], 0x5555);
}

TEST_F(OutputStageTest, RatesSetTheLineStepTheEchoLengthAndTheSteps)
{
  struct Case
  {
    int rate;
    bool stereo;
    uint8_t delay;
    // Echo length is delay x 16 ms x rate x channels: 4 x 16 ms at 44100 Hz is 2822 frames, or
    // 5644 values in stereo. The voice step is 65536 x 32000 / rate, truncated, and the line step
    // grows in proportion to the rate.
    uint32_t line_step, echo_length, voice_step;
  } cases[] = {
      {32000, true, 1, 133578, 1024, 65536},   {8000, false, 15, 33394, 1920, 262144},
      {44100, true, 4, 184087, 5644, 47554},   {48000, true, 15, 200367, 23040, 43690},
      {96000, true, 15, 400734, 24000, 21845}, // held to the ring
  };
  for (const Case& c : cases)
  {
    SetOutput(32000, c.stereo, true);
    Start();
    Dsp(DSP_EDL, c.delay);
    // The rate changes after the voice and the delay are set, so the values derived from them must
    // be recomputed without new register writes.
    SetSoundPlaybackRate(c.rate);
    EXPECT_EQ(g_SoundOut.LineSampleStep, c.line_step) << c.rate;
    EXPECT_EQ(g_SoundDsp.EchoLength, c.echo_length) << c.rate;
    EXPECT_EQ(g_SoundDsp.Voices[0].Step, c.voice_step) << c.rate;
    // The 64-bit product is needed because 96000 x 65536 does not fit in 32 bits.
    EXPECT_EQ(PitchModulationRate, int64_t{c.rate} * 65536 / 32000);
  }
}

TEST_F(OutputStageTest, BlocksLongerThanOneChunkAreMixedInPieces)
{
  g_Settings.DisableSoundEcho = 1;
  Dsp(DSP_KON, 0x01);
  std::vector<int16_t> out(2 * SOUND_MIX_CHUNK + 6);
  MixSoundBlock(out.data(), static_cast<int>(out.size()), 0);
  // Two spare blocks make up for the rounded division and keep the interpolation window of the
  // last frame inside the stream.
  ModelVoice model = Model(127, 127, 1, SOUND_MIX_CHUNK / 16 + 2);
  // The frames checked are the first, one just past SOUND_MIX_CHUNK values and the last, just past
  // SOUND_MIX_CHUNK frames.
  for (size_t t : {size_t{0}, size_t{SOUND_MIX_CHUNK / 2 + 1}, size_t{SOUND_MIX_CHUNK + 2}})
    EXPECT_EQ(out[2 * t], model.Output(t).first) << t;
}

} // namespace
