#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cpu/cpu.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/freezefile.h"
#include "common/states/movie.h"
#include "tests/common/states/freeze_files.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

// Freeze files of the older format ("#!tarvex", versions 0-4), made by the
// test tree's generator from the format's byte layouts and loaded through
// LoadFreezeFile: every image member lands in its record, version 3's and
// version 2's own layouts are read as such, and a file cut short, damaged
// or holding a value the machine cannot take changes nothing.

namespace
{

class OlderFreezeTest : public StateFileTest
{
protected:
  // Makes the file with the generator and loads it.
  bool Load(std::vector<std::string> args, const std::string& name = "older.000")
  {
    const std::string path = folder + "/" + name;
    args.insert(args.begin(), "older");
    EXPECT_TRUE(MakeStateFile(path, args));
    messages = HeadlessMessages().size();
    return LoadFreezeFile(path.c_str());
  }
  // A file that must be refused and leave the machine as it was.
  void ExpectRefused(const std::vector<std::string>& args, const std::string& what)
  {
    const MachineSnapshot before = TakeMachineSnapshot();
    EXPECT_FALSE(Load(args)) << what;
    EXPECT_TRUE(Shown(FREEZE_FORMAT_MESSAGE)) << what;
    ExpectSameMachine(before, TakeMachineSnapshot(), what);
  }
};

TEST_F(OlderFreezeTest, EveryVersionPutsEachImageMemberInItsRecord)
{
  struct Member
  {
    std::string field; // block@offset/width=value
    std::function<bool(int version)> check;
    int only_version = -1; // -1: every version; -2: every version but 3
  } members[] = {
      // CPU, with the timing where the version keeps it.
      {"CPU@12/1=1", [](int) { return g_Cpu.BranchSkip == 1; }},
      {"CPU@15/1=1", [](int) { return g_Cpu.WaitingForInterrupt == 1; }},
      {"CPU@32/2=6",
       [](int)
       {
         // The speed map's fast-ROM areas follow the loaded value.
         return g_Cpu.FastRomSpeed == 6 && g_Memory.SpeedMap[0x808] == 6;
       }},
      {"CPU@4/2=0xFFF0", [](int) { return g_Cpu.Cycles == -16; }, 3},
      {"CPU@10/2=100", [](int) { return g_Cpu.Line == 100; }, 3},
      {"CPU@48/4=700", [](int) { return g_Cpu.Cycles == 700; }, -2},
      {"CPU@56/4=120", [](int) { return g_Cpu.Line == 120; }, -2},
      // REG.
      {"REG@4/2=0xBEEF", [](int) { return g_Reg.A == 0xBEEF; }},
      {"REG@10/2=0x1234", [](int) { return g_Reg.X == 0x1234; }},
      {"REG@1/1=0x7E", [](int) { return g_Reg.DB == 0x7E; }},
      // PPU.
      {"PPU@0/1=3", [](int) { return g_Ppu.BgMode == 3; }},
      {"PPU@2/1=10", [](int) { return g_Ppu.Brightness == 10; }},
      {"PPU@6/2=0x1234", [](int) { return g_Ppu.VramAddress == 0x1234; }},
      {"PPU@44/2=0x155", [](int) { return g_Ppu.Bg[1].VerticalScroll == 0x155; }},
      {"PPU@96/2=0x3000", [](int) { return g_Ppu.Bg[3].CharacterBase == 0x3000; }},
      {"PPU@614/2=0x7FFF", [](int) { return g_Ppu.Palette[255] == 0x7FFF; }},
      {"PPU@2405/1=5", [](int) { return g_Ppu.Sprites[127].Palette == 5; }},
      {"PPU@2432/2=0xE0", [](int) { return g_Ppu.VTimerLine == 0xE0; }},
      {"PPU@2450/2=0x100", [](int) { return g_Ppu.Mode7D == 0x100; }},
      {"PPU@2461/1=0x1F", [](int) { return g_Ppu.FixedColourBlue == 0x1F; }},
      {"PPU@2464/2=239", [](int) { return g_Ppu.ScreenHeight == 239; }},
      {"PPU@2468/4=0x1ABCD", [](int) { return g_Ppu.WramAddress == 0x1ABCD; }},
      {"PPU@3112/1=1", [](int) { return g_Ppu.Window2Inside[4] == 1; }},
      {"PPU@3089/1=2", [](int) { return g_Ppu.WindowLogic[5] == 2; }},
      {"PPU@3033/1=1", [](int) { return g_Ppu.BgMosaic[2] == 1; }},
      {"PPU@3025/1=0x5A", [](int) { return g_Ppu.OamData[543] == 0x5A; }},
      {"PPU@3119/1=7", [](int) { return g_Ppu.MultitapReadPosition == 7; }},
      {"PPU@3118/1=1", [](int) { return g_Ppu.MultiplyPending == 1; }},
      // Version 2 stores the sprite tile base halved and no name-select offset.
      {"PPU@2478/2=0x2000",
       [](int version) { return g_Ppu.SpriteNameBase == (version == 2 ? 0x4000 : 0x2000); }},
      {"PPU@3116/2=0x1000",
       [](int version) { return g_Ppu.SpriteNameSelect == (version == 2 ? 0 : 0x1000); }},
      // DMA.
      {"DMA@174/2=0x4321", [](int) { return g_Dma[7].AAddress == 0x4321; }},
      {"DMA@92/1=0x45", [](int) { return g_Dma[3].LineCount == 0x45; }},
      {"DMA@3/1=1", [](int) { return g_Dma[0].TransferMode == 1; }},
      // The sound group.
      {"APU@214/2=0x80", [](int) { return g_SoundCpu.TimerTarget[2] == 0x80; }},
      {"APU@220/1=1", [](int) { return g_SoundCpu.TimerTargetWritten[1] == 1; }},
      {"APU@202/1=0xAB", [](int) { return g_SoundCpu.RamUnderBootRom[63] == 0xAB; }},
      {"APU@10/1=0x77", [](int) { return g_SoundCpu.OutputPorts[3] == 0x77; }},
      {"ARE@2/2=0x1234", [](int) { return g_SpcReg.YA == 0x1234; }},
      {"ARE@6/2=0x400", [](int) { return g_SpcReg.PC == 0x400; }},
      {"SOU@2/2=0x50", [](int) { return g_SoundDsp.MasterVolumeRight == 0x50; }},
      {"SOU@36/4=0x11223344", [](int) { return g_SoundDsp.ReservedWords[0] == 0x11223344u; }},
      {"SOU@66810/2=0x12", [](int) { return g_SoundDsp.Voices[7].SourceNumber == 0x12; }},
      {"SOU@24968/4=0x40", [](int) { return g_SoundDsp.Voices[2].EnvelopeLevel == 0x40; }},
      // The previous decoded samples reach the decoder, sign and all.
      {"SOU@50102/2=0xFFF0", [](int) { return g_SoundDsp.Voices[5].FilterHistory[0] == -16; }},
  };
  auto in_version = [](const Member& m, int version)
  { return m.only_version == -1 || m.only_version == version || (m.only_version == -2 && version != 3); };
  for (int version = 0; version <= 4; version++)
  {
    SCOPED_TRACE("version " + std::to_string(version));
    std::vector<std::string> args = {"--version", std::to_string(version), "--name", "game.sfc"};
    for (const char* seed : {"VRA=1", "RAM=2", "SRA=3", "FIL=4", "ARA=5"})
      args.insert(args.end(), {"--pattern", seed});
    for (const Member& m : members)
    {
      if (in_version(m, version))
        args.push_back(m.field);
    }
    g_Settings.APUEnabled = 0;
    ASSERT_TRUE(Load(args));
    EXPECT_FALSE(Shown("Current loaded ROM image doesn't match that required by freeze-game file."));
    for (const Member& m : members)
    {
      if (in_version(m, version))
      {
        EXPECT_TRUE(m.check(version)) << m.field;
      }
    }
    EXPECT_TRUE(HoldsStatePattern(g_Memory.VideoRam, VIDEO_RAM_SIZE, 1));
    EXPECT_TRUE(HoldsStatePattern(g_Memory.WorkRam, WORK_RAM_SIZE, 2));
    EXPECT_TRUE(HoldsStatePattern(g_Memory.SaveRam, 0x10000, 3));
    EXPECT_TRUE(HoldsStatePattern(g_Memory.IoRegisterImagePointer, IO_REGISTER_IMAGE_SIZE, 4));
    EXPECT_TRUE(HoldsStatePattern(g_SoundCtx.Ram, SOUND_RAM_SIZE, 5));
    // A file with sound turns it on; the members the image lacks keep their
    // reset values.
    EXPECT_EQ(g_Settings.APUEnabled, 1);
    EXPECT_EQ(g_Ppu.MouseSpeed[0], 0);
  }
}

TEST_F(OlderFreezeTest, TheScanlineEventIsScheduledFromTheLoadedOne)
{
  struct Case
  {
    uint32_t kind;
    int32_t next_event;
    uint8_t expected_kind;
  } cases[] = {
      {0, 1000, 1}, // after H-blank start: the end of the line
      {3, 1300, 1},
      {1, 10, 0}, // after the line's end: the next H-blank start
  };
  for (const Case& c : cases)
  {
    ASSERT_TRUE(Load({"--name", "game.sfc", "CPU@17/1=" + std::to_string(c.kind),
                      "CPU@52/4=" + std::to_string(c.next_event)}));
    EXPECT_EQ(g_Cpu.EventKind, c.expected_kind) << c.kind;
    EXPECT_EQ(g_Cpu.NextEvent, c.expected_kind == 1 ? g_Settings.CyclesPerLine : g_Settings.HBlankStartCycle);
  }
}

TEST_F(OlderFreezeTest, AFileWithoutSoundTurnsSoundOff)
{
  ASSERT_TRUE(Load({"--name", "game.sfc", "--no-sound"}));
  EXPECT_EQ(g_Settings.APUEnabled, 0);
  EXPECT_EQ(g_SoundCtx.Running, 0);
  EXPECT_EQ(g_SoundOut.Muted.load(), 1);
}

// A short block fills only its own length: the save RAM behind a short
// "SRA" stays the game's, the PPU members past a short "PPU" keep their
// reset values.
TEST_F(OlderFreezeTest, AShortBlockFillsOnlyItsLength)
{
  for (size_t n = 0; n < 0x10000; n++)
    g_Memory.SaveRam[n] = 0xC3;
  ASSERT_TRUE(Load({"--name", "game.sfc", "--pattern", "SRA=3", "--short", "SRA=1000", "--short", "PPU=2466",
                    "PPU@2464/2=239", "PPU@2468/4=0x1ABCD"}));
  EXPECT_TRUE(HoldsStatePattern(g_Memory.SaveRam, 1000, 3));
  EXPECT_EQ(g_Memory.SaveRam[1000], 0xC3);
  EXPECT_EQ(g_Memory.SaveRam[0xFFFF], 0xC3);
  EXPECT_EQ(g_Ppu.ScreenHeight, 239);
  EXPECT_EQ(g_Ppu.WramAddress, 0u);
}

TEST_F(OlderFreezeTest, AnotherRomsStateSaysSoAlsoDuringAMovie)
{
  const char* other = "Current loaded ROM image doesn't match that required by freeze-game file.";
  ASSERT_TRUE(Load({"--name", "other.sfc"}));
  EXPECT_TRUE(Shown(other));
  g_Movie.Recording = 1;
  ASSERT_TRUE(Load({"--name", "other.sfc"}));
  EXPECT_TRUE(Shown(other));
}

TEST_F(OlderFreezeTest, FilesItCannotTakeChangeNothing)
{
  struct Case
  {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"a version above 4", {"--version", "5"}},
      {"BG mode 8", {"PPU@0/1=8"}},
      {"brightness 16", {"PPU@2/1=16"}},
      {"screen height 240", {"PPU@2464/2=240"}},
      {"sprite size selection 8", {"PPU@2476/1=8"}},
      {"window logic 4", {"PPU@3084/1=4"}},
      {"scanline event kind 4", {"CPU@17/1=4"}},
      {"the line past the frame", {"CPU@56/4=262"}},
      {"the line past the frame, version 3", {"--version", "3", "CPU@10/2=300"}},
      {"cycles far past the line", {"CPU@48/4=0x7FFFFFFF"}},
      {"fast-ROM access cycles 7", {"CPU@32/2=7"}},
      {"DMA transfer mode 8", {"DMA@171/1=8"}},
      {"sound CPU cycles", {"APU@0/4=0x40000000"}},
      {"echo ring too long", {"SOU@20/4=24001"}},
      {"envelope state 10", {"SOU@16752/4=10"}},
      {"a sample index past the block", {"SOU@8356/4=16"}},
      {"block address past sound RAM", {"SOU@25056/4=0x10000"}},
  };
  for (const Case& c : cases)
  {
    std::vector<std::string> args = {"--name", "game.sfc"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ExpectRefused(args, c.what);
  }

  // Cut at every block's header and inside its data (but at the sound
  // group's start, which is a state without sound), inside the signature
  // line, and as a gzip stream.
  const std::string plain = folder + "/plain.000";
  ASSERT_TRUE(MakeStateFile(plain, {"older", "--plain", "--name", "game.sfc"}));
  const std::vector<uint8_t> stream = ReadFileBytes(plain);
  std::vector<size_t> cuts = {0, 8, 13};
  size_t sound_group = 0;
  for (const StoredBlock& block : ListStoredBlocks(stream))
  {
    if (block.tag == "APU")
      sound_group = block.header;
    else
      cuts.push_back(block.header);
    cuts.push_back(block.header + 6);
    cuts.push_back(block.data + block.length / 2);
  }
  ASSERT_GT(sound_group, 0u);
  for (size_t cut : cuts)
    ExpectStreamRefused(std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<long>(cut)),
                        "cut at " + std::to_string(cut));
  std::vector<uint8_t> longer = stream;
  longer.insert(longer.end(), {'X', 'Y', 'Z', ':'});
  ExpectStreamRefused(longer, "bytes after the last block");
  const std::vector<uint8_t> no_sound(stream.begin(), stream.begin() + static_cast<long>(sound_group));
  WriteFileBytes(folder + "/no-sound.000", no_sound);
  EXPECT_TRUE(LoadFreezeFile((folder + "/no-sound.000").c_str()));

  const std::string packed_path = folder + "/packed.000";
  ASSERT_TRUE(MakeStateFile(packed_path, {"older", "--name", "game.sfc"}));
  const std::vector<uint8_t> packed = ReadFileBytes(packed_path);
  for (size_t keep : {packed.size() / 3, packed.size() - 8})
    ExpectStreamRefused(std::vector<uint8_t>(packed.begin(), packed.begin() + static_cast<long>(keep)),
                        "gzip cut to " + std::to_string(keep));
  int refused = 0;
  for (size_t at = 20; at < packed.size(); at += packed.size() / 41 + 1)
  {
    std::vector<uint8_t> damaged = packed;
    damaged[at] ^= static_cast<uint8_t>(1u << (at % 8));
    const std::string path = folder + "/damaged.000";
    WriteFileBytes(path, damaged);
    const MachineSnapshot before = TakeMachineSnapshot();
    if (!LoadFreezeFile(path.c_str()))
    {
      refused++;
      ExpectSameMachine(before, TakeMachineSnapshot(), "bit flipped at " + std::to_string(at));
    }
  }
  EXPECT_GT(refused, 35);
  // The whole file loads.
  EXPECT_TRUE(LoadFreezeFile(packed_path.c_str()));
}

} // namespace
