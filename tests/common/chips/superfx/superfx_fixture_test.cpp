// Whole-machine runs of the Super FX fixtures (tests/roms/superfx_*.s with
// their Super FX programs in superfx_*.fx) through the headless runner, and
// the Super FX's place in the machine's resets and line steps.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/superfx/superfx_core.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "tests/common/chips/superfx/superfx_harness.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

namespace
{

using namespace fx;

std::vector<uint8_t> RunForWorkRam(const std::string& rom, int frames)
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

uint16_t Word(const std::vector<uint8_t>& memory, size_t offset)
{
  return static_cast<uint16_t>(memory[offset] | (memory[offset + 1] << 8));
}

// A result word the compute fixtures leave at $7E:2000 + offset.
struct FxResult
{
  const char* what;
  uint16_t offset, value;
};

// Runs a compute fixture (superfx_main.inc) and checks its result words;
// `bytes` is how many it copies, after which come CBR and the $5A5A mark.
// Returns CBR.
uint16_t CheckComputeFixture(const std::string& rom, uint16_t bytes, const std::vector<FxResult>& results)
{
  std::vector<uint8_t> wram = RunForWorkRam(rom, 3);
  EXPECT_EQ(Word(wram, 0x2002 + bytes), 0x5A5A) << "the main CPU did not see the Super FX stop";
  for (const FxResult& result : results)
    EXPECT_EQ(Word(wram, 0x2000 + result.offset), result.value) << result.what;
  return Word(wram, 0x2000 + bytes);
}

TEST(SuperFxFixture, BasicProgramLeavesItsResults)
{
  CheckComputeFixture("superfx_basic.sfc", 0x14,
                      {
                          {"IWT", 0x00, 0x1234},
                          {"IBT sign-extends", 0x02, 0xFFFE},
                          {"LOOP sum", 0x04, 55},
                          {"BNE delay slots", 0x06, 5},
                          {"STW, LDW", 0x08, 0xBEEF},
                          {"STB, LDB", 0x0A, 0x005A},
                          {"SMS, LMS", 0x0C, 0xCAFE},
                          {"TO R15 jump", 0x0E, 0x1111},
                          {"MOVES, SBK", 0x10, 0x0042},
                          {"LINK, JMP R11 and STOP", 0x12, 0xA5A5},
                      });
}

TEST(SuperFxFixture, EveryPlotArithmeticFetchAndMemoryInstruction)
{
  uint16_t cbr = CheckComputeFixture("superfx_ops.sfc", 0x50,
                                     {
                                         {"ADD R1", 0x00, 0x8000},
                                         {"ADC #1", 0x02, 0x0002},
                                         {"SUB #1", 0x04, 0x7FFF},
                                         {"SBC R1", 0x06, 0xFFFF},
                                         {"CMP R1", 0x08, 0x0003},
                                         {"MERGE", 0x0A, 0x1234},
                                         {"AND R1", 0x0C, 0x0034},
                                         {"BIC #15", 0x0E, 0x1230},
                                         {"AND #15", 0x10, 0x0004},
                                         {"BIC R1", 0x12, 0x1030},
                                         {"MULT R1", 0x14, 0xFFFE},
                                         {"UMULT R1", 0x16, 0x01FE},
                                         {"MULT #15", 0x18, 0xFFF1},
                                         {"UMULT #15", 0x1A, 0x0EF1},
                                         {"FMULT", 0x1C, 0xFFFF},
                                         {"LMULT high", 0x1E, 0x0626},
                                         {"LMULT R4", 0x20, 0x0060},
                                         {"SEX", 0x22, 0xFF80},
                                         {"ASR", 0x24, 0xC000},
                                         {"DIV2", 0x26, 0x0000},
                                         {"ROR", 0x28, 0x8000},
                                         {"LOB", 0x2A, 0x00F0},
                                         {"LINK, JMP", 0x2C, 0x1111},
                                         {"LJMP", 0x2E, 0x2222},
                                         {"SWAP", 0x30, 0xF012},
                                         {"NOT", 0x32, 0xEDCB},
                                         {"COLOR, PLOT, RPIX", 0x34, 2},
                                         {"GETC, PLOT, RPIX", 0x36, 1},
                                         {"CMODE, PLOT, RPIX", 0x38, 0},
                                         {"GETB", 0x3A, 0x0080},
                                         {"GETBS", 0x3C, 0xFF80},
                                         {"GETBH", 0x3E, 0xAB34},
                                         {"GETBL", 0x40, 0x12AB},
                                         {"RAMB, LM", 0x42, 0x2222},
                                         {"RAMB back, LM", 0x44, 0x1111},
                                         {"ROMB, GETB", 0x46, 0x005A},
                                         {"SM, LM", 0x48, 0xCDAB},
                                         {"SBK", 0x4A, 0x1357},
                                         {"flags seen by branches", 0x4C, 0x001F},
                                         {"STOP reached", 0x4E, 0xA5A5},
                                     });
  // LJMP went to the $4000 mirror of bank 0 and set CBR from there.
  EXPECT_EQ(cbr & 0xC00F, 0x4000) << cbr;
}

// A freeze file holds the Super FX's memory as the chip addresses it, not
// as the host placed it: two fresh starts of a game save the same bytes,
// and a state saved in one start loads in another onto the same bytes.  The
// ops fixture leaves its ROM buffer in Super FX RAM (R14 written while ROMB
// chose bank $70, then ROMB back to bank 0), apart from the bank, which is
// in the cartridge image.  The later starts have the allocator take even
// large blocks from its heap rather than map each one on its own, so the
// image and the RAM lie at another distance from each other there.
TEST(SuperFxFixture, FreezeFilesAreTheSameInEveryStart)
{
  const std::string folder = MakeTempFolder();
  const std::vector<std::string> heap_blocks = {"GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432"};
  auto save = [&](const std::string& name, const std::vector<std::string>& environment, const char* load)
  {
    std::vector<std::string> args = {FixturePath("superfx_ops.sfc"),
                                     "--frames",
                                     load ? "0" : "10",
                                     "--no-sound",
                                     "--no-render",
                                     "--save-state",
                                     folder + "/" + name};
    if (load)
      args.insert(args.end(), {"--load-state", folder + "/" + load});
    ProcessResult run = RunVelmorRun(args, 0, environment);
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadFileBytes(folder + "/" + name);
  };
  const std::vector<uint8_t> first = save("first.000", {}, nullptr);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(save("second.000", heap_blocks, nullptr) == first) << "another start saves other bytes";
  EXPECT_TRUE(save("reloaded.000", heap_blocks, "first.000") == first)
      << "the state loads in another start onto other bytes";
}

// The plot fixtures' drawing (superfx_plot.fx) as the console draws it into
// a screen of `bits` bits per pixel, 256 x 128: one colour index per pixel.
std::vector<int> PlotModel(int bits)
{
  std::vector<int> screen(256 * 128, 0);
  int mask = (1 << bits) - 1;
  int transparent_bits = bits == 2 ? 0x03 : bits == 4 ? 0x0F : 0xFF;
  auto plot = [&](int x, int y, int colr, bool dither)
  {
    if (y >= 128 || !(colr & transparent_bits))
      return;
    int colour = colr;
    if (dither && ((x ^ y) & 1))
      colour = bits == 8 ? ((colr >> 4) | (colr << 4)) & 0xFF : colr >> 4;
    screen[y * 256 + x] = colour & mask;
  };
  for (int x = 8; x <= 247; x++)
    plot(x, 10, 1, false);
  for (int y = 0; y < 128; y++)
    plot(20, y, 2, false);
  for (int i = 0; i < 128; i++)
    plot(i, i, 3, false);
  for (int y = 40; y <= 103; y++)
    for (int x = 64; x <= 191; x++)
      plot(x, y, (x + y) & 0xFF, false);
  for (int y = 60; y <= 119; y++)
    for (int x = 200; x <= 239; x++)
      plot(x, y, 0x31, true);
  return screen;
}

// CGRAM colour i of the plot fixtures, as the frame shows it (8 bits per
// component, widened from 5).
uint32_t PlotPaletteRgb(int i)
{
  uint32_t bgr = static_cast<uint32_t>((i * 73) ^ (i << 6)) & 0x7FFF;
  auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
  return (widen(bgr & 31) << 16) | (widen((bgr >> 5) & 31) << 8) | widen((bgr >> 10) & 31);
}

TEST(SuperFxFixture, PlottedScreensMatchTheModelInEveryDepth)
{
  for (int bits : {2, 4, 8})
  {
    SCOPED_TRACE(bits);
    std::string folder = MakeTempFolder();
    std::string rom = "superfx_plot" + std::to_string(bits) + ".sfc";
    // Past the load message, which covers the bottom of the first frames.
    ProcessResult run =
        RunVelmorRun({FixturePath(rom), "--frames", "130", "--frame", folder + "/frame.ppm", "--no-sound"});
    ASSERT_EQ(run.status, 0) << run.err;
    PpmImage frame;
    ASSERT_TRUE(ReadPpm(folder + "/frame.ppm", &frame));
    ASSERT_EQ(frame.width, 256);
    ASSERT_EQ(frame.height, 224);
    std::vector<int> model = PlotModel(bits);
    int mismatches = 0;
    for (int y = 0; y < 224 && mismatches < 8; y++)
      for (int x = 0; x < 256 && mismatches < 8; x++)
      {
        int colour = y < 128 ? model[y * 256 + x] : 0;
        uint32_t expected = colour ? PlotPaletteRgb(colour) : PlotPaletteRgb(0);
        if (frame.Pixel(x, y) != expected)
        {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << frame.Pixel(x, y)
                        << ", model colour " << std::dec << colour;
          mismatches++;
        }
      }
  }
}

TEST(SuperFxFixture, TheBenchmarkRedrawsEveryFrame)
{
  std::string folder = MakeTempFolder();
  ProcessResult run = RunVelmorRun({FixturePath("bench_superfx.sfc"), "--frames", "10", "--wram",
                                    folder + "/wram", "--vram", folder + "/vram", "--no-sound"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram");
  std::vector<uint8_t> vram = ReadFileBytes(folder + "/vram");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  ASSERT_EQ(vram.size(), VIDEO_RAM_SIZE);
  EXPECT_GE(Word(wram, 0x10), 8) << "frames drawn";
  // The screen (colour x + y + frame in 256 colours) reached VRAM.
  int set = 0;
  for (int i = 0; i < 0x8000; i++)
    set += vram[i] != 0;
  EXPECT_GT(set, 0x4000);
}

TEST(SuperFxMachine, ACartridgeWithoutTheChipNeverRunsIt)
{
  // A Super FX program left running (GO set, the bus granted) that stores
  // into Super FX RAM, i.e. the save RAM.
  LoadSuperFxCartridge();
  StartFxProgram({Iwt(1), 0x00, 0x10, Iwt(0), 0xEF, 0xBE, Stw(1), STOP, NOP});
  ASSERT_TRUE(g_SuperFx.SFR & SFR_GO);
  std::vector<uint8_t> image = MakeLoRomImage();
  image[0x7FD6] = 0x02; // ROM, RAM and battery
  image[0x7FD8] = 0x03; // 8 KB of save RAM
  FixHeaderChecksum(image, 0x7FC0);
  ASSERT_TRUE(LoadTestImage(image, "plain.sfc"));
  std::memset(g_Memory.SaveRam, 0x11, 0x2000);
  HeadlessRunFrames(1);
  EXPECT_FALSE(g_SuperFx.SFR & SFR_GO);
  EXPECT_EQ(g_Memory.SaveRam[0x1000], 0x11);
  // And the register window is closed: writes are dropped, reads are open bus.
  g_SuperFx.R[15] = 0x1234;
  WriteBusByte(0x00301E, 0x00);
  EXPECT_EQ(g_SuperFx.R[15], 0x1234u);
  g_Cpu.OpenBusByte = 0x5C;
  EXPECT_EQ(ReadBusByte(0x003030), 0x5C);
}

TEST(SuperFxMachine, TheLineStepRunsAProgramStartedThroughTheWindow)
{
  LoadSuperFxCartridge();
  g_SuperFx.R[3] = 0;
  StartFxProgram({Ibt(3), 0x77, STOP, NOP});
  EXPECT_EQ(g_SuperFx.R[3], 0u) << "the start waits for the end of the line";
  ASSERT_EQ(g_CartridgeChips.LineStep, RunSuperFx);
  g_CartridgeChips.LineStep();
  EXPECT_EQ(g_SuperFx.R[3], 0x77u);
}

} // namespace
