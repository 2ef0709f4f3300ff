#include <set>

#include "core/log.h"
#include "effect/effect_dispatcher.h"

namespace sorvane::effect {

namespace {

int& current_id() {
  static int id = 0;
  return id;
}

std::set<int>& noticed_ids() {
  static std::set<int> ids;
  return ids;
}

}  // namespace

dispatching_id_scope_t::dispatching_id_scope_t(int id) : saved_(current_id()) { current_id() = id; }
dispatching_id_scope_t::~dispatching_id_scope_t() { current_id() = saved_; }

int dispatching_id() { return current_id(); }

CEffect* pending_effect(const char* name) {
  const int id = current_id();
  // Every id outside the table is one request for the smoke marker: one line for all of them.
  const int key = id >= 1 && id <= 695 ? id : -1;
  if (noticed_ids().insert(key).second) DebugPrintf("effect %d: %s is not built yet", id, name);
  return nullptr;
}

void notice_unknown_effect_id(int id) {
  // A key no id of the table or the pending lines uses.
  constexpr int kUnknownIdKey = -2;
  if (noticed_ids().insert(kUnknownIdKey).second)
    DebugPrintf("effect %d: no effect has this id; the smoke marker plays", id);
}

void reset_pending_notices() { noticed_ids().clear(); }

}  // namespace sorvane::effect
