// The script functions still waiting for the subsystem that owns their work, read from the rows.
#pragma once

#include <span>

namespace sorvane::script {

// The names of the rows whose operation is waiting, in the order of registration. A function
// leaves this list when its row is marked built, in the change that fills its slot at start-up.
std::span<const char* const> PendingScriptOperations();

}  // namespace sorvane::script
