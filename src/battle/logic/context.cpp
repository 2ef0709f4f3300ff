/*
 * Builds the context that one use of an action hands to the effect computation. The makers start
 * from the private one-argument constructor, so a field they leave alone keeps its default from
 * the class, such as no_target or a true flag_b. Copying is deleted, so the finished local leaves
 * by move or elision.
 */
#include "battle/logic/context.h"

#include "battle/unit/lower.h"

namespace sorvane::battle::logic {

// The flag lands in flag_a here, while the flag of make_plain lands in flag_b.
context_t::context_t(const data::skill_record_t* skill, const void*, const void*, std::weak_ptr<void> link, bool flag)
    : skill(skill), flag_a(flag), link(std::move(link)) {}

context_t context_t::make_plain(const data::skill_record_t* skill, std::int32_t value, const void* record, bool flag) {
  context_t context(skill);
  context.value_a = value;
  context.record_b = record;
  context.flag_b = flag;
  return context;
}

context_t context_t::make_with_target(std::int32_t target, const data::skill_record_t* skill, std::int32_t value) {
  context_t context(skill);
  context.object_id = skill != nullptr && *skill ? skill->id() : 0;
  context.target = target;
  context.value_c = value;
  return context;
}

context_t context_t::make_for_item(const std::shared_ptr<unit::object_t>& holder, const data::skill_record_t* skill,
                                   std::int32_t value) {
  context_t context(skill);
  // Without a holder the object id stays 0 and the weak link stays empty.
  if (holder) context.object_id = holder->record_id();
  context.holder = holder;
  context.value_c = value;
  return context;
}

context_t context_t::make_for_object(const std::shared_ptr<unit::object_t>& object, const data::skill_record_t* skill,
                                     const data::skill_record_t* skill_b, std::shared_ptr<void>& shared) {
  context_t context(skill);
  context.skill_b = skill_b;
  if (object) {
    context.object_id = object->record_id();
    if (const auto* floor_item = dynamic_cast<const unit::litem_t*>(object.get())) context.item = floor_item->item;
  }
  context.holder = object;
  context.shared_b = std::move(shared);
  return context;
}

}  // namespace sorvane::battle::logic
