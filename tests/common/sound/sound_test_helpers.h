#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/sound/sounddsp_internal.h"
#include "tests/support/machine.h"

// Shared by the sound unit's tests: a machine with sound on and a fresh
// output stage (32000 Hz, 16-bit stereo, unmuted), DSP register access
// through $F2/$F3 as the sound CPU makes it, and a BRR sample in RAM.

constexpr uint16_t TEST_DIRECTORY = 0x0200; // sample directory (DIR = $02)
constexpr uint16_t TEST_SAMPLE = 0x1000;

class SoundDspTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine(true);
    ASSERT_TRUE(LoadTestImage(MakeLoRomImage()));
    g_Settings.DisableSoundEcho = 0;
    g_Settings.DisableMasterVolume = 0;
    g_Settings.ReverseStereo = 0;
    g_Settings.VolumeLevel = 1;
    g_Settings.ExactPitchConversion = 1;
    g_Settings.SoundEnvelopeHeightReading = 1;
    g_TitleFlags.SoundEnvelopeTitleFlag = 0;
    g_Settings.SoundSixteenBit = 1;
    SetOutput(32000, true, true);
    std::memset(g_SoundCtx.Ram, 0, 0x10000);
  }

  void TearDown() override
  {
    g_Settings.DisableSoundEcho = 0;
    g_Settings.DisableMasterVolume = 0;
    g_Settings.ReverseStereo = 0;
    g_Settings.VolumeLevel = 1;
    g_TitleFlags.SoundEnvelopeTitleFlag = 0;
    SetOutput(32000, true, true);
  }

  // A fresh output stage as at program start, then the format.
  static void SetOutput(int rate, bool stereo, bool sixteen)
  {
    g_Settings.SoundSixteenBit = sixteen;
    InitSoundOutput(7, stereo, 0);
    g_SoundOut.Stereo = stereo;
    g_SoundOut.SixteenBit = sixteen;
    SetSoundPlaybackRate(rate);
    ResetSoundUnit();
    std::memset(g_SoundCtx.Ram, 0, 0x10000);
    SetSoundMuted(false);
  }

  static void Dsp(uint8_t reg, uint8_t value)
  {
    g_SoundCtx.Ram[0xF2] = reg;
    WriteDspRegister(value);
  }

  static uint8_t ReadDsp(uint8_t reg)
  {
    g_SoundCtx.Ram[0xF2] = reg;
    return ReadDspRegister();
  }

  // Writes BRR blocks at an address and makes it source `source`, looping
  // to `loop`.
  static void PutSample(uint8_t source, uint16_t address, const std::vector<uint8_t>& blocks, uint16_t loop)
  {
    std::memcpy(g_SoundCtx.Ram + address, blocks.data(), blocks.size());
    uint8_t* entry = g_SoundCtx.Ram + TEST_DIRECTORY + 4 * source;
    entry[0] = static_cast<uint8_t>(address);
    entry[1] = static_cast<uint8_t>(address >> 8);
    entry[2] = static_cast<uint8_t>(loop);
    entry[3] = static_cast<uint8_t>(loop >> 8);
  }

  // A voice of the given source at a pitch, with a direct gain or ADSR,
  // and the given volumes; the master volume full and echo writes off.
  static void SetUpVoice(int voice, uint8_t source, uint16_t pitch, uint8_t adsr1, uint8_t adsr2,
                         uint8_t gain, int8_t left, int8_t right)
  {
    uint8_t base = static_cast<uint8_t>(voice << 4);
    Dsp(DSP_DIR, TEST_DIRECTORY >> 8);
    Dsp(base | DSP_VOLL, static_cast<uint8_t>(left));
    Dsp(base | DSP_VOLR, static_cast<uint8_t>(right));
    Dsp(base | DSP_PITCHL, static_cast<uint8_t>(pitch));
    Dsp(base | DSP_PITCHH, static_cast<uint8_t>(pitch >> 8));
    Dsp(base | DSP_SRCN, source);
    Dsp(base | DSP_ADSR1, adsr1);
    Dsp(base | DSP_ADSR2, adsr2);
    Dsp(base | DSP_GAIN, gain);
    Dsp(DSP_MVOLL, 127);
    Dsp(DSP_MVOLR, 127);
    Dsp(DSP_FLG, 0x20);
  }

  // n output values of the current format.
  static std::vector<int16_t> Mix16(int n)
  {
    std::vector<int16_t> out(static_cast<size_t>(n));
    MixSoundBlock(out.data(), n, 0);
    return out;
  }
};

// One BRR block: header, then 16 nibbles (high nibble first).
inline std::vector<uint8_t> BrrBlock(uint8_t range, uint8_t filter, bool loop, bool end,
                                     const std::vector<int>& nibbles)
{
  std::vector<uint8_t> block(9, 0);
  block[0] = static_cast<uint8_t>((range << 4) | (filter << 2) | (loop ? 2 : 0) | (end ? 1 : 0));
  for (size_t k = 0; k < 16 && k < nibbles.size(); k++)
  {
    uint8_t nibble = static_cast<uint8_t>(nibbles[k] & 15);
    block[1 + k / 2] |= (k & 1) ? nibble : static_cast<uint8_t>(nibble << 4);
  }
  return block;
}

// The hardware's decoding of one nibble stream, written from its rules.
struct ModelDecoder
{
  int32_t p1 = 0, p2 = 0;

