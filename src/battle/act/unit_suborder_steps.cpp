// What the sub-orders that show what happened to units push behind the wait node of their moment:
// gauges, range effects, actors shown, hidden, erased, lit, moved, modified or hugged, condition
// icons, auras, markers, the scope, the valet cockpit, falling items and units entering the floor.
#include <cmath>
#include <memory>
#include <utility>

#include "battle/act/stage.h"
#include "battle/act/unit_suborders.h"
#include "battle/services/interface.h"
#include "battle/system/actor_entry.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::act {

using node_ptr = std::shared_ptr<driver::node_t>;

void push_hp_gauges(Interface::interface_t& ui, const chain_t& at, bool own, bool valet, gameid::UNIT_ID unit,
                    double hp, double max_hp, std::int32_t footer_kind) {
  // The own test comes first, so a unit with both flags set changes the player's gauge. A unit
  // with neither flag gets the footer alone.
  if (own)
    driver::push(at, ui.change_pc_hp(hp, max_hp, false));
  else if (valet)
    driver::push(at, ui.change_valet_hp(unit, hp, max_hp, false));
  // Pushed behind `at` and not behind the gauge command, so the footer does not wait for the
  // gauge.
  driver::push(at, ui.footer_hp(unit, footer_kind, hp, max_hp));
}

chain_t push_level_pictures(Interface::interface_t& ui, const chain_t& at, bool own, bool valet, gameid::UNIT_ID unit,
                            std::int32_t level, double hp, double max_hp, std::int32_t gained, const cell_rect_t& area,
                            bool effect_flag) {
  // Handing back `at` itself lets the caller push its next step without checking whether anything
  // was pushed here.
  if (!own && !valet) return at;
  chain_t current;
  if (own) {
    current = driver::push(driver::push(at, ui.change_pc_level(level)), ui.change_pc_hp(hp, max_hp, false));
  } else {
    current =
        driver::push(driver::push(at, ui.change_valet_level(unit, level)), ui.change_valet_hp(unit, hp, max_hp, false));
  }
  // The effect is a side branch: its node is not answered, so what the caller pushes next follows
  // the gauge and does not wait for the effect.
  if (gained > 0) driver::push(current, ui.levelup_effect(area, unit, false, effect_flag));
  return current;
}

chain_t push_new_look(Interface::interface_t& ui, const chain_t& at, gameid::UNIT_ID unit, std::int32_t record_id,
                      float scale, bool flag, std::int32_t marker, const footer_value_t& footer) {
  const chain_t modified = driver::push(at, ui.modify_actor(unit, record_id, scale, flag, marker));
  // A text wins even when the gauge values are filled in; these are read only when the text is
  // empty.
  if (!footer.text.empty()) return driver::push(modified, ui.footer(unit, footer.text));
  return driver::push(modified, ui.footer_hp(unit, footer.kind, footer.value, footer.maximum));
}

// The three steps form one chain, so the actor already stands on its cell and faces the right way
// when the hug ends.
chain_t push_unhug(Interface::interface_t& ui, const chain_t& at, gameid::UNIT_ID unit, horizontal_t<int> cell,
                   std::int32_t direction) {
  const chain_t located = driver::push(at, ui.locate_actor(unit, cell));
  const chain_t turned = driver::push(located, ui.turn_actor(unit, direction, false, false));
  return driver::push(turned, ui.end_hug(unit));
}

void show_hp_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  // Side 0x2 gives own false and valet true, which leads to the valet's gauge; side 0 leaves just
  // the footer.
  push_hp_gauges(ui, at, (side & 0x1u) != 0, (side & 0x2u) != 0, unit, hp, max_hp, footer_kind);
}

void show_levelup_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  // For a unit of neither kind `current` is `at`, so the footer comes at once. Otherwise it
  // follows the HP gauge and runs beside the level-up effect.
  const chain_t current = push_level_pictures(ui, at, (side & 0x1u) != 0, (side & 0x2u) != 0, unit, level, hp, max_hp,
                                              effect_count, area, effect_flag);
  driver::push(current, ui.footer_hp(unit, footer_kind, hp, max_hp));
}

void show_dp_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  driver::push(at, ui.change_dp(dp, false));
}

