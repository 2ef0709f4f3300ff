/*
 * Gives the scenario one backlog object, made at the first start, and registers that same object
 * as its backlog service.
 */
#include "adv/backlog/backlog_start.h"

#include <memory>

#include "adv/backlog/backlog_screen.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/skip/reading_modes_start.h"
#include "adv/voice/scenario_voices.h"
#include "app/shell/messages.h"

BacklogScreen* CurrentBacklog() { return Scenario().parts.backlog.get(); }

void StartBacklog() {
  scenario_t& scenario = Scenario();
  // Starting again keeps the existing object, and its history with it.
  if (!scenario.parts.backlog) scenario.parts.backlog = std::make_unique<BacklogScreen>();
  scenario.services.backlog.Use(scenario.parts.backlog.get());
}

void ResetBacklog() {
  if (BacklogScreen* b = CurrentBacklog()) b->Reset();
}
