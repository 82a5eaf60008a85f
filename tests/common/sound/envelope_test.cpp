// Voice envelopes: the mode requests of the envelope registers, the steps
// computed from the phase times, the per-sample update of each state and the
// envelope-height register.
#include <gtest/gtest.h>

#include "tests/common/sound/sound_test_helpers.h"

namespace
{

class EnvelopeTest : public SoundDspTest
{
protected:
  void SetUp() override
  {
    SoundDspTest::SetUp();
    PutSample(0, TEST_SAMPLE, BrrBlock(12, 0, true, true, std::vector<int>(16, 1)), TEST_SAMPLE);
  }

  static void KeyOn(uint8_t adsr1, uint8_t adsr2, uint8_t gain)
  {
    SetUpVoice(0, 0, 0x1000, adsr1, adsr2, gain, 127, 127);
    Dsp(DSP_KON, 0x01);
  }

  static const SoundVoice& Voice() { return g_SoundDsp.Voices[0]; }

  // Mixes one output frame at a time until the voice is off; returns the
  // frames mixed, or -1 when it still plays after `limit`.
  static int FramesUntilOff(int limit)
  {
    for (int t = 1; t <= limit; t++)
    {
      Mix16(2);
      if (Voice().EnvelopeState == ENVELOPE_OFF)
        return t;
    }
    return -1;
  }
};

TEST_F(EnvelopeTest, PhaseTimesBecomeStepsPerOutputSample)
{
  struct Case
  {
    const char* what;
    uint8_t adsr1, adsr2, gain;
    int rate;
    int32_t state;
    uint32_t step;
  } cases[] = {
      // 64 x 65,536,000 / (4100 x 32000), truncated.
      {"attack index 0 at 32000 Hz", 0x80, 0x00, 0, 32000, ENVELOPE_ATTACK, 31},
      {"attack index 10 at 32000 Hz", 0x8A, 0x00, 0, 32000, ENVELOPE_ATTACK, 3276},
      {"attack index 10 at 8000 Hz", 0x8A, 0x00, 0, 8000, ENVELOPE_ATTACK, 13107},
      // No attack: decay over 1200 ms, 619 steps.
      {"decay index 0", 0x8F, 0x00, 0, 32000, ENVELOPE_DECAY, 1056},
      // Sustain level 8 skips the decay: 18 ms of sustain, 619 steps.
      {"sustain index 31", 0x8F, 0xFF, 0, 32000, ENVELOPE_SUSTAIN, 70428},
      {"sustain index 0 never decays", 0x8F, 0xE0, 0, 32000, ENVELOPE_SUSTAIN, 0},
      {"gain linear increase index 28 (8 ms)", 0x00, 0x00, 0xDC, 32000, ENVELOPE_GAIN_LINEAR_INCREASE, 16384},
      {"gain bent line index 31 (2 ms)", 0x00, 0x00, 0xFF, 44100, ENVELOPE_GAIN_BENT_INCREASE, 40867},
      {"gain linear decrease index 20 (48 ms)", 0x00, 0x00, 0x94, 32000, ENVELOPE_GAIN_LINEAR_DECREASE, 2730},
      {"gain exponential decrease index 31 (18 / 2 ms)", 0x00, 0x00, 0xBF, 32000, ENVELOPE_GAIN_EXP_DECREASE,
       83740},
      {"gain exponential decrease index 0 never changes", 0x00, 0x00, 0xA0, 32000, ENVELOPE_GAIN_EXP_DECREASE,
       0},
      {"direct gain", 0x00, 0x00, 0x40, 32000, ENVELOPE_GAIN_DIRECT, 0},
  };
  for (const Case& c : cases)
  {
    SetOutput(c.rate, true, true);
    PutSample(0, TEST_SAMPLE, BrrBlock(12, 0, true, true, std::vector<int>(16, 1)), TEST_SAMPLE);
    KeyOn(c.adsr1, c.adsr2, c.gain);
    EXPECT_EQ(Voice().EnvelopeState, c.state) << c.what;
    EXPECT_EQ(Voice().EnvelopeStep, c.step) << c.what;
  }
}

TEST_F(EnvelopeTest, KeyOnStartsTheFourPhaseEnvelopeInItsFirstPhase)
{
  struct Case
  {
    uint8_t adsr1, adsr2;
    int32_t state, level;
  } cases[] = {
      {0x80, 0x00, ENVELOPE_ATTACK, 0},
      {0x8F, 0x00, ENVELOPE_DECAY, 127},   // attack index 15 is no attack
      {0x8F, 0xE0, ENVELOPE_SUSTAIN, 127}, // ... and sustain level 8 no decay
  };
  for (const Case& c : cases)
  {
    KeyOn(c.adsr1, c.adsr2, 0);
    EXPECT_EQ(Voice().EnvelopeState, c.state) << std::hex << int(c.adsr1) << " " << int(c.adsr2);
    EXPECT_EQ(Voice().EnvelopeLevel, c.level);
    EXPECT_EQ(Voice().EnvelopeValue, c.level << 24);
  }
}

TEST_F(EnvelopeTest, TheAttackRisesTwoLevelsPerStepIntoTheDecay)
{
  // Attack over 40 ms, decay index 2 to sustain level 4 (target 63).
  KeyOn(0xAA, 0x60, 0);
  uint32_t step = Voice().EnvelopeStep;
  uint32_t counter = 0;
  int level = 0;
  int t = 0;
  for (; level < 126; t++)
  {
    Mix16(2);
    counter += step;
    if (counter > 0xFFFF)
    {
      level += 2 * static_cast<int>(counter >> 16);
      counter &= 0xFFFF;
    }
    if (level < 126)
    {
      ASSERT_EQ(Voice().EnvelopeState, ENVELOPE_ATTACK) << t;
      ASSERT_EQ(Voice().EnvelopeLevel, level) << t;
    }
  }
  EXPECT_EQ(Voice().EnvelopeState, ENVELOPE_DECAY);
  EXPECT_EQ(Voice().EnvelopeLevel, 127);
  EXPECT_EQ(Voice().EnvelopeTarget, 63);
  // 619 steps in 440 ms.
  EXPECT_EQ(Voice().EnvelopeStep, 619ull * 65536000 / (440 * 32000));
  // The decay multiplies by 255/256 per step until the level reaches the
  // target, then the sustain phase takes over (18 ms steps here: never, index 0).
  int frames = 0;
  while (Voice().EnvelopeState == ENVELOPE_DECAY && frames < 100000)
  {
    Mix16(2);
    frames++;
  }
  EXPECT_EQ(Voice().EnvelopeState, ENVELOPE_SUSTAIN);
  EXPECT_LE(Voice().EnvelopeLevel, 63);
  EXPECT_GT(Voice().EnvelopeLevel, 60);
  EXPECT_EQ(Voice().EnvelopeStep, 0u);
}

TEST_F(EnvelopeTest, RewritingTheAttackWithIndex15StopsIt)
{
  KeyOn(0x80, 0x00, 0);
  Mix16(2 * 3000);
  int32_t level = Voice().EnvelopeLevel;
  ASSERT_GT(level, 0);
  Dsp(DSP_ADSR1, 0x8F);
  EXPECT_EQ(Voice().EnvelopeState, ENVELOPE_ATTACK);
  EXPECT_EQ(Voice().EnvelopeStep, 0u);
  Mix16(2 * 3000);
  EXPECT_LE(Voice().EnvelopeLevel, level + 2);
}

TEST_F(EnvelopeTest, GainWritesSwitchAPlayingVoiceButNotBack)
{
  KeyOn(0x80, 0x00, 0x00);
  ASSERT_EQ(Voice().EnvelopeState, ENVELOPE_ATTACK);
  // ADSR1 bit 7 clear with a direct gain: at once.
  Dsp(DSP_GAIN, 0x30);
  Dsp(DSP_ADSR1, 0x00);
  EXPECT_EQ(Voice().EnvelopeState, ENVELOPE_GAIN_DIRECT);
  EXPECT_EQ(Voice().EnvelopeLevel, 0x30);
  // Back to the four-phase envelope: refused until the next key on.
  Dsp(DSP_ADSR1, 0x8F);
  EXPECT_EQ(Voice().EnvelopeState, ENVELOPE_GAIN_DIRECT);
  EXPECT_EQ(Voice().EnvelopeMode, 5u);
  Dsp(DSP_KON, 0x01);
  EXPECT_EQ(Voice().EnvelopeState, ENVELOPE_DECAY);
  // A release cannot be turned into a gain mode.
  Dsp(DSP_KOF, 0x01);
  Dsp(DSP_ADSR1, 0x00);
  Dsp(DSP_GAIN, 0x7F);
  EXPECT_EQ(Voice().EnvelopeState, ENVELOPE_RELEASE);
}

TEST_F(EnvelopeTest, TheReleaseTakesAsManySamplesAtEveryRate)
{
  // One step of $7F0000 per sample from 127 << 24: the level (the top byte)
  // is 127 x (256 - k) / 256 after k steps and reaches 0 at k = 254.
  for (int rate : {8000, 32000, 48000})
  {
    SetOutput(rate, true, true);
    PutSample(0, TEST_SAMPLE, BrrBlock(12, 0, true, true, std::vector<int>(16, 1)), TEST_SAMPLE);
    KeyOn(0x00, 0x00, 0x7F);
    Dsp(DSP_KOF, 0x01);
    EXPECT_EQ(FramesUntilOff(1000), 254) << rate << " Hz";
    EXPECT_EQ(ReadDsp(DSP_ENDX) & 1, 1);
  }
}

TEST_F(EnvelopeTest, GainIncreasesEndInDirectGainAtFullLevel)
{
  for (uint8_t gain : {uint8_t{0xDC}, uint8_t{0xFC}})
  {
    KeyOn(0x00, 0x00, gain);
    int frames = 0;
    while (Voice().EnvelopeState != ENVELOPE_GAIN_DIRECT && frames < 10000)
    {
      Mix16(2);
      frames++;
    }
    EXPECT_EQ(Voice().EnvelopeLevel, 127) << std::hex << int(gain);
    EXPECT_EQ(Voice().EnvelopeMode, 5u);
    EXPECT_EQ(Voice().EnvelopeStep, 0u);
    // 8 ms: the linear line takes 64 steps of 2 levels; the bent line goes
    // slower above level 94 (its 55 steps per 8 ms make each step longer).
    if (gain == 0xDC)
      EXPECT_NEAR(frames, 256, 8);
    else
      EXPECT_GT(frames, 256);
  }
}

TEST_F(EnvelopeTest, GainDecreasesFallToZero)
{
  // Linear decrease in stereo output: from direct gain 127 the level rests
  // at 0 in direct gain (the voice was not silent before the last step).
  KeyOn(0x00, 0x00, 0x7F);
  Dsp(DSP_GAIN, 0x9C); // linear decrease, 8 ms
  int frames = 0;
  while (Voice().EnvelopeLevel > 0 && frames < 10000)
  {
    Mix16(2);
    frames++;
  }
  EXPECT_EQ(Voice().EnvelopeLevel, 0);
  EXPECT_EQ(Voice().EnvelopeState, ENVELOPE_GAIN_DIRECT);
  EXPECT_NEAR(frames, 256, 8);
  // Exponential decrease: the value falls to 0, where the level is 0 too,
  // and the voice (not a noise voice) is switched off.
  KeyOn(0x00, 0x00, 0x7F);
  Dsp(DSP_GAIN, 0xBF);
  frames = 0;
  int32_t last = Voice().EnvelopeValue;
  while (Voice().EnvelopeValue > 0 && frames < 100000)
  {
    Mix16(2);
    ASSERT_LE(Voice().EnvelopeValue, last);
    last = Voice().EnvelopeValue;
    frames++;
  }
  EXPECT_EQ(Voice().EnvelopeLevel, 0);
  EXPECT_EQ(Voice().EnvelopeState, ENVELOPE_OFF);
}

TEST_F(EnvelopeTest, EnvelopeHeightReadsDependOnTheSettingAndTheTitle)
{
  struct Case
  {
    uint8_t gain, adsr1;
    bool setting, title;
    uint8_t reads;
  } cases[] = {
      {0x00, 0x8F, true, false, 127}, // decay at 127
      {0x00, 0x8F, false, false, 0},  {0x00, 0x8F, false, true, 127},
      {0x50, 0x00, true, false, 0},   // direct gain reads 0 ...
      {0x50, 0x00, true, true, 0x50}, // ... unless the title flag is set
      {0x07, 0x00, true, true, 0},    // levels up to 7 read as 0
  };
  for (const Case& c : cases)
  {
    g_Settings.SoundEnvelopeHeightReading = c.setting;
    g_TitleFlags.SoundEnvelopeTitleFlag = c.title;
    KeyOn(c.adsr1, 0x00, c.gain);
    EXPECT_EQ(ReadDsp(DSP_ENVX), c.reads)
        << std::hex << int(c.gain) << " " << int(c.adsr1) << " " << c.setting << c.title;
  }
  Dsp(DSP_FLG, 0x80);
  EXPECT_EQ(ReadDsp(DSP_ENVX), 0);
}

TEST_F(EnvelopeTest, QuietVoicesAreSilentOutsideDirectGain)
{
  g_Settings.DisableSoundEcho = 1;
  // Direct gain 5 still sounds; an attack at level 4 does not.
  KeyOn(0x00, 0x00, 0x05);
  std::vector<int16_t> out = Mix16(8);
  EXPECT_NE(out[6], 0);
  KeyOn(0x80, 0x00, 0x00);
  g_SoundDsp.Voices[0].EnvelopeLevel = 4;
  g_SoundDsp.Voices[0].EnvelopeStep = 0;
  out = Mix16(8);
  EXPECT_EQ(out[6], 0);
}

} // namespace
