/*
 * Both tests compare current item state with table rows and stop at the first answer they reach.
 * The item test returns at the first rule that settles it, while the set test walks the passives
 * and returns a message id, so where two passives would both match, their order decides.
 */
#include "battle/services/item_checks.h"

#include <array>

#include "battle/unit/unit.h"
#include "data/items/item_lists.h"
#include "data/state/containers.h"
#include "data/state/item.h"
#include "data/stats/unit_stats.h"

namespace sorvane::battle {

bool item_is_valid(const data::item_t& item) {
  if (item.id() == 0) return false;
  const data::unit_record_t record = item.record();
  if (!record) return true;
  if (record.id() != item.id()) return false;
  return item.is_equipment() ? record.is_equipment() : record.is_plain_item();
}

std::int32_t set_bonus_test(unit::unit_t& player, std::int32_t kind) {
  for (const data::passive_record_t& entry : player.find_passives(kind)) {
    const auto message = entry.at<std::int32_t>(40);
    if (message == 0) continue;
    const std::array<std::int32_t, 3> wanted = {entry.at<std::int32_t>(16), entry.at<std::int32_t>(20),
                                                entry.at<std::int32_t>(24)};
    // An all-zero requirement matches whatever is worn, so it returns before the equipment is
    // looked up.
    if (wanted == std::array<std::int32_t, 3>{}) return message;
    const std::array<std::int32_t, 3> worn = data::equipment_of(data::belongings().peek(), player.base_record_id());
    if (data::signs_match(worn, wanted)) return message;
  }
  return 0;
}

}  // namespace sorvane::battle
