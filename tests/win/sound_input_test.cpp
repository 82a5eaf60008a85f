#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "common/host.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "platform/audio_stream.h"
#include "platform/input.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/commands.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/input.h"
#include "win/soundstream.h"

using namespace plat;

namespace
{

using SoundTest = FrontEndTest;
using InputTest = FrontEndTest;

uint32_t ExpectedBlockSize(const SoundMode& mode)
{
  uint32_t bytes = mode.Rate * 10 * (mode.Stereo ? 2 : 1) / (mode.SixteenBit ? 500 : 1000);
  uint32_t size = 64;
  while (size < bytes)
    size <<= 1;
  return size;
}

TEST_F(SoundTest, EverySoundModeStreamsWithoutGaps)
{
  for (int row = 0; row < SOUND_MODE_COUNT; row++)
  {
    const SoundMode& mode = SOUND_MODES[row];
    for (int buffer_length : {1, 3})
    {
      WriteText(Ini(), "[sound]\nSoundMode=" + std::to_string(row) +
                           "\nSoundBufferLength=" + std::to_string(buffer_length) + "\n[option]\nRevID=69\n");
      AudioPlayStats stats;
      AudioFormat format;
      uint32_t block_size = 0, block_count = 0;
      Run({FixturePath("smoke.sfc")}, {WaitMs(1500), Do(
                                                         [&]
                                                         {
                                                           stats = GetAudioPlayStats();
                                                           format = HeadlessAudioFormat();
                                                           block_size = g_SoundStream.BlockSize;
                                                           block_count = g_SoundStream.BlockCount;
                                                         })});
      SCOPED_TRACE("sound mode " + std::to_string(row) + ", buffer length " + std::to_string(buffer_length));
      EXPECT_EQ(format.rate, static_cast<int>(mode.Rate));
      EXPECT_EQ(format.bits, mode.SixteenBit ? 16 : 8);
      EXPECT_EQ(format.channels, mode.Stereo ? 2 : 1);
      EXPECT_EQ(block_size, ExpectedBlockSize(mode));
      EXPECT_EQ(block_count, 4u << (buffer_length - 1));
      // Playing for most of the 1.5 s, and every byte after the first lap
      // of the ring was refilled before it played.
      uint64_t frame_bytes = (mode.Stereo ? 2u : 1u) * (mode.SixteenBit ? 2u : 1u);
      EXPECT_GT(stats.bytes_played, mode.Rate * frame_bytes);
      EXPECT_GT(stats.bytes_played, 2u * stats.ring_bytes);
      EXPECT_EQ(stats.stale_bytes, 0u);
    }
  }
}

TEST_F(SoundTest, MutedSoundIsSilenceOfTheSampleWidth)
{
  for (int row : {3, 21})
  {
    WriteText(Ini(), "[sound]\nSoundMode=" + std::to_string(row) + "\n[option]\nMuteSound=1\nRevID=69\n");
    Run({FixturePath("smoke.sfc")}, {WaitMs(500)});
    const std::vector<uint8_t>& played = HeadlessAudioPlayed();
    ASSERT_FALSE(played.empty());
    uint8_t silence = SOUND_MODES[row].SixteenBit ? 0 : 0x80;
    EXPECT_EQ(std::count(played.begin(), played.end(), silence), static_cast<long>(played.size())) << row;
  }
}

TEST_F(SoundTest, TheBufferLengthIsClampedAtEachRebuild)
{
  struct Case
  {
    uint32_t length;
    uint32_t blocks;
  } cases[] = {{0, 4}, {100, 256}, {7, 28}};
  for (const Case& c : cases)
  {
    Run({FixturePath("smoke.sfc")}, {Do(
                                         [&]
                                         {
                                           g_Settings.SoundBufferLength = c.length;
                                           RequestSoundFormat(32000, true, true);
                                         }),
                                     WaitMs(50), Do([&] { EXPECT_EQ(g_SoundStream.BlockCount, c.blocks); })});
  }
}

TEST_F(InputTest, KeysFromTheIniReachThePadWords)
{
  WriteText(Ini(), "[joypad1]\nAButton=81\nAButton_Turbo=1\n[joypad3]\nEnable=1\nStartButton=87\n"
                   "[option]\nRevID=69\n");
  uint32_t pressed_a = 0, pressed_left = 0, with_shift = 1, pad3 = 0, pad4 = 1;
  uint32_t turbo_reads[2] = {0, 0};
  Run({FixturePath("smoke.sfc")}, {WaitFrames(2),
                                   Do(
                                       [&]
                                       {
                                         HostVirtualKey('Q', true, false);
                                         HostVirtualKey(VK_LEFT, true, false);
                                         HostVirtualKey('W', true, false);
                                       }),
                                   WaitFrames(1),
                                   Do(
                                       [&]
                                       {
                                         // The counter parity decides turbo: two reads in a row differ.
                                         turbo_reads[0] = ReadPadWord(0);
                                         turbo_reads[1] = ReadPadWord(0);
                                         pressed_a = turbo_reads[0] | turbo_reads[1];
                                         pressed_left = ReadPadWord(0) & 0x200;
                                         pad3 = ReadPadWord(2);
                                         pad4 = ReadPadWord(3);
                                         HostVirtualKey(VK_SHIFT, true, false);
                                       }),
                                   WaitFrames(1), Do([&] { with_shift = ReadPadWord(0); })});
  EXPECT_EQ(pressed_a & 0x80000080u, 0x80000080u);
  EXPECT_NE(turbo_reads[0] & 0x80, turbo_reads[1] & 0x80);
  EXPECT_EQ(pressed_left, 0x200u);
  EXPECT_EQ(pad3 & 0x80001000u, 0x80001000u); // W is pad 3's Start
  EXPECT_EQ(pad4, 0u);                        // disabled pad
  EXPECT_EQ(with_shift, 0u);                  // a modifier presses nothing
}

TEST_F(InputTest, TheFirstJoystickDrivesPadTwoByTheFactoryMapping)
{
  uint32_t word = 0;
  Run({FixturePath("smoke.sfc")}, {Do(
                                       []
                                       {
                                         JoystickState stick;
                                         stick.axis_count = 2;
                                         stick.axes[0] = -32768; // X low side: Left
                                         stick.axes[1] = 0;
                                         stick.button_count = 10;
                                         stick.buttons = 1u << 0 | 1u << 3; // Start and B
                                         PlugJoystick(stick);
                                       }),
                                   WaitFrames(2), Do([] { InitInput(); }), WaitFrames(1),
                                   Do(
                                       [&]
                                       {
                                         ReadPadWord(0); // polls
                                         word = ReadPadWord(1);
                                       })});
  EXPECT_EQ(word & 0x8000FFFFu, 0x80000000u | 0x200u | 0x1000u | 0x8000u);
}

TEST(DeadZoneTest, SeventyFivePercentOfTheFullRange)
{
  EXPECT_EQ(ComputeDeadZoneLow(0, 65535, 75), 8191u);
  EXPECT_EQ(ComputeDeadZoneHigh(0, 65535, 75), 57343u);
  EXPECT_EQ(ComputeDeadZoneLow(7, 7, 75), ComputeDeadZoneHigh(7, 7, 75));
}

} // namespace

