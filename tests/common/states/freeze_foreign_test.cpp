#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/chips/spc7110/spc7110_rtc.h"
#include "common/chips/superfx/superfx_core.h"
#include "common/cpu/cpu.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/freeze_foreign.h"
#include "common/states/freezefile.h"
#include "tests/common/states/freeze_files.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

// Save states of the foreign format ("ZSNES Save State File V0.6"), made by
// the test tree's generator from the format's byte layout and loaded
// through LoadFreezeFile: the header, the register area written through the
// machine's own ports, the memories, the sound sections when the header says
// so and the chip sections the cartridge asks for; a file cut short, damaged
// or holding a value the machine cannot take changes nothing.

namespace
{

class ForeignStateTest : public StateFileTest
{
protected:
  std::string Make(std::vector<std::string> args, const std::string& name = "game.zst")
  {
    const std::string path = folder + "/" + name;
    args.insert(args.begin(), "foreign");
    EXPECT_TRUE(MakeStateFile(path, args));
    return path;
  }
  bool Load(const std::vector<std::string>& args) { return LoadFreezeFile(Make(args).c_str()); }
  // A file that must be refused and leave the machine as it was.
  void ExpectRefused(const std::string& path, const std::string& what)
  {
    const MachineSnapshot before = TakeMachineSnapshot();
    const std::vector<uint8_t> file = ReadFileBytes(path);
    EXPECT_FALSE(ImportForeignSaveState(file.data(), file.size())) << what;
    EXPECT_FALSE(LoadFreezeFile(path.c_str())) << what;
    ExpectSameMachine(before, TakeMachineSnapshot(), what);
  }
};

TEST_F(ForeignStateTest, TheHeaderAndTheRegisterAreaLandInTheMachine)
{
  uint8_t* io = IoRegisterImage();
  struct Member
  {
    std::string field; // FILE@offset/width=value
    std::function<bool()> check;
  } members[] = {
      // The header.
      {"FILE@29/2=100", [] { return g_Cpu.Line == 100; }},
      {"FILE@41/2=0xBEEF", [] { return g_Reg.A == 0xBEEF; }},
      {"FILE@43/1=0x7E", [] { return g_Reg.DB == 0x7E; }},
      {"FILE@47/2=0x2100", [] { return g_Reg.D == 0x2100; }},
      {"FILE@49/2=0x12", [] { return g_Reg.X == 0x12; }},
      {"FILE@51/2=0x34", [] { return g_Reg.Y == 0x34; }},
      // The register area: members stored as they are or converted...
      {"FILE@76/2=0xE0", [] { return g_Ppu.VTimerLine == 0xE0; }},
      {"FILE@78/1=9", [] { return g_Ppu.Brightness == 9; }},
      {"FILE@80/1=0x80", [] { return g_Ppu.ForcedBlank == 1; }},
      {"FILE@81/2=0x4000", [] { return g_Ppu.SpriteNameBase == 0x4000; }},
      {"FILE@85/2=0x5000", [] { return g_Ppu.SpriteNameSelect == 0x1000; }},
      {"FILE@97/2=0x102", [] { return g_Ppu.OamAddress == 0x102; }},
      {"FILE@102/1=3", [] { return g_Ppu.BgMode == 3; }},
      {"FILE@104/1=0x0A",
       [] { return !g_Ppu.Bg[0].LargeTiles && g_Ppu.Bg[1].LargeTiles && g_Ppu.Bg[3].LargeTiles; }},
      {"FILE@105/1=3", [] { return g_Ppu.MosaicSize == 4; }},
      {"FILE@106/1=0x04", [] { return g_Ppu.BgMosaic[2] == 1 && g_Ppu.BgMosaic[1] == 0; }},
      {"FILE@109/2=0x1000", [] { return g_Ppu.Bg[1].TilemapBase == 0x800; }},
      {"FILE@142/1=3", [] { return g_Ppu.Bg[3].TilemapSize == 3; }},
      {"FILE@147/2=0x4000", [] { return g_Ppu.Bg[2].CharacterBase == 0x2000; }},
      {"FILE@151/2=0x123", [] { return g_Ppu.Bg[0].HorizontalScroll == 0x123; }},
      {"FILE@167/2=0x3FF", [] { return g_Ppu.Bg[3].VerticalScroll == 0x3FF; }},
      {"FILE@173/2=0x4567", [] { return g_Ppu.VramAddress == 0x4567; }},
      {"FILE@177/1=0x21", [] { return g_Ppu.CgramAddress == 0x21; }},
      {"FILE@183/2=239", [] { return g_Ppu.ScreenHeight == 239; }},
      {"FILE@194/2=0x105", [] { return g_Ppu.LatchedVCounter == 0x105; }},
      {"FILE@202/1=0xC8", [] { return g_Ppu.Window2Right == 0xC8; }},
      {"FILE@220/2=0xFF00", [] { return g_Ppu.Mode7D == -256; }},
      {"FILE@233/4=0x1ABCD", [] { return g_Ppu.WramAddress == 0x1ABCDu; }},
      {"FILE@524/1=0x1F", [] { return g_Ppu.FixedColourBlue == 0x1F; }},
      {"FILE@366/1=1", [] { return (g_Cpu.IrqSources & 3) == 3; }},
      // ... bytes of the register image ...
      {"FILE@75/1=0x42", [io] { return io[0x4210] == 0x42; }},
      {"FILE@180/1=0x13", [io] { return io[0x212C] == 0x13; }},
      {"FILE@191/1=0x99", [io] { return io[0x4217] == 0x99; }},
      {"FILE@2598/1=0x04", [io] { return io[0x2133] == 0x04; }},
      // ... and registers written through their ports, with their effect.
      {"FILE@2584/1=0x81", [] { return g_Ppu.VramIncrement == 32 && g_Ppu.VramIncrementAfterHigh == 1; }},
      {"FILE@203/1=0x3", [] { return g_Ppu.Window1Enable[0] && !g_Ppu.Window1Inside[0]; }},
      {"FILE@204/1=0x8", [] { return g_Ppu.Window2Enable[1] && g_Ppu.Window2Inside[1]; }},
      {"FILE@209/1=0x80", [] { return g_Ppu.WindowLogic[3] == 2; }},
      {"FILE@213/1=0x03", [] { return g_Ppu.Mode7HFlip && g_Ppu.Mode7VFlip; }},
      {"FILE@253/1=0x81", [] { return g_Dma[1].ReverseTransfer && g_Dma[1].TransferMode == 1; }},
      {"FILE@351/2=0x4321", [] { return g_Dma[7].AAddress == 0x4321; }},
      {"FILE@368/1=0x05", [io] { return io[0x420C] == 0x05; }},
  };
  std::vector<std::string> args = {"--pattern", "WRAM=1", "--pattern", "VRAM=2"};
  for (const Member& m : members)
    args.push_back(m.field);
  // OAM and CGRAM, each byte written through its data port from address 0.
  args.insert(args.end(),
              {"FILE@380/2=0x1234", "FILE@922/2=0xA5C3", "FILE@1560/2=0x7C1F", "FILE@2070/2=0x03E0"});
  g_Settings.APUEnabled = 1;
  ASSERT_TRUE(Load(args));
  for (const Member& m : members)
    EXPECT_TRUE(m.check()) << m.field;
  EXPECT_EQ(g_Ppu.OamData[0], 0x34);
  EXPECT_EQ(g_Ppu.Sprites[0].Y, 0x12);
  EXPECT_EQ(g_Ppu.OamData[543], 0xA5);
  EXPECT_EQ(g_Ppu.Palette[0], 0x7C1F);
  EXPECT_EQ(g_Ppu.Palette[255], 0x03E0);
  EXPECT_TRUE(HoldsStatePattern(g_Memory.WorkRam, WORK_RAM_SIZE, 1));
  EXPECT_TRUE(HoldsStatePattern(g_Memory.VideoRam, VIDEO_RAM_SIZE, 2));
  // A file without the sound sections turns sound off.
  EXPECT_EQ(g_Settings.APUEnabled, 0);
  EXPECT_EQ(g_SoundCtx.Running, 0);
  EXPECT_EQ(g_SoundOut.Muted.load(), 1);
  // The machine runs on from the state.
  HeadlessRunFrames(2);
}

TEST_F(ForeignStateTest, TheSpriteSizesGiveTheSizeSelection)
{
  struct Case
  {
    int small, large;
    uint8_t selection;
  } cases[] = {{1, 4, 0}, {2, 4, 6}, {1, 16, 1}, {8, 16, 3}, {1, 8, 2}, {4, 8, 4}, {2, 8, 5}};
  for (const Case& c : cases)
  {
    ASSERT_TRUE(Load({"FILE@89/1=" + std::to_string(c.small), "FILE@90/1=" + std::to_string(c.large)}));
    EXPECT_EQ(g_Ppu.SpriteSizeSelect, c.selection) << c.small << " " << c.large;
  }
}

// The H-IRQ position is placed from the loaded dot, not from the one the
// reset left when $4200 was written before it.
TEST_F(ForeignStateTest, TheHTimerFollowsTheLoadedPosition)
{
  ASSERT_TRUE(Load({"FILE@74/1=0x10", "FILE@2599/2=171"}));
  EXPECT_EQ(g_Ppu.HTimerEnabled, 1);
  EXPECT_EQ(g_Ppu.HTimerDot, 171);
  EXPECT_EQ(g_Ppu.HTimerCycle, 171 * g_Settings.CyclesPerLine / DOTS_PER_LINE);
}

TEST_F(ForeignStateTest, TheSoundSectionsTurnSoundOn)
{
  g_Settings.APUEnabled = 0;
  const std::string path =
      Make({"--sound",       "--pattern",     "ARAM=3",        "SPC@0/2=0x0456", "SPC@4/1=0x11",
            "SPC@8/1=0x22",  "SPC@12/1=0x33", "SPC@16/1=0x02", "SPC@24/1=0xEF",  "SPC@32/4=0xFFFFFFF0",
            "SPC@38/1=0x5A", "SPC@40/1=0x05", "SPC@42/1=0x40", "SPC@46/1=0x07",  "SPC@111/1=0x66",
            "DSP@0/1=0x7F",  "DSP@4/1=0x12",  "DSP@76/1=0x01", "DSP@92/1=0xFF",  "DSP@108/1=0xE0",
            "DSP@12/1=0x50"});
  ASSERT_TRUE(LoadFreezeFile(path.c_str()));
  EXPECT_EQ(g_Settings.APUEnabled, 1);
  EXPECT_EQ(g_SoundCtx.Running, 1);
  EXPECT_EQ(g_SoundOut.Muted.load(), 0);
  EXPECT_EQ(g_SpcReg.PC, 0x456);
  EXPECT_EQ(g_SpcReg.YA, 0x3311);
  EXPECT_EQ(g_SpcReg.X, 0x22);
  EXPECT_EQ(g_SpcReg.S, 0xEF);
  EXPECT_EQ(g_SoundCtx.PcPointer, g_SoundCtx.Ram + 0x456);
  EXPECT_EQ(g_SoundCtx.ZeroNegative, 0); // Z set in P
  EXPECT_EQ(g_SoundCpu.Cycles, -16);
  EXPECT_EQ(g_SoundCpu.OutputPorts[2], 0x5A);
  EXPECT_EQ(g_SoundCpu.TimerEnabled[0], 1);
  EXPECT_EQ(g_SoundCpu.TimerEnabled[1], 0);
  EXPECT_EQ(g_SoundCpu.TimerEnabled[2], 1);
  EXPECT_EQ(g_SoundCtx.Ram[0xFB], 0x40);
  EXPECT_EQ(g_SoundCpu.TimerTarget[1], 0x40);
  EXPECT_EQ(g_SoundCpu.TimerCounter[2], 7);
  EXPECT_EQ(g_SoundCpu.RamUnderBootRom[63], 0x66);
  // The sound RAM, with the register select byte put back after the DSP
  // writes; the boot program shows over the top when $F1 bit 7 says so.
  EXPECT_TRUE(HoldsStatePattern(g_SoundCtx.Ram, 0xF0, 3));
  EXPECT_EQ(g_SoundCtx.Ram[0xF2], StatePattern(0xF2, 3));
  EXPECT_TRUE(HoldsStatePattern(g_SoundCtx.Ram, 0xFFC0, 3, 0x100));
  EXPECT_EQ(g_SoundCpu.BootRomMapped, StatePattern(0xF1, 3) >> 7);
  // The DSP registers: key on last and taking effect, key off never, FLG
  // without its soft reset.
  const uint8_t* dsp = g_SoundCpu.DspRegisters;
  EXPECT_EQ(dsp[0x00], 0x7F);
  EXPECT_EQ(dsp[0x04], 0x12);
  EXPECT_EQ(dsp[0x0C], 0x50);
  EXPECT_EQ(dsp[0x4C], 0x01);
  EXPECT_NE(dsp[0x5C], 0xFF);
  EXPECT_EQ(dsp[0x6C], 0x60);
  EXPECT_EQ(g_SoundCpu.KeyedVoices & 1, 1);
  EXPECT_EQ(g_SoundDsp.Voices[0].SourceNumber, 0x12);
  HeadlessRunFrames(2);
}

// The chip sections follow the cartridge now loaded: a Super FX section
// starts after the sound sections when the header has them, else right
// after video RAM.
TEST_F(ForeignStateTest, ChipSectionsFollowTheCartridge)
{
  ASSERT_TRUE(LoadTestImage(MakeChipCartridge(CHIP_CARTRIDGE_SUPERFX), "fx.sfc"));
  ASSERT_TRUE(g_Settings.SuperFX);
  for (bool sound : {true, false})
  {
    SCOPED_TRACE(sound ? "with sound" : "without sound");
    std::vector<std::string> args = {"--superfx", "--pattern", "SFXRAM=4", "SFX@0/4=0x1234", "SFX@72/4=0x7F"};
    if (sound)
      args.push_back("--sound");
    ASSERT_TRUE(Load(args));
    EXPECT_TRUE(HoldsStatePattern(g_Memory.SaveRam, 0x10000, 4));
    EXPECT_EQ(g_SuperFx.R[0], 0x1234u);
    EXPECT_EQ(g_SuperFx.PBR, 0x7Fu);
    HeadlessRunFrames(1);
  }

  ASSERT_TRUE(LoadTestImage(MakeChipCartridge(CHIP_CARTRIDGE_SA1), "sa1.sfc"));
  ASSERT_TRUE(g_Settings.SA1);
  ASSERT_TRUE(Load({"--sa1", "--pattern", "BWRAM=5", "SA1@28/4=0x406000", "SA1@592/2=0xCAFE",
                    "SA1@636/2=0x8123", "SA1@612/1=0x00", "SA1@620/1=0x30", "SA1@700/1=0x77"}));
  // The BW-RAM window from the stored address: (0x406000 - 0x3FA000) >> 13.
  EXPECT_EQ(IoRegisterImage()[0x2224], 6);
  EXPECT_EQ(g_Sa1Reg.A, 0xCAFE);
  EXPECT_EQ(g_Sa1Reg.PC, 0x8123);
  EXPECT_EQ(g_Sa1Reg.P, 0x30);
  EXPECT_EQ(IoRegisterImage()[0x3008], 0x77);
  EXPECT_TRUE(HoldsStatePattern(g_Memory.SaveRam, 0x10000, 5));
  HeadlessRunFrames(1);

  ASSERT_TRUE(LoadTestImage(MakeChipCartridge(CHIP_CARTRIDGE_SPC7110), "spc7110.sfc"));
  ASSERT_TRUE(g_Settings.SPC7110);
  ASSERT_TRUE(Load({"--spc7110", "--pattern", "SP7BUF=6", "SP7@0/4=0x44332211", "SP7@96/1=1",
                    "SP7@100/1=0x5E", "SP7@80/4=0x0DCCBBAA", "SP7@28/4=0x090E0D1C"}));
  // The chip's register file holds the values, as its reads give them; the
  // register image keeps them as it keeps every write.
  const uint8_t* io = IoRegisterImage();
  const Spc7110State& chip = g_Spc7110;
  EXPECT_EQ(chip.DataRomPort[0x4815 - 0x4811], 0x11);
  EXPECT_EQ(chip.DataRomPort[0x4818 - 0x4811], 0x44);
  EXPECT_EQ(chip.Arithmetic[0x482E - 0x4820], 0x1F);
  EXPECT_EQ(chip.Arithmetic[0x4823 - 0x4820], 0x5E);
  EXPECT_EQ(chip.Decompression[0x4801 - 0x4800], 0xAA);
  EXPECT_EQ(chip.Decompression[0x4804 - 0x4800], 0x0D);
  EXPECT_EQ(io[0x4815], 0x11);
  EXPECT_EQ(io[0x4804], 0x0D);
  EXPECT_TRUE(HoldsStatePattern(chip.OutputBuffer, SPC7110_OUTPUT_SIZE, 6));
  // Value 8: the clock's registers 0-3, 4-bit digits.
  EXPECT_EQ(g_Spc7110Rtc.Registers[0], 0x0C);
  EXPECT_EQ(g_Spc7110Rtc.Registers[1], 0x0D);
  EXPECT_EQ(g_Spc7110Rtc.Registers[2], 0x0E);
  EXPECT_EQ(g_Spc7110Rtc.Registers[3], 0x09);
  HeadlessRunFrames(1);
}

TEST_F(ForeignStateTest, FilesItCannotTakeChangeNothing)
{
  struct Case
  {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"the line past the frame", {"FILE@29/2=262"}},
      {"P past the emulation bit", {"FILE@53/2=0x234"}},
      {"BG mode 8", {"FILE@102/1=8"}},
      {"brightness 16", {"FILE@78/1=16"}},
      {"mosaic size 17", {"FILE@105/1=16"}},
      {"screen height 240", {"FILE@183/2=240"}},
      {"V-IRQ line past 9 bits", {"FILE@76/2=0x200"}},
      {"H-IRQ position past 9 bits", {"FILE@2599/2=0x200"}},
      {"WRAM port address past 128 KB", {"FILE@233/4=0x20000"}},
      {"sound CPU cycles", {"--sound", "SPC@32/4=0x40000000"}},
      {"another signature", {"FILE@25/1=0x37"}},
  };
  for (const Case& c : cases)
    ExpectRefused(Make(c.args), c.what);

