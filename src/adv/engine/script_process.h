// The scene that plays the scenario: every script frame has one on the process stack. The engine
// creates it when a frame is pushed and releases the process on top when a frame is popped.
#pragma once

#include <string>

#include "adv/process/script_process_frame.h"
#include "app/shell/process.h"

class CScriptProcess : public CProcess {
 public:
  static constexpr const char* kName = "Script";

  CScriptProcess() : CProcess(kName) {}

  int Update(double dt) override { return ScriptProcessUpdate(*this, dt); }
  int Draw() override { return ScriptProcessDraw(*this); }
  int WindowMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) override {
    return ScriptProcessWindowMessage(*this, w, m, wp, lp);
  }

  std::string cancelLabel;  // where a cancel sends the script; empty for none
  BYTE cancelInput = 0;     // a cancel was input
};
