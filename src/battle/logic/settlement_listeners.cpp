/*
 * Presents the results of a battle settlement, such as gains, levels, items and conditions,
 * through one interface with three kinds of listener. The base class ignores each event, and a
 * listener overrides those it shows. One kind writes into an action for the log, one appends
 * orders to a list for play, and one writes a smaller set of rewards into an action. The factories
 * at the end hand them out as const base pointers. A listener keeps references to its action or
 * list, so these must outlive it.
 */
#include "battle/logic/settlement_listeners.h"

#include "battle/act/unit_orders.h"
#include "battle/logic/log_lines.h"
#include "battle/logic/log_presentation.h"
#include "battle/system/item_show.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

constexpr double item_show_delay = 0.1;

// The dropped item shown on its chain (made behind its placement node when it came without one);
// the chain, for the order that holds it.
std::shared_ptr<void> show_item(const std::shared_ptr<unit::litem_t>& item, std::shared_ptr<driver::has_push_t> node,
                                std::shared_ptr<void>&& chain) {
  // The handle must exist before the show is chained to it. Both node and chain are moved from
  // here, so they cannot be used again below; the returned handle then goes into the order that
  // holds it.
  std::shared_ptr<void> handle = item_chain_of(std::move(node), std::move(chain));
  log_presentation()->chain_item_show(handle, item, item_show_delay);
  return handle;
}

}  // namespace

// Empty bodies instead of pure virtual ones let a listener leave events out.
// action_reward_listeners_t does so for dp, valet_gauge, item and conditions, which then pass
// without any display.
void settlement_listeners_t::experience(const unit::unit_t&, const unit::unit_t&, std::int32_t) const {}
void settlement_listeners_t::youriki(const unit::unit_t&, const unit::unit_t&, std::int32_t) const {}
void settlement_listeners_t::money(const unit::unit_t&, std::int32_t) const {}
void settlement_listeners_t::dp(std::int32_t) const {}
void settlement_listeners_t::valet_gauge(std::int32_t, std::int32_t, std::int32_t) const {}
void settlement_listeners_t::level(const unit::unit_t&, const unit::unit_t&, const data::level_change_t&, std::int32_t,
                                   bool) const {}
// The chain comes as an rvalue reference and is not moved from here, so it stays with the caller
// when the listener does not override this event.
void settlement_listeners_t::item(const unit::unit_t&, std::shared_ptr<unit::litem_t>,
                                  std::shared_ptr<driver::has_push_t>, std::shared_ptr<void>&&) const {}
void settlement_listeners_t::conditions(const unit::unit_t&, unit::unit_t&,
                                        const std::vector<const data::conditioninf_t*>&,
                                        const std::vector<std::int32_t>&, const std::vector<std::int32_t>&) const {}

namespace {

class log_listeners_t final : public settlement_listeners_t {
 public:
  // The position is kept as a plain pointer and used only when a level event arrives, so the cell
  // it points to must still exist by then.
  log_listeners_t(act::action_t& action, const horizontal_t<int>* position) : action_(action), position_(position) {}
  void experience(const unit::unit_t& gainer, const unit::unit_t&, std::int32_t amount) const override {
    // Zero gains make no line. Only 0 is filtered, so a negative amount would still be passed on.
    if (amount != 0) log_msg33(action_, gainer, amount);
  }
  void youriki(const unit::unit_t& gainer, const unit::unit_t&, std::int32_t amount) const override {
    if (amount != 0) log_msg251(action_, gainer, amount);
  }
  // Money has no zero test here, unlike experience and youriki, so an amount of 0 also reaches
  // log_msg273.
  void money(const unit::unit_t& source, std::int32_t amount) const override { log_msg273(action_, source, amount); }
  void dp(std::int32_t dp) const override {
    if (dp != 0) action_.push_show_dp(dp);
  }
  void valet_gauge(std::int32_t valet, std::int32_t gauge, std::int32_t second) const override {
    // The gauge alone decides: with a gauge of 0 nothing is shown, whatever the second number is.
    if (gauge != 0) action_.push_show_valet_turn(valet, gauge, second);
  }
  void level(const unit::unit_t& unit, const unit::unit_t&, const data::level_change_t& result,
             std::int32_t level_before, bool first) const override {
    level_suborders(action_, unit, result, level_before, first, position_);
  }
  void item(const unit::unit_t&, std::shared_ptr<unit::litem_t> item, std::shared_ptr<driver::has_push_t> node,
            std::shared_ptr<void>&& chain) const override {
    // The item is only lent to show_item, while the node and chain are handed over. The action
    // receives the resulting handle.
    action_.push_discard_object7(show_item(item, std::move(node), std::move(chain)));
  }
  void conditions(const unit::unit_t&, unit::unit_t& unit, const std::vector<const data::conditioninf_t*>& records,
                  const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after) const override {
    condition_suborders(action_, unit, records, before, after);
  }