  std::vector<int16_t> Decode(const std::vector<uint8_t>& block)
  {
    uint8_t header = block[0];
    int range = header >> 4, filter = (header >> 2) & 3;
    int shift = range <= 12                                     ? range
                : (filter == 0 && (range == 13 || range == 15)) ? range - 4
                                                                : 2 * range - 15;
    std::vector<int16_t> out;
    for (int k = 0; k < 16; k++)
    {
      int nibble = (k % 2 == 0) ? block[1 + k / 2] >> 4 : block[1 + k / 2] & 15;
      if (nibble >= 8)
        nibble -= 16;
      int32_t x = (nibble * (1 << shift)) >> 1;
      if (filter == 1)
        x += (p1 >> 1) + ((-p1) >> 5);
      else if (filter == 2)
        x += p1 + ((-(p1 + (p1 >> 1))) >> 5) - (p2 >> 1) + (p2 >> 5);
      else if (filter == 3)
        x += p1 + ((-13 * p1) >> 7) - (p2 >> 1) + ((p2 + (p2 >> 1)) >> 4);
      if (filter)
        x = std::clamp(x, -32768, 32767);
      int16_t stored = static_cast<int16_t>(static_cast<uint16_t>(x * 2));
      out.push_back(stored);
      p2 = p1;
      p1 = stored;
    }
    return out;
  }
};

// One voice, direct gain, as the hardware's rules produce it: the sample
// stream decoded block after block (following the loop), the position as
// (t + 1) x step after t output frames, the window of four samples ending at
// the index, scaled by level and volumes, then the master gain.
struct ModelVoice
{
  std::vector<int16_t> stream;
  uint32_t step = 0x10000;
  int level = 127;
  // Per-frame levels of an envelope that moves (empty: the direct gain
  // `level`); a moving envelope at level 7 or less is silent.
  std::vector<int> levels;
  int left = 127, right = 127;
  int master = 127;

  // The first decode happens at the voice's first mix: the index starts at
  // step >> 16 (at least 1, at most 15) into the first block.
  int16_t Sample(uint64_t frames) const
  {
    uint32_t first = std::clamp<uint32_t>(step >> 16, 1, 15);
    uint64_t position = (frames + 1) * step;
    uint64_t index = first + (position >> 16);
    const int16_t* taps = InterpolationTable[(position >> 8) & 0xFF];
    auto at = [this](int64_t i)
    {
      if (i >= static_cast<int64_t>(stream.size()))
      {
        ADD_FAILURE() << "the model's stream is too short for sample " << i;
        return 0;
      }
      return i < 0 ? 0 : int32_t{stream[static_cast<size_t>(i)]};
    };
    int64_t i = static_cast<int64_t>(index);
    int32_t sum = taps[3] * at(i - 3) + taps[2] * at(i - 2) + taps[1] * at(i - 1) + taps[0] * at(i);
    return static_cast<int16_t>(std::clamp(sum >> 15, -32768, 32767));
  }

  // The voice's contribution to the mix (and its echo send) at frame t.
  std::pair<int, int> Values(uint64_t t) const
  {
    int now = levels.empty() ? level : levels[std::min<size_t>(t, levels.size() - 1)];
    if (!levels.empty() && now <= 7)
      return {0, 0};
    int a = (Sample(t) * now) >> 7;
    return {(a * left) >> 7, (a * right) >> 7};
  }

  // The output pair of frame t with echo processing off.
  std::pair<int, int> Output(uint64_t t) const
  {
    auto [l, r] = Values(t);
    return {l * master / 128, r * master / 128};
  }
};

// The levels of a gain linear increase, frame by frame: 2 levels per whole
// step of the 16.16 counter, up to 126 and then 127 for good.
inline std::vector<int> LinearIncreaseLevels(uint32_t step, size_t frames)
{
  std::vector<int> levels;
  uint32_t counter = 0;
  int level = 0;
  for (size_t t = 0; t < frames; t++)
  {
    counter += step;
    if (counter > 0xFFFF)
    {
      level += 2 * static_cast<int>(counter >> 16);
      counter &= 0xFFFF;
      if (level >= 126)
      {
        level = 127;
        step = 0;
      }
    }
    levels.push_back(level);
  }
  return levels;
}

// The output stage with echo processing, written from its rules: per value,
// the ring cell is read and filtered (tap k weighting the value k frames
// back in the same channel), the cell is rewritten with the feedback plus the
// send, and the dry and echo paths are mixed, divided and smoothed.
struct ModelEcho
{
  std::vector<int32_t> ring;
  size_t position = 0;
  int taps[8] = {127, 0, 0, 0, 0, 0, 0, 0};
  int feedback = 0;
  int master[2] = {127, 127};
  int echo_gain[2] = {127, 127};
  std::vector<int32_t> history[2];
  int32_t smooth[2] = {0, 0};

  explicit ModelEcho(size_t length) : ring(length, 0) {}

  int16_t Value(int slot, int32_t mix, int32_t send)
  {
    int32_t e = ring[position];
    history[slot].insert(history[slot].begin(), e);
    bool pass_through = taps[0] == 127 && taps[1] == 0 && taps[2] == 0 && taps[3] == 0 && taps[4] == 0 &&
                        taps[5] == 0 && taps[6] == 0 && taps[7] == 0;
    int32_t echo = e;
    if (!pass_through)
    {
      int64_t sum = 0;
      for (int k = 0; k < 8; k++)
        sum += int64_t{k < static_cast<int>(history[slot].size()) ? history[slot][k] : 0} * taps[k];
      echo = static_cast<int32_t>(sum / 128);
    }
    ring[position] = static_cast<int32_t>(int64_t{echo} * feedback / 128 + send);
    position = (position + 1) % ring.size();
    int32_t s = static_cast<int32_t>((int64_t{mix} * master[slot] + int64_t{echo} * echo_gain[slot]) / 128);
    s = (7 * s + smooth[slot]) >> 3;
    smooth[slot] = s;
    return static_cast<int16_t>(std::clamp(s, -32768, 32767));
  }
};
