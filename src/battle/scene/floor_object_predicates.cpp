/*
 * Each function builds a test that casts the floor object to the type it concerns before
 * comparing, so objects of other types simply fail. The item tests capture their own copy of the
 * item, so a stored test outlives the caller's.
 */
#include "battle/scene/floor_object_predicates.h"

#include "battle/unit/lower.h"
#include "data/state/item.h"

namespace sorvane::battle {

object_test_t is_item_equal(const data::item_t& item) {
  return [item](const unit::object_t& object) {
    const auto* lying = dynamic_cast<const unit::litem_t*>(&object);
    return lying != nullptr && lying->item.compare(item);
  };
}

object_test_t is_item_same_kind(const data::item_t& item) {
  return [item](const unit::object_t& object) {
    const auto* lying = dynamic_cast<const unit::litem_t*>(&object);
    return lying != nullptr && lying->item.same_kind(item);
  };
}

object_test_t is_trap_numbered(std::int32_t number) {
  return [number](const unit::object_t& object) {
    const auto* trap = dynamic_cast<const unit::ltrap_t*>(&object);
    return trap != nullptr && trap->no == number;
  };
}

}  // namespace sorvane::battle
