/*
 * Checks from two sides how emulation is held to the clock. The PacingTest cases run the whole
 * front end on virtual time and count emulated frames, presented frames and milliseconds between
 * two points. The PaceFrameTest cases call the two halves directly: FrameTimerTick releases
 * g_FrontEnd.FrameSemaphore when a frame falls due, and PaceFrame goes by that semaphore to wait,
 * draw or skip, leaving its decision in g_PpuInt.renderThisFrame.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "common/host.h"
#include "common/io/ppu.h"
#include "common/settings.h"
#include "common/states/movie.h"
#include "platform/input.h"
#include "platform/sync.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/frametimer.h"
#include "win/frontend.h"

using namespace plat;

namespace
{

using PacingTest = FrontEndTest;

// Frames emulated, frames presented and virtual time between two points.
struct Span
{
  uint64_t frames = 0;
  uint64_t presents = 0;
  uint32_t ms = 0;
  uint32_t longest_skip = 0;
};

// Builds the steps for one measurement; nothing is counted until Run plays them. The caller's span
// must outlive that run, as the last step writes to it. The starting values are held by a shared
// pointer because the steps live on after this function returns.
std::vector<std::function<bool()>> Measure(Span* span, uint64_t frames)
{
  auto start = std::make_shared<Span>();
  // Ten frames pass first, so starting up and loading stay out of the figures.
  return {WaitFrames(10),
          Do(
              [start]
              {
                start->frames = FramesEmulated();
                start->presents = HeadlessPresentedFrame().presents;
                start->ms = timeGetTime();
              }),
          [span, start, frames]
          {
            // Sampled on every poll, before the early return, because the counter drops back once
            // a frame is drawn and its peak would be lost by the end.
            span->longest_skip = std::max(span->longest_skip, g_PpuInt.skippedFrames);
            if (FramesEmulated() < start->frames + frames)
              return false;
            span->frames = FramesEmulated() - start->frames;
            span->presents = HeadlessPresentedFrame().presents - start->presents;
            span->ms = timeGetTime() - start->ms;
            return true;
          }};
}

TEST_F(PacingTest, SixtyFramesTakeOneVirtualSecondAndAreAllDrawn)
{
  Span span;
  Run({FixturePath("smoke.sfc")}, Measure(&span, 60));
  EXPECT_EQ(span.frames, 60u);
  // The tolerance is about one frame: 60 frames of 16.7 ms make 1000 ms.
  EXPECT_NEAR(span.ms, 1000, 17);
  EXPECT_EQ(span.presents, 60u);
  EXPECT_EQ(span.longest_skip, 0u);
}

TEST_F(PacingTest, ASlowEmulationSkipsDrawingButNoMoreThanTheMaximumInARow)
{
  // Every frame costs 40 ms, far more than the 16.7 ms frame time.
  Span span;
  auto steps = Measure(&span, 60);
  // Put in front of all other steps, so the cost already applies during the ten lead-in frames.
  steps.insert(steps.begin(), Do([] { SetPumpCost(40); }));
  Run({FixturePath("smoke.sfc")}, steps);
  EXPECT_EQ(span.frames, 60u);
  EXPECT_LT(span.presents, 45u);
  EXPECT_GT(span.presents, 0u);
  EXPECT_LE(span.longest_skip, 10u);
  EXPECT_GE(span.longest_skip, 1u);
  // Nothing waits: the time is the frames' own cost (a pump or two more
  // where messages arrive).
  EXPECT_LE(span.ms, 60u * 40u * 11u / 10u);
}

TEST_F(PacingTest, FixedSkipAndTurboDrawOneFrameInNAndNeverWait)
{
  WriteText(Ini(), "[timer]\nSkipFrames=3\n[option]\nRevID=69\n");
  Span fixed;
  Run({FixturePath("smoke.sfc")}, Measure(&fixed, 60));
  EXPECT_EQ(fixed.presents, 15u); // SkipFrames 3: one frame in four
  EXPECT_EQ(fixed.ms, 0u);

  // Takes the fixed skip of 3 away again, so the second run has turbo alone to follow.
  std::remove(Ini().c_str());
  Span turbo;
  auto steps = Measure(&turbo, 60);
  // Tab is the turbo accelerator; TurboSkipFrames 15 draws one frame in 15.
  steps.insert(steps.begin(), Do(
                                  []
                                  {
                                    HostVirtualKey(VK_TAB, true, false);
                                    HostVirtualKey(VK_TAB, false, false);
                                  }));
  std::string title;
  // Added behind the measuring steps, so the title is read while turbo is still on and the window
  // still exists.
  steps.push_back(Do([&] { title = GetWindowTitle(MainWindowHandle()); }));
  Run({FixturePath("smoke.sfc")}, steps);
  // The turbo number is the whole cycle, 60 / 15 = 4 frames, while SkipFrames above counts only
  // the frames left out, 60 / (3 + 1) = 15.
  EXPECT_EQ(turbo.presents, 4u);
  EXPECT_EQ(turbo.ms, 0u);
  EXPECT_EQ(title, "Turbo Mode on (Skip 15)");
}

class PaceFrameTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    UseVirtualClock(true, 5000);
    // Starts empty and holds at most 10. Its count stands for the frames that have fallen due.
    g_FrontEnd.FrameSemaphore = CreateSemaphoreA(nullptr, 0, 10, nullptr);
    g_Settings.SkipFrames = 200;
    g_Settings.AutoMaxSkipFrames = 10;
    g_Settings.Turbo = 0;
    g_Movie.Recording = g_Movie.Playing = 0;
    g_PpuInt.skippedFrames = 0;
    ResetFrameTimer();
  }
  void TearDown() override
  {
    CloseHandle(g_FrontEnd.FrameSemaphore);
    g_FrontEnd.FrameSemaphore = nullptr;
    UseVirtualClock(false);
  }
  // Releases counts up to `count`, then paces one frame; true when drawn.
  bool Frame(LONG count)
  {
    // Empties the semaphore without waiting, so what an earlier frame left over doesn't add to
    // this count.
    while (WaitForSingleObject(g_FrontEnd.FrameSemaphore, 0) == WAIT_OBJECT_0)
    {
    }
    // ReleaseSemaphore refuses a count of 0, so that case leaves the semaphore empty.
    if (count > 0)
      ReleaseSemaphore(g_FrontEnd.FrameSemaphore, count, nullptr);
    PaceFrame();
    return g_PpuInt.renderThisFrame;
  }
};

TEST_F(PaceFrameTest, BehindFramesAreSkippedUpToTheMaximum)
{
  g_Settings.AutoMaxSkipFrames = 3;
  std::vector<bool> drawn;
  for (int i = 0; i < 6; i++)
    drawn.push_back(Frame(3));
  // Three skips use up the maximum, the fourth frame is drawn, and the count of skips starts
  // again.
  EXPECT_EQ(drawn, (std::vector<bool>{false, false, false, true, false, false}));
}

TEST_F(PaceFrameTest, TheFifthOnTimeFrameInARowIsSkippedEvenWithoutSkipAllowance)
{
  g_Settings.AutoMaxSkipFrames = 0;
  std::vector<bool> drawn;
  for (int i = 0; i < 7; i++)
    drawn.push_back(Frame(3));
  // Four frames are drawn and the fifth is dropped although the maximum is 0. Counting then starts
  // over, so the sixth and seventh are drawn.
  EXPECT_EQ(drawn, (std::vector<bool>{true, true, true, true, false, true, true}));
}

TEST_F(PaceFrameTest, AFrameAheadOfTimeWaitsForTheNextDeadline)
{
  uint32_t before = timeGetTime();
  EXPECT_TRUE(Frame(0));
  EXPECT_EQ(timeGetTime() - before, 100u); // nobody releases: the 100 ms time-out
  // A full semaphore counts as far behind.
  EXPECT_FALSE(Frame(10));
}

TEST_F(PaceFrameTest, MoviesNeverSkip)
{
  g_Movie.Playing = 1;
  for (int i = 0; i < 5; i++)
    EXPECT_TRUE(Frame(5));
  g_Movie.Playing = 0;
}

TEST_F(PaceFrameTest, TheTimerStepsSixFramesInOneHundredMilliseconds)
{
  // The tick is told apart by this id, so it has to match the first argument passed below.
  g_FrontEnd.FrameTimerId = 77;
  g_FrontEnd.RunState = {0, 0, 0};
  g_Settings.FrameTime = 16;
  g_FrontEnd.NextFrameDeadline = timeGetTime();
  std::vector<uint32_t> deadlines;
  for (int i = 0; i < 6; i++)
  {
    uint32_t before = g_FrontEnd.NextFrameDeadline;
    FrameTimerTick(77, 0, 0, 0, 0);
    deadlines.push_back(g_FrontEnd.NextFrameDeadline - before);
    // Moves the clock exactly onto the deadline, so each tick comes neither early nor late.
    AdvanceTime(g_FrontEnd.NextFrameDeadline - timeGetTime());
  }
  // A plain 16 ms would run fast. 16 + 17 + 17 is 50 ms for three frames, so six take 100 ms.
  EXPECT_EQ(deadlines, (std::vector<uint32_t>{16, 17, 17, 16, 17, 17}));
  // A tick of another timer does nothing; a paused emulation drains.
  uint32_t deadline = g_FrontEnd.NextFrameDeadline;
  FrameTimerTick(78, 0, 0, 0, 0);
  EXPECT_EQ(g_FrontEnd.NextFrameDeadline, deadline);
  g_FrontEnd.RunState.Paused = 1;
  // ReleaseSemaphore reports the count from before its own release. The second release is
  // therefore just a way to read what the paused tick left, and the total stays under the limit of
  // 10.
  LONG previous = -1;
  ReleaseSemaphore(g_FrontEnd.FrameSemaphore, 2, &previous);
  FrameTimerTick(77, 0, 0, 0, 0);
  ReleaseSemaphore(g_FrontEnd.FrameSemaphore, 1, &previous);
  EXPECT_EQ(previous, 7); // 6 releases + 2 - 1 drained
  // TearDown doesn't reset these two globals, so they are put back here.
  g_FrontEnd.RunState.Paused = 0;
  g_FrontEnd.FrameTimerId = 0;
}

} // namespace
