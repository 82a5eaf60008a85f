#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/cpu/cpu.h"
#include "common/host.h"
#include "common/states/movie.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/callbacks.h"
#include "win/commands.h"
#include "win/frontend.h"
#include "win/keys.h"
#include "win/runstate.h"

// A FIFO where the window looks for a file it keeps: a slot's saved state,
// the game's cheat file, a movie's start state.  Opening a FIFO for reading
// waits for a writer that never comes, and the window with it; each is
// refused with a message on screen, and the game runs on.

using namespace plat;

namespace
{

class SpecialFileTest : public FrontEndTest
{
protected:
  void SetUp() override
  {
    FrontEndTest::SetUp();
    game = folder + "/game.sfc";
    WriteText(game, ReadText(FixturePath("smoke.sfc")));
    WriteText(Ini(), "[option]\nRevID=69\n");
    ::mkdir((folder + "/snesnaps").c_str(), 0755);
  }
  // The per-game file of the game in the save folder.
  std::string Beside(const char* extension) const { return folder + "/snesnaps/game" + extension; }
  void MakeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }
  // The game runs: frames go by after the step.
  std::function<bool()> ExpectFramesGoOn(bool* ran)
  {
    return Do([ran] { *ran = !g_FrontEnd.RunState.Stopped && EmulationStep == RunCpuFrame; });
  }
  std::string game;
};

TEST_F(SpecialFileTest, AFifoSlotIsRefusedAndTheGameRunsOn)
{
  MakeFifo(Beside(".000"));
  std::string message, status;
  bool ran = false;
  Run({game}, {WaitMs(50),
               Do(
                   [&]
                   {
                     PressKey(VK_F1);
                     status = PendingStatusText();
                     message = LastCoreMessage();
                   }),
               WaitFrames(5), ExpectFramesGoOn(&ran)});
  EXPECT_EQ(status, "Error!");
  EXPECT_NE(message.find("game.000\" is a FIFO (named pipe)"), std::string::npos) << message;
  EXPECT_TRUE(ran);
}

TEST_F(SpecialFileTest, AFifoCheatFileIsLeftAloneAndTheGameRuns)
{
  MakeFifo(Beside(".cht"));
  std::string message;
  bool ran = false;
  Run({game}, {WaitMs(50), Do([&] { message = LastCoreMessage(); }), WaitFrames(5), ExpectFramesGoOn(&ran)});
  EXPECT_NE(message.find("game.cht is a FIFO (named pipe)"), std::string::npos) << message;
  EXPECT_TRUE(ran);
  // The cheat list was not read, so the window writes nothing over it.
  struct stat info;
  ASSERT_EQ(::stat(Beside(".cht").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(SpecialFileTest, AFifoMovieStartStateIsRefusedAndTheGameRunsOn)
{
  std::string message;
  uint8_t playing = 1;
  bool ran = false;
  auto press = [](uint16_t function)
  { return Do([function] { SendCommand(CMD_MAPPED_FUNCTION, function); }); };
  Run({game}, {WaitMs(50), press(MAPPED_FN_MOVIE_RECORD), WaitFrames(10), press(MAPPED_FN_MOVIE_RECORD),
               Do(
                   [&]
                   {
                     const std::string state = BuildPerRomFileName(".m0s");
                     ASSERT_EQ(std::remove(state.c_str()), 0);
                     MakeFifo(state);
                   }),
               press(MAPPED_FN_MOVIE_PLAY),
               Do(
                   [&]
                   {
                     playing = g_Movie.Playing;
                     message = LastCoreMessage();
                   }),
               WaitFrames(5), ExpectFramesGoOn(&ran)});
  EXPECT_EQ(playing, 0);
  EXPECT_NE(message.find("is a FIFO (named pipe)"), std::string::npos) << message;
  EXPECT_TRUE(ran);
}

} // namespace
