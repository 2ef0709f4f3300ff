/*
 * Creates the scenario's message frame on the first start, then reuses it, handing its pointer to
 * the window-frame service each time.
 */
#include "adv/frame/frame_start.h"

#include <memory>

#include "adv/frame/message_frame.h"
#include "adv/process/scenario_state.h"

MessageFrame* CurrentMessageFrame() { return Scenario().parts.frame.get(); }

void StartMessageFrame() {
  scenario_t& scenario = Scenario();
  if (!scenario.parts.frame) scenario.parts.frame = std::make_unique<MessageFrame>();
  scenario.services.windowFrame.Use(scenario.parts.frame.get());
}
