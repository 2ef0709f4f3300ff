// The list of script functions still waiting for the subsystem that owns their work.
#pragma once

#include <span>

namespace sorvane::script {

// The names, grouped by family.
std::span<const char* const> PendingScriptOperations();

}  // namespace sorvane::script
