#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "tests/common/chips/sa1/sa1_cart.h"
#include "tests/support/machine.h"

// The SA-1 fixtures (tests/roms/sa1_*.s) through the headless runner: the
// main CPU starts the SA-1, the two work and interrupt each other, and the
// main CPU leaves the results in work RAM; the fixtures' opening comments
// say where.
namespace
{

std::vector<uint8_t> RunFixture(const std::string& rom, int frames = 3)
{
  std::string folder = MakeTempFolder();
  ProcessResult run = RunVelmorRun({FixturePath(rom), "--frames", std::to_string(frames), "--wram",
                                    folder + "/wram", "--no-render", "--no-sound"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram");
  EXPECT_EQ(wram.size(), WORK_RAM_SIZE);
  wram.resize(WORK_RAM_SIZE);
  return wram;
}

std::vector<uint8_t> Bytes(const std::vector<uint8_t>& memory, size_t at, size_t count)
{
  return std::vector<uint8_t>(memory.begin() + at, memory.begin() + at + count);
}

// The fixture's tables, by the formulas it builds them with.
std::vector<uint8_t> Table(size_t count, uint32_t times, uint32_t plus)
{
  std::vector<uint8_t> table(count);
  for (size_t i = 0; i < count; i++)
    table[i] = static_cast<uint8_t>(i * times + plus);
  return table;
}

constexpr size_t IRAM = 0x2000;  // where the main CPU copied I-RAM
constexpr size_t BWRAM = 0x3000; // and the first 1 KB of BW-RAM

TEST(Sa1Fixture, TheSa1ComputesConvertsAndMovesForTheMainCpu)
{
  std::vector<uint8_t> wram = RunFixture("sa1_compute.sfc");
  ASSERT_EQ(wram[0], 0xA5) << "the main CPU saw the SA-1 finish";

  struct Result
  {
    const char* what;
    std::vector<uint8_t> bytes;
  } results[] = {
      {"-3 x 5", {0xF1, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"7 / 0", {0x00, 0x00, 0x07, 0x00, 0x00}},
      {"-7 / 2", {0xFD, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"-6 / 2", {0xFD, 0xFF, 0x00, 0x00, 0x00}},
      {"five sums of 32767 x 32767", {0x05, 0x00, 0xFB, 0x3F, 0x01}},
      {"the sum -1 x 1", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (size_t n = 0; n < std::size(results); n++)
    EXPECT_EQ(Bytes(wram, IRAM + 0x100 + 8 * n, 5), results[n].bytes) << results[n].what;

  const std::vector<uint8_t> bits = Table(32, 29, 7);
  const uint32_t fields_at[8] = {0, 4, 16, 20, 24, 28, 43, 54};
  for (size_t n = 0; n < 8; n++)
  {
    uint32_t expected = 0;
    for (uint32_t k = 0; k < 16; k++)
    {
      uint32_t bit = fields_at[n] + k;
      expected |= ((bits[bit / 8] >> (bit % 8)) & 1u) << k;
    }
    EXPECT_EQ(wram[IRAM + 0x140 + 2 * n] | (wram[IRAM + 0x141 + 2 * n] << 8), expected)
        << "the field at bit " << fields_at[n];
  }

  const std::vector<uint8_t> pixels = Table(64, 37, 11);
  const std::vector<uint8_t> character = PlanarCharacter(pixels.data(), 8);
  EXPECT_EQ(Bytes(wram, IRAM + 0x200, 64), character);
  const std::vector<uint8_t> moved = Table(64, 13, 5);
  EXPECT_EQ(Bytes(wram, IRAM + 0x240, 64), moved);
  EXPECT_EQ(Bytes(wram, BWRAM + 0x100, 64), character);
  EXPECT_EQ(Bytes(wram, BWRAM + 0x140, 64), moved);
  EXPECT_EQ(wram[BWRAM + 0x180], wram[BWRAM]) << "128 bytes and no more: the fill byte follows";
}

TEST(Sa1Fixture, TheTwoProcessorsInterruptEachOther)
{
  std::vector<uint8_t> wram = RunFixture("sa1_irq.sfc");
  ASSERT_EQ(wram[0], 0xA5) << "every stage was reached";
  EXPECT_EQ(Bytes(wram, 0x100, 4), (std::vector<uint8_t>{0x85, 0xC0, 0x20, 0x55}))
      << "the main CPU's $2300 at each IRQ";
  EXPECT_EQ(Bytes(wram, IRAM + 0x11, 3), (std::vector<uint8_t>{1, 1, 1}))
      << "IRQs from the main CPU, DMA, NMIs";
  EXPECT_EQ(Bytes(wram, IRAM + 0x20, 3), (std::vector<uint8_t>{0x83, 0x23, 0x00}))
      << "the SA-1's $2301 at each IRQ";
  EXPECT_EQ(wram[IRAM + 0x30], 0x10) << "$2301 in the NMI";
  std::vector<uint8_t> log_copy(16, 0);
  log_copy[0] = 0x83;
  EXPECT_EQ(Bytes(wram, IRAM + 0x300, 16), log_copy);
}

// The timer fixtures (tests/roms/sa1_timer.inc): records one NMI apart from
// the timer's restart, and the first timer interrupt's latch.
struct TimerRecord
{
  uint32_t count; // timer interrupts taken
  uint32_t h;
  uint32_t v;
};

constexpr uint32_t TIMER_FRAMES = 24;
constexpr uint32_t TIMER_RECORDS_CHECKED = 20; // records 0-20, surely copied before the last frame ends
// The console's NTSC frame: 262 lines of 341 dots.
constexpr uint64_t DOTS_PER_FRAME = 262 * 341;
// From the machine event to the latch in the SA-1's handler: a few dozen
// instructions of either processor.
constexpr uint32_t LATENCY_DOTS = 64;

uint32_t Word(const std::vector<uint8_t>& wram, size_t at)
{
  return wram[at] | (wram[at + 1] << 8);
}

std::vector<TimerRecord> TimerRecords(const std::vector<uint8_t>& wram)
{
  std::vector<TimerRecord> records;
  for (size_t k = 0; k < wram[IRAM + 2]; k++)
  {
    size_t at = IRAM + 0x100 + 8 * k;
    records.push_back({Word(wram, at), Word(wram, at + 2), Word(wram, at + 4)});
  }
  return records;
}

TEST(Sa1Fixture, TheHvTimerInterruptsOnceAFrameAtItsLineAndDot)
{
  std::vector<uint8_t> wram = RunFixture("sa1_timer_hv.sfc", TIMER_FRAMES);
  std::vector<TimerRecord> records = TimerRecords(wram);
  ASSERT_GT(records.size(), TIMER_RECORDS_CHECKED);
  ASSERT_NE(wram[IRAM + 3], 0) << "a timer interrupt was taken";
  // Matched at V = 100 and H = 200, latched a little later.
  uint32_t h = Word(wram, IRAM + 4);
  EXPECT_EQ(Word(wram, IRAM + 6), 100u);
  EXPECT_GE(h, 200u);
  EXPECT_LT(h, 200 + LATENCY_DOTS);
  // Every NMI lies a whole frame of 262 lines after the one before: the HV
  // count is back at line 0, a few dots after the restart, and one more
  // interrupt has been taken.
  for (uint32_t k = 0; k <= TIMER_RECORDS_CHECKED; k++)
  {
    SCOPED_TRACE(k);
    EXPECT_EQ(records[k].count, k);
    EXPECT_EQ(records[k].v, 0u);
    EXPECT_LT(records[k].h, LATENCY_DOTS);
  }
}

TEST(Sa1Fixture, TheLinearTimerCountsEighteenBitsAndInterruptsEvery512Dots)
{
  constexpr uint64_t LINEAR_DOTS = 1 << 18;
  constexpr uint64_t MATCH_H = 300;
  std::vector<uint8_t> wram = RunFixture("sa1_timer_linear.sfc", TIMER_FRAMES);
  std::vector<TimerRecord> records = TimerRecords(wram);
  ASSERT_GT(records.size(), TIMER_RECORDS_CHECKED);
  ASSERT_NE(wram[IRAM + 3], 0) << "a timer interrupt was taken";
  uint32_t h = Word(wram, IRAM + 4);
  EXPECT_EQ(Word(wram, IRAM + 6), 0u);
  EXPECT_GE(h, MATCH_H);
  EXPECT_LT(h, MATCH_H + LATENCY_DOTS);
  for (uint32_t k = 0; k <= TIMER_RECORDS_CHECKED; k++)
  {
    SCOPED_TRACE(k);
    const TimerRecord& r = records[k];
    ASSERT_LT(r.h, 512u);
    ASSERT_LT(r.v, 512u);
    // The count, H its low 9 bits and V its high 9, is k frames and a few
    // dots past the restart, modulo 2^18.
    uint64_t count = r.v * 512 + r.h;
    uint64_t past = (count + LINEAR_DOTS - k * DOTS_PER_FRAME % LINEAR_DOTS) % LINEAR_DOTS;
    EXPECT_LT(past, LATENCY_DOTS) << "count " << count;
    // Matches at 300, 812, 1324, ... up to the dot of the record; one due
    // in the last few dots may not have been taken yet.
    uint64_t dots = k * DOTS_PER_FRAME + past;
    uint64_t matches = dots >= MATCH_H ? (dots - MATCH_H) / 512 + 1 : 0;
    if (dots >= MATCH_H && (dots - MATCH_H) % 512 < LATENCY_DOTS)
    {
      EXPECT_TRUE(r.count == matches || r.count + 1 == matches) << r.count << " of " << matches;
    }
    else
    {
      EXPECT_EQ(r.count, matches);
    }
  }
}

// The benchmark fixture (tests/roms/bench_sa1.s): the SA-1's rounds by the
// formulas of its program, each area of BW-RAM as a round leaves it.
struct BenchRound
{
  std::vector<uint8_t> products;  // BW-RAM $0000: T[k] x T[127 - k], 32 bits
  std::vector<uint8_t> quotients; // $0200: quotient and remainder, k < 32
  std::vector<uint8_t> picture;   // $0800, 2 KB, summed over the rounds
  std::vector<uint8_t> record;    // $1000 + 512 (r AND 3): T, r, the 40-bit sum
};

void PutLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
  for (int n = 0; n < bytes; n++)
    out.push_back(static_cast<uint8_t>(value >> (8 * n)));
}

std::vector<BenchRound> BenchRounds(uint32_t count)
{
  std::array<uint16_t, 128> table;
  for (uint32_t k = 0; k < 128; k++)
    table[k] = static_cast<uint16_t>(k * 0x0123);
  std::vector<uint8_t> picture(0x800, 0);
  std::vector<BenchRound> rounds;
  for (uint32_t r = 0; r < count; r++)
  {
    BenchRound round;
    for (uint16_t& t : table)
      t = static_cast<uint16_t>(5 * t + r);
    int64_t sum = 0;
    for (uint32_t k = 0; k < 128; k++)
    {
      const int32_t product = int32_t{static_cast<int16_t>(table[k])} * static_cast<int16_t>(table[127 - k]);
      PutLittleEndian(round.products, static_cast<uint32_t>(product), 4);
      sum += int64_t{static_cast<int16_t>(table[k])} * k;
    }
    for (uint32_t k = 0; k < 32; k++)
    {
      const uint32_t dividend = table[k] & 0x7FFF, divisor = ((k + r) & 0xFF) | 1;
      PutLittleEndian(round.quotients, dividend / divisor, 2);
      PutLittleEndian(round.quotients, dividend % divisor, 2);
    }
    for (uint32_t i = 0; i < 0x800; i++)
      picture[i] = static_cast<uint8_t>(picture[i] + table[i & 127]);
    round.picture = picture;
    for (uint16_t t : table)
      PutLittleEndian(round.record, t, 2);
    PutLittleEndian(round.record, r, 2);
    PutLittleEndian(round.record, static_cast<uint64_t>(sum), 5);
    rounds.push_back(round);
  }
  return rounds;
}

// Whether `area` is `newer` up to some byte and `older` from there: the
// round in progress writes each area from its first byte up.
bool NewerUpToSomeByte(const std::vector<uint8_t>& area, const std::vector<uint8_t>& newer,
                       const std::vector<uint8_t>& older)
{
  size_t first = 0;
  while (first < area.size() && area[first] == newer[first])
    first++;
  return std::equal(area.begin() + first, area.end(), older.begin() + first);
}

TEST(Sa1Fixture, TheBenchmarkFinishesRoundsEveryFrame)
{
  constexpr uint32_t FRAMES = 30;
  const std::string folder = MakeTempFolder();
  const ProcessResult run =
      RunVelmorRun({FixturePath("bench_sa1.sfc"), "--frames", std::to_string(FRAMES), "--wram",
                    folder + "/wram", "--sram", folder + "/sram", "--no-render", "--no-sound"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram");
  const std::vector<uint8_t> bwram = ReadFileBytes(folder + "/sram");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  ASSERT_EQ(bwram.size(), BWRAM_BYTES);

  // The steady state: past the first frames, every NMI finds more rounds
  // done and one more of its interrupts taken by the SA-1.
  const uint32_t frames = Word(wram, 0);
  ASSERT_GE(frames, FRAMES - 2);
  for (uint32_t f = 3; f <= frames; f++)
  {
    SCOPED_TRACE(f);
    EXPECT_GT(Word(wram, 0x100 + 2 * f), Word(wram, 0x100 + 2 * (f - 1))) << "rounds done";
    EXPECT_EQ(Word(wram, 0x200 + 2 * f), Word(wram, 0x200 + 2 * (f - 1)) + 1) << "interrupts taken";
  }

  // Round `done` is under way: its areas are written up to some byte, the
  // records of the three rounds before it are whole.
  const uint32_t done = Word(bwram, 0x1F00);
  ASSERT_GE(done, 8u);
  ASSERT_GE(done, Word(wram, 0x100 + 2 * frames));
  const std::vector<BenchRound> rounds = BenchRounds(done + 1);
  const BenchRound &now = rounds[done], &before = rounds[done - 1];
  EXPECT_TRUE(NewerUpToSomeByte(Bytes(bwram, 0x0000, 0x200), now.products, before.products));
  EXPECT_TRUE(NewerUpToSomeByte(Bytes(bwram, 0x0200, 0x80), now.quotients, before.quotients));
  EXPECT_TRUE(NewerUpToSomeByte(Bytes(bwram, 0x0800, 0x800), now.picture, before.picture));
  const size_t record_size = now.record.size();
  for (uint32_t r = done - 3; r < done; r++)
    EXPECT_EQ(Bytes(bwram, 0x1000 + 0x200 * (r & 3), record_size), rounds[r].record) << "round " << r;
  EXPECT_TRUE(NewerUpToSomeByte(Bytes(bwram, 0x1000 + 0x200 * (done & 3), record_size), now.record,
                                rounds[done - 4].record));
}
} // namespace
