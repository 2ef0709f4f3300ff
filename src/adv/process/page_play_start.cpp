/*
 * Clears what the last game left in the page machinery and selects the message backend at
 * start-up.
 */
#include "adv/process/page_play_start.h"

#include "adv/message/device_message_backend.h"
#include "adv/message/message_text_state.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_play_state.h"
#include "adv/process/scenario_services.h"

void ResetPagePlay() {
  ResetPageRecords();
  ResetMessageText();
  ResetScenarioPlayState();
  // Goes through the service slot, so a reset also works while the null frame is in place.
  ScenarioServices().windowFrame->ResetBarSlide();
}

void StartPagePlay() { UseDeviceMessageBackend(); }
