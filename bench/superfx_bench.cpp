// The Super FX core: its dispatch in instructions per second and its PLOT in
// pixels per second, programs run from Super FX RAM bank $71 with the main
// CPU halted.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "bench/bench_cartridge.h"
#include "common/cart/memmap.h"
#include "common/chips/superfx/superfx_core.h"

namespace
{

// A 1 MB Super FX cartridge with 32 KB of RAM whose main CPU waits (BRA *).
void LoadSuperFxBenchCartridge()
{
  LoadBenchImage(MakeBenchImage(0x100000, 0x00, {"VELMOR FX BENCH", 0x20, 0x13, 0x0A, 0x05}), "fxbench.sfc");
}

// Runs the program at $71:0000 once per iteration, with the screen mode
// `scmr`; `work` is the work one run does (instructions or pixels).
void RunProgram(benchmark::State& state, const std::vector<uint8_t>& code, uint8_t scmr, double work,
                const char* unit)
{
  LoadSuperFxBenchCartridge();
  std::memcpy(g_CoprocessorPointers.SaveRam + 0x10000, code.data(), code.size());
  SuperFxWriteRegister(0x71, 0x3034);
  SuperFxWriteRegister(scmr | SCMR_RAN | SCMR_RON, 0x303A);
  for (auto _ : state)
  {
    SuperFxWriteRegister(0x00, 0x301E);
    SuperFxWriteRegister(0x00, 0x301F);
    RunSuperFx();
  }
  if (g_SuperFx.SFR & SFR_GO)
    state.SkipWithError("the program did not reach its STOP");
  state.counters[unit] =
      benchmark::Counter(work * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// 32768 passes of seven instructions, prefixed ones among them:
//   ADD R1 / WITH R2, SUB #1 / FROM R3, XOR R4 / INC R5 / TO R6, UMULT R7 /
//   LOOP / NOP
void BM_SuperFxDispatch(benchmark::State& state)
{
  RunProgram(state, {0xFC, 0x00, 0x80, 0xFD, 0x06, 0x00, // IWT R12, #$8000; IWT R13, #$0006
                     0x51, 0x22, 0x3E, 0x61, 0xB3, 0x3D, 0xC4,
                     0xD5, // ADD R1; WITH R2 SUB #1; FROM R3 XOR R4; INC R5
                     0x16, 0x3D, 0x87, 0x3C, 0x01, 0x00, 0x01}, // TO R6 UMULT R7; LOOP; NOP; STOP; NOP
             0x00, 7.0 * 0x8000, "instructions/s");
}
BENCHMARK(BM_SuperFxDispatch)->Unit(benchmark::kMicrosecond);

// PLOT over a 256 x 128 screen in the depth state.range(0) (SCMR bits 0-1),
// with dither (POR 2): 32768 pixels a run, each PLOT with its LOOP and NOP.
void BM_SuperFxPlot(benchmark::State& state)
{
  RunProgram(state, {0xA0, 0x02, 0x3D, 0x4E,                   // IBT R0, #2; CMODE
                     0xA0, 0x35, 0x4E, 0xA2, 0x00,             // IBT R0, #$35; COLOR; IBT R2, #0
                     0xF1, 0x00, 0x00, 0xFC, 0x00, 0x01,       // rows: IWT R1, #0; IWT R12, #256
                     0xFD, 0x12, 0x00,                         //       IWT R13, #columns
                     0x4C, 0x3C, 0x01,                         // columns: PLOT; LOOP; NOP
                     0xD2, 0xF0, 0x80, 0x00, 0xB2, 0x3F, 0x60, // INC R2; IWT R0, #128; FROM R2 CMP R0
                     0x08, 0xEB, 0x01, 0x00, 0x01},            // BNE rows; NOP; STOP; NOP
             static_cast<uint8_t>(state.range(0)), 256.0 * 128, "pixels/s");
}
BENCHMARK(BM_SuperFxPlot)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace
