// The whole mixing path on busy music in every output format: eight voices
// on samples that use every range and filter (looping, ending and running
// off the end of sound RAM), noise, pitch modulation, every envelope mode,
// key ons and offs, echo with and without its filter, and register writes
// between blocks of every length from one value up.  The output and the
// voices' state after each block fold into one hash per format; the hashes
// were taken from the straightforward one-sample-at-a-time mixer, so a
// faster path that changes one output bit or one step of a voice shows here.
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "common/sound/spc700.h"
#include "tests/common/sound/sound_test_helpers.h"

namespace
{

struct Rng
{
  uint32_t s;
  uint32_t Next()
  {
    s = s * 1103515245u + 12345u;
    return s >> 8;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

struct Hash
{
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t size)
  {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; i++)
      h = (h ^ p[i]) * 1099511628211ull;
  }
  template <typename T> void Value(T v) { Bytes(&v, sizeof(v)); }
};

enum class Echo
{
  FILTERED,     // random filter taps
  PASS_THROUGH, // tap 0 at 127, the others 0
  OFF,          // the echo setting off
};

struct Case
{
  const char* what;
  int rate;
  bool stereo, sixteen;
  Echo echo;
  bool reverse;
  int volume;
  uint64_t expected;
  bool modulation; // pitch modulation written as well
};

class MixGoldenTest : public SoundDspTest
{
protected:
  Rng rng{0x5EED};
  bool modulation = true;

  std::vector<uint8_t> RandomBlock(uint8_t range, uint8_t filter, bool loop, bool end)
  {
    std::vector<int> nibbles(16);
    for (int& n : nibbles)
      n = static_cast<int>(rng.Below(16)) - 8;
    return BrrBlock(range, filter, loop, end, nibbles);
  }

  std::vector<uint8_t> Sample(std::initializer_list<std::pair<int, int>> blocks, bool loops)
  {
    std::vector<uint8_t> out;
    size_t i = 0;
    for (auto [range, filter] : blocks)
    {
      bool last = ++i == blocks.size();
      auto b = RandomBlock(static_cast<uint8_t>(range), static_cast<uint8_t>(filter), last && loops, last);
      out.insert(out.end(), b.begin(), b.end());
    }
    return out;
  }

  void PutSamples()
  {
    PutSample(0, 0x1000, Sample({{8, 0}, {9, 1}, {10, 2}, {11, 3}}, true), 0x1009);
    PutSample(1, 0x1100, Sample({{13, 0}, {13, 1}, {14, 2}, {15, 0}, {15, 3}}, true), 0x1100);
    PutSample(2, 0x1200, Sample({{11, 0}, {12, 2}}, false), 0x1200);
    PutSample(3, 0x1300, Sample({{12, 0}}, true), 0x1300);
    PutSample(5, 0x1400,
              Sample({{12, 0}, {12, 3}, {12, 2}, {12, 1}, {11, 3}, {12, 2}, {10, 1}, {12, 3}}, true), 0x141B);
    // A sample that runs into the end of sound RAM: its second block would
    // reach past $FFFF.
    PutSample(4, 0xFFF0, RandomBlock(10, 1, false, false), 0x1000);
  }