  // Cut inside the header, the register area, the memories and the sound
  // sections; and, for the Super FX cartridge, inside its section.
  const std::vector<uint8_t> file = ReadFileBytes(Make({"--sound"}, "whole.zst"));
  ASSERT_EQ(file.size(), 266879u);
  for (size_t cut : {0ul, 30ul, 63ul, 64ul, 3090ul, 100000ul, 199699ul, 265300ul, 266878ul})
  {
    const std::string path = folder + "/cut.zst";
    WriteFileBytes(path, std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(cut)));
    ExpectRefused(path, "cut at " + std::to_string(cut));
  }
  ASSERT_TRUE(LoadTestImage(MakeChipCartridge(CHIP_CARTRIDGE_SUPERFX), "fx.sfc"));
  // A file without the chip's section is short for a cartridge that has it.
  ExpectRefused(folder + "/whole.zst", "no Super FX section");
  const std::vector<uint8_t> fx = ReadFileBytes(Make({"--superfx"}, "fx.zst"));
  WriteFileBytes(folder + "/cut.zst", std::vector<uint8_t>(fx.begin(), fx.end() - 1));
  ExpectRefused(folder + "/cut.zst", "cut in the Super FX section");
  EXPECT_TRUE(LoadFreezeFile((folder + "/fx.zst").c_str()));

  // Bits flipped through the header and the register area: either refused
  // with nothing changed, or loaded into a machine that runs.
  ASSERT_TRUE(LoadTestImage(MakeLoRomImage(), "game.sfc"));
  int refused = 0;
  for (size_t at = 0; at < 3091; at += 7)
  {
    std::vector<uint8_t> damaged = file;
    damaged[at] ^= static_cast<uint8_t>(1u << (at % 8));
    const std::string path = folder + "/damaged.zst";
    WriteFileBytes(path, damaged);
    const MachineSnapshot before = TakeMachineSnapshot();
    if (ImportForeignSaveState(damaged.data(), damaged.size()))
    {
      HeadlessRunFrames(1);
    }
    else
    {
      refused++;
      ExpectSameMachine(before, TakeMachineSnapshot(), "bit flipped at " + std::to_string(at));
    }
  }
  // The signature's 26 bytes and the checked values among the flips.
  EXPECT_GT(refused, 3);
}

} // namespace
