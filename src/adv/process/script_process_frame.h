// The frame of the scenario's script process: the update that reveals the page, reads the player's
// advance, hide and cancel input, counts down waits and runs the script on when the page is over,
// and the draw of the two message windows.
#pragma once

#include "core/service_slot.h"
#include "platform/win_types.h"

class CScriptProcess;

// The update of a script process for a step of dt seconds; returns 1.
int ScriptProcessUpdate(CScriptProcess& process, double dt);
// The draw of a script process; returns 1.
int ScriptProcessDraw(CScriptProcess& process);
// The window messages of a script process: movie skipping and the keys, pointer and wheel of link
// choices. 0 when handled, 1 when not.
int ScriptProcessWindowMessage(CScriptProcess& process, HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// What running the script on and restarting the game call: the script engine's RunScript and
// RestartGame, which a test replaces with its own.
class ScriptRunner {
 public:
  virtual ~ScriptRunner() = default;
  virtual bool RunScript() = 0;
  virtual void RestartGame() = 0;
};

class EngineScriptRunner final : public ScriptRunner {
 public:
  bool RunScript() override;
  void RestartGame() override;
};

ServiceSlot<ScriptRunner, EngineScriptRunner>& ScriptRunnerSlot();

// The label of the topmost "Script" process, or null when it is empty or there is none.
const char* GetCancelLabel();
// Stores the label on the topmost "Script" process; an empty one first clears its cancel input.
void SetCancelLabelOfTop(const char* label);
// The cancel input of the topmost "Script" process (false when there is none).
bool IsCancelInput();
