#include "battle/actions/floor_marks.h"

#include "battle/logic/condition_changes.h"
#include "battle/logic/context.h"
#include "battle/unit/npc_unit.h"
#include "data/state/player_records.h"

namespace sorvane::battle::logic {
namespace {

// The slot of the player's marker bits among the status's derived values; -1 means not worked out.
constexpr int saved_detection_slot = 1;

}  // namespace

bool is_npc_unit(const unit::unit_t& unit) { return dynamic_cast<const unit::npc_unit_t*>(&unit) != nullptr; }

void clear_saved_detection() { data::status().get_mutable().passive_cache[saved_detection_slot] = -1; }

bool derived_without_targets(const context_t* context) {
  return context != nullptr && context->record_b != nullptr && !context->flag_b;
}

void note_moved_unit(unit::unit_t& unit) { displaced_units().push_back(unit.shared_unit()); }

}  // namespace sorvane::battle::logic
