// The sound unit's hot paths: SPC700 dispatch, the voice mixer with echo
// and filter, and a frame of the SPC player.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "common/sound/apu.h"
#include "common/sound/spcfile.h"
#include "tools/headless_host.h"

namespace
{

void StartSoundMachine()
{
  HeadlessOptions options;
  options.sound = true;
  options.render = false;
  HeadlessStart(options);
  std::vector<uint8_t> image(0x8000, 0xEA);
  std::memcpy(image.data() + 0x7FC0, "VELMOR SOUND BENCH   ", 21);
  image[0x7FD5] = 0x20;
  image[0x7FD7] = 0x05;
  image[0x7FFC] = 0x00;
  image[0x7FFD] = 0x80;
  HeadlessLoadCartridgeImage(image.data(), image.size(), "bench.sfc");
}

// A busy sound program: reads the timers, sums into the direct page, writes
// the ports and loops (the timer fixture's loop).
const uint8_t SUM_LOOP[] = {0xE4, 0xFD, 0x60, 0x84, 0x20, 0xC4, 0x20, 0xC4, 0xF4, 0xE4,
                            0xFE, 0x60, 0x84, 0x21, 0xC4, 0x21, 0xC4, 0xF5, 0xE4, 0xFF,
                            0x60, 0x84, 0x22, 0xC4, 0x22, 0xC4, 0xF6, 0x2F, 0xE3};

// The voices' set-up: all eight voices on one looping sample at different
// pitches, echo on every voice with an eight-tap filter.
void SetUpEightVoices()
{
  uint8_t* ram = g_SoundCtx.Ram;
  ram[0x0300] = 0x04;
  ram[0x0301] = 0x03;
  ram[0x0302] = 0x04;
  ram[0x0303] = 0x03;
  const uint8_t block[9] = {0xB3, 0x17, 0x7F, 0x3C, 0xA1, 0x88, 0x5E, 0x0F, 0x93};
  std::memcpy(ram + 0x0304, block, sizeof(block));
  auto write = [ram](uint8_t reg, uint8_t value)
  {
    ram[0xF2] = reg;
    WriteDspRegister(value);
  };
  write(0x5D, 0x03);
  for (uint8_t v = 0; v < 8; v++)
  {
    uint8_t base = static_cast<uint8_t>(v << 4);
    write(base | 0x00, 0x50);
    write(base | 0x01, 0x30);
    write(base | 0x02, static_cast<uint8_t>(0x40 * v));
    write(base | 0x03, static_cast<uint8_t>(0x08 + v));
    write(base | 0x05, 0x8F);
    write(base | 0x06, 0xE0);
    write(base | 0x0F, static_cast<uint8_t>(v == 0 ? 0x60 : 0x08));
  }
  write(0x0C, 0x7F);
  write(0x1C, 0x7F);
  write(0x2C, 0x40);
  write(0x3C, 0x40);
  write(0x0D, 0x30);
  write(0x7D, 0x04);
  write(0x4D, 0xFF);
  write(0x6C, 0x00);
  write(0x4C, 0xFF);
}

// Busy music: two looping samples whose blocks use all four filters, six
// voices with four-phase envelopes and two with a bent-line gain, echo with
// feedback and eight filter taps on every voice.
void SetUpBusyVoices()
{
  uint8_t* ram = g_SoundCtx.Ram;
  const uint8_t directory[8] = {0x00, 0x05, 0x09, 0x05, 0x24, 0x05, 0x24, 0x05};
  std::memcpy(ram + 0x0400, directory, sizeof(directory));
  const uint8_t samples[] = {0xB0, 0x03, 0x57, 0x75, 0x30, 0xFC, 0xA9, 0x9A, 0xCF, 0xA4, 0x12, 0xF1, 0x21,
                             0xE2, 0x01, 0x0F, 0x12, 0xEF, 0x98, 0x11, 0x22, 0xF0, 0xEE, 0xD1, 0x30, 0x0F,
                             0xF1, 0x8F, 0x01, 0x10, 0xFF, 0xE0, 0x21, 0x0E, 0xF2, 0x1F, 0xA8, 0x21, 0x12,
                             0xE0, 0xFF, 0x1E, 0xF2, 0x02, 0xE1, 0xB4, 0x34, 0x43, 0x21, 0xF0, 0xDC, 0xBC,
                             0xDE, 0x0F, 0xC3, 0x13, 0x57, 0x77, 0x53, 0x1F, 0xDB, 0x99, 0xBD};
  std::memcpy(ram + 0x0500, samples, sizeof(samples));
  auto write = [ram](uint8_t reg, uint8_t value)
  {
    ram[0xF2] = reg;
    WriteDspRegister(value);
  };
  write(0x5D, 0x04);
  write(0x6C, 0x20);
  const uint8_t adsr[8][3] = {{0x9C, 0x6A, 0x00}, {0x8A, 0x4E, 0x00}, {0xBD, 0x2C, 0x00}, {0x9B, 0x88, 0x00},
                              {0xAE, 0xA9, 0x00}, {0x99, 0xC5, 0x00}, {0x00, 0x00, 0xEC}, {0x00, 0x00, 0xEE}};
  for (uint8_t v = 0; v < 8; v++)
  {
    uint8_t base = static_cast<uint8_t>(v << 4);
    write(base | 0x00, static_cast<uint8_t>(0x20 + 8 * v));
    write(base | 0x01, static_cast<uint8_t>(0x60 - 8 * v));
    write(base | 0x02, static_cast<uint8_t>(0x40 * v));
    write(base | 0x03, static_cast<uint8_t>(0x06 + v));
    write(base | 0x04, static_cast<uint8_t>(v & 1));
    write(base | 0x05, adsr[v][0]);
    write(base | 0x06, adsr[v][1]);
    write(base | 0x07, adsr[v][2]);
  }
  const uint8_t taps[8] = {0x30, 0x18, 0x10, 0x08, 0xF8, 0x04, 0xFC, 0x02};
  for (uint8_t k = 0; k < 8; k++)
    write(static_cast<uint8_t>((k << 4) | 0x0F), taps[k]);
  write(0x0C, 0x60);
  write(0x1C, 0x60);
  write(0x2C, 0x30);
  write(0x3C, 0xD0);
  write(0x0D, 0x48);
  write(0x7D, 0x04);
  write(0x4D, 0xFF);
  write(0x6C, 0x00);
  write(0x4C, 0xFF);
}

void BM_SpcDispatch(benchmark::State& state)
{
  StartSoundMachine();
  std::memcpy(g_SoundCtx.Ram + 0x0400, SUM_LOOP, sizeof(SUM_LOOP));
  g_SpcReg.PC = 0x0400;
  UnpackSoundCpuRegisters();
  for (auto _ : state)
  {
    for (int i = 0; i < 10000; i++)
      StepSoundCpu();
    g_SoundCpu.Cycles = 0;
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SpcDispatch)->Unit(benchmark::kMicrosecond);

// One NTSC frame of output (534 stereo frames at 32000 Hz) per iteration.
void BM_MixEightVoicesWithEcho(benchmark::State& state)
{
  StartSoundMachine();
  SetUpEightVoices();
  std::vector<int16_t> buffer(2 * 534);
  for (auto _ : state)
    MixSoundBlock(buffer.data(), static_cast<int>(buffer.size()), 0);
  state.counters["x real time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixEightVoicesWithEcho)->Unit(benchmark::kMicrosecond);

// One NTSC frame of busy music mixed as the front end mixes it, line by
// line (262 calls of two or three output frames each), with one voice keyed
// on again per frame.
void BM_MixBusyFramePerLine(benchmark::State& state)
{
  StartSoundMachine();
  SetUpBusyVoices();
  std::vector<int16_t> buffer(2 * 8);
  uint32_t accumulator = 0;
  uint8_t voice = 0;
  for (auto _ : state)
  {
    g_SoundCtx.Ram[0xF2] = 0x4C;
    WriteDspRegister(static_cast<uint8_t>(1u << voice));
    voice = (voice + 1) & 7;
    for (int line = 0; line < 262; line++)
    {
      accumulator += g_SoundOut.LineSampleStep;
      if (accumulator > 0xFFFF)
      {
        MixSoundBlock(buffer.data(), static_cast<int>(2 * (accumulator >> 16)), 0);
        accumulator &= 0xFFFF;
      }
    }
  }
  state.counters["x real time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixBusyFramePerLine)->Unit(benchmark::kMicrosecond);

// The same frame as the front end now hands it over: each line's frames are
// owed (QueueSoundBlock) into the frame's buffer and mixed together when the
// key-on write of the next frame, or the frame's end, asks for them.
void BM_MixBusyFrameOwed(benchmark::State& state)
{
  StartSoundMachine();
  SetUpBusyVoices();
  std::vector<int16_t> buffer(2 * 600);
  uint32_t accumulator = 0;
  uint8_t voice = 0;
  for (auto _ : state)
  {
    g_SoundCtx.Ram[0xF2] = 0x4C;
    WriteDspRegister(static_cast<uint8_t>(1u << voice));
    voice = (voice + 1) & 7;
    int at = 0;
    for (int line = 0; line < 262; line++)
    {
      accumulator += g_SoundOut.LineSampleStep;
      if (accumulator > 0xFFFF)
      {
        const int values = static_cast<int>(2 * (accumulator >> 16));
        QueueSoundBlock(buffer.data() + at, values, 0);
        at += values;
        accumulator &= 0xFFFF;
      }
    }
    FlushSoundBlocks();
  }
  state.counters["x real time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixBusyFrameOwed)->Unit(benchmark::kMicrosecond);

// A player frame (20 ms) of a busy sound program with its 640 output frames.
void BM_SpcPlayerFrame(benchmark::State& state)
{
  StartSoundMachine();
  SetUpEightVoices();
  std::memcpy(g_SoundCtx.Ram + 0x0400, SUM_LOOP, sizeof(SUM_LOOP));
  g_SpcReg.PC = 0x0400;
  UnpackSoundCpuRegisters();
  std::vector<uint8_t> dump = BuildSpcDumpImage();
  LoadSpcImage(dump.data(), dump.size());
  SetSoundMuted(false);
  std::vector<int16_t> buffer(2 * 640);
  for (auto _ : state)
  {
    RunSpcPlayerFrame();
    MixSoundBlock(buffer.data(), static_cast<int>(buffer.size()), 0);
  }
  state.counters["x real time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 50.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpcPlayerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