  void RandomWrite(Echo echo)
  {
    const uint8_t voice = static_cast<uint8_t>(rng.Below(8) << 4);
    const uint8_t value = static_cast<uint8_t>(rng.Next());
    switch (rng.Below(24))
    {
      case 0:
      case 1: Dsp(voice | DSP_PITCHL, value); break;
      case 2:
      case 3: Dsp(voice | DSP_PITCHH, value & 0x3F); break;
      case 4: Dsp(voice | DSP_VOLL, value); break;
      case 5: Dsp(voice | DSP_VOLR, value); break;
      case 6: Dsp(DSP_KON, static_cast<uint8_t>(value | 1u << rng.Below(8))); break;
      case 7: Dsp(voice | DSP_ADSR1, static_cast<uint8_t>(0x88 | value)); break;
      case 8: Dsp(DSP_KOF, value & static_cast<uint8_t>(rng.Next())); break;
      case 9:
      case 10: Dsp(voice | DSP_GAIN, value); break;
      case 11: Dsp(voice | DSP_ADSR1, value); break;
      case 12: Dsp(voice | DSP_ADSR2, value); break;
      case 13: Dsp(voice | DSP_SRCN, static_cast<uint8_t>(rng.Below(6))); break;
      case 14: Dsp(DSP_NON, rng.Below(3) ? 0 : static_cast<uint8_t>(1u << rng.Below(8))); break;
      case 15:
        if (modulation)
          Dsp(DSP_PMON, value);
        break;
      case 16:
        // Noise clock, echo writes, mute and, seldom, the soft reset.
        Dsp(DSP_FLG, static_cast<uint8_t>((value & 0x1F) | (rng.Below(8) == 0 ? 0x20 : 0) |
                                          (rng.Below(12) == 0 ? 0x40 : 0) | (rng.Below(40) == 0 ? 0x80 : 0)));
        break;
      case 17: Dsp(DSP_EFB, value); break;
      case 18: Dsp(rng.Below(2) ? DSP_EVOLL : DSP_EVOLR, value); break;
      case 19: Dsp(rng.Below(2) ? DSP_MVOLL : DSP_MVOLR, value); break;
      case 20:
        if (echo == Echo::FILTERED)
          Dsp(voice | DSP_FIR, value);
        break;
      case 21: Dsp(DSP_EON, value); break;
      case 22:
        if (rng.Below(4) == 0)
          Dsp(DSP_EDL, value & 15);
        break;
      default:
        // Unmute now and then, so a mute does not silence the rest.
        Dsp(DSP_FLG, static_cast<uint8_t>(value & 0x1F));
        break;
    }
  }

