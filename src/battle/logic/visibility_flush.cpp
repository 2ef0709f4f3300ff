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

// The record's findings as orders bound to the unit; the forms are those of the flush that uses it.
class order_pushers_t final : public view_pushers_t {
 public:
  struct forms_t {
    int hides;
    int discard;
    bool blind_chained;
    int marker;
  };
  order_pushers_t(act::order_list& list, gameid::UNIT_ID unit, const forms_t& forms)
      : list_(list), unit_(unit), forms_(forms) {}

  void hides(std::vector<hidden_entry_t>&& hidden) override {
    act::unit_ids ids;
    ids.reserve(hidden.size());
    for (const hidden_entry_t& entry : hidden) ids.push_back(entry.id);
    append<act::hides_t>(list_, binding_t::of(unit_), std::move(ids), forms_.hides);
  }
  void released(std::vector<std::shared_ptr<void>>&& handles) override {
    append<act::discard_t>(list_, binding_t::of(unit_), std::move(handles), forms_.discard);
  }
  void blind(bool erratic) override {
    append<act::marker_blind_t>(list_, binding_t::of(unit_), erratic, forms_.blind_chained);
  }
  void marks(const std::set<std::int32_t>& marked, std::uint8_t) override {
    append<act::marker_t>(list_, binding_t::of(unit_), marked, forms_.marker);
  }

 private:
  act::order_list& list_;
  gameid::UNIT_ID unit_;
  forms_t forms_;
};

}  // namespace

void flush_visibility_orders(act::order_list& list, gameid::UNIT_ID unit, bool variant, std::int32_t blind, bool force,
                             visibility_changes_t& changes) {
  order_pushers_t push(list, unit, {variant ? 1 : 2, 1, variant, variant ? 1 : 2});
  flush_record(changes, push, blind, force, false);
}

void flush_visibility_orders_unblind(act::order_list& list, gameid::UNIT_ID unit, bool variant,
                                     visibility_changes_t& changes) {
  // A blind state of 0 is stored without an order.
  order_pushers_t push(list, unit, {variant ? 3 : 0, variant ? 1 : 2, variant, variant ? 1 : 2});
  flush_record(changes, push, 0, false, false);
}

void push_passive119_aura(act::order_list& list, unit::unit_t& unit) {
  append<act::change_aura_t>(list, binding_t::pair(unit.id(), unit.id()), 2, unit.passive119_rate(), false);
}

void push_scope_order(act::order_list& list, gameid::UNIT_ID unit, std::int32_t value, std::weak_ptr<void> target,
                      bool variant) {
  append<act::scope_t>(list, binding_t::of(unit), value, std::move(target), variant, variant ? 1 : 2);
}

}  // namespace sorvane::battle::logic
