// Tests of floor objects the camp menus inside a dungeon keep in their callbacks: the item lying
// there is the given one, or stacks with it; the trap there has the given number.
#pragma once

#include <cstdint>
#include <functional>

namespace sorvane::data {
class item_t;
}

namespace sorvane::battle {

namespace unit {
class object_t;
}

using object_test_t = std::function<bool(const unit::object_t&)>;

// An item on the floor equal to the item in every field.
object_test_t is_item_equal(const data::item_t& item);
// An item on the floor that stacks with the item.
object_test_t is_item_same_kind(const data::item_t& item);
// A trap whose number is the number.
object_test_t is_trap_numbered(std::int32_t number);

}  // namespace sorvane::battle