void show_valet_turn_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  // Valet id 0 stands for no valet, and nothing is pushed.
  if (valet != 0) driver::push(at, ui.change_valet_turn(valet, turn, turn_max));
}

void show_consumed_t::execute(Interface::interface_t& ui, stage_t& stage, const timing_t& timing) {
  suborder_t::execute(ui, stage, timing);
  // moment() can give only one time, and that one serves the gauges. The speech therefore gets a
  // wait of its own in the parallel chain: with kind6_time 1.5 it starts at 1.75.
  if (speech) driver::push(stage.parallel.wait_at(timing.kind6_time + 0.25), ui.speak_consumed(speech, {}));
}

void show_consumed_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  // NaN never equals itself, so HP needs isnan where the integers compare with unset_value. Zero
  // is a real value and is shown. The maxima are passed on untested, so whoever sets a value must
  // set its maximum too.
  if (!std::isnan(hp)) driver::push(at, ui.change_pc_hp(hp, max_hp, false));
  if (mp != unset_value) driver::push(at, ui.change_mp(mp, max_mp));
  if (tp != unset_value) driver::push(at, ui.change_tp(unit, tp, max_tp));
  if (dp != unset_value) driver::push(at, ui.change_dp(dp, false));
}

void singly_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  // Both places start as the same one in the constructor, so the effect begins and ends on the
  // unit's own cells unless source or target is changed afterwards.
  driver::push(at, ui.range_effect_one(effect, source.area, target.unit, target.area));
}

void actor_condition_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  driver::push(at, ui.actor_condition(unit, conditions, marks));
}

void begin_hug_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  driver::push(at, ui.begin_hug(unit, partner, flag));
}

void end_hug_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  push_unhug(ui, at, unit, cell, direction);
}

void hide_marker_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  std::shared_ptr<void> locked = object.lock();
  // When the object has already gone there is nothing to tie the hiding to, and the marker is left
  // as it is.
  if (!locked) return;
  driver::push(at, ui.hide_marker(unit, std::move(locked)));
  // Once the reference is dropped, another run would lock nothing and return early.
  object.reset();
}

void update_marker_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  // The mode is set ahead of the update in one chain, so the update already works with the new
  // mode.
  const node_ptr current = with_mode ? driver::push(at, ui.set_marker_mode(mode)) : at;
  driver::push(current, ui.update_marker());
}

void ignite_actor_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  driver::push(at, ui.ignite_actor(unit, lit, false));
  if (!lit || !with_sound) return;
  // The wait hangs behind `at`, not behind the ignite command, so the 0.1 s counts from the moment
  // of the sub-order.
  driver::push(driver::push(at, ui.wait_time(0.1)), ui.play_se("sb050", 1.0));
}

void erase_actors_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  node_ptr start = at;
  // `start` moves on to the discard, so each erasure below comes after the held object was handed
  // over.
  if (held) start = driver::push(start, ui.discard(std::move(held)));
  // Each actor branches off `start`, so they leave side by side. With units 4 and 7 and an effect,
  // erasing 4 waits for the effect on 4 but not for anything of 7.
  for (const gameid::UNIT_ID id : units) {
    const node_ptr before = effect != 0 ? driver::push(start, ui.erase_actors_effect(id, effect)) : start;
    driver::push(before, ui.erase_actor(id));
  }
}

void hide_actor_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  if (tokened) {
    // Only the token's lifetime matters, not its number. The weak watch is taken before the token
    // is moved away. Without the hold command the token would die with this block, and the hide
    // would get an expired watch.
    auto token = std::make_shared<int>(0);
    watch = token;
    driver::push(at, ui.hold_with_actor(unit, std::move(token)));
  }
  driver::push(at, ui.hide_actor(unit, watch, option_a, option_b, -1));
}

void move_actor_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  node_ptr current = at;
  // Everything here is one chain, so the camera is on the cell before the actor is turned and
  // placed there.
  if (camera) current = driver::push(driver::push(current, ui.end_regard()), ui.camera_default(0.0f, cell));
  current = driver::push(current, ui.turn_actor(unit, direction, false, false));
  driver::push(current, ui.locate_actor(unit, cell));
}

