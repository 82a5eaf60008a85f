#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/cart/memmap.h"
#include "tests/support/machine.h"

namespace
{

TEST(VelmorRunTest, RunsAFixtureAndReportsItsSpeed)
{
  std::string folder = MakeTempFolder();
  ProcessResult run =
      RunVelmorRun({FixturePath("smoke.sfc"), "--frames", "10", "--wram", folder + "/wram.bin", "--vram",
                    folder + "/vram.bin", "--sram", folder + "/sram.bin"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("10 frames"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("emulated frames per second"), std::string::npos) << run.out;
  std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram.bin");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  // The fixture stores $1234 at $7E:0000 and counts its NMIs, one per frame.
  EXPECT_EQ(wram[0] | (wram[1] << 8), 0x1234);
  EXPECT_EQ(wram[2] | (wram[3] << 8), 10);
  EXPECT_EQ(ReadFileBytes(folder + "/vram.bin").size(), VIDEO_RAM_SIZE);
  EXPECT_EQ(ReadFileBytes(folder + "/sram.bin").size(), 0u); // the fixture has no save RAM
}

TEST(VelmorRunTest, FilesItCannotUseFailCleanly)
{
  std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/tiny.sfc", std::vector<uint8_t>(100, 0xFF));
  WriteFileBytes(folder + "/bad-input.txt", {'B', ' ', 'Q', '\n'});
  // Special files are refused before they are opened: a FIFO would block the
  // runner for ever.
  ASSERT_EQ(mkfifo((folder + "/pipe.sfc").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((folder + "/pipe.spc").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((folder + "/folder.sfc").c_str(), 0700), 0);
  WriteFileBytes(folder + "/bad.000", std::vector<uint8_t>(4000, 'x'));
  struct Case
  {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{folder + "/missing.sfc"}, 1, "cannot load"},
      {{folder + "/tiny.sfc"}, 1, "cannot load"},
      {{folder + "/pipe.sfc"}, 1, "is a FIFO (named pipe), not a cartridge image"},
      {{folder + "/pipe.spc"}, 1, "is a FIFO (named pipe), not a sound file"},
      {{folder + "/folder.sfc"}, 1, "is a directory, not a cartridge image"},
      {{"/dev/zero"}, 1, "is a device, not a cartridge image"},
      {{FixturePath("smoke.sfc"), "--input", folder + "/bad-input.txt"}, 1, "unknown button"},
      {{FixturePath("smoke.sfc"), "--input", folder + "/none.txt"}, 1, "cannot read input"},
      {{FixturePath("smoke.sfc"), "--frames", "ten"}, 2, "whole number"},
      {{FixturePath("smoke.sfc"), "--load-state", folder + "/none.000"},
       1,
       "cannot load the state \"" + folder + "/none.000\": the file does not open"},
      {{FixturePath("smoke.sfc"), "--load-state", folder + "/bad.000"},
       1,
       "File not in Velmor freeze format"},
      {{FixturePath("smoke.sfc"), "--save-state", folder + "/none/slot.000"}, 1, "cannot write the state"},
      {{FixturePath("smoke.sfc"), "--save-state"}, 2, "needs a value"},
      {{FixturePath("smoke.sfc"), "--play-movie", folder + "/none.m0t"},
       1,
       "cannot play the movie \"" + folder + "/none.m0t\": Movie file \"none.m0t\" cannot be opened"},
      {{FixturePath("smoke.sfc"), "--record-movie", folder + "/none/run.m0t"}, 1, "cannot record the movie"},
      {{FixturePath("smoke.sfc"), "--record-movie", folder + "/a.m0s"}, 2, "would be its own start state"},
      {{FixturePath("smoke.sfc"), "--record-movie", folder + "/a.m0t", "--play-movie", folder + "/a.m0t"},
       2,
       "exclude each other"},
      {{FixturePath("smoke.sfc"), "--bogus"}, 2, "unknown option"},
      {{}, 2, "usage"},
  };
  for (const Case& c : cases)
  {
    ProcessResult run = RunVelmorRun(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

TEST(VelmorRunTest, DrawsColourMathAsTheWindowedProgramDoesByDefault)
{
  // Back-drop red 16 plus the fixed colour's red 8: the console shows red 24.
  // The window draws colour math unless its Transparency setting is off.
  std::vector<uint8_t> image = MakeLoRomImage();
  PutLoRomCode(image, 0,
               {
                   0x78, 0x18, 0xFB,             // sei; clc; xce
                   0xE2, 0x20,                   // sep #$20
                   0xA9, 0x0F, 0x8D, 0x00, 0x21, // lda #$0F; sta $2100: screen on
                   0x9C, 0x2C, 0x21,             // stz $212C: no layer, the back-drop only
                   0x9C, 0x21, 0x21,             // stz $2121
                   0xA9, 0x10, 0x8D, 0x22, 0x21, // lda #$10; sta $2122: colour 0 = red 16
                   0x9C, 0x22, 0x21,             // stz $2122
                   0x9C, 0x30, 0x21,             // stz $2130: colour math with the fixed colour, always
                   0xA9, 0x20, 0x8D, 0x31, 0x21, // lda #$20; sta $2131: add, to the back-drop
                   0xA9, 0x28, 0x8D, 0x32, 0x21, // lda #$28; sta $2132: fixed colour red 8
                   0x80, 0xFE,                   // bra *
               });
  std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/math.sfc", image);
  ProcessResult run =
      RunVelmorRun({folder + "/math.sfc", "--frames", "3", "--no-sound", "--frame", folder + "/f.ppm"});
  ASSERT_EQ(run.status, 0) << run.err;
  PpmImage frame;
  ASSERT_TRUE(ReadPpm(folder + "/f.ppm", &frame));
  EXPECT_EQ(frame.Pixel(0, 0), 0xC60000u); // 24 widened to 8 bits
  EXPECT_EQ(frame.Pixel(255, 100), 0xC60000u);
}

TEST(VelmorRunTest, ParsesPadScripts)
{
  std::string folder = MakeTempFolder();
  std::string script = "B Y Start Right\n\nA X L R Select Up Down Left\n";
  WriteFileBytes(folder + "/input.txt", std::vector<uint8_t>(script.begin(), script.end()));
  ProcessResult run =
      RunVelmorRun({FixturePath("smoke.sfc"), "--frames", "3", "--input", folder + "/input.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
}

// The game-code keys in an input script are pressed before their line's
// frame runs.  The fixture (tests/roms/gamecodes_smw_na.s) logs the
// invincibility timer right after every frame end and then clears it: the
// next key selects the code, the apply key locks it (0x14 at once), every
// frame end writes it again in turn (0x15, 0x14, ...), and the apply key
// once more releases it.
TEST(VelmorRunTest, InputScriptsPressTheGameCodeKeys)
{
  std::string folder = MakeTempFolder();
  std::string script = "VmxKey1\nStart VmxKey2\n\n\nVmxKey2\n\n";
  WriteFileBytes(folder + "/input.txt", std::vector<uint8_t>(script.begin(), script.end()));
  ProcessResult run = RunVelmorRun({FixturePath("gamecodes_smw_na.sfc"), "--frames", "7", "--no-sound",
                                    "--input", folder + "/input.txt", "--wram", folder + "/wram.bin"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram.bin");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  EXPECT_EQ(wram[0x100], 7) << "frames the fixture counted";
  const uint8_t logged[7] = {0x55, 0x15, 0x14, 0x15, 0x00, 0x00, 0x00};
  for (int frame = 0; frame < 7; frame++)
    EXPECT_EQ(wram[0x1C00 + frame], logged[frame]) << "frame " << frame;

  WriteFileBytes(folder + "/bad.txt", {'V', 'm', 'x', 'K', 'e', 'y', '4', '\n'});
  run = RunVelmorRun({FixturePath("gamecodes_smw_na.sfc"), "--input", folder + "/bad.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("unknown button"), std::string::npos) << run.err;
}

// A cheat file beside the game takes effect in the runner as in the window:
// here a cheat on the ROM byte that tests/roms/cheat_targets.s reads into
// $0200 at every frame.
TEST(VelmorRunTest, TheCheatFileBesideTheGameTakesEffect)
{
  std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/game.sfc", ReadFileBytes(FixturePath("cheat_targets.sfc")));
  std::vector<uint8_t> record(28, 0);
  record[1] = 0x5A; // byte; address $00:8000
  record[3] = 0x80;
  WriteFileBytes(folder + "/game.cht", record);
  ProcessResult run =
      RunVelmorRun({folder + "/game.sfc", "--frames", "3", "--no-sound", "--wram", folder + "/w.bin"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<uint8_t> wram = ReadFileBytes(folder + "/w.bin");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  EXPECT_EQ(wram[0x200], 0x5A);
  EXPECT_EQ(ReadFileBytes(folder + "/game.cht"), record) << "the runner leaves the file as it is";
}

} // namespace
