#include "adv/process/scenario_play_state.h"

#include "adv/process/scenario_services.h"
#include "adv/process/system_flags.h"
#include "device/input/di_application.h"

std::int32_t PageCounter = 0;
std::int32_t PageWait = 0;
std::uint32_t WaitTimeMs = 0;
double CurtainTime = 0.0;
std::int32_t WheelCounter = 0;
double InputLockTime = 0.0;
double WheelLockTime = 0.0;
std::uint8_t AdvanceAgain = 0;
std::int32_t PadRepeatKey = 0;
double PadRepeatTime = 0.0;
std::uint8_t PadLock = 0;
std::uint8_t StickDownArmed = 0;
std::uint8_t RestartRequested = 0;
std::int32_t AdvHoldCount = 0;
double TimedWaitEnd = 0.0;
std::int32_t TimedWaitFlag = 0;
double PageFixedWait = 0.0;

void ReleaseAdvHold(AdvHoldToken* token) {
  if (!token || !token->held) return;
  --AdvHoldCount;
  token->held = 0;
}

void ResetScenarioPlayState() {
  PageCounter = 0;
  PageWait = 0;
  WaitTimeMs = 0;
  CurtainTime = 0.0;
  WheelCounter = 0;
  InputLockTime = 0.0;
  WheelLockTime = 0.0;
  AdvanceAgain = 0;
  PadRepeatKey = 0;
  PadRepeatTime = 0.0;
  PadLock = 0;
  StickDownArmed = 0;
  RestartRequested = 0;
  AdvHoldCount = 0;
  TimedWaitEnd = 0.0;
  TimedWaitFlag = 0;
  PageFixedWait = 0.0;
}

void ResetWheelCounter() { WheelCounter = DIApplication::Instance().wheelPosition; }

bool IsFastAdvance() {
  const DIApplication& input = DIApplication::Instance();
  return Scenario().window_active() && WheelCounter < -input.wheelStep && !(WheelLockTime > 0.0);
}

void ExpireTimedWait() {
  TimedWaitEnd = 0.0;
  if (TimedWaitFlag != 0) TimedWaitFlag = -1;
}

void RefreshAdvReadyFlag() {
  static bool was_clear = true;
  const bool clear = !GetSystemFlag(kFlagSnapshotHold);
  if (clear || was_clear) Scenario().request_save_snapshot();
  was_clear = clear;
}