  uint64_t Play(const Case& c)
  {
    g_Settings.ReverseStereo = c.reverse;
    g_Settings.VolumeLevel = static_cast<uint8_t>(c.volume);
    g_Settings.DisableSoundEcho = c.echo == Echo::OFF;
    SetOutput(c.rate, c.stereo, c.sixteen);
    PutSamples();
    Dsp(DSP_DIR, TEST_DIRECTORY >> 8);
    for (int v = 0; v < 8; v++)
    {
      const uint8_t base = static_cast<uint8_t>(v << 4);
      Dsp(base | DSP_VOLL, static_cast<uint8_t>(rng.Next()));
      Dsp(base | DSP_VOLR, static_cast<uint8_t>(rng.Next()));
      Dsp(base | DSP_PITCHL, static_cast<uint8_t>(rng.Next()));
      Dsp(base | DSP_PITCHH, static_cast<uint8_t>(rng.Below(0x20)));
      Dsp(base | DSP_SRCN, static_cast<uint8_t>(v % 6));
      // Mostly quick attacks, so that decays and sustains are heard too.
      Dsp(base | DSP_ADSR1, static_cast<uint8_t>(v < 5 ? 0x88 | rng.Next() : 0));
      Dsp(base | DSP_ADSR2, static_cast<uint8_t>(rng.Next()));
      Dsp(base | DSP_GAIN, static_cast<uint8_t>(0x80 | (rng.Below(4) << 5) | rng.Below(32)));
      if (c.echo == Echo::FILTERED)
        Dsp(base | DSP_FIR, static_cast<uint8_t>(rng.Next() % 64 - 24));
    }
    Dsp(DSP_MVOLL, 0x70);
    Dsp(DSP_MVOLR, 0x90);
    Dsp(DSP_EVOLL, 0x40);
    Dsp(DSP_EVOLR, 0x38);
    Dsp(DSP_EFB, 0x50);
    Dsp(DSP_EDL, 2);
    Dsp(DSP_EON, 0xB7);
    Dsp(DSP_PMON, modulation ? 0x0C : 0x00);
    Dsp(DSP_FLG, 0x1A);
    Dsp(DSP_KON, 0xFF);

    static const int LENGTHS[] = {1, 2, 3, 4, 5, 7, 8, 13, 64, 301, 1067, 4};
    std::vector<uint8_t> out;
    Hash hash;
    for (int block = 0; block < 600; block++)
    {
      for (uint32_t w = rng.Below(4); w > 0; w--)
        RandomWrite(c.echo);
      const int n = LENGTHS[rng.Below(sizeof(LENGTHS) / sizeof(LENGTHS[0]))];
      out.assign(static_cast<size_t>(n) * 2 + 1, 0xCD);
      // Odd byte offsets as well: 16-bit output writes at the even one below.
      MixSoundBlock(out.data(), n, static_cast<int>(block & 1));
      hash.Bytes(out.data(), out.size());
      for (const SoundVoice& v : g_SoundDsp.Voices)
      {
        hash.Value(v.EnvelopeState);
        hash.Value(v.EnvelopeLevel);
        hash.Value(v.EnvelopeCounter);
        hash.Value(v.EnvelopeValue);
        hash.Value(v.Position);
        hash.Value(v.SampleIndex);
        hash.Value(v.BlockAddress);
        hash.Value(v.CurrentSample);
        hash.Bytes(v.Samples, sizeof(v.Samples));
        hash.Bytes(v.FilterHistory, sizeof(v.FilterHistory));
      }
      hash.Value(g_SoundDsp.EchoPosition);
      hash.Value(g_SoundOut.NoiseState);
      hash.Value(DspImage()[DSP_ENDX]);
      hash.Value(DspImage()[DSP_KON]);
    }
    return hash.h;
  }
};

TEST_F(MixGoldenTest, BusyMusicInEveryFormatMatchesTheReferenceMixer)
{
  const Case cases[] = {
      {"32000 Hz stereo 16-bit, filtered echo", 32000, true, true, Echo::FILTERED, false, 1,
       2148853398606575675ull, true},
      {"32000 Hz stereo 8-bit, filtered echo", 32000, true, false, Echo::FILTERED, false, 1,
       15152144607691620781ull, true},
      {"32000 Hz mono 16-bit, filtered echo", 32000, false, true, Echo::FILTERED, false, 1,
       9445313974185309143ull, true},
      {"32000 Hz mono 8-bit, plain echo", 32000, false, false, Echo::PASS_THROUGH, false, 1,
       17365248404659883174ull, true},
      {"48000 Hz stereo 16-bit, echo off", 48000, true, true, Echo::OFF, false, 1, 14537927260579682432ull,
       true},
      {"8000 Hz stereo 16-bit reversed, volume 3", 8000, true, true, Echo::FILTERED, true, 3,
       10491171631607187416ull, true},
      {"22050 Hz mono 16-bit, volume 5", 22050, false, true, Echo::FILTERED, false, 5, 5293294055587365444ull,
       true},
      {"44100 Hz stereo 16-bit, plain echo", 44100, true, true, Echo::PASS_THROUGH, false, 1,
       14872476621353949954ull, true},
      {"11025 Hz mono 8-bit, echo off, reversed", 11025, false, false, Echo::OFF, true, 2,
       2884273500181252191ull, true},
      {"32000 Hz stereo 16-bit, filtered echo, no modulation", 32000, true, true, Echo::FILTERED, false, 1,
       14354628029926896732ull, false},
      {"32000 Hz mono 16-bit, plain echo, no modulation", 32000, false, true, Echo::PASS_THROUGH, false, 1,
       12301811440012355176ull, false},
      {"22050 Hz stereo 8-bit reversed, no modulation", 22050, true, false, Echo::FILTERED, true, 2,
       10087095352856728904ull, false},
      {"48000 Hz stereo 16-bit, echo off, no modulation", 48000, true, true, Echo::OFF, false, 1,
       11177927432738803727ull, false},
  };
  for (const Case& c : cases)
  {
    rng = Rng{0x5EED};
    modulation = c.modulation;
    EXPECT_EQ(Play(c), c.expected) << c.what;
  }
}

} // namespace

