/*
 * Checks semaphores and periodic timers, on a clock the test moves by hand and on the real one.
 * The VirtualClock fixture starts its tests at 1000 ms and switches the clock back afterwards, so
 * the plain tests run in real time. Timer callbacks report through variables outside the tests,
 * which are set up before the timer starts.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/sync.h"
#include "platform/timer.h"

using namespace plat;

namespace
{

class VirtualClock : public ::testing::Test
{
protected:
  void SetUp() override { UseVirtualClock(true, 1000); }
  void TearDown() override { UseVirtualClock(false); }
};

TEST(SemaphoreTest, ReleaseReportsThePreviousCountAndStopsAtTheMaximum)
{
  HANDLE s = CreateSemaphoreA(nullptr, 0, 3, "name");
  ASSERT_NE(s, nullptr);
  for (LONG expected = 0; expected < 3; expected++)
  {
    LONG previous = -1;
    ASSERT_TRUE(ReleaseSemaphore(s, 1, &previous));
    EXPECT_EQ(previous, expected);
  }
  // The count now stands at its maximum of 3, so the next release must fail and leave the output
  // variable alone.
  LONG untouched = 1234;
  EXPECT_FALSE(ReleaseSemaphore(s, 1, &untouched));
  EXPECT_EQ(untouched, 1234);
  // Exactly three waits succeed, which shows that the refused release added nothing.
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(s));
  // A closed or missing semaphore fails harmlessly.
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(nullptr, 100), WAIT_FAILED);
  EXPECT_FALSE(ReleaseSemaphore(nullptr, 1, nullptr));
  EXPECT_FALSE(CloseHandle(s));
}

TEST(SemaphoreTest, AWaitReturnsWhenAnotherThreadReleases)
{
  HANDLE s = CreateSemaphoreA(nullptr, 0, 10, nullptr);
  std::thread releaser(
      [s]
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ReleaseSemaphore(s, 1, nullptr);
      });
  // The release comes after about 20 ms; the 5 seconds only bound a failing run.
  EXPECT_EQ(WaitForSingleObject(s, 5000), WAIT_OBJECT_0);
  releaser.join();
  EXPECT_EQ(WaitForSingleObject(s, 10), WAIT_TIMEOUT);
  CloseHandle(s);
}

struct TickLog
{
  static std::vector<uint32_t> times;
  static void Tick(UINT, UINT, uintptr_t, uintptr_t, uintptr_t) { times.push_back(timeGetTime()); }
};
std::vector<uint32_t> TickLog::times;

TEST_F(VirtualClock, PeriodicTimersRunOnceAPeriodAndStopWhenKilled)
{
  TickLog::times.clear();
  UINT id = timeSetEvent(5, 0, TickLog::Tick, 0, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  AdvanceTime(20);
  // Each tick must read its own due time, not 1020, where the whole advance ends.
  EXPECT_EQ(TickLog::times, (std::vector<uint32_t>{1005, 1010, 1015, 1020}));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  AdvanceTime(20);
  EXPECT_EQ(TickLog::times.size(), 4u);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO);
}

HANDLE g_paced;
void ReleaseEverySixteen(UINT, UINT, uintptr_t, uintptr_t, uintptr_t)
{
  if (timeGetTime() % 16 == 0)
    ReleaseSemaphore(g_paced, 1, nullptr);
}

TEST_F(VirtualClock, WaitsAdvanceVirtualTimeUntilATimerReleases)
{
  // 1008 is itself a multiple of 16, but the first tick comes at 1009, so the first release is at
  // 1024, well inside the 100 ms wait.
  UseVirtualClock(true, 1008);
  g_paced = CreateSemaphoreA(nullptr, 0, 10, nullptr);
  UINT id = timeSetEvent(1, 0, ReleaseEverySixteen, 0, TIME_PERIODIC);
  EXPECT_EQ(WaitForSingleObject(g_paced, 100), WAIT_OBJECT_0);
  EXPECT_EQ(timeGetTime(), 1024u); // the next multiple of 16
  // The next release would be at 1040, so this wait uses up its 5 ms and ends at 1029.
  EXPECT_EQ(WaitForSingleObject(g_paced, 5), WAIT_TIMEOUT);
  EXPECT_EQ(timeGetTime(), 1029u);
  timeKillEvent(id);
  CloseHandle(g_paced);
}

TEST_F(VirtualClock, TimeWrapsAroundAtTwoToTheThirtyTwo)
{
  // Starts 16 ms before the wrap: the second tick of 8 ms lands exactly on 0.
  UseVirtualClock(true, 0xFFFFFFF0u);
  TickLog::times.clear();
  UINT id = timeSetEvent(8, 0, TickLog::Tick, 0, TIME_PERIODIC);
  AdvanceTime(32);
  EXPECT_EQ(TickLog::times, (std::vector<uint32_t>{0xFFFFFFF8u, 0u, 8u, 16u}));
  timeKillEvent(id);
  // Sleep moves virtual time too.
  Sleep(500);
  EXPECT_EQ(timeGetTime(), 516u);
}

// Atomic because the timer's thread writes them while the test reads them. The thread id is plain,
// as it is set before the timer starts.
std::atomic<int> g_real_ticks{0};
std::atomic<bool> g_wrong_thread{false};
std::thread::id g_main_thread;
void CountRealTick(UINT, UINT, uintptr_t, uintptr_t, uintptr_t)
{
  if (std::this_thread::get_id() == g_main_thread)
    g_wrong_thread = true;
  g_real_ticks++;
}

TEST(RealTimerTest, TicksOnItsOwnThreadAndNoneAfterTheKill)
{
  g_main_thread = std::this_thread::get_id();
  g_real_ticks = 0;
  UINT id = timeSetEvent(1, 0, CountRealTick, 0, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  uint32_t start = timeGetTime();
  // The unsigned difference stays right even if the clock wraps during the loop.
  while (g_real_ticks < 20 && timeGetTime() - start < 5000)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  // Read after the kill has returned: from then on not one more tick may arrive, though 20 ms
  // would have room for many.
  int after_kill = g_real_ticks;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(g_real_ticks.load(), after_kill);
  EXPECT_GE(after_kill, 20);
  EXPECT_FALSE(g_wrong_thread);
}

} // namespace
