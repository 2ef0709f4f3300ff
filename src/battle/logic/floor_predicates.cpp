// The floor-object and belonging predicates of the battle rules.
#include "battle/logic/floor_predicates.h"

#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

namespace {
constexpr std::int32_t free_group = 0x21000060;
}

bool is_trap(const unit::lower_t& object) { return dynamic_cast<const unit::ltrap_t*>(&object) != nullptr; }

bool ai_may_step_on(const unit::lower_t& object) {
  const auto* trap = dynamic_cast<const unit::ltrap_t*>(&object);
  // Anything that is not a trap passes, and a trap passes only while its ext flag is set.
  return trap == nullptr || trap->ext;
}

bool is_kind5_trap(const unit::lower_t& object) {
  const data::unit_record_t record = object.record();
  // The record is tested before byte 20 is read, so a trap without a record gives false.
  return is_trap(object) && record && record.at<std::int32_t>(20) == 5;
}

bool stands_on_kind5_trap(const unit::unit_t& unit) {
  const stratum::cell_rect_t area = unit.area();
  // The upper bounds are exclusive: a unit on column 4 has x0 4 and x1 5, a difference of 1.
  // Larger units and units without an owner give false.
  if (area.x1 - area.x0 != 1 || area.y1 - area.y0 != 1 || unit.owner() == nullptr) return false;
  return unit.owner()->lowers.any_match(area, is_kind5_trap);
}

bool is_object_1014(const unit::lower_t& object) { return object.record_id() == 1014; }

bool blocks_placement(const unit::lower_t& object, std::int32_t placed_id) {
  const data::unit_record_t record = object.record();
  // An object without a record has no kind to test, so it blocks.
  if (!record) return true;
  const std::int32_t kind = record.at<std::int32_t>(12);
  return !(kind >= 6 && kind <= 11 && object.record_id() == placed_id);
}

bool thief_may_take(const data::item_t& item, const data::unit_record_t& thief) {
  const data::unit_record_t record = item.record();
  if (!record) return false;
  // A thief without a record counts as unrestricted, whereas an item without one has already been
  // refused.
  const bool restricted = thief && (thief.at<std::uint8_t>(72) & 0x2) != 0;
  return !restricted || record.at<std::int32_t>(8) == free_group;
}

}  // namespace sorvane::battle::logic
