#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/cart/memmap.h"
#include "tests/support/machine.h"

// A FIFO (or a directory) where the runner looks for a file the program
// keeps or a file beside the game: the freeze file named by --load-state or
// --save-state, a movie's start state, the game's cheat file, its save RAM
// and its patch.
// Opening a FIFO for reading waits for a writer, which never comes: each of
// them must be refused at once, and the run either ends with a message (the
// file was asked for) or goes on without the file (it was only looked for).

namespace
{

// Long enough for a run on a busy machine, far shorter than a hang.
constexpr unsigned RUN_TIME_LIMIT = 30;

struct SpecialCase
{
  const char* what;
  const char* fixture;        // the game, copied to game.sfc
  const char* special;        // the name made a FIFO ("dir:" makes it a folder)
  const char* option;         // the option naming it, or null
  int status;                 // how the run ends
  const char* said = nullptr; // in its error output (exit 1)
  uint8_t wram0 = 0;          // the work RAM the game leaves (exit 0)
  uint8_t wram1 = 0;
};

TEST(SpecialFiles, TheRunnerNeverWaitsOnAFifo)
{
  const SpecialCase cases[] = {
      {"a freeze file", "smoke.sfc", "slot.000", "--load-state", 1, "slot.000\" is a FIFO (named pipe)"},
      {"a folder as a freeze file", "smoke.sfc", "dir:slot.001", "--load-state", 1,
       "slot.001\" is a directory"},
      {"a freeze file to write", "smoke.sfc", "slot.002", "--save-state", 1, "cannot write the state"},
      {"a movie's start state", "smoke.sfc", "movie.m0s", "--play-movie", 1, "is a FIFO (named pipe)"},
      {"the cheat file", "smoke.sfc", "game.cht", nullptr, 1, "game.cht is a FIFO (named pipe)"},
      {"the save RAM", "sram_counter.sfc", "game.srm", nullptr, 0, nullptr, 0xAB, 0xAB},
      {"the patch", "smoke.sfc", "game.ips", nullptr, 0, nullptr, 0x34, 0x12},
  };
  for (const SpecialCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::string folder = MakeTempFolder();
    const std::string game = folder + "/game.sfc";
    ASSERT_TRUE(WriteFileBytes(game, ReadFileBytes(FixturePath(c.fixture))));
    std::vector<std::string> args = {game,     "--frames",      "2", "--no-sound", "--no-render",
                                     "--wram", folder + "/wram"};
    const std::string special = c.special;
    std::string path;
    if (special == "movie.m0s")
    {
      // A movie recorded with its start state, whose state is then made a FIFO.
      ProcessResult recorded = RunVelmorRun(
          {game, "--frames", "2", "--no-sound", "--no-render", "--record-movie", folder + "/movie.m0t"},
          RUN_TIME_LIMIT);
      ASSERT_EQ(recorded.status, 0) << recorded.err;
      path = folder + "/movie.m0s";
      ASSERT_EQ(std::remove(path.c_str()), 0);
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      args.push_back(c.option);
      args.push_back(folder + "/movie.m0t");
    }
    else
    {
      const bool dir = special.rfind("dir:", 0) == 0;
      path = folder + "/" + (dir ? special.substr(4) : special);
      ASSERT_EQ(dir ? mkdir(path.c_str(), 0700) : mkfifo(path.c_str(), 0600), 0);
      if (c.option)
      {
        args.push_back(c.option);
        args.push_back(path);
      }
    }
    const ProcessResult run = RunVelmorRun(args, RUN_TIME_LIMIT);
    if (run.status == -1)
    {
      ADD_FAILURE() << "the run waited on the FIFO until it was ended";
      continue;
    }
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.said)
    {
      EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
      continue;
    }
    const std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram");
    ASSERT_GE(wram.size(), 2u);
    EXPECT_EQ(wram[0], c.wram0) << "the game ran";
    EXPECT_EQ(wram[1], c.wram1);
  }
}

} // namespace
