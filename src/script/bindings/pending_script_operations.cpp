/*
 * Walks the rows in registration order once, on the first call, and keeps the chosen names in a
 * static list that the returned span refers to.
 */
#include "script/bindings/pending_script_operations.h"

#include <vector>

#include "script/bindings/binding_families.h"

namespace sorvane::script {

std::span<const char* const> PendingScriptOperations() {
  static const auto pending = [] {
    std::vector<const char*> names;
    for (const BindingEntry* entry : BindingsInRegistrationOrder()) {
      if (entry->row->operation == Operation::Waiting) names.push_back(entry->row->name);
    }
    return names;
  }();
  return pending;
}

}  // namespace sorvane::script
