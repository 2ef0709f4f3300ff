/*
 * Builds the interface commands that show a changed HP, TP, DP, valet turn, level or look. An
 * order copies what it needs from the unit when it is made; its step later pushes commands behind
 * the prior position and returns that same position as result, so the chain goes on without
 * waiting for the display. Commands pushed on one position run side by side, while those pushed on
 * each other's returned position run in sequence, and the steps use both. The makers at the end
 * differ mainly in how they bind the order and in the flags they pass.
 */
#include "battle/act/gauge_orders.h"

#include "battle/act/order_forms.h"

#include "battle/services/interface.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::act {
namespace {

// The animated new look: effects 40 to 43 over the target, its sound, half a second, the look and
// its footer, and 0.3 s more.
constexpr int look_effects[] = {40, 41, 42, 43};
const char* const look_sound = "sc112";
constexpr double look_wait = 0.5;
constexpr double look_rest = 0.3;

// The two side bits are tested apart, so type 0x3 is both player and valet, and type 0x400 is
// neither.
bool side_player(const unit::unit_t& unit) { return (unit.type & 0x1u) != 0; }
bool side_valet(const unit::unit_t& unit) { return (unit.type & 0x2u) != 0; }

// Prints the raw delta, whereas pop_hp_t::describe prints the effective one, so the two texts can
// show different numbers for the same change.
std::string change_text(const stat_change_t& change) {
  return number_text(change.before) + "->" + number_text(change.after) + "/" + number_text(change.maximum) + " " +
         number_text(change.delta) + (change.limited ? " limited" : "");
}

}  // namespace

// The area is copied here, so the pop-up appears where the unit stood when the order was made,
// even if it moves before the step runs.
pop_hp_t::pop_hp_t(binding_t bound, std::uint16_t order_flags, const unit::unit_t& shown, const stat_change_t& changed,
                   bool loss, double wait)
    : toppable_t(std::move(bound)),
      has_target_t(shown.id()),
      change(changed),
      area(shown.area()),
      negative(loss),
      delay(wait) {
  // flags is inherited, and a constructor's initialiser list cannot name an inherited member, so
  // it is set in the body.
  flags = order_flags;
}

std::string pop_hp_t::describe() const {
  return "pop_hp " + describe_binding() + " " + std::to_string(target) + " " +
         std::to_string(change.effective_delta()) + (negative ? " loss" : "") + " at " + number_text(delay);
}

void pop_hp_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  const double d = change.effective_delta();
  // The caller's negative decides between loss and gain, not the sign of the change. Nothing
  // filters a zero here, so an effective delta of 0 is still pushed.
  driver::push(after_delay(ui, prior, delay), ui.hp_effect(area, target, negative, d));
  result = prior;
}

change_hp_t::change_hp_t(binding_t bound, std::uint16_t order_flags, const unit::unit_t& changed,
                         const stat_change_t& values, bool with_pop, double wait)
    : toppable_t(std::move(bound)),
      has_target_t(changed.id()),
      change(values),
      area(changed.area()),
      is_player(side_player(changed)),
      is_valet(side_valet(changed)),
      pop(with_pop),
      delay(wait) {
  flags = order_flags;
}

std::string change_hp_t::describe() const {
  return "change_hp " + describe_binding() + " " + std::to_string(target) + " " + change_text(change) + " kind " +
         std::to_string(change.kind) + (pop ? " pop" : "") + " at " + number_text(delay);
}

void change_hp_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  // The gauges and the pop-up both hang on q: they share the delay, and the pop-up does not wait
  // for the gauges.
  const position_t q = after_delay(ui, prior, delay);
  push_hp_gauges(ui, q, is_player, is_valet, target, change.after, change.maximum, change.kind);
  const std::int32_t d = change.effective_delta();
  // The size comes from the effective delta but the loss flag from the raw one. A change whose
  // effective delta is 0 moves the gauges without a pop-up.
  if (pop && d != 0) driver::push(q, ui.hp_effect(area, target, change.delta < 0, d));
  result = prior;
}

change_tp_t::change_tp_t(gameid::UNIT_ID unit, gameid::UNIT_ID id, std::int32_t tp, std::int32_t tp_max)
    : toppable_t(binding_t::of(unit)), has_target_t(id), value(tp), maximum(tp_max) {
  flags = waited;
}

