/*
 * Connects two script functions to the shell's product version and name texts through lambdas that
 * spell out the argument and result types.
 */
#include "adv/engine/identity_script_operations.h"

#include <cstdint>
#include <string>

#include "app/shell/application_identity.h"
#include "script/bindings/script_operations.h"

void FillIdentityScriptOperations() {
  using sorvane::script::FillScriptOperation;
  FillScriptOperation("_GetVersion", []() -> std::int32_t { return GetProductVersion(); });
  FillScriptOperation("_QueryName", [](std::int32_t type) -> std::string { return QueryName(type); });
}