 private:
  act::action_t& action_;
  const horizontal_t<int>* position_;
};

// Turns each event into orders at the back of the list, so their sequence follows the sequence in
// which the settlement reports. The ids of the defeated unit and the companion are taken once, at
// construction, for events that name no unit themselves. Without a companion the second id is 0.
class play_listeners_t final : public settlement_listeners_t {
 public:
  play_listeners_t(act::order_list& list, const unit::unit_t& defeated, const unit::unit_t* companion)
      : list_(list),
        companion_(companion),
        bound_(defeated.id()),
        second_(companion != nullptr ? companion->id() : 0) {}
  void experience(const unit::unit_t& gainer, const unit::unit_t& source, std::int32_t amount) const override {
    // Zero amounts are passed on here, whereas log_listeners_t drops them before its line is made.
    play_msg33(list_, gainer, source, amount, companion_);
  }
  void youriki(const unit::unit_t& gainer, const unit::unit_t& source, std::int32_t amount) const override {
    play_msg251(list_, gainer, source, amount, companion_);
  }
  void money(const unit::unit_t& source, std::int32_t amount) const override {
    play_msg273(list_, source, amount, companion_);
  }
  void dp(std::int32_t dp) const override {
    // The event carries no unit, so the order is tied to the defeated unit's id and the
    // companion's.
    if (dp != 0) list_.push_back(act::make_change_dp_order(bound_, second_, dp));
  }
  void valet_gauge(std::int32_t valet, std::int32_t gauge, std::int32_t second) const override {
    if (gauge != 0) list_.push_back(act::make_change_valet_turn_order(bound_, second_, valet, gauge, second));
  }
  void level(const unit::unit_t& unit, const unit::unit_t&, const data::level_change_t& result,
             std::int32_t level_before, bool first) const override {
    level_orders(list_, unit, result, level_before, first, companion_);
  }
  void item(const unit::unit_t& source, std::shared_ptr<unit::litem_t> item, std::shared_ptr<driver::has_push_t> node,
            std::shared_ptr<void>&& chain) const override {
    // This order uses the id of the source that came with the event rather than the stored id of
    // the defeated unit.
    list_.push_back(act::make_discard_order(source.id(), second_, show_item(item, std::move(node), std::move(chain))));
  }
  void conditions(const unit::unit_t&, unit::unit_t& unit, const std::vector<const data::conditioninf_t*>& records,
                  const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after) const override {
    condition_orders(list_, unit, records, before, after, companion_);
  }

 private:
  act::order_list& list_;
  // Not owned, and null when there is no companion. It is passed on with each message, level and
  // condition event, so the unit must live as long as the listener.
  const unit::unit_t* companion_;
  gameid::UNIT_ID bound_;
  gameid::UNIT_ID second_;
};

// Shows only experience, youriki, money and levels, and does not filter zero amounts itself.
class action_reward_listeners_t final : public settlement_listeners_t {
 public:
  explicit action_reward_listeners_t(act::action_t& action) : action_(action) {}
  void experience(const unit::unit_t& gainer, const unit::unit_t& source, std::int32_t amount) const override {
    // The gain line is given the source as well as the gainer; log_listeners_t passes log_msg33
    // the gainer alone.
    log_gain_line(action_, gainer, source, amount);
  }
  void youriki(const unit::unit_t& gainer, const unit::unit_t&, std::int32_t amount) const override {
    log_msg251(action_, gainer, amount);
  }
  void money(const unit::unit_t& source, std::int32_t amount) const override { log_msg273(action_, source, amount); }
  void level(const unit::unit_t& unit, const unit::unit_t&, const data::level_change_t& result,
             std::int32_t level_before, bool first) const override {
    // There is no position to give in this form, so null is passed where log_listeners_t passes
    // its stored pointer.
    level_suborders(action_, unit, result, level_before, first, nullptr);
  }

 private:
  act::action_t& action_;
};

}  // namespace

// The position may be null, as it is only passed along. The listener can be const because its
// events change the action behind the reference and not the listener itself.
std::unique_ptr<const settlement_listeners_t> log_listeners(act::action_t& action, const horizontal_t<int>* position) {
  return std::make_unique<log_listeners_t>(action, position);
}

std::unique_ptr<const settlement_listeners_t> play_listeners(act::order_list& list, const unit::unit_t& defeated,
                                                             const unit::unit_t* companion) {
  return std::make_unique<play_listeners_t>(list, defeated, companion);
}

std::unique_ptr<const settlement_listeners_t> action_reward_listeners(act::action_t& action) {
  return std::make_unique<action_reward_listeners_t>(action);
}

}  // namespace sorvane::battle::logic
