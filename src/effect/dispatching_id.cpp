#include "core/log.h"
#include "effect/effect_dispatcher.h"

namespace sorvane::effect {

namespace {

int& current_id() {
  static int id = 0;
  return id;
}

}  // namespace

dispatching_id_scope_t::dispatching_id_scope_t(int id) : saved_(current_id()) { current_id() = id; }
dispatching_id_scope_t::~dispatching_id_scope_t() { current_id() = saved_; }

int dispatching_id() { return current_id(); }

namespace {

// One line serves every unknown id: content that names one usually names it many times.
bool& unknown_id_noticed() {
  static bool noticed = false;
  return noticed;
}

}  // namespace

void notice_unknown_effect_id(int id) {
  if (!unknown_id_noticed()) DebugPrintf("effect %d: no effect has this id; the smoke marker plays", id);
  unknown_id_noticed() = true;
}

void reset_unknown_effect_id_notice() { unknown_id_noticed() = false; }

}  // namespace sorvane::effect
