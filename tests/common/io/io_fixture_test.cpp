#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "tests/support/machine.h"

// Whole-machine runs of the I/O fixtures (tests/roms/io_*.s) through the
// headless runner; each fixture's opening comment gives what it leaves in
// memory.
namespace
{

struct Dumps
{
  std::vector<uint8_t> wram;
  std::vector<uint8_t> vram;
};

Dumps RunFixture(const std::string& rom, int frames, const std::vector<std::string>& extra = {})
{
  std::string folder = MakeTempFolder();
  std::vector<std::string> args = {FixturePath(rom), "--frames",       std::to_string(frames),
                                   "--wram",         folder + "/wram", "--vram",
                                   folder + "/vram", "--no-render",    "--no-sound"};
  args.insert(args.end(), extra.begin(), extra.end());
  ProcessResult run = RunVelmorRun(args);
  EXPECT_EQ(run.status, 0) << run.err;
  Dumps dumps{ReadFileBytes(folder + "/wram"), ReadFileBytes(folder + "/vram")};
  EXPECT_EQ(dumps.wram.size(), WORK_RAM_SIZE);
  EXPECT_EQ(dumps.vram.size(), VIDEO_RAM_SIZE);
  if (dumps.wram.size() != WORK_RAM_SIZE)
    dumps.wram.assign(WORK_RAM_SIZE, 0);
  if (dumps.vram.size() != VIDEO_RAM_SIZE)
    dumps.vram.assign(VIDEO_RAM_SIZE, 0);
  return dumps;
}

uint16_t Word(const std::vector<uint8_t>& memory, size_t offset)
{
  return static_cast<uint16_t>(memory[offset] | (memory[offset + 1] << 8));
}

TEST(IoFixture, DmaFillsVramOamAndCgram)
{
  Dumps d = RunFixture("io_dma.sfc", 2);
  EXPECT_EQ(d.wram[0], 0xA5);
  for (int i = 0; i < 256; i++)
    EXPECT_EQ(d.vram[0x2000 + i], static_cast<uint8_t>(3 * i + 1)) << "VRAM byte " << i;
  for (int i = 0; i < 544; i++)
    EXPECT_EQ(d.wram[0x1000 + i], static_cast<uint8_t>(i ^ 0x5A)) << "OAM byte " << i;
  for (int i = 0; i < 64; i++)
  {
    // CGRAM keeps 15-bit colours: bit 7 of every high byte reads back clear.
    uint8_t written = static_cast<uint8_t>(7 * i);
    EXPECT_EQ(d.wram[0x1400 + i], (i & 1) ? written & 0x7F : written) << "CGRAM byte " << i;
  }
  for (int i = 0; i < 16; i++)
    EXPECT_EQ(d.wram[0x1810 + i], 0) << "work RAM cannot feed its own port";
}

// Writes to the unused DMA cell are reported once per cell, not every frame.
TEST(IoFixture, UnusedDmaCellWritesAreReportedOnce)
{
  std::string folder = MakeTempFolder();
  ProcessResult run = RunVelmorRun({FixturePath("io_dma_unused.sfc"), "--frames", "30", "--wram",
                                    folder + "/wram", "--no-render", "--no-sound"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(folder + "/wram").at(0), 30) << "the NMI ran every frame";
  auto count = [&](const std::string& line)
  {
    size_t n = 0;
    for (size_t at = run.err.find(line); at != std::string::npos; at = run.err.find(line, at + 1))
      n++;
    return n;
  };
  EXPECT_EQ(count("Write 01 to 430b!\n"), 1u) << run.err;
  EXPECT_EQ(count("to 430b!"), 1u) << run.err;
  EXPECT_EQ(count("Write 5a to 437b!\n"), 1u) << run.err;
  EXPECT_EQ(count("to 437b!"), 1u) << run.err;
}

TEST(IoFixture, HdmaWritesEveryVisibleLine)
{
  Dumps d = RunFixture("io_hdma.sfc", 4);
  EXPECT_EQ(Word(d.wram, 2), 4);
  for (int line = 0; line < 225; line++)
  {
    EXPECT_EQ(d.wram[0x2000 + 2 * line], static_cast<uint8_t>(3 * line)) << "direct channel, line " << line;
    EXPECT_EQ(d.wram[0x2001 + 2 * line], static_cast<uint8_t>(5 * line + 7))
        << "indirect channel, line " << line;
  }
  for (int i = 450; i < 0x400; i++)
    EXPECT_EQ(d.wram[0x2000 + i], 0) << "past the last visible line, offset " << i;
}

// The picture the HDMA table of io_dma_hdma.s draws: runs of lines, each lit
// (brightness 15 over the green back-drop) or black (forced blank); row r
// takes the value HDMA wrote in line r's H-blank.
struct BrightnessRun
{
  int lines;
  bool lit;
};
constexpr BrightnessRun DMA_HDMA_TABLE[] = {{10, true}, {5, false},  {20, true}, {3, false},
                                            {40, true}, {12, false}, {30, true}, {7, false},
                                            {60, true}, {1, false},  {23, true}, {14, false}};

bool RowIsLit(int row)
{
  for (const BrightnessRun& run : DMA_HDMA_TABLE)
  {
    if (row < run.lines)
      return run.lit;
    row -= run.lines;
  }
  return false;
}

// HDMA on a channel ends that channel's general DMA: a $420B request for
// the channel stops at the frame's HDMA set-up, and one whose turn comes
// after the set-up never runs.  Line timing: 1368 master cycles, 171 DMA
// bytes, a line; 262 lines a frame; V-blank starts in line 225.
TEST(IoFixture, HdmaEndsTheGeneralDmaOfItsChannel)
{
  std::string folder = MakeTempFolder();
  ProcessResult run = RunVelmorRun({FixturePath("io_dma_hdma.sfc"), "--frames", "140", "--wram",
                                    folder + "/wram", "--frame", folder + "/frame.ppm", "--no-sound"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  const uint16_t table = Word(wram, 0x02);

  // Phase A: channel 1's own DMA, requested in the first lines of V-blank,
  // sends one byte per 8 cycles until the set-up at the frame start.
  ASSERT_EQ(wram[0x10], 0xA5);
  EXPECT_EQ(Word(wram, 0x12), 0) << "the CPU goes on in the new frame's first line";
  EXPECT_LT(Word(wram, 0x14), 40) << "a few dots into it";
  const uint16_t sent = static_cast<uint16_t>(Word(wram, 0x16) - table);
  EXPECT_EQ(Word(wram, 0x18), 0xFFFF - sent) << "the count holds the bytes not sent";
  EXPECT_GE(sent, (262 - 227) * 171);
  EXPECT_LE(sent, (262 - 225) * 171);

  // Phase B: channel 0's 65536 bytes (8 + 524,288 cycles, about 384 lines
  // with the HDMA lines they span) run from V-blank into the frame after
  // next; channel 1 is never started.
  ASSERT_EQ(wram[0x20], 0xA5);
  EXPECT_GE(Word(wram, 0x22), 225 + 384 - 2 * 262);
  EXPECT_LE(Word(wram, 0x22), 225 + 384 + 8 - 2 * 262);
  EXPECT_EQ(Word(wram, 0x26), table) << "channel 1's address";
  EXPECT_EQ(Word(wram, 0x28), 0xFFFF) << "channel 1's count";
  EXPECT_EQ(Word(wram, 0x2A), table) << "channel 0's address is fixed";
  EXPECT_EQ(Word(wram, 0x2C), 0) << "channel 0's count";

  PpmImage frame;
  ASSERT_TRUE(ReadPpm(folder + "/frame.ppm", &frame));
  ASSERT_EQ(frame.width, 256);
  ASSERT_EQ(frame.height, 224);
  for (int row = 0; row < 224; row++)
  {
    const uint32_t expected = RowIsLit(row) ? 0x00FF00 : 0x000000;
    int wrong = 0;
    for (int x = 0; x < 256; x++)
      wrong += frame.Pixel(x, row) != expected;
    EXPECT_EQ(wrong, 0) << "row " << row;
  }
}

TEST(IoFixture, MultiplyAndDivideResults)
{
  const uint8_t mul_a[8] = {200, 0, 255, 1, 16, 3, 128, 77};
  const uint8_t mul_b[8] = {200, 255, 255, 1, 16, 85, 2, 0};
  const uint16_t dividend[8] = {0x1234, 0xFFFF, 1000, 5, 0, 0xFFFF, 0x8000, 12345};
  const uint8_t divisor[8] = {0, 1, 7, 10, 3, 255, 0x80, 99};
  Dumps d = RunFixture("io_math.sfc", 2);
  EXPECT_EQ(d.wram[0], 0xA5);
  for (int n = 0; n < 8; n++)
  {
    size_t at = 0x100 + 8 * n;
    EXPECT_EQ(Word(d.wram, at), mul_a[n] * mul_b[n]) << "case " << n;
    uint16_t quotient = divisor[n] ? static_cast<uint16_t>(dividend[n] / divisor[n]) : 0xFFFF;
    uint16_t remainder = divisor[n] ? static_cast<uint16_t>(dividend[n] % divisor[n]) : dividend[n];
    EXPECT_EQ(Word(d.wram, at + 2), quotient) << "case " << n;
    EXPECT_EQ(Word(d.wram, at + 4), remainder) << "case " << n;
  }
}

// The handlers latch the counters first thing, a few dozen dots after the
// timer position (the interrupt entry and one instruction).
constexpr int LATCH_SLACK_DOTS = 40;

void ExpectTimerFixture(const Dumps& d, int frames)
{
  EXPECT_EQ(Word(d.wram, 0x20), frames);
  struct Phase
  {
    uint16_t irqs;
    uint16_t v;
    uint16_t h;
  };
  // V-timer line 100; H and V timer line 50 dot 200; H-timer dot 100 from
  // line 226 on (its line-225 position had passed when it was enabled).
  const Phase phases[3] = {{1, 100, 0}, {1, 50, 200}, {261, 226, 100}};
  for (int p = 0; p < 3; p++)
  {
    SCOPED_TRACE("phase " + std::to_string(p + 1));
    EXPECT_EQ(Word(d.wram, 0x32 + 2 * p), phases[p].irqs);
    EXPECT_EQ(Word(d.wram, 0x44 + 4 * p), phases[p].v);
    uint16_t h = Word(d.wram, 0x46 + 4 * p);
    EXPECT_GE(h, phases[p].h);
    EXPECT_LE(h, phases[p].h + LATCH_SLACK_DOTS);
  }
  EXPECT_EQ(Word(d.wram, 0x38), 0); // no timer from frame 4 on
  EXPECT_EQ(Word(d.wram, 0x60), 225);
  // The NMI is taken a few instructions after V-blank starts.
  EXPECT_LE(Word(d.wram, 0x62), 2 * LATCH_SLACK_DOTS);
  EXPECT_TRUE(d.wram[0x64] & 0x80);
}

TEST(IoFixture, TimerIrqsAndTheVBlankNmi)
{
  ExpectTimerFixture(RunFixture("io_timers.sfc", 6), 6);
  // Executed instruction by instruction, without the idle skip, the same.
  ExpectTimerFixture(RunFixture("io_timers.sfc", 6, {"--no-idle-skip"}), 6);
}

TEST(IoFixture, TimersSwitchedOnInTheLineTheyAreDueOn)
{
  for (const char* idle : {"", "--no-idle-skip"})
  {
    SCOPED_TRACE(idle);
    std::vector<std::string> extra;
    if (*idle)
      extra.push_back(idle);
    Dumps d = RunFixture("io_timer_enable.sfc", 2, extra);
    ASSERT_EQ(d.wram[0x12], 0xA5);
    // The V-timer enabled on its own line: one IRQ, on that line.
    EXPECT_EQ(Word(d.wram, 0x32), 1);
    EXPECT_EQ(Word(d.wram, 0x44), 100);
    // The H-timer kept alone: its IRQ comes in the same line.
    EXPECT_EQ(Word(d.wram, 0x34), 1);
    EXPECT_EQ(Word(d.wram, 0x48), 150);
    uint16_t h = Word(d.wram, 0x4A);
    EXPECT_GE(h, 250);
    EXPECT_LE(h, 250 + LATCH_SLACK_DOTS);
  }
}

TEST(IoFixture, PadOneFromTheInputScript)
{
  std::string folder = MakeTempFolder();
  std::string script = folder + "/input.txt";
  std::string lines = "B\nA Start\n\nLeft Right Up Down\nY X L R Select\nRight Down\n";
  ASSERT_TRUE(WriteFileBytes(script, std::vector<uint8_t>(lines.begin(), lines.end())));
  const uint16_t expected[7] = {0x8000, 0x1080, 0x0000, 0x0A00, 0x6070, 0x0500, 0x0000};
  Dumps d = RunFixture("io_joypad.sfc", 7, {"--input", script});
  for (int k = 0; k < 7; k++)
  {
    EXPECT_EQ(Word(d.wram, 0x1000 + 2 * k), expected[k]) << "auto-read, frame " << k;
    EXPECT_EQ(Word(d.wram, 0x1800 + 2 * k), expected[k]) << "serial, frame " << k;
  }
  EXPECT_EQ(d.wram[4], 1);
}

} // namespace
