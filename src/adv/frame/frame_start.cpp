#include "adv/frame/frame_start.h"

#include "adv/frame/message_frame.h"
#include "adv/process/scenario_state.h"

MessageFrame* CurrentMessageFrame() { return dynamic_cast<MessageFrame*>(&*ScenarioServices().windowFrame); }

void StartMessageFrame() {
  static MessageFrame frame;
  ScenarioServices().windowFrame.Use(&frame);
}
