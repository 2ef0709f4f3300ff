// The entry points through which one unit uses one action outside the AI: the start of a battle
// step, an action use with its moved-units presentation, the weapon flick after a player's attack,
// and the seed of an action's random stream. The action itself, the cell snapshot, the moved-units
// presentation and the battle's item check and item command are the steps of one small interface
// whose object is the battle's own (the rules engine's perform_action, the turn flow's movement
// presentation, the battle's item entry points); a test puts steps of its own in the slot.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/toppable.h"
#include "battle/logic/context.h"
#include "battle/logic/target.h"
#include "core/service_slot.h"
#include "data/records.h"
#include "stratum/grid.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class object_t;
class unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

// Every unit's area by unit id, and the units whose area changed since with the area they had.
using cell_snapshot_t = std::map<std::int32_t, stratum::cell_rect_t>;
using moved_units_t = std::map<std::shared_ptr<unit::unit_t>, stratum::cell_rect_t>;

// What an item of the belongings does when used: its object, the action's and the item's own skill
// rows (held here, so the command carries them as long as it lives; a null row for none) and the unit
// that uses it.
struct item_command_t {
  std::shared_ptr<unit::object_t> object;
  data::skill_record_t skill;
  data::skill_record_t skill_b;
  std::shared_ptr<void> shared;
  std::shared_ptr<unit::unit_t> unit;
};

// Option bits of an action use: 0x1 and 0x2 set by the uses here, 0x4 clear.
inline constexpr std::uint32_t use_options = 0x3;

class action_use_steps_t {
 public:
  virtual ~action_use_steps_t() = default;
  // (unit, turned, context, confusion record or null, option bits, extra, orders, the presentation
  // action it made) -> non-zero when the action was performed.
  virtual int perform_action(unit::unit_t& unit, bool turned, context_t& context, const void* confusion,
                             std::uint32_t options, std::int32_t extra, act::order_list& orders,
                             std::shared_ptr<act::action_t>& made) = 0;
  // Every unit's area by id before a use, and the living units whose area changed since.
  virtual cell_snapshot_t take_snapshot(system_t& battle) = 0;
  virtual moved_units_t moved_units(system_t& battle, const cell_snapshot_t& snapshot) = 0;
  // The movement presentation into the action the use made, or into the orders when it made none.
  virtual void present_moved_log(act::action_t& action, const moved_units_t& moved) = 0;
  virtual void present_moved_play(act::order_list& orders, const moved_units_t& moved) = 0;
  // The battle's item check and item command of a belongings index.
  virtual bool item_check(system_t& battle, std::size_t index) = 0;
  virtual std::optional<item_command_t> item_command(system_t& battle, std::size_t index) = 0;
};

// The battle's own steps.
class battle_action_use_steps_t : public action_use_steps_t {
 public:
  int perform_action(unit::unit_t& unit, bool turned, context_t& context, const void* confusion, std::uint32_t options,
                     std::int32_t extra, act::order_list& orders, std::shared_ptr<act::action_t>& made) override;
  cell_snapshot_t take_snapshot(system_t& battle) override;
  moved_units_t moved_units(system_t& battle, const cell_snapshot_t& snapshot) override;
  void present_moved_log(act::action_t& action, const moved_units_t& moved) override;
  void present_moved_play(act::order_list& orders, const moved_units_t& moved) override;
  bool item_check(system_t& battle, std::size_t index) override;
  std::optional<item_command_t> item_command(system_t& battle, std::size_t index) override;
};

using action_use_steps_slot_t = ServiceSlot<action_use_steps_t, battle_action_use_steps_t>;
action_use_steps_slot_t& action_use_steps();

// Starts a battle step: the dungeon run's step counters rise, its per-step mark and ids are cleared,
// and the unit's (when given) step ids are emptied.
void begin_step(unit::unit_t* unit);

// Moves the displaced units (whose view or place an action changed without a step of their own) into
// the moved units with their present area, those already there keeping theirs, and empties the
// list; true when one was added.
bool take_displaced_units(moved_units_t& moved);

// One action use: -1 when the unit's cell changed during it, else 1 when the action was performed
// and 0 when not. The displaced list is emptied with the snapshot and taken into the moved units
// after the action.
int use_action(act::order_list& orders, unit::unit_t& unit, context_t& context, const void* confusion,
               std::int32_t extra, bool turned);

// Whether the player's weapon is knocked away by the hit targets' passive-102 entries.
bool flick_test(const target_t& user, const context_t& context, const std::vector<std::unique_ptr<target_t>>& targets);
// The weapon's item command carried out with the unit turned backwards, its facing restored after.
void flick_weapon(act::order_list& orders, unit::unit_t& unit);

// The seed of an action's random stream: 0 for id 0, the unit's own stream for 0x220000F6 and
// 0x220000F7 (made from the unit's stream advanced by 4 when missing), else the fixed seed.
std::uint64_t action_seed(std::int32_t id, unit::unit_t& unit);

inline constexpr std::uint64_t fixed_action_seed = 0x0139408D'CBBF7A44ULL;

// A random-stream holder over a source: the fixed seed with a source, 0 without.
struct stream_holder_t {
  explicit stream_holder_t(const void* from) : source(from), seed(from != nullptr ? fixed_action_seed : 0) {}
  const void* source;
  std::uint64_t seed;
};

}  // namespace sorvane::battle::logic
