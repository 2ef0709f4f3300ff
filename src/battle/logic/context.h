// The compute context of one use of an action (a skill, an item from the belongings, an object on
// the floor, the basic attack): what the caller hands the effect computation. Made on the caller's
// stack for one use and never copied; its makers fill every field and set only their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "data/records.h"
#include "data/state/item.h"

namespace sorvane::battle::unit {
class object_t;
}
namespace sorvane::battle::act {
class action_t;
}

namespace sorvane::battle::logic {

class context_t {
 public:
  static constexpr std::int32_t no_target = static_cast<std::int32_t>(0x80000000u);

  // The caller's record with a link to the use's owner; the two middle arguments are not kept.
  context_t(const data::skill_record_t* skill, const void* unused_a, const void* unused_b, std::weak_ptr<void> link,
            bool flag);
  context_t(const context_t&) = delete;
  context_t& operator=(const context_t&) = delete;
  context_t(context_t&&) = default;
  ~context_t() = default;  // the hook and the smart pointers go in reverse order

  // The battle main object's use: a value, a second record and its flag.
  static context_t make_plain(const data::skill_record_t* skill, std::int32_t value, const void* record, bool flag);
  // An item used on a target (the record's own id as the object id).
  static context_t make_with_target(std::int32_t target, const data::skill_record_t* skill, std::int32_t value);
  // A command on what the holder holds.
  static context_t make_for_item(const std::shared_ptr<unit::object_t>& holder, const data::skill_record_t* skill,
                                 std::int32_t value);
  // An object's action: its record id, a weak link to it, its item when it is a floor item, and the
  // given shared pointer moved in (the caller's is left empty).
  static context_t make_for_object(const std::shared_ptr<unit::object_t>& object, const data::skill_record_t* skill,
                                   const data::skill_record_t* skill_b, std::shared_ptr<void>& shared);

  const data::skill_record_t* skill = nullptr;
  const data::skill_record_t* skill_b = nullptr;
  const void* extra = nullptr;
  std::int32_t object_id = 0;
  std::weak_ptr<unit::object_t> holder;
  std::int32_t target = no_target;
  data::item_t item;
  // The unit record of an attacker that is no unit (a trap), or null.
  data::unit_record_t source_record;
  std::int32_t value_a = 0;
  const void* record_b = nullptr;
  bool flag_a = false;
  bool flag_b = true;
  std::int32_t value_b = 0;
  std::weak_ptr<void> link;
  std::shared_ptr<void> shared_a;
  std::shared_ptr<void> shared_b;
  std::int32_t value_c = 0;
  // The use-end callback: what the used item's class adds to the use's presentation (an
  // identification or an exchange line). Run once with the presentation action at the end of the
  // stages, then gone; empty for every other use.
  std::function<void(act::action_t&)> hook;

 private:
  explicit context_t(const data::skill_record_t* record) : skill(record) {}
};

}  // namespace sorvane::battle::logic
