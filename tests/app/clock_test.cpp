/*
 * Checks the program clock against a time source set by hand, and the timer queue against
 * millisecond times passed in by the test, so nothing here sleeps. The clock's source and start
 * are shared by the whole program, so each clock test installs its source before it reads. A queue
 * keeps its own timers and learns the time only from its caller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/clock/clock.h"
#include "app/clock/timer_queue.h"

namespace {

using namespace sorvane::clock;

class FakeClock : public ClockSource {
 public:
  double Seconds() override { return now; }
  double now = 100.0;
};

// TearDown takes the source out before fake_ is destroyed, or the clock would keep a pointer to a
// dead object.
class Clock : public ::testing::Test {
 protected:
  void SetUp() override { SetClockSource(&fake_); }
  void TearDown() override { SetClockSource(nullptr); }
  FakeClock fake_;
};

TEST_F(Clock, ReadingsStartAtTheFirstUseAndNeverDecrease) {
  InitClock();
  fake_.now = 100.5;
  InitClock();  // a second start does nothing
  EXPECT_DOUBLE_EQ(ReadClock(), 0.5);
  fake_.now = 100.25;  // a source that steps back
  EXPECT_DOUBLE_EQ(ReadClock(), 0.5);
  fake_.now = NAN;
  EXPECT_DOUBLE_EQ(GetClockSeconds(), 0.5);
  fake_.now = 102.0;
  EXPECT_DOUBLE_EQ(GetClockSeconds(), 2.0);
  // This is 4294967296.1 ms, exactly one wrap once cut to whole milliseconds. The start at 100 s
  // is not subtracted here, unlike in the readings above.
  fake_.now = 4294967.2961;  // milliseconds wrap at 2^32
  EXPECT_EQ(timeGetTime(), 0u);
}

TEST(SteadyClockSource, NeverDecreases) {
  SetClockSource(nullptr);
  double previous = ReadClock();
  for (int i = 0; i < 10000; ++i) {
    double now = ReadClock();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(TimerQueue, RunsDueTimersOncePerDispatch) {
  TimerQueue queue;
  std::vector<std::pair<TimerId, DWORD>> runs;
  auto record = [&](TimerId id, DWORD now) { runs.emplace_back(id, now); };
  TimerId a = queue.Set(0, 50, record, 1000);
  TimerId b = queue.Set(0, 20, record, 1000);
  EXPECT_NE(a, b);
  EXPECT_EQ(queue.Dispatch(1019), 0);
  EXPECT_EQ(queue.Dispatch(1020), 1);
  EXPECT_EQ(queue.Dispatch(1200), 2);  // late: once each, the most overdue first
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], std::make_pair(b, DWORD{1020}));
  EXPECT_EQ(runs[1].first, b);  // due at 1040, before a at 1050
  EXPECT_EQ(runs[2].first, a);
  EXPECT_TRUE(queue.Kill(a));
  EXPECT_FALSE(queue.Kill(a));
  EXPECT_EQ(queue.Dispatch(1400), 1);
  EXPECT_EQ(queue.Set(0, 10, {}, 0), 0u);
}

TEST(TimerQueue, ProceduresMayKillAndRestartTimers) {
  TimerQueue queue;
  int fades = 0;
  TimerId fade = 9000 + 3;  // a caller-chosen id, as the voice fades use
  queue.Set(
      fade, 50,
      [&](TimerId id, DWORD) {
        if (++fades == 3) queue.Kill(id);
      },
      0);
  TimerId other = queue.Set(
      0, 50,
      [&](TimerId, DWORD now) {
        // Setting an id that is already in use replaces that timer, so the size stays 2 however
        // often this runs.
        queue.Set(
            fade, 1000, [&](TimerId, DWORD) { ++fades; }, now);
      },
      10);
  for (DWORD t = 50; t <= 200; t += 50) queue.Dispatch(t);
  EXPECT_GE(fades, 1);
  EXPECT_EQ(queue.size(), 2u);
  queue.Kill(other);
  // The wrapping counter: a timer set just before the wrap falls due just after it.
  TimerQueue wrap;
  int ran = 0;
  // Due at 0xFFFFFFFA + 10, which wraps to 4: at 0xFFFFFFFF only 5 ms have passed, at 5 it is 11.
  wrap.Set(
      0, 10, [&](TimerId, DWORD) { ++ran; }, 0xFFFFFFFAu);
  EXPECT_EQ(wrap.Dispatch(0xFFFFFFFFu), 0);
  EXPECT_EQ(wrap.Dispatch(5), 1);
  EXPECT_EQ(ran, 1);
}

}  // namespace
