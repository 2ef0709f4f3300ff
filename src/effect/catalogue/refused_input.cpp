/*
 * Tests a request's numbers and logs what it refuses or replaces under the id being dispatched. An
 * unplaceable request is logged each time, while the kind and word checks remember ids in two
 * separate sets, so one notice does not silence the other.
 */
#include "effect/catalogue/refused_input.h"

#include <cmath>
#include <set>

#include "core/log.h"
#include "effect/effect_dispatcher.h"

namespace sorvane::effect::catalogue {

namespace {

std::set<int>& kind_noticed_ids() {
  static std::set<int> ids;
  return ids;
}

std::set<int>& word_noticed_ids() {
  static std::set<int> ids;
  return ids;
}

}  // namespace

bool refuses_unplaced(const D3DXVECTOR3& position, float scale) {
  if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) && std::isfinite(scale))
    return false;
  DebugPrintf("effect %d: a position or scale that is not a finite number; nothing is made", dispatching_id());
  return true;
}

bool kind_outside_table(int kind) {
  if (kind >= 0 && kind <= 7) return false;
  // insert reports true just for an id not yet in the set, which limits the log line; the result
  // of the check is the same on every call.
  if (kind_noticed_ids().insert(dispatching_id()).second)
    DebugPrintf("effect %d: kind %d is outside 0 to 7; the colour of any other kind is taken", dispatching_id(), kind);
  return true;
}

bool word_not_finite(float word) {
  if (std::isfinite(word)) return false;
  if (word_noticed_ids().insert(dispatching_id()).second)
    DebugPrintf("effect %d: a colour key %g that is not a finite number takes the colour of any other key",
                dispatching_id(), static_cast<double>(word));
  return true;
}

void reset_kind_notices() {
  kind_noticed_ids().clear();
  word_noticed_ids().clear();
}

}  // namespace sorvane::effect::catalogue
