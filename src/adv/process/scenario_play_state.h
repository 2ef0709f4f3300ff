// The state of scenario play that the script process owns, each part with its owner: the page wait
// (the page command sets it, an advance or the countdown ends it) and the save point's mark, the
// timed wait of `_strict_wait`, the advance input (wheel counter, input locks, the one-more-advance
// request, the stick edge), the pad keys of link choices and the pad lock, the holds on the scenario,
// the curtain and the restart request. All of it lives in the scenario (scenario_state.h).
#pragma once

#include <cstdint>

// The page's wait for the player.
struct PageWaitState {
  std::int32_t pageCounter = 0;  // pages ended since the save point
  std::int32_t pageWait = 0;     // 1 while the page waits for the player
  std::uint32_t waitTimeMs = 0;  // auto countdown: milliseconds before the page ends by itself
  double fixedWait = 0.0;        // the page's fixed wait (seconds) given by `_page`; 0 none
  // Set by a save point: 1 when it had no title (the page state is then saved for a replay). 1 from
  // the start, as the game reset leaves it: a game saved before any save point replays from where
  // the script began.
  std::int32_t savePointMark = 1;
};

// The timed wait of `_strict_wait`: the game-clock reading (ReadClock, seconds) until which the
// page holds (0 none), and its flag (0 none, 1 running, -1 expired).
struct TimedWaitState {
  double end = 0.0;
  std::int32_t flag = 0;

  bool Running() const { return end > 0.0; }
  // Clears the wait; a set flag becomes -1 (expired).
  void Expire();
};

// What the player's advance input remembers between frames.
struct AdvanceInputState {
  std::int32_t wheelCounter = 0;  // wheel movement since the last reset
  double inputLockTime = 0.0;     // seconds; while above 0 the frame's input is ignored
  double wheelLockTime = 0.0;     // seconds; while above 0 the wheel does not advance
  std::uint8_t advanceAgain = 0;  // the fast-advance test asked for one more advance
  std::uint8_t stickDownArmed = 0;

  // The wheel counter back to the input's wheel position.
  void ResetWheelCounter();
  // The game window is active, the wheel counter lies below minus the wheel step and no wheel lock
  // is pending.
  bool IsFastAdvance(bool window_active) const;
};

// Pad input turned into keys while links are out, and the lock set while another process was on
// top (the backlog's input waits until the pad and keys are released).
struct PadKeyState {
  std::int32_t repeatKey = 0;
  double repeatTime = 0.0;
  std::uint8_t padLock = 0;
};

// A hold on the scenario. The holder raises the hold count and sets `held`; on its normal way out
// it lowers the count and clears `held`; when it is left by an exception it calls ReleaseAdvHold.
struct AdvHoldToken {
  void* owner = nullptr;
  std::uint8_t held = 0;
};

struct ScenarioPlayState {
  // The scenario's clock: seconds of frame steps the script process has run, which stands still
  // while the process is not stepped. The enter cursor's bob moves by it.
  double clock = 0.0;
  PageWaitState page;
  TimedWaitState timedWait;
  AdvanceInputState advance;
  PadKeyState pad;
  std::int32_t advHoldCount = 0;  // while not 0 the script is not run on
  double curtainTime = 0.0;       // seconds; while above 0 the script is not run on
  std::uint8_t restartRequested = 0;
};

// The play state of the scenario in use (that of Scenario(), scenario_state.h).
ScenarioPlayState& ScenarioPlay();

// Undoes the token's raise of the hold count once.
void ReleaseAdvHold(AdvHoldToken* token);

// Every part back to its start value (the game reset's part); the memory of the snapshot-hold flag
// stays, as it does for the whole run.
void ResetScenarioPlayState();

// Sets the wheel counter to the input's wheel position.
void ResetWheelCounter();
// The fast-advance condition of the scenario in use.
bool IsFastAdvance();

// The save-snapshot request run from outside the scenario commands (battle steps): the scenario's
// own request rule, which under system flag 11 lets only the first request after it was set through.
void RefreshAdvReadyFlag();
