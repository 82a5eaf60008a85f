// General DMA throughput: the bulk transfers games make every V-blank, run
// directly on a started machine (rendering and sound off).
#include <benchmark/benchmark.h>
#include <vector>

#include "common/cpu/cpu.h"
#include "common/io/cpuio.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "tools/headless_host.h"

namespace
{

void StartMachine()
{
  HeadlessOptions options;
  options.sound = false;
  options.render = false;
  HeadlessStart(options);
  std::vector<uint8_t> image(0x8000, 0xEA);
  image[0x7FC0 + 0x15] = 0x20;
  image[0x7FFC] = 0x00;
  image[0x7FFD] = 0x80;
  HeadlessLoadCartridgeImage(image.data(), image.size(), "bench.sfc");
}

void SetChannel(uint8_t control, uint8_t b_port, uint32_t source, uint16_t count)
{
  WriteCpuRegister(control, 0x4300);
  WriteCpuRegister(b_port, 0x4301);
  WriteCpuRegister(static_cast<uint8_t>(source), 0x4302);
  WriteCpuRegister(static_cast<uint8_t>(source >> 8), 0x4303);
  WriteCpuRegister(static_cast<uint8_t>(source >> 16), 0x4304);
  WriteCpuRegister(static_cast<uint8_t>(count), 0x4305);
  WriteCpuRegister(static_cast<uint8_t>(count >> 8), 0x4306);
}

// Mode 1 to $2118/$2119 from work RAM, `bytes` per transfer.
void BM_DmaToVram(benchmark::State& state)
{
  StartMachine();
  uint16_t bytes = static_cast<uint16_t>(state.range(0));
  WritePpuRegister(0x80, 0x2115);
  for (auto _ : state)
  {
    WritePpuRegister(0, 0x2116);
    WritePpuRegister(0, 0x2117);
    SetChannel(0x01, 0x18, 0x7E0000, bytes);
    g_Cpu.Line = 230;
    g_Cpu.Cycles = 0;
    RunDmaChannel(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (bytes ? bytes : 0x10000));
}
BENCHMARK(BM_DmaToVram)->Arg(0x1000)->Arg(0);

// 512 palette bytes (mode 2 to $2122) and 544 OAM bytes (mode 0 to $2104).
void BM_DmaPaletteAndOam(benchmark::State& state)
{
  StartMachine();
  uint32_t flip = 0;
  for (auto _ : state)
  {
    // Alternate two sources so that every byte changes what it writes.
    flip ^= 0x1000;
    WritePpuRegister(0, 0x2121);
    SetChannel(0x02, 0x22, 0x7E0000 | flip, 512);
    g_Cpu.Cycles = 0;
    RunDmaChannel(0);
    WritePpuRegister(0, 0x2102);
    WritePpuRegister(0, 0x2103);
    SetChannel(0x00, 0x04, 0x7E2000 | flip, 544);
    g_Cpu.Cycles = 0;
    RunDmaChannel(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (512 + 544));
}
BENCHMARK(BM_DmaPaletteAndOam);

} // namespace