namespace
{

std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes, size_t skip)
{
  std::vector<int16_t> out;
  for (size_t i = skip; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return out;
}

size_t FirstSound(const std::vector<int16_t>& samples)
{
  size_t i = 0;
  while (i < samples.size() && samples[i] == 0)
    i++;
  return i & ~size_t{1}; // a whole stereo frame
}

TEST_F(SoundTest, TheDevicePlaysExactlyWhatTheSoundUnitMixes)
{
  // The voice fixture keys one voice on and then only idles: after its first
  // sound, the stream the device played and the runner's capture must be the
  // same samples, with nothing lost or repeated at the block hand-offs, both
  // when the emulation mixes each line and when the refill mixes the blocks.
  for (const char* sync : {"1", "0", "command line"})
  {
    bool command_line = std::string(sync) == "command line";
    if (command_line)
      sync = "1";
    WriteText(Ini(), std::string("[sound]\nSoundMode=21\nSoundBufferLength=3\nSoundSync=") + sync +
                         "\n[option]\nRevID=69\n");
    // The game is dropped on the running program, or opened from the command
    // line at the first paint.
    if (command_line)
      Run({FixturePath("sound_voice.sfc")}, {WaitMs(2500)});
    else
      Run({}, {WaitMs(100), Do([] { HostDropped({FixturePath("sound_voice.sfc")}); }), WaitMs(2500)});
    std::vector<int16_t> played = Samples(HeadlessAudioPlayed(), 0);
    std::string wav = folder + "/reference.wav";
    std::string command = std::string(VELMOR_RUN_PATH) + " " + FixturePath("sound_voice.sfc") +
                          " --frames 150 --audio " + wav + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<int16_t> reference = Samples(ReadBytes(wav), 44);
    size_t a = FirstSound(played), b = FirstSound(reference);
    ASSERT_LT(a, played.size());
    ASSERT_LT(b, reference.size());
    size_t n = std::min(played.size() - a, reference.size() - b);
    ASSERT_GT(n, 2u * 32000u) << sync; // more than a second of stereo sound to compare
    size_t differences = 0;
    for (size_t i = 0; i < n; i++)
      differences += played[a + i] != reference[b + i];
    EXPECT_EQ(differences, 0u) << "SoundSync " << sync << (command_line ? ", from the command line" : "");
  }
}

} // namespace

namespace
{

size_t SoundingSamples(const std::vector<uint8_t>& played, size_t from, size_t to)
{
  size_t sounding = 0;
  for (int16_t sample : Samples(std::vector<uint8_t>(played.begin() + from, played.begin() + to), 0))
    sounding += sample != 0;
  return sounding;
}

// A format change applied while the game waits muted (here paused, as after
// a settings dialog closes on a paused game) keeps the output muted: the
// rebuild mutes only for its own duration.
TEST_F(SoundTest, ARebuildWhilePausedKeepsTheSoundMuted)
{
  WriteText(Ini(), "[sound]\nSoundMode=21\nSoundBufferLength=3\n[option]\nRevID=69\n");
  size_t paused = 0, request = 0, after = 0, end = 0;
  auto mark = [](size_t* at) { return Do([at] { *at = HeadlessAudioPlayed().size(); }); };
  Run({FixturePath("sound_voice.sfc")},
      {WaitMs(1000), Do([] { SendCommand(CMD_PAUSE); }), WaitMs(400), mark(&paused), WaitMs(200),
       mark(&request), Do([] { RequestSoundFormat(32000, true, true); }), WaitMs(300), mark(&after),
       WaitMs(500), mark(&end)});
  const std::vector<uint8_t>& played = HeadlessAudioPlayed();
  ASSERT_GT(SoundingSamples(played, 0, paused), 1000u); // the voice played before the pause
  ASSERT_EQ(SoundingSamples(played, paused, request), 0u);
  ASSERT_GT(end, after + 4u * 32000u / 4u);
  EXPECT_EQ(SoundingSamples(played, after, end), 0u);
}

// The voice fixture's voice is louder on the left ($7F) than on the right
// ($40), so every stereo frame has |left| >= |right|.  A rebuild from mono
// to stereo keeps the count of values already mixed; when that count is odd
// and larger than the new block, what is left of it must not shift the
// interleaving by one value.
TEST_F(SoundTest, ARebuildFromMonoToStereoKeepsTheChannelsInPlace)
{
  WriteText(Ini(), "[sound]\nSoundMode=5\nSoundBufferLength=3\n[option]\nRevID=69\n");
  size_t from = 0;
  Run({FixturePath("sound_voice.sfc")},
      {WaitMs(1000),
       Do(
           []
           {
             // 301 mono values (48000 Hz, 8-bit) of the current block are
             // mixed when the timer's refill applies 8000 Hz, 16-bit
             // stereo, whose blocks hold 256 values.
             g_SoundOut.MixPosition = 301;
             RequestSoundFormat(8000, true, true);
             RefillDirectSoundBuffer();
           }),
       // The device plays whole chunks, so the stereo part starts on a frame.
       [&]
       {
         from = HeadlessAudioPlayed().size();
         return HeadlessAudioFormat().channels == 2;
       },
       WaitMs(1500)});
  std::vector<int16_t> stereo = Samples(HeadlessAudioPlayed(), from);
  ASSERT_GT(stereo.size(), 2u * 8000u);
  size_t swapped = 0, sounding = 0;
  for (size_t i = 0; i + 1 < stereo.size(); i += 2)
  {
    sounding += stereo[i] != 0;
    swapped += std::abs(stereo[i]) < std::abs(stereo[i + 1]);
  }
  ASSERT_GT(sounding, 8000u);
  EXPECT_EQ(swapped, 0u);
}

} // namespace
