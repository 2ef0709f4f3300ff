// What follows once a unit's set of conditions has changed: a transformation or a disguise changes
// its record and rescales its HP, its actor takes the new look, its standing on a guarded floor
// object, its view and its hug follow, and every condition that ended writes its end line. Each
// change is presented through listeners, filled for the log flavour (sub-orders of the action being
// composed) or the play flavour (orders of their own). Also the AI's chance draw and the form an
// enemy disguises itself as.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/bound_orders.h"
#include "battle/act/toppable.h"
#include "battle/logic/log_lines.h"
#include "data/records.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// The conditions with rules of their own here.
inline constexpr std::int32_t condition_view = 0x24000006;
inline constexpr std::int32_t condition_hug = 0x24000007;
inline constexpr std::int32_t condition_transform = 0x24000011;
inline constexpr std::int32_t condition_bound = 0x24000012;
inline constexpr std::int32_t condition_disguise = 0x24000019;

class condition_listeners_t {
 public:
  virtual ~condition_listeners_t() = default;
  // Each end line: its text, its timing (0 the default) and whether it is flagged.
  virtual void log_line(const std::string& text, CL_TIMING timing, bool flag) const = 0;
  // A record change: the record shown, its scale, whether it is a special look, whether only the
  // disguise changed, the marker kind and the footer.
  virtual void actor_update(std::int32_t record_id, float scale, bool special, bool disguise_only, std::int32_t marker,
                            const act::footer_value_t& footer) const = 0;
  virtual void view(bool present) const = 0;
  virtual void hug(unit::unit_t& partner, bool ended) const = 0;
  virtual void standing(bool on) const = 0;
};

using condition_skip_t = std::set<std::int32_t>;

// Whether the unit counts as bound in a condition set (sorted ids).
bool is_bound_in(const unit::unit_t& unit, const std::vector<std::int32_t>& ids);

// The core rule; before and after are sorted ascending; ids of the skip set get no end line.
void apply_condition_changes(unit::unit_t& unit, const std::vector<std::int32_t>& before,
                             const std::vector<std::int32_t>& after, const condition_skip_t& skip, bool variant,
                             const condition_listeners_t& listeners);

// Log flavour: the changes as sub-orders of the action; timing 0 lines take the default timing.
void apply_stat_changes(act::action_t& action, unit::unit_t& unit, const std::vector<std::int32_t>& before,
                        const std::vector<std::int32_t>& after, const condition_skip_t& skip, bool variant,
                        CL_TIMING default_timing);
// Play flavour: the changes as orders bound to the unit and, when given, the companion.
void apply_stat_changes_play(act::order_list& list, unit::unit_t& unit, const std::vector<std::int32_t>& before,
                             const std::vector<std::int32_t>& after, const condition_skip_t& skip,
                             const unit::unit_t* companion);

// The end line of a condition on the unit (empty when the condition has none), with its timing and
// flag.
std::string state_change_text(const unit::unit_t& unit, std::int32_t condition, bool variant, CL_TIMING& timing,
                              bool& flag);

// The form kept in the unit's AI chance record: its name, marker kind 3 and its record; empty,
// 0 and none when the record id names no btUnit record.
struct transform_target_t {
  std::string name;
  std::int32_t marker = 0;
  data::unit_record_t record;
};
transform_target_t transform_target(unit::unit_t& unit);

// The AI's chance test: true at p >= 1; one draw of the chance record's stream for 0 < p < 1.
bool ai_chance(unit::unit_t& unit, double p);

// The unit's condition icons as a sub-order of the action; mode 2 shows them late.
void apply_passive_list(int mode, act::action_t& action, unit::unit_t& unit);

// The units whose view must be refreshed after the action (the turn flow takes them).
std::vector<std::shared_ptr<unit::unit_t>>& displaced_units();

}  // namespace sorvane::battle::logic