std::string change_tp_t::describe() const {
  return "change_tp " + describe_binding() + " " + std::to_string(target) + " " + std::to_string(value) + "/" +
         std::to_string(maximum);
}

void change_tp_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  driver::push(prior, ui.change_tp(target, value, maximum));
  result = prior;
}

void change_dp_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  driver::push(prior, ui.change_dp(value, false));
  result = prior;
}

std::string change_valet_turn_t::describe() const {
  return "change_valet_turn " + describe_binding() + " " + std::to_string(valet) + " " + std::to_string(value) + " " +
         std::to_string(maximum);
}

void change_valet_turn_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  // Without a valet no command is pushed, but result must still be set below so that the chain can
  // go on.
  if (valet != 0) driver::push(prior, ui.change_valet_turn(valet, value, maximum));
  result = prior;
}

// The footer kind, the flag and the levels gained come last in this order. They convert into one
// another silently, so swapped arguments would still compile.
change_lv_t::change_lv_t(binding_t bound, std::uint16_t order_flags, const unit::unit_t& changed,
                         std::int32_t new_level, double value, double max, std::int32_t footer_kind, bool flag,
                         std::int32_t levels_gained)
    : toppable_t(std::move(bound)),
      has_target_t(changed.id()),
      level(new_level),
      hp(value),
      hp_max(max),
      gained(levels_gained),
      area(changed.area()),
      kind(footer_kind),
      is_player(side_player(changed)),
      is_valet(side_valet(changed)),
      effect_flag(flag) {
  flags = order_flags;
}

std::string change_lv_t::describe() const {
  return "change_lv " + describe_binding() + " " + std::to_string(target) + " level " + std::to_string(level) + " " +
         number_text(hp) + "/" + number_text(hp_max) + " footer " + std::to_string(kind) + " gained " +
         std::to_string(gained) + " " + std::to_string(effect_flag);
}

void change_lv_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  // The position after the pictures is not used: the footer hangs on prior and changes at once
  // instead of waiting for the level sequence to end.
  push_level_pictures(ui, prior, is_player, is_valet, target, level, hp, hp_max, gained, area, effect_flag);
  driver::push(prior, ui.footer_hp(target, kind, hp, hp_max));
  result = prior;
}

modify_actor_t::modify_actor_t(binding_t bound, const unit::unit_t& changed, bool animated, const look_t& look,
                               bool at_once, footer_value_t shown)
    : toppable_t(std::move(bound)),
      has_target_t(changed.id()),
      area(changed.area()),
      animate(animated),
      modify_int(look.modify_int),
      modify_float(look.modify_float),
      modify_flag(look.modify_flag),
      immediate(at_once),
      marker(look.marker),
      footer(std::move(shown)) {}

std::string modify_actor_t::describe() const {
  return "modify_actor " + describe_binding() + " " + std::to_string(target) + " " + rect_text(area) + " " +
         std::to_string(modify_int) + " " + number_text(modify_float) + " " + std::to_string(modify_flag) + " marker " +
         std::to_string(marker) + (animate ? " animate" : "") + (immediate ? " immediate" : "") + " footer \"" +
         footer.text + "\" " + number_text(footer.value) + "/" + number_text(footer.maximum) + " " +
         std::to_string(footer.kind);
}

void modify_actor_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  // Set before the branches because the immediate path returns early.
  result = prior;
  // Fading is asked when the step runs, not when the order is made, and only if neither immediate
  // nor animate is set. An actor that is not fading therefore gets the full sequence below even
  // with animate false.
  if (immediate || (!animate && ui.is_fading(target))) {
    push_new_look(ui, prior, target, modify_int, modify_float, modify_flag, marker, footer);
    return;
  }
  const Interface::unit_area_t entry{target, area};
  position_t chain = prior;
  // Each push starts from the position the last one returned, so effects 40, 41, 42 and 43 follow
  // one another in the chain, and then the sound. The unit's own area serves as both source and
  // target.
  for (const int effect : look_effects) chain = driver::push(chain, ui.range_effect_modify(effect, entry, entry));
  chain = driver::push(chain, ui.play_se(look_sound, 1.0));
  chain = driver::push(chain, ui.wait_time(look_wait));
  chain = push_new_look(ui, chain, target, modify_int, modify_float, modify_flag, marker, footer);
  // The rest lengthens only this side branch: with the half second before the look it makes 0.8 s
  // of plain waits, none of which holds back result.
  driver::push(chain, ui.wait_time(look_rest));
}

