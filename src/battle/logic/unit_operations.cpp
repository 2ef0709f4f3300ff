/*
 * Moves an enemy's random streams forward by clock-dependent steps, and reads log values that
 * lapse with the passive behind them. Those reads may write: a stale value is cleared in the
 * record before it is returned.
 */
#include "battle/logic/unit_operations.h"

#include "app/clock/clock.h"
#include "battle/logic/records.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"

namespace sorvane::battle::logic {
namespace {

// One step count of the reseed: the counter is read, then stepped.
std::uint32_t reseed_steps() {
  const std::uint32_t c = reseed_counter()++;
  // Gives 0 to 12 steps. With the counter at 5 and the clock at 1100 ms, (5 + 20) % 13 is 12; the
  // next call within the same 55 ms gives 0, so neighbouring streams move by different amounts.
  return (c + static_cast<std::uint32_t>(timeGetTime()) / 55u) % 13u;
}

}  // namespace

std::uint32_t& reseed_counter() {
  static std::uint32_t counter = 0;
  return counter;
}

void reseed_enemy(unit::unit_t& unit) {
  if ((unit.type & 0x200u) == 0) return;
  unit.seeds.discard(reseed_steps());
  ai_t& ai = ai_of(unit);
  for (stream64_t& stream : ai.streams) stream.discard(reseed_steps());
  // This stream may not exist; the counter then steps once less.
  if (ai.gauge_stream) ai.gauge_stream->discard(reseed_steps());
}

std::int32_t passive28_counter(unit::unit_t& unit) { return passive28_counter(unit, log_of(unit)); }

std::int32_t passive28_counter(unit::unit_t& unit, log_t& record) {
  if (record.passive28_count != 0 && !unit.has_passive(28)) record.passive28_count.set(unit, 0);
  return record.passive28_count;
}

bool turn_log_flag(unit::unit_t& unit) {
  pc_t& record = pc_of(unit);
  if (record.turn_log_flag && !unit.has_passive(27)) record.turn_log_flag = false;
  return record.turn_log_flag;
}

std::vector<std::int32_t> history_cells(unit::unit_t& unit) {
  const log_t& record = log_of(unit);
  return {record.history.begin(), record.history.end()};
}

}  // namespace sorvane::battle::logic
