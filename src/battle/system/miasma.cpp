/*
 * Turns the battle's danger counter into miasma levels. While danger_step holds a threshold, a
 * check only compares danger with it; reaching it shows the level and resets danger_step to 0,
 * which makes the next check search the thresholds again. danger_mark keeps the danger of the last
 * showing, so the search stops at levels already covered by it.
 */
#include "battle/system/miasma.h"

#include <algorithm>
#include <cstdint>

#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "data/bt_config.h"

namespace sorvane::battle {
namespace {

constexpr unsigned level_count_entry = 49;
constexpr unsigned first_threshold_entry = 50;
constexpr std::int32_t first_level_message = 232;
constexpr std::int32_t no_step = 0x7FFFFFFF;

// Level 0 reads entry 50, level 1 entry 52. A negative setting becomes 0, since the unsigned
// comparisons in check_miasma would take it for a huge threshold.
std::int32_t threshold(int level) {
  return std::max(bt_config_int(first_threshold_entry + 2 * static_cast<unsigned>(level), 0), 0);
}

void show_level(system_t& battle, int level, int levels, bool restore) {
  battle.danger_step = 0;
  battle.danger_mark = battle.danger;
  Interface::interface_t& ui = battle.ui();
  const std::shared_ptr<driver::has_push_t> queue = ui.secondary_driver();
  if (!restore) {
    const std::string line = bt_message_t(first_level_message + level).to_string().str();
    if (queue) queue->push(ui.log(line));
  }
  if (queue) queue->push(ui.show_miasma(level, restore));
  battle.danger_flag = levels != 0 && level + 1 >= levels;
}

}  // namespace

void check_miasma(system_t& battle, bool restore) {
  battle.danger_shown = battle.danger;
  if (battle.floor && battle.floor->floor_kind() == 2) return;
  const int levels = bt_config_int(level_count_entry, 0);
  const auto danger = static_cast<std::uint32_t>(battle.danger);
  if (battle.danger_step != 0) {
    const auto step = static_cast<std::uint32_t>(battle.danger_step);
    if (step <= danger && battle.danger_step < no_step) show_level(battle, battle.danger_level, levels, restore);
    return;
  }
  battle.danger_step = no_step;
  battle.danger_level = -1;
  // From the highest level down: with thresholds 100 and 200, mark 0 and danger 120, level 1 is
  // armed at 200, then level 0 is shown, which clears the arming until the next check.
  for (int k = levels - 1; k >= 0; --k) {
    const auto t = static_cast<std::uint32_t>(threshold(k));
    if (t <= static_cast<std::uint32_t>(battle.danger_mark)) return;
    if (t > danger) {
      battle.danger_step = static_cast<std::int32_t>(t);
      battle.danger_level = k;
      continue;
    }
    show_level(battle, k, levels, restore);
    if (!restore) return;
  }
}

}  // namespace sorvane::battle
