// The main CPU's dispatch: a frame of a program that keeps the opcode tables,
// the bus and the scheduler busy, with rendering and sound off.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "bench/bench_cartridge.h"
#include "common/cart/memmap.h"
#include "common/cpu/cpu.h"
#include "tools/headless_host.h"

namespace
{

// The program at $8000 of a plain LoROM image, NOPs after it.
std::vector<uint8_t> MakeLoopImage(const std::vector<uint8_t>& loop)
{
  std::vector<uint8_t> image = MakeBenchImage(0x8000, 0xEA, {"VELMOR BENCH", 0x20, 0x00, 0x05, 0x00});
  std::memcpy(image.data(), loop.data(), loop.size());
  return image;
}

// Runs frames of the program; `ran` tells afterwards whether it did its work,
// so that a broken program fails the benchmark instead of measuring a crash.
void RunFrames(benchmark::State& state, const std::vector<uint8_t>& loop, bool (*ran)() = nullptr)
{
  HeadlessOptions options;
  options.sound = false;
  options.render = false;
  HeadlessStart(options);
  std::vector<uint8_t> image = MakeLoopImage(loop);
  HeadlessLoadCartridgeImage(image.data(), image.size(), "bench.sfc");
  for (auto _ : state)
    RunCpuFrame();
  if (ran && !ran())
    state.SkipWithError("the benchmark program did not run");
  state.SetItemsProcessed(state.iterations());
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Native mode, 16-bit: LDA $7E0000,X / ADC #1 / STA $7E0000,X / INX / INX / BRA.
void BM_CpuArithmeticLoop(benchmark::State& state)
{
  RunFrames(state, {0x18, 0xFB, 0xC2, 0x30, 0xA2, 0x00, 0x00,        // CLC XCE REP #$30 LDX #0
                    0xBF, 0x00, 0x00, 0x7E, 0x69, 0x01, 0x00,        // LDA $7E0000,X ADC #1
                    0x9F, 0x00, 0x00, 0x7E, 0xE8, 0xE8, 0x80, 0xF1}, // STA $7E0000,X INX INX BRA
            [] { return g_Memory.WorkRam[0] != WorkRamFillByte; });
}
BENCHMARK(BM_CpuArithmeticLoop)->Unit(benchmark::kMicrosecond);

// Emulation mode, 8-bit, as after reset: an indirect-indexed read, a call, a
// store through d,x and a return per pass (the stack writes keep the loop
// from counting as idle).
//   $8000 LDY #0 / LDA ($10),Y / JSR $8010 / INY / BNE $8002 / BRA $8000
//   $8010 CLC / ADC #3 / STA $20,X / RTS
void BM_CpuCallLoopEmulationMode(benchmark::State& state)
{
  std::vector<uint8_t> loop(0x16, 0xEA);
  const uint8_t main_loop[] = {0xA0, 0x00, 0xB1, 0x10, 0x20, 0x10, 0x80, 0xC8, 0xD0, 0xF8, 0x80, 0xF4};
  const uint8_t routine[] = {0x18, 0x69, 0x03, 0x95, 0x20, 0x60};
  std::memcpy(loop.data(), main_loop, sizeof(main_loop));
  std::memcpy(loop.data() + 0x10, routine, sizeof(routine));
  RunFrames(state, loop);
}
BENCHMARK(BM_CpuCallLoopEmulationMode)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
