#include "battle/logic/visibility_flush.h"

#include "battle/act/rule_orders.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

using act::binding_t;

template <class T, class... Args>
void append(act::order_list& list, Args&&... args) {
  auto order = std::make_unique<T>(std::forward<Args>(args)...);
  act::append_order(list, order);
}

}  // namespace

void flush_visibility_orders(act::order_list& list, gameid::UNIT_ID unit, bool variant, std::int32_t blind, bool force,
                             visibility_changes_t& changes) {
  act::append_marker_orders(list, changes, binding_t::of(unit), variant, blind, force);
}

void flush_visibility_orders_unblind(act::order_list& list, gameid::UNIT_ID unit, bool variant,
                                     visibility_changes_t& changes) {
  // The hides go without flags, the discard waits unless the variant chains it, and a blind mode is
  // only cleared (0 is stored without an order).
  const std::uint16_t marker_flags = variant ? act::toppable_t::chained : act::toppable_t::waited;
  const act::marker_forms_t forms{0, variant, variant ? act::toppable_t::chained : act::toppable_t::waited,
                                  marker_flags};
  act::append_marker_orders(list, changes, binding_t::of(unit), forms, 0, false);
}

void push_passive119_aura(act::order_list& list, unit::unit_t& unit, bool on) {
  list.push_back(act::new_change_aura_t_for(unit.id(), unit.id(), {2, unit.passive119_rate()}, on));
}

void push_scope_order(act::order_list& list, gameid::UNIT_ID unit, std::int32_t value, std::weak_ptr<void> target,
                      bool variant) {
  // Bound to the unit without flags when the byte is set, else free and waited.
  if (variant) {
    append<act::scope_t>(list, binding_t::of(unit), 0, value, std::move(target), variant);
  } else {
    append<act::scope_t>(list, binding_t::free(), act::toppable_t::waited, value, std::move(target), variant);
  }
}

}  // namespace sorvane::battle::logic