void add_valet_cockpit_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  Interface::valet_cockpit_t gauge;
  gauge.valet = valet;
  gauge.level = level;
  gauge.turn = turn;
  gauge.turn_max = turn_max;
  gauge.at_once = false;
  gauge.hp = hp;
  gauge.hp_max = max_hp;
  driver::push(at, ui.add_valet_cockpit(gauge));
}

void drop_items_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  const node_ptr current = driver::push(at, ui.discard(std::move(held)));
  for (const item_t& item : items) {
    // An item whose node is gone is raised behind the discard instead, so it still falls.
    const node_ptr live = item.after.lock();
    const node_ptr raised = driver::push(live ? live : current, ui.set_actor_height(item.unit, 1.5f));
    // The fall depends on both the discard and the raise. The two can lie on different chains,
    // since a living `after` node need not follow the discard.
    auto join = std::make_shared<driver::stopper_t>();
    join->add(current);
    join->add(raised);
    const node_ptr fall = driver::push(ui.secondary_driver(), join);
    driver::push(fall, ui.subside(item.unit, 1.0));
  }
}

void modify_actor_s::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  push_new_look(ui, at, unit, actor_id, look_value, look_flag != 0, look_param, footer);
}

void change_aura_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  driver::push(at, ui.change_aura(unit, aura, flag));
}

void scope_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  driver::push(at, ui.scope(unit, watch, flag));
}

// Conditions, marks, held objects and hide_watch are left out, so sub-orders that differ only
// there read alike.
std::string add_actor_t::describe() const {
  return "add_actor " + std::to_string(unit) + " mode " + std::to_string(mode) + " " + number_text(hp) + "/" +
         number_text(max_hp);
}

void add_actor_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  // unit_hold keeps the unit alive while it is set, so this return is met only when that was
  // released or no unit was given.
  const std::shared_ptr<unit::unit_t> entering = unit_ref.lock();
  if (!entering) return;
  system_t* battle = entering->owner();
  // The actor is made when the chain reaches `behind`, before the commands pushed there after it.
  const auto make_actor = [&](const node_ptr& behind) { append_unit_actor(battle, behind, *entering); };
  // The area is read when the step runs, so a unit moved since the sub-order was built gets its
  // effect where it stands now.
  const Interface::unit_area_t entry{unit, entering->area()};
  // `m` is the node behind which the footer and icons are pushed at the end. Only modes 2 and 3
  // move it on.
  node_ptr m = at;
  if (mode == 1) {
    make_actor(m);
    // The lift, discard, fall and effect follow one another on `current`, while `m` stays put, so
    // the footer and icons do not wait for the landing.
    node_ptr current = driver::push(m, ui.set_actor_height(unit, 10.0f));
    current = driver::push(current, ui.discard_list(std::move(held)));
    current = driver::push(current, ui.subside(unit, 1.0));
    driver::push(current, ui.range_effect_add(41, entry));
  } else if (mode == 2 || mode == 3) {
    driver::push(driver::push(m, ui.range_effect_add(mode == 2 ? 34 : 31, entry)), ui.discard_list(std::move(held)));
    // The wait runs beside the effect, not after it, so the actor appears 0.2 s after the effect
    // starts however long that lasts. The footer and icons shift by the same 0.2 s.
    m = driver::push(m, ui.wait_time(0.2));
    make_actor(m);
  } else {
    driver::push(m, ui.discard_list(std::move(held)));
    make_actor(m);
    if (mode == 4) {
      // The hide sees the token only weakly, and the strong reference goes to the discard behind
      // the one-second wait. Letting it go there ends the hiding.
      auto token = std::make_shared<int>(0);
      driver::push(m, ui.hide_actor(unit, std::weak_ptr<void>(token), true, false, -1));
      driver::push(driver::push(m, ui.wait_time(1.0)), ui.discard(std::move(token)));
    }
  }
  // This comes after the actor was made in each mode, because it acts on that actor. A hide_watch
  // that was never set counts as expired and pushes nothing.
  if (!hide_watch.expired()) driver::push(m, ui.hide_actor(unit, hide_watch, true, false, -1));
  driver::push(driver::push(m, ui.footer_hp(unit, 0, hp, max_hp)), ui.actor_condition(unit, conditions, marks));
}

}  // namespace sorvane::battle::act
