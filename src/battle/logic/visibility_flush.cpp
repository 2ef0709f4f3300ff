#include "battle/logic/visibility_flush.h"

#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

using act::binding_t;

template <class T, class... Args>
void append(act::order_list& list, Args&&... args) {
  auto order = std::make_unique<T>(std::forward<Args>(args)...);
  act::append_order(list, order);
}

// Steps 4 to 6: the marked set goes out when it differs from the shown one or when forced, and the
// shown set then holds what was sent.
void flush_marked(act::order_list& list, gameid::UNIT_ID unit, bool variant, bool force,
                  visibility_changes_t& changes) {
  if (changes.marked.empty()) {
    changes.state.marked.clear();
  } else {
    if (force || changes.state.marked != changes.marked) changes.dirty = true;
    if (changes.dirty) {
      changes.dirty = false;
      changes.state.marked = changes.marked;
      append<act::marker_t>(list, binding_t::of(unit), changes.marked, variant ? 1 : 2);
    }
  }
  changes.marked.clear();
}

}  // namespace

void flush_visibility_orders(act::order_list& list, gameid::UNIT_ID unit, bool variant, std::int32_t blind, bool force,
                             visibility_changes_t& changes) {
  if (!changes.hidden.empty()) {
    append<act::hides_t>(list, binding_t::of(unit), std::exchange(changes.hidden, {}), variant ? 1 : 2);
  }
  if (!changes.discards.empty()) {
    append<act::discard_t>(list, binding_t::of(unit), std::exchange(changes.discards, {}), 1);
  }
  if (blind != changes.state.blind) {
    changes.state.blind = blind;
    if (blind != 0) append<act::marker_blind_t>(list, binding_t::of(unit), blind == 1, variant);
  }
  flush_marked(list, unit, variant, force, changes);
}

void flush_visibility_orders_unblind(act::order_list& list, gameid::UNIT_ID unit, bool variant,
                                     visibility_changes_t& changes) {
  if (!changes.hidden.empty()) {
    append<act::hides_t>(list, binding_t::of(unit), std::exchange(changes.hidden, {}), variant ? 3 : 0);
  }
  if (!changes.discards.empty()) {
    append<act::discard_t>(list, binding_t::of(unit), std::exchange(changes.discards, {}), variant ? 1 : 2);
  }
  changes.state.blind = 0;
  flush_marked(list, unit, variant, false, changes);
}

void push_passive119_aura(act::order_list& list, unit::unit_t& unit) {
  append<act::change_aura_t>(list, binding_t::pair(unit.id(), unit.id()), 2, unit.passive119_rate(), false);
}

void push_scope_order(act::order_list& list, gameid::UNIT_ID unit, std::int32_t value, std::weak_ptr<void> target,
                      bool variant) {
  append<act::scope_t>(list, binding_t::of(unit), value, std::move(target), variant, variant ? 1 : 2);
}

}  // namespace sorvane::battle::logic
