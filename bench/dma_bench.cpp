// General DMA throughput: the bulk transfers games make every V-blank, run
// directly on a started machine (rendering and sound off).
#include <benchmark/benchmark.h>
#include <vector>

#include "common/cpu/cpu.h"
#include "common/io/cpu_regs.h"
#include "common/io/cpuio.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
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
  WriteCpuRegister(control, DmaRegister(0, REG_DMAP));
  WriteCpuRegister(b_port, DmaRegister(0, REG_BBAD));
  WriteCpuRegister(static_cast<uint8_t>(source), DmaRegister(0, REG_A1TL));
  WriteCpuRegister(static_cast<uint8_t>(source >> 8), DmaRegister(0, REG_A1TH));
  WriteCpuRegister(static_cast<uint8_t>(source >> 16), DmaRegister(0, REG_A1B));
  WriteCpuRegister(static_cast<uint8_t>(count), DmaRegister(0, REG_DASL));
  WriteCpuRegister(static_cast<uint8_t>(count >> 8), DmaRegister(0, REG_DASH));
}

// Mode 1 to $2118/$2119 from work RAM, `bytes` per transfer.
void BM_DmaToVram(benchmark::State& state)
{
  StartMachine();
  uint16_t bytes = static_cast<uint16_t>(state.range(0));
  WritePpuRegister(0x80, REG_VMAIN);
  for (auto _ : state)
  {
    WritePpuRegister(0, REG_VMADDL);
    WritePpuRegister(0, REG_VMADDH);
    SetChannel(0x01, REG_VMDATAL - B_BUS_BASE, 0x7E0000, bytes);
    g_Cpu.Line = 230;
    g_Cpu.Cycles = 0;
    RunDmaChannel(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (bytes ? bytes : 0x10000));
}
BENCHMARK(BM_DmaToVram)->Arg(0x1000)->Arg(0);

// One byte of each word (mode 0): the Mode 7 map into the low bytes with the
// address stepping after the low byte ($2115 = $00), its tiles into the high
// bytes ($2115 = $80); and a map column (mode 1, a step of 32 words).
void BM_DmaToVramBytes(benchmark::State& state)
{
  StartMachine();
  const uint8_t control = static_cast<uint8_t>(state.range(0));
  const uint8_t mode = static_cast<uint8_t>(state.range(1));
  const uint16_t port = static_cast<uint16_t>(state.range(2));
  constexpr uint16_t BYTES = 0x1000;
  WritePpuRegister(control, REG_VMAIN);
  for (auto _ : state)
  {
    WritePpuRegister(0, REG_VMADDL);
    WritePpuRegister(0, REG_VMADDH);
    SetChannel(mode, static_cast<uint8_t>(port - B_BUS_BASE), 0x7E0000, BYTES);
    g_Cpu.Line = 230;
    g_Cpu.Cycles = 0;
    RunDmaChannel(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * BYTES);
}
BENCHMARK(BM_DmaToVramBytes)
    ->Args({0x00, 0x00, REG_VMDATAL})
    ->Args({0x80, 0x00, REG_VMDATAH})
    ->Args({0x81, 0x01, REG_VMDATAL});

// Through the work-RAM port ($2180): 4 KB from the ROM, and a fill from one
// fixed ROM byte (the usual way of clearing work RAM).
void BM_DmaToWramPort(benchmark::State& state)
{
  StartMachine();
  const uint8_t control = static_cast<uint8_t>(state.range(0));
  constexpr uint16_t BYTES = 0x1000;
  for (auto _ : state)
  {
    WritePpuRegister(0x00, REG_WMADDL);
    WritePpuRegister(0x20, REG_WMADDM);
    WritePpuRegister(0x00, REG_WMADDH);
    SetChannel(control, static_cast<uint8_t>(REG_WMDATA - B_BUS_BASE), 0x008000, BYTES);
    g_Cpu.Line = 230;
    g_Cpu.Cycles = 0;
    RunDmaChannel(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * BYTES);
}
BENCHMARK(BM_DmaToWramPort)->Arg(0x00)->Arg(0x08);

// 512 palette bytes (mode 2 to $2122) and 544 OAM bytes (mode 0 to $2104).
void BM_DmaPaletteAndOam(benchmark::State& state)
{
  StartMachine();
  uint32_t flip = 0;
  for (auto _ : state)
  {
    // Alternate two sources so that every byte changes what it writes.
    flip ^= 0x1000;
    WritePpuRegister(0, REG_CGADD);
    SetChannel(0x02, REG_CGDATA - B_BUS_BASE, 0x7E0000 | flip, 512);
    g_Cpu.Cycles = 0;
    RunDmaChannel(0);
    WritePpuRegister(0, REG_OAMADDL);
    WritePpuRegister(0, REG_OAMADDH);
    SetChannel(0x00, REG_OAMDATA - B_BUS_BASE, 0x7E2000 | flip, 544);
    g_Cpu.Cycles = 0;
    RunDmaChannel(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (512 + 544));
}
BENCHMARK(BM_DmaPaletteAndOam);

} // namespace