// Values owed through QueueSoundBlock, a few frames at a time as the front
// end's lines ask for them, against the same music mixed call by call with
// MixSoundBlock: between the lines the sound program writes and reads DSP
// registers, writes sound RAM (into the samples being played, their
// directory and elsewhere), two noise voices play now and then, the output
// is muted and unmuted, and calls too long to owe or ending in half a stereo
// frame come in between.  The output, every value read back and the voices
// after each register access must be the same.
class OwedMixTest : public MixGoldenTest
{
protected:
  struct Run
  {
    std::vector<uint8_t> out;
    std::vector<uint8_t> reads;
    uint64_t states = 0;
  };

  uint64_t VoiceHash()
  {
    Hash hash;
    for (const SoundVoice& v : g_SoundDsp.Voices)
    {
      hash.Value(v.EnvelopeState);
      hash.Value(v.EnvelopeLevel);
      hash.Value(v.EnvelopeCounter);
      hash.Value(v.Position);
      hash.Value(v.SampleIndex);
      hash.Value(v.BlockAddress);
      hash.Value(v.CurrentSample);
      hash.Bytes(v.Samples, sizeof(v.Samples));
    }
    hash.Value(g_SoundDsp.EchoPosition);
    hash.Value(g_SoundOut.NoiseState);
    hash.Bytes(DspImage(), 128);
    return hash.h;
  }

