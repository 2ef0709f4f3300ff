// The scene that plays the scenario: every script frame has one on the process stack. The engine
// creates it when a frame is pushed and releases the process on top when a frame is popped.
#pragma once

#include <string>

#include "app/shell/process.h"

class CScriptProcess : public CProcess {
 public:
  static constexpr const char* kName = "Script";

  CScriptProcess() : CProcess(kName) {}

  std::string cancelLabel;  // where a cancel sends the script; empty for none
  BYTE cancelInput = 0;     // a cancel was input
};
