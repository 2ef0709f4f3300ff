// What a unit's HP and parameters do by themselves each turn, and the change of HP that follows:
// natural_changes gathers the regeneration and drains of passives and conditions, a hugging
// partner's squeeze and a harmful floor object under the unit into per-parameter sums, writes their
// log lines and cues, and keeps the whole-HP part in a change record; apply_hp_change moves the HP by
// that record, plays the HP bar and the number pop-ups, and when the unit falls takes it out of the
// battle and plays its death.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "battle/act/gauge_orders.h"
#include "battle/act/toppable.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// Parameter keys of the sums besides the real parameter ids.
inline constexpr std::int32_t param_hp = 0x24000001;
inline constexpr std::int32_t param_4 = 0x24000004;
inline constexpr std::int32_t param_7 = 0x24000007;  // the hug drain
inline constexpr std::int32_t key_mirror = -2;
inline constexpr std::int32_t key_standing = -3;
inline constexpr std::int32_t key_floor = -4;

// The HP changes of one unit over one upkeep, collected before they are applied: the whole-HP sum,
// the single changes shown one after another, the first kind of change (handed on as the cause of a
// death) with its cause pair, and the delays of the lines and pop-ups.
struct hp_change_t {
  double max_hp = std::numeric_limits<double>::quiet_NaN();  // NaN until read
  std::int32_t total = 0;
  std::vector<std::int32_t> deltas;
  std::int32_t kind = -1;  // -1: none yet
  std::pair<std::int32_t, std::int32_t> cause{0, 0};
  double delay = 0.0;
  double delay2 = 0.0;
};

// Options of the natural changes: the passive rates and the harmful floor objects.
inline constexpr int natural_rates = 0x1;
inline constexpr int natural_floor = 0x2;

// What a line maker writes into: the unit, the orders and the change record; the lines are bound
// to `other` when given (the unit a following valet's lines are shown with), else to the unit.
struct hp_line_context_t {
  unit::unit_t& unit;
  act::order_list& orders;
  hp_change_t& record;
  const unit::unit_t* other = nullptr;
};

// The side index of a unit's rates: 2 for bit 0x2 of the type's second byte, 1 for any other bit
// there, 0 for none.
int side_index(const unit::unit_t& unit);

// A gain above 0: at least 1 point, counted and, with a text, its lines (every variant until the
// first empty one) as log orders.
void log_gain(hp_line_context_t& context, double amount, std::int32_t text);
// A loss below 0: at most -1 point, counted, its cue by text (208 a mirror, 210 the floor's sound
// when the unit is on screen, 196 the hug's sound, 24 a short second delay) and its line.
void log_loss(hp_line_context_t& context, std::int32_t text, std::int32_t kind, std::int32_t cause_first,
              std::int32_t cause_second, double amount);

// The natural changes of the unit for one turn (options: natural_rates, natural_floor); other, when
// given, is the unit its lines are shown with. The cause is handed on by the callers and not read.
void natural_changes(unit::unit_t& unit, act::order_list& orders, unit::unit_t* cause, hp_change_t& record,
                     unit::unit_t* other, int options);

// Applies the record: true when the unit died (it is then out of the battle's units); the death of
// the last boss sweeps the rest of the enemy side. With a cause the HP bar and the death motion are
// bound to the unit and the cause.
bool apply_hp_change(act::order_list& orders, unit::unit_t& unit, hp_change_t& record, unit::unit_t* cause);

}  // namespace sorvane::battle::logic