  Run Play(const Case& c, bool owed)
  {
    rng = Rng{0x0BED};
    modulation = c.modulation;
    g_Settings.ReverseStereo = c.reverse;
    g_Settings.VolumeLevel = static_cast<uint8_t>(c.volume);
    g_Settings.DisableSoundEcho = c.echo == Echo::OFF;
    SetOutput(c.rate, c.stereo, c.sixteen);
    PutSamples();
    Dsp(DSP_DIR, TEST_DIRECTORY >> 8);
    for (int v = 0; v < 8; v++)
    {
      const uint8_t base = static_cast<uint8_t>(v << 4);
      Dsp(base | DSP_VOLL, static_cast<uint8_t>(rng.Next()));
      Dsp(base | DSP_VOLR, static_cast<uint8_t>(rng.Next()));
      Dsp(base | DSP_PITCHL, static_cast<uint8_t>(rng.Next()));
      Dsp(base | DSP_PITCHH, static_cast<uint8_t>(rng.Below(0x20)));
      Dsp(base | DSP_SRCN, static_cast<uint8_t>(v % 6));
      Dsp(base | DSP_ADSR1, static_cast<uint8_t>(v < 4 ? 0x88 | rng.Next() : 0));
      Dsp(base | DSP_ADSR2, static_cast<uint8_t>(rng.Next()));
      // Gain decreases as well: a voice whose sample ends in one keeps
      // running, and the mixer stops it for the rest of each call.
      Dsp(base | DSP_GAIN, static_cast<uint8_t>(0x80 | (rng.Below(4) << 5) | rng.Below(32)));
    }
    Dsp(DSP_MVOLL, 0x70);
    Dsp(DSP_MVOLR, 0x90);
    Dsp(DSP_EVOLL, 0x40);
    Dsp(DSP_EVOLR, 0x38);
    Dsp(DSP_EFB, 0x50);
    Dsp(DSP_EDL, 2);
    Dsp(DSP_EON, 0xB7);
    Dsp(DSP_PMON, modulation ? 0x0C : 0x00);
    Dsp(DSP_FLG, 0x1A);
    Dsp(DSP_KON, 0xFF);

    const int bytes = c.sixteen ? 2 : 1;
    const int per_frame = c.stereo ? 2 : 1;
    Run run;
    run.out.assign(static_cast<size_t>(3000 * 40 * per_frame * bytes), 0xCD);
    int at = 0; // values mixed or owed so far
    auto mix = [&](int values)
    {
      if (owed)
        QueueSoundBlock(run.out.data(), values, at * bytes);
      else
        MixSoundBlock(run.out.data(), values, at * bytes);
      at += values;
    };
    static const uint16_t SAMPLE_BYTES[] = {0x1000, 0x1100, 0x1200, 0x1300, 0x1400, 0xFFF0};
    for (int line = 0; line < 3000; line++)
    {
      switch (rng.Below(64))
      {
        case 0:
        case 1:
        case 2:
        case 3:
        {
          for (uint32_t w = rng.Below(3) + 1; w > 0; w--)
            RandomWrite(c.echo);
          break;
        }
        case 4:
        case 5:
        case 6:
        {
          // The sound program rewrites sample bytes, now and then a byte of
          // the directory, and bytes nothing reads.
          const uint32_t pick = rng.Below(8);
          uint16_t address = pick < 6    ? static_cast<uint16_t>(SAMPLE_BYTES[pick] + rng.Below(48))
                             : pick == 6 ? static_cast<uint16_t>(TEST_DIRECTORY + rng.Below(24))
                                         : static_cast<uint16_t>(0x3000 + rng.Below(0x1000));
          WriteSoundMemory(address, static_cast<uint8_t>(rng.Next()));
          break;
        }
        case 7:
        case 8:
        {
          static const uint8_t READ[] = {DSP_ENVX, DSP_OUTX, DSP_ENDX,  DSP_KON,
                                         DSP_KOF,  DSP_VOLL, DSP_PITCHH};
          const uint8_t reg = READ[rng.Below(sizeof(READ))];
          const uint8_t voice = static_cast<uint8_t>(rng.Below(8) << 4);
          run.reads.push_back(ReadDsp((reg & 0x0C) == 0x0C ? reg : static_cast<uint8_t>(voice | reg)));
          // What the mixer moves is read: nothing is owed any more.
          if (reg == DSP_ENVX || reg == DSP_ENDX)
            run.states = run.states * 31 + VoiceHash();
          break;
        }
        case 9:
          // Two noise voices share the generator.
          Dsp(DSP_NON, static_cast<uint8_t>((1u << rng.Below(8)) | (1u << rng.Below(8))));
          break;
        case 10:
          if (rng.Below(8) == 0)
          {
            SetSoundMuted(true);
            mix(per_frame * 3);
            SetSoundMuted(false);
          }
          break;
        case 11:
          // A call longer than what may be owed, and one that ends in half a
          // stereo frame (the next call then starts on the other channel).
          mix(rng.Below(2) ? per_frame * 1100 : 2 * per_frame + 1);
          break;
        default: break;
      }
      mix(per_frame * static_cast<int>(1 + rng.Below(3)));
    }
    FlushSoundBlocks();
    run.out.resize(static_cast<size_t>(at * bytes));
    return run;
  }
};

TEST_F(OwedMixTest, OwedValuesMixAsTheCallsOneByOne)
{
  const Case cases[] = {
      {"32000 Hz stereo 16-bit, filtered echo", 32000, true, true, Echo::FILTERED, false, 1, 0, true},
      {"32000 Hz stereo 16-bit, no modulation", 32000, true, true, Echo::FILTERED, false, 1, 0, false},
      {"48000 Hz stereo 8-bit reversed, plain echo", 48000, true, false, Echo::PASS_THROUGH, true, 2, 0,
       true},
      {"22050 Hz mono 16-bit, filtered echo", 22050, false, true, Echo::FILTERED, false, 1, 0, true},
      {"8000 Hz mono 8-bit, echo off", 8000, false, false, Echo::OFF, false, 3, 0, true},
  };
  for (const Case& c : cases)
  {
    const Run one_by_one = Play(c, false);
    const Run owed = Play(c, true);
    EXPECT_TRUE(one_by_one.out == owed.out) << c.what;
    EXPECT_EQ(one_by_one.reads, owed.reads) << c.what;
    EXPECT_EQ(one_by_one.states, owed.states) << c.what;
  }
}
