#include "adv/process/scenario_play_state.h"

#include "adv/process/scenario_state.h"
#include "device/input/di_application.h"

void TimedWaitState::Expire() {
  end = 0.0;
  if (flag != 0) flag = -1;
}

void AdvanceInputState::ResetWheelCounter() { wheelCounter = DIApplication::Instance().wheelPosition; }

bool AdvanceInputState::IsFastAdvance(bool window_active) const {
  return window_active && wheelCounter < -DIApplication::Instance().wheelStep && !(wheelLockTime > 0.0);
}

void ReleaseAdvHold(AdvHoldToken* token) {
  if (!token || !token->held) return;
  --ScenarioPlay().advHoldCount;
  token->held = 0;
}

void ResetScenarioPlayState() { ScenarioPlay() = ScenarioPlayState{}; }

void ResetWheelCounter() { ScenarioPlay().advance.ResetWheelCounter(); }

bool IsFastAdvance() { return ScenarioPlay().advance.IsFastAdvance(Scenario().services.inputConfig->WindowActive()); }

// The battle's steps ask for the save snapshot by the same rule, and with the same memory, as the
// scenario commands do.
void RefreshAdvReadyFlag() { Scenario().services.saveRecords->RequestSaveSnapshot(); }
