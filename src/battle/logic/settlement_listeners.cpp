#include "battle/logic/settlement_listeners.h"

#include "battle/act/unit_orders.h"
#include "battle/logic/log_lines.h"
#include "battle/logic/log_presentation.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

constexpr double item_show_delay = 0.1;

void show_item(const std::shared_ptr<void>& chain, const std::shared_ptr<unit::litem_t>& item) {
  log_presentation()->chain_item_show(chain, item, item_show_delay);
}

}  // namespace

settlement_listeners_t log_listeners(act::action_t& action, const horizontal_t<int>* position) {
  settlement_listeners_t set;
  set.experience = [&action](const unit::unit_t& gainer, const unit::unit_t&, std::int32_t amount) {
    if (amount != 0) log_msg33(action, gainer, amount);
  };
  set.youriki = [&action](const unit::unit_t& gainer, const unit::unit_t&, std::int32_t amount) {
    if (amount != 0) log_msg251(action, gainer, amount);
  };
  set.money = [&action](const unit::unit_t& source, std::int32_t amount) { log_msg273(action, source, amount); };
  set.dp = [&action](std::int32_t dp) {
    if (dp != 0) action.push_show_dp(dp);
  };
  set.valet_gauge = [&action](std::int32_t valet, std::int32_t gauge, std::int32_t second) {
    if (gauge != 0) action.push_show_valet_turn(valet, gauge, second);
  };
  set.level = [&action, position](const unit::unit_t& unit, const unit::unit_t&, const data::level_change_t& result,
                                  std::int32_t level_before,
                                  bool first) { level_suborders(action, unit, result, level_before, first, position); };
  set.item = [&action](const unit::unit_t&, std::shared_ptr<unit::litem_t> item, std::shared_ptr<driver::has_push_t>,
                       std::shared_ptr<void>&& chain) {
    show_item(chain, item);
    action.push_discard_object7(std::move(chain));
  };
  set.conditions = [&action](const unit::unit_t&, unit::unit_t& unit,
                             const std::vector<const data::conditioninf_t*>& records,
                             const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after) {
    condition_suborders(action, unit, records, before, after);
  };
  return set;
}

settlement_listeners_t play_listeners(act::order_list& list, const unit::unit_t& defeated,
                                      const unit::unit_t* companion) {
  settlement_listeners_t set;
  const gameid::UNIT_ID bound = defeated.id();
  const gameid::UNIT_ID second = companion != nullptr ? companion->id() : 0;
  set.experience = [&list, companion](const unit::unit_t& gainer, const unit::unit_t& source, std::int32_t amount) {
    play_msg33(list, gainer, source, amount, companion);
  };
  set.youriki = [&list, companion](const unit::unit_t& gainer, const unit::unit_t& source, std::int32_t amount) {
    play_msg251(list, gainer, source, amount, companion);
  };
  set.money = [&list, companion](const unit::unit_t& source, std::int32_t amount) {
    play_msg273(list, source, amount, companion);
  };
  set.dp = [&list, bound, second](std::int32_t dp) {
    if (dp != 0) list.push_back(act::make_change_dp_order(bound, second, dp));
  };
  set.valet_gauge = [&list, bound, second](std::int32_t valet, std::int32_t gauge, std::int32_t second_gauge) {
    if (gauge != 0) list.push_back(act::make_change_valet_turn_order(bound, second, valet, gauge, second_gauge));
  };
  set.level = [&list, companion](const unit::unit_t& unit, const unit::unit_t&, const data::level_change_t& result,
                                 std::int32_t level_before,
                                 bool first) { level_orders(list, unit, result, level_before, first, companion); };
  set.item = [&list, second](const unit::unit_t& source, std::shared_ptr<unit::litem_t> item,
                             std::shared_ptr<driver::has_push_t>, std::shared_ptr<void>&& chain) {
    show_item(chain, item);
    list.push_back(act::make_discard_order(source.id(), second, std::move(chain)));
  };
  set.conditions = [&list, companion](const unit::unit_t&, unit::unit_t& unit,
                                      const std::vector<const data::conditioninf_t*>& records,
                                      const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after) {
    condition_orders(list, unit, records, before, after, companion);
  };
  return set;
}

settlement_listeners_t action_reward_listeners(act::action_t& action) {
  settlement_listeners_t set;
  set.experience = [&action](const unit::unit_t& gainer, const unit::unit_t& source, std::int32_t amount) {
    log_gain_line(action, gainer, source, amount);
  };
  set.youriki = [&action](const unit::unit_t& gainer, const unit::unit_t&, std::int32_t amount) {
    log_msg251(action, gainer, amount);
  };
  set.money = [&action](const unit::unit_t& source, std::int32_t amount) { log_msg273(action, source, amount); };
  set.level = [&action](const unit::unit_t& unit, const unit::unit_t&, const data::level_change_t& result,
                        std::int32_t level_before,
                        bool first) { level_suborders(action, unit, result, level_before, first, nullptr); };
  return set;
}

}  // namespace sorvane::battle::logic
