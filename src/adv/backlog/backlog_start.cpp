#include "adv/backlog/backlog_start.h"

#include "adv/backlog/backlog_screen.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/skip/reading_modes_start.h"
#include "adv/voice/scenario_voices.h"
#include "app/shell/messages.h"

BacklogScreen* CurrentBacklog() { return dynamic_cast<BacklogScreen*>(&*ScenarioServices().backlog); }

void StartBacklog() {
  // Never destroyed, like the page records: its voice marks must not outlive the sprite player at
  // program end.
  static BacklogScreen* const backlog = new BacklogScreen();
  ScenarioServices().backlog.Use(backlog);
}

void ResetBacklog() {
  if (BacklogScreen* b = CurrentBacklog()) b->Reset();
}
