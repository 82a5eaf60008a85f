// The sound DSP's register image and voice control: the write and read
// dispatch, key on and off, the flags register, pitch conversion, source
// changes and the computed registers.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "tests/common/sound/sound_test_helpers.h"

namespace
{

class DspRegisterTest : public SoundDspTest
{
protected:
  void SetUp() override
  {
    SoundDspTest::SetUp();
    PutSample(0, TEST_SAMPLE, BrrBlock(12, 0, true, true, std::vector<int>(16, 1)), TEST_SAMPLE);
    for (int v = 0; v < 8; v++)
      SetUpVoice(v, 0, 0x1000, 0x00, 0x00, 0x7F, 100, 50);
  }
};

TEST_F(DspRegisterTest, KeyOnOnlyAddsBits)
{
  Dsp(DSP_KON, 0x01);
  Dsp(DSP_KON, 0x04);
  EXPECT_EQ(ReadDsp(DSP_KON), 0x05);
  Dsp(DSP_KON, 0x00);
  EXPECT_EQ(ReadDsp(DSP_KON), 0x05);
  EXPECT_EQ(g_SoundCpu.KeyedVoices, 0x05);
  EXPECT_EQ(g_SoundDsp.Voices[2].EnvelopeState, ENVELOPE_GAIN_DIRECT);
  EXPECT_EQ(g_SoundDsp.Voices[2].EnvelopeLevel, 127);
  EXPECT_EQ(g_SoundDsp.Voices[1].EnvelopeState, ENVELOPE_OFF);
  // A key on clears the voice's key-off and end bits.
  Dsp(DSP_KOF, 0x02);
  g_SoundCpu.DspRegisters[DSP_ENDX] = 0x02;
  Dsp(DSP_KON, 0x02);
  EXPECT_EQ(ReadDsp(DSP_KOF), 0x00);
  EXPECT_EQ(ReadDsp(DSP_ENDX), 0x00);
}

TEST_F(DspRegisterTest, KeyOffReleasesOnlyKeyedVoices)
{
  Dsp(DSP_KON, 0x01);
  Dsp(DSP_KOF, 0x04); // voice 2 is not keyed on: stored, nothing else
  EXPECT_EQ(ReadDsp(DSP_KOF), 0x04);
  EXPECT_EQ(g_SoundDsp.Voices[2].EnvelopeState, ENVELOPE_OFF);
  EXPECT_EQ(g_SoundDsp.Voices[0].EnvelopeState, ENVELOPE_GAIN_DIRECT);
  Dsp(DSP_KOF, 0x01);
  EXPECT_EQ(g_SoundDsp.Voices[0].EnvelopeState, ENVELOPE_RELEASE);
  EXPECT_EQ(g_SoundDsp.Voices[0].EnvelopeStep, 0x10000u);
  EXPECT_EQ(g_SoundCpu.KeyedVoices, 0x00);
  EXPECT_EQ(ReadDsp(DSP_KON), 0x00);
  Dsp(DSP_KOF, 0x00);
  EXPECT_EQ(ReadDsp(DSP_KOF), 0x00);
}

TEST_F(DspRegisterTest, EndFlagsClearOnAnyWrite)
{
  g_SoundCpu.DspRegisters[DSP_ENDX] = 0xFF;
  Dsp(DSP_ENDX, 0x5A);
  EXPECT_EQ(ReadDsp(DSP_ENDX), 0x00);
}

TEST_F(DspRegisterTest, SoftResetSilencesEveryVoice)
{
  Dsp(DSP_EDL, 3);
  Dsp(DSP_EFB, 0x40);
  Dsp(DSP_KON, 0xFF);
  Dsp(DSP_KOF, 0x00);
  g_SoundCpu.DspRegisters[DSP_ENDX] = 0x10;
  Dsp(DSP_FLG, 0x80);
  for (int v = 0; v < 8; v++)
    EXPECT_EQ(g_SoundDsp.Voices[v].EnvelopeState, ENVELOPE_OFF) << v;
  EXPECT_EQ(ReadDsp(DSP_FLG), 0x80);
  EXPECT_EQ(ReadDsp(DSP_KON), 0x00);
  EXPECT_EQ(ReadDsp(DSP_KOF), 0x00);
  EXPECT_EQ(ReadDsp(DSP_ENDX), 0x00);
  EXPECT_EQ(g_SoundOut.Muted.load(), 1);
  EXPECT_EQ(g_SoundCpu.KeyedVoices, 0xFF);
  // The echo parameters are reset while their registers keep their values.
  EXPECT_EQ(g_SoundDsp.EchoLength, 1u);
  EXPECT_EQ(g_SoundDsp.EchoFeedback, 0);
  EXPECT_EQ(ReadDsp(DSP_EDL), 3);
  EXPECT_EQ(ReadDsp(DSP_EFB), 0x40);
}

TEST_F(DspRegisterTest, FlagsControlMuteEchoWritesAndTheNoiseClock)
{
  Dsp(DSP_FLG, 0x40);
  EXPECT_EQ(g_SoundOut.Muted.load(), 1);
  EXPECT_EQ(g_SoundDsp.EchoWritesEnabled, 1u);
  Dsp(DSP_FLG, 0x20 | 10);
  EXPECT_EQ(g_SoundOut.Muted.load(), 0);
  EXPECT_EQ(g_SoundDsp.EchoWritesEnabled, 0u);
  EXPECT_EQ(g_SoundDsp.NoiseFrequency, 125);
  // A noise voice takes its step from the clock just written: 125 Hz at
  // 32000 Hz output is 125 x 65536 / 32000 = 256.
  Dsp(DSP_NON, 0x01);
  Dsp(DSP_KON, 0x01);
  EXPECT_EQ(g_SoundDsp.Voices[0].Step, 256u);
  Dsp(DSP_FLG, 0x20 | 20); // 1300 Hz
  EXPECT_EQ(g_SoundDsp.Voices[0].Step, 1300u * 65536 / 32000);
  EXPECT_EQ(g_SoundDsp.Voices[1].Step, 65536u); // not a noise voice
}

TEST_F(DspRegisterTest, PitchBecomesAFrequencyAndAStep)
{
  struct Case
  {
    uint8_t low, high;
    bool exact;
    int rate;
    int32_t hertz;
    uint32_t step;
  } cases[] = {
      {0x00, 0x10, true, 32000, 32000, 65536},  // 7.8125 Hz per unit
      {0x00, 0x10, false, 32000, 32768, 67108}, // 8 Hz per unit
      {0x00, 0xD0, true, 32000, 32000, 65536},  // the top two bits are ignored
      {0xFF, 0x3F, true, 32000, 127992, 262127}, {0x00, 0x08, true, 8000, 16000, 131072},
      {0x34, 0x02, true, 44100, 4406, 6547},
  };
  for (const Case& c : cases)
  {
    g_Settings.ExactPitchConversion = c.exact;
    SetSoundPlaybackRate(c.rate);
    Dsp(0x12, c.low);
    Dsp(0x13, c.high);
    EXPECT_EQ(g_SoundDsp.Voices[1].Frequency, c.hertz) << std::hex << int(c.high) << int(c.low);
    EXPECT_EQ(g_SoundDsp.Voices[1].Step, c.step) << std::hex << int(c.high) << int(c.low);
  }
  g_Settings.ExactPitchConversion = 1;
}

TEST_F(DspRegisterTest, SourceChangesOnlyReachFourPhaseVoices)
{
  // Direct gain (state 5): the write is stored but the voice keeps source 0.
  Dsp(DSP_KON, 0x01);
  Dsp(DSP_SRCN, 3);
  EXPECT_EQ(ReadDsp(DSP_SRCN), 3);
  EXPECT_EQ(g_SoundDsp.Voices[0].SourceNumber, 0);
  // Release: unchanged too.
  Dsp(DSP_SRCN, 0);
  Dsp(0x15, 0x8F); // voice 1: four-phase, no attack
  Dsp(DSP_KON, 0x02);
  Dsp(DSP_KOF, 0x02);
  Dsp(0x14, 5);
  EXPECT_EQ(g_SoundDsp.Voices[1].SourceNumber, 0);
  // A four-phase voice that has not looped yet takes it.
  Dsp(0x25, 0x8F);
  Dsp(DSP_KON, 0x04);
  Dsp(0x24, 6);
  EXPECT_EQ(g_SoundDsp.Voices[2].SourceNumber, 6);
}

TEST_F(DspRegisterTest, OutputRegisterOrsTheBytesOfTheLastSample)
{
  Dsp(DSP_KON, 0x01);
  g_SoundDsp.Voices[0].CurrentSample = 0x1234;
  EXPECT_EQ(ReadDsp(DSP_OUTX), 0x36);
  g_SoundDsp.Voices[0].CurrentSample = -2; // $FFFE
  EXPECT_EQ(ReadDsp(DSP_OUTX), 0xFF);
  Dsp(DSP_FLG, 0x80);
  EXPECT_EQ(ReadDsp(DSP_OUTX), 0x00);
}

TEST_F(DspRegisterTest, RegistersAboveTheImageAreIgnoredOrMirrored)
{
  Dsp(0x05, 0x9A);
  Dsp(0x85, 0x11); // dropped
  EXPECT_EQ(g_SoundCpu.DspRegisters[0x05], 0x9A);
  EXPECT_EQ(ReadDsp(0x85), 0x9A);
  // Registers without a function read back what was written.
  for (uint8_t reg : {uint8_t{0x0A}, uint8_t{0x1B}, uint8_t{0x2E}, uint8_t{0x1D}, uint8_t{0x6D}})
  {
    Dsp(reg, 0xA5);
    EXPECT_EQ(ReadDsp(reg), 0xA5) << std::hex << int(reg);
  }
}

TEST_F(DspRegisterTest, MonoVoicesKeepTheMeanMagnitude)
{
  SetOutput(32000, false, true);
  Dsp(0x30, static_cast<uint8_t>(-100));
  Dsp(0x31, 50);
  EXPECT_EQ(g_SoundDsp.Voices[3].VolumeLeft, 75);
  EXPECT_EQ(g_SoundDsp.Voices[3].VolumeRight, 50);
  Dsp(DSP_MVOLL, static_cast<uint8_t>(-128));
  Dsp(DSP_MVOLR, 127);
  EXPECT_EQ(g_SoundDsp.MasterGain[0], 127);
}

TEST_F(DspRegisterTest, RegisterWritesAndMixingOnTwoThreadsStayConsistent)
{
  // The front end may refill its buffer on a timer thread while the sound
  // CPU writes registers; the two are serialised.
  Dsp(DSP_KON, 0xFF);
  std::atomic<bool> stop{false};
  std::thread mixer(
      [&stop]
      {
        std::vector<int16_t> buffer(512);
        while (!stop.load())
        {
          MixSoundBlock(buffer.data(), 512, 0);
          std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
      });
  for (int i = 0; i < 5000; i++)
  {
    uint8_t voice = static_cast<uint8_t>(i & 7);
    Dsp(static_cast<uint8_t>(voice << 4 | DSP_PITCHH), static_cast<uint8_t>(i));
    Dsp(DSP_KON, static_cast<uint8_t>(1 << voice));
    Dsp(DSP_KOF, static_cast<uint8_t>(1 << ((i + 3) & 7)));
    Dsp(DSP_EDL, static_cast<uint8_t>(i & 15));
  }
  stop = true;
  mixer.join();
  EXPECT_LE(g_SoundDsp.EchoPosition, 24000u);
}

} // namespace