std::string singly_od::describe() const {
  return "singly " + describe_binding() + " " + std::to_string(kind) + " " + std::to_string(first.unit) + " " +
         rect_text(first.range) + " " + number_text(delay);
}

void singly_od::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  // Both entries were copied from one argument in the constructor, so source and target are equal
  // unless a caller changes second before the step.
  driver::push(after_delay(ui, prior, delay),
               ui.range_effect_singly(kind, {first.unit, first.range}, {second.unit, second.range}));
  result = prior;
}

std::shared_ptr<pop_hp_t> new_pop_hp_t(unit_ids units, const unit::unit_t& target, const stat_change_t& change,
                                       bool negative, double delay) {
  // units is taken by value and moved on, so a caller's list is left alone unless the caller moves
  // it in. The 0 means no flags, where the unit form below passes waited.
  return std::make_shared<pop_hp_t>(listed(std::move(units)), 0, target, change, negative, delay);
}

std::shared_ptr<pop_hp_t> new_pop_hp_t_for(gameid::UNIT_ID unit, const unit::unit_t& target,
                                           const stat_change_t& change, bool negative, double delay) {
  return std::make_shared<pop_hp_t>(binding_t::of(unit), toppable_t::waited, target, change, negative, delay);
}

std::shared_ptr<change_hp_t> new_change_hp_t(unit_ids units, const unit::unit_t& target, const stat_change_t& change,
                                             bool pop, double delay) {
  return std::make_shared<change_hp_t>(listed(std::move(units)), 0, target, change, pop, delay);
}

std::shared_ptr<change_hp_t> new_change_hp_t_for(gameid::UNIT_ID unit, const unit::unit_t& target,
                                                 const stat_change_t& change, bool pop, double delay) {
  return std::make_shared<change_hp_t>(binding_t::of(unit), toppable_t::waited, target, change, pop, delay);
}

std::shared_ptr<change_dp_t> new_change_dp_t(unit_ids units, std::int32_t value) {
  return std::make_shared<change_dp_t>(listed(std::move(units)), 0, value);
}

std::shared_ptr<change_dp_t> new_change_dp_t_for(gameid::UNIT_ID unit, std::int32_t value) {
  return std::make_shared<change_dp_t>(binding_t::of(unit), toppable_t::waited, value);
}

std::shared_ptr<change_valet_turn_t> new_change_valet_turn_t(unit_ids units, std::int32_t valet, std::int32_t value,
                                                             std::int32_t maximum) {
  return std::make_shared<change_valet_turn_t>(listed(std::move(units)), 0, valet, value, maximum);
}

std::shared_ptr<change_lv_t> new_change_lv_t(unit_ids units, const unit::unit_t& target, std::int32_t level, double hp,
                                             double hp_max, std::int32_t kind, bool effect_flag, std::int32_t gained) {
  // The arguments must keep the constructor's order, with effect_flag before gained.
  return std::make_shared<change_lv_t>(listed(std::move(units)), 0, target, level, hp, hp_max, kind, effect_flag,
                                       gained);
}

std::shared_ptr<change_lv_t> new_change_lv_t_for(gameid::UNIT_ID unit, const unit::unit_t& target, std::int32_t level,
                                                 double hp, double hp_max, std::int32_t kind, bool effect_flag,
                                                 std::int32_t gained) {
  return std::make_shared<change_lv_t>(binding_t::of(unit), toppable_t::waited, target, level, hp, hp_max, kind,
                                       effect_flag, gained);
}

std::shared_ptr<singly_od> new_singly_od(unit_ids units, std::int32_t kind, const singly_od::entry_t& entry) {
  // The constructor of singly_od takes no flags, so neither maker sets any; this form also fixes
  // the delay at zero.
  return std::make_shared<singly_od>(listed(std::move(units)), kind, entry, 0.0);
}

std::shared_ptr<singly_od> new_singly_od_for(gameid::UNIT_ID unit, std::int32_t kind, const singly_od::entry_t& entry,
                                             std::int32_t delay) {
  // The whole seconds become a double here: 2 waits 2.0 s, and fractions cannot be asked for
  // through this maker.
  return std::make_shared<singly_od>(binding_t::of(unit), kind, entry, static_cast<double>(delay));
}

}  // namespace sorvane::battle::act
