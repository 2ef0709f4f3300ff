// The globals of scenario play that the script process owns: the page wait and counter, the auto
// countdown, the curtain, the wheel and input locks, pad repeat, the restart request, the hold
// count that keeps the script from running on, and the timed wait of `_strict_wait`.
#pragma once

#include <cstdint>

extern std::int32_t PageCounter;
extern std::int32_t PageWait;        // 1 while the page waits for the player
extern std::uint32_t WaitTimeMs;     // auto countdown: milliseconds before the page ends by itself
extern double CurtainTime;           // seconds; while above 0 the script is not run on
extern std::int32_t WheelCounter;    // wheel movement since the last reset
extern double InputLockTime;         // seconds; while above 0 the frame's input is ignored
extern double WheelLockTime;         // seconds; while above 0 the wheel does not advance
extern std::uint8_t AdvanceAgain;
extern std::int32_t PadRepeatKey;
extern double PadRepeatTime;
extern std::uint8_t PadLock;
extern std::uint8_t StickDownArmed;
extern std::uint8_t RestartRequested;
extern std::int32_t AdvHoldCount;    // while not 0 the script is not run on

// The timed wait: the system-clock time (seconds) until which the page holds (0 none), and its
// flag (0 none, 1 running, -1 expired).
extern double TimedWaitEnd;
extern std::int32_t TimedWaitFlag;
// The page's fixed wait (seconds) given by `_page`; 0 none.
extern double PageFixedWait;

// A hold on the scenario. The holder raises AdvHoldCount and sets `held`; on its normal way out it
// lowers the count and clears `held`; when it is left by an exception it calls ReleaseAdvHold.
struct AdvHoldToken {
  void* owner = nullptr;
  std::uint8_t held = 0;
};
void ReleaseAdvHold(AdvHoldToken* token);

// Every global above back to its start value (the game reset's part).
void ResetScenarioPlayState();

// Sets WheelCounter to the input's wheel position.
void ResetWheelCounter();
// The fast-advance condition: the window is active, the wheel counter lies below minus the wheel
// step and no wheel lock is pending.
bool IsFastAdvance();

// The save-snapshot request run from outside the scenario commands (battle steps): the snapshot is
// requested when system flag 11 is clear now or was clear at the previous call.
void RefreshAdvReadyFlag();

// Clears the timed wait; a set flag becomes -1 (expired).
void ExpireTimedWait();
