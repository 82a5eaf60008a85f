// The SA-1's dispatch in instructions per second: programs from its ROM run
// step by step (three instructions a step, as beside every main-CPU
// instruction) with the main CPU left out.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "bench/bench_cartridge.h"
#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/sa1/sa1.h"

namespace
{

constexpr uint16_t SA1_PROGRAM = 0x8100;
constexpr int STEPS_PER_ITERATION = 1000;

uint8_t* IRam()
{
  return g_Memory.IoRegisterImagePointer + 0x3000;
}

// A 32 KB SA-1 cartridge with 8 KB of BW-RAM whose main CPU waits (BRA *),
// the SA-1's program at $00:8100, started there through its reset vector
// with I-RAM byte k holding k AND $FF.
bool StartSa1Program(const std::vector<uint8_t>& program)
{
  // The SA-1 map, the SA-1 with battery-backed RAM, 8 KB of BW-RAM.
  std::vector<uint8_t> image = MakeBenchImage(0x8000, 0xEA, {"VELMOR SA-1 BENCH", 0x23, 0x35, 0x05, 0x03});
  std::memcpy(image.data() + (SA1_PROGRAM - 0x8000), program.data(), program.size());
  if (!LoadBenchImage(image, "sa1bench.sfc") || !ChipPresent(CHIP_SA1))
    return false;
  for (uint32_t k = 0; k < 0x800; k++)
    IRam()[k] = static_cast<uint8_t>(k);
  Sa1WriteRegister(static_cast<uint8_t>(SA1_PROGRAM), 0x2203);
  Sa1WriteRegister(static_cast<uint8_t>(SA1_PROGRAM >> 8), 0x2204);
  Sa1WriteRegister(0x00, 0x2200); // out of reset: the SA-1 starts at its vector
  return g_Sa1.Sa1Running != 0;
}

// The SA-1 must end inside its program, and `ran` (when given) tells
// whether the program did its work, so that a broken program fails the
// benchmark instead of measuring something else.
void RunSa1Program(benchmark::State& state, const std::vector<uint8_t>& program, bool (*ran)() = nullptr)
{
  if (!StartSa1Program(program))
  {
    state.SkipWithError("the SA-1 did not start");
    return;
  }
  for (auto _ : state)
  {
    for (int n = 0; n < STEPS_PER_ITERATION; n++)
      RunSa1Step();
  }
  const long pc = g_Sa1.PcPointer - g_Sa1.PcBase;
  if (!g_Sa1.Sa1Running || pc < SA1_PROGRAM || pc >= SA1_PROGRAM + static_cast<long>(program.size()) ||
      (ran && !ran()))
    state.SkipWithError("the SA-1 program did not run");
  state.counters["instructions/s"] =
      benchmark::Counter(static_cast<double>(SA1_INSTRUCTIONS_PER_STEP) * STEPS_PER_ITERATION *
                             static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// Native mode, 16-bit, over I-RAM:
//   top: LDX #0 / loop: LDA $00,X / CLC / ADC #1 / STA $0200,X / INX / INX /
//   CPX #$0200 / BNE loop / BRA top
void BM_Sa1IramLoop(benchmark::State& state)
{
  const std::vector<uint8_t> program = {
      0x18, 0xFB, 0xC2, 0x30,                  // CLC XCE REP #$30
      0xA2, 0x00, 0x00,                        // top: LDX #0
      0xB5, 0x00, 0x18, 0x69, 0x01, 0x00,      // loop: LDA $00,X CLC ADC #1
      0x9D, 0x00, 0x02, 0xE8, 0xE8,            // STA $0200,X INX INX
      0xE0, 0x00, 0x02, 0xD0, 0xF0, 0x80, 0xEB // CPX #$0200 BNE loop BRA top
  };
  // I-RAM $0000-$0001 hold $0100.
  RunSa1Program(state, program, [] { return IRam()[0x0200] == 0x01 && IRam()[0x0201] == 0x01; });
}
BENCHMARK(BM_Sa1IramLoop)->Unit(benchmark::kMicrosecond);

// Native mode, 16-bit: the arithmetic unit multiplies X by X XOR $3C5A and
// the four result bytes go to BW-RAM through the $6000 window:
//   top: LDX #0 / loop: TXA / STA $2251 / EOR #$3C5A / STA $2253 /
//   LDA $2306 / STA $6000,X / LDA $2308 / STA $6002,X / INX x 4 /
//   CPX #$1000 / BNE loop / BRA top
void BM_Sa1ArithmeticUnit(benchmark::State& state)
{
  const std::vector<uint8_t> program = {
      0x18, 0xFB, 0xC2, 0x30,                   // CLC XCE REP #$30
      0xA2, 0x00, 0x00,                         // top: LDX #0
      0x8A, 0x8D, 0x51, 0x22, 0x49, 0x5A, 0x3C, // loop: TXA STA $2251 EOR #$3C5A
      0x8D, 0x53, 0x22, 0xAD, 0x06, 0x23,       // STA $2253 LDA $2306
      0x9D, 0x00, 0x60, 0xAD, 0x08, 0x23,       // STA $6000,X LDA $2308
      0x9D, 0x02, 0x60, 0xE8, 0xE8, 0xE8, 0xE8, // STA $6002,X INX INX INX INX
      0xE0, 0x00, 0x10, 0xD0, 0xE1, 0x80, 0xDC  // CPX #$1000 BNE loop BRA top
  };
  // The product for X = 4: 4 x $3C5E.
  RunSa1Program(state, program, [] { return g_Memory.SaveRam[4] == 0x78 && g_Memory.SaveRam[5] == 0xF1; });
}
BENCHMARK(BM_Sa1ArithmeticUnit)->Unit(benchmark::kMicrosecond);

// 8-bit A, 16-bit X: a 2 KB picture in BW-RAM (bank $40) summed with I-RAM:
//   top: LDX #0 / loop: LDA $400800,X / CLC / ADC $00,X / STA $400800,X /
//   INX / CPX #$0800 / BNE loop / BRA top
void BM_Sa1BwRamLoop(benchmark::State& state)
{
  const std::vector<uint8_t> program = {
      0x18, 0xFB, 0xC2, 0x10, 0xE2, 0x20,       // CLC XCE REP #$10 SEP #$20
      0xA2, 0x00, 0x00,                         // top: LDX #0
      0xBF, 0x00, 0x08, 0x40, 0x18, 0x75, 0x00, // loop: LDA $400800,X CLC ADC $00,X
      0x9F, 0x00, 0x08, 0x40, 0xE8,             // STA $400800,X INX
      0xE0, 0x00, 0x08, 0xD0, 0xEF, 0x80, 0xEA  // CPX #$0800 BNE loop BRA top
  };
  RunSa1Program(state, program);
}
BENCHMARK(BM_Sa1BwRamLoop)->Unit(benchmark::kMicrosecond);

} // namespace
