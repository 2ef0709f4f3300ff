/*
 * Connects two script functions to the script engine by filling their operation slots with thin
 * lambdas.
 */
#include "adv/engine/script_engine_operations.h"

#include "adv/engine/script_engine.h"
#include "script/bindings/script_operations.h"

void FillScriptEngineOperations() {
  using sorvane::script::FillScriptOperation;
  FillScriptOperation("_include", [](const char* name) -> bool { return IncludeScript(name); });
  // The slot receives the script first, but ScriptLabelExists takes the label first.
  FillScriptOperation("_is_exist_label",
                      [](const char* script, const char* label) -> bool { return ScriptLabelExists(label, script); });
}
