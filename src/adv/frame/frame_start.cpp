#include "adv/frame/frame_start.h"

#include "adv/frame/message_frame.h"
#include "adv/process/scenario_state.h"

MessageFrame* CurrentMessageFrame() { return dynamic_cast<MessageFrame*>(&*ScenarioServices().windowFrame); }

void StartMessageFrame() {
  // Never destroyed, like the page records: its button sprites must not outlive the sprite player
  // at program end.
  static MessageFrame* const frame = new MessageFrame();
  ScenarioServices().windowFrame.Use(frame);
}
