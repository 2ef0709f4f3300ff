// The composer of one action's presentation: it starts the action behind the units' earlier
// commands, points the camera, turns the user, finds the motion and builds the timing record from
// the figure's animation (moved for a throw), plays the user's animation and the motion's parts,
// places the range effects and sounds, lets every unit record show its result at the hit time,
// runs the sub-orders at their timings, shows deaths, log lines and speech, and leaves the
// barriers that hold later orders of the same units back until the action is over.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/settings/main_settings.h"
#include "battle/act/action.h"
#include "battle/act/action_results.h"
#include "battle/act/motion_parts.h"
#include "battle/act/motion_table.h"
#include "battle/act/order_run.h"
#include "battle/act/stage.h"
#include "battle/interface/battle_interface.h"
#include "core/scene/driver.h"
#include "device/mesh/d3dx_bounds.h"

namespace sorvane::battle::act {
namespace {

using node_ptr = std::shared_ptr<driver::node_t>;

constexpr std::int32_t special_motion = 0x23000005;  // a use without a turn, with its own sound
constexpr std::int32_t throw_motion_id = 0x23000003;
constexpr std::int32_t no_alias = 0x21FFFFFF;
constexpr double camera_shift = 0.3;    // both timelines wait for the camera to arrive
constexpr double turn_pause = 0.3;      // after the turn, for units whose record asks
constexpr double opening_shift = 0.75;  // after the opening range effect
constexpr double second_camera_lead = 0.2;
constexpr double skip_hold_tail = 0.2;
constexpr double follow_tail = 0.4;
constexpr double warp_follow_tail = 0.005;
constexpr double warp_hold_lead = 0.5;
constexpr double warp_hold_tail = 0.1;
constexpr double flight_start = 0.17;

std::uint8_t byte_of(const data::skill_record_t& record, int offset) {
  return record ? record.at<std::uint8_t>(offset) : 0;
}
std::uint8_t byte_of(const data::unit_record_t& record, int offset) {
  return record ? record.at<std::uint8_t>(offset) : 0;
}

// A point of the camera's framing: the centre of the cells, at a height.
D3DXVECTOR3 framing_point(const stratum::cell_rect_t& cells, float height) {
  const horizontal_t<float> c = stratum::center_of(cells);
  return {c.x, height, c.y};
}

// Behind `at`, the camera's regard ends and it moves onto the centre of the points' sphere; false
// when the sphere could not be made.
bool frame(Interface::interface_t& ui, const node_ptr& at, const std::vector<D3DXVECTOR3>& points) {
  D3DXVECTOR3 centre;
  float radius = 0.0f;
  if (FAILED(D3DXComputeBoundingSphere(points.data(), static_cast<DWORD>(points.size()), sizeof(D3DXVECTOR3), &centre,
                                       &radius)))
    return false;
  driver::push(driver::push(at, ui.end_regard()), ui.camera_to_value({centre.x, centre.z}, centre.y));
  return true;
}

float half_top(Interface::battle_interface_t& ui, gameid::UNIT_ID unit) { return ui.actor_top(unit).y * 0.5f; }

// The route of a user's warp: it leaves from the first corner of the cells it stood on and arrives at
// the first corner of the cells the rules moved it to, facing its direction at both ends.
std::shared_ptr<Interface::warp_route_t> warp_route_of(const user_t& user) {
  auto route = std::make_shared<Interface::warp_route_t>();
  route->origin = {user.cells_before.x0, user.cells_before.y0};
  route->departure_direction = user.direction;
  route->destination = {user.cells_after.x0, user.cells_after.y0};
  route->arrival_direction = user.direction;
  return route;
}

// The figure's timing of the animation: zeros for a use without a turn; else from the user's
// actor, or, without one, from a hidden figure of the record's alias (its own id when the alias is
// unset).
timing_t figure_timing(Interface::battle_interface_t& ui, const user_t& user, const basic_string_t<char>& name,
                       bool special) {
  if (special) return timing_t(0.0, 0.0, 0.0, 0.0, 0.0);
  puppet::anime_inf_t info;
  if (!ui.impl->find_actor(user.unit) && user.record) {
    std::int32_t alias = user.record.at<std::int32_t>(8);
    if (alias == no_alias) alias = user.record_id;
    info = ui.motion_info_any(alias, name);
  } else {
    info = ui.motion_info(user.unit, name);
  }
  return timing_t(info.l, info.h, info.d_prime, info.total, info.h_or_d ? 1.0 : 0.0);
}

// Moves the timing so that the thrown object flies from the release (the old kind 1) to the hit.
void time_the_flight(timing_t& timing, const throw_t& flight) {
  const double cells = std::max(0.0, static_cast<double>(flight.distance) - 1.0);
  const double seconds = std::pow(cells, 2.0 / 3.0) * static_cast<double>(flight.pace) + flight_start;
  timing.kind2_time = timing.kind1_time;
  timing.aux_time = seconds;
  const double t = timing.kind1_time + seconds;
  timing.kind1_time = timing.kind3_time = timing.kind4_time = timing.kind5_time = timing.follow_time = t;
  timing.kind6_time = std::max(timing.kind6_time, t + 2.220446049250313e-16);
  timing.kind7_time = std::max(timing.kind7_time, timing.kind6_time);
}

Interface::unit_area_t area_of(const pre_unit_t& record) { return {record.unit, record.cells_after}; }

}  // namespace

std::shared_ptr<driver::node_t> action_t::compose(run_context_t& context) {
  auto* battle_ui = dynamic_cast<Interface::battle_interface_t*>(context.interface);
  if (battle_ui == nullptr || !user) return nullptr;
  Interface::battle_interface_t& ui = *battle_ui;
  Interface::implement_t& impl = *ui.impl;
  user_t& acting = *user;

  // 1. Warp sequence.
  if (warp) {
    warp->sequence = warp_counter();
    ++warp_counter();
  } else {
    warp_counter() = 0;
  }

  // 2. Start.
  const std::int32_t key = (byte_of(acting.record, 69) & 0x40u) != 0 ? acting.chain_key : 0;
  std::vector<gameid::UNIT_ID> target_ids;
  for (const subject_t& target : targets) target_ids.push_back(target.unit);
  position_t begun;
  context.begin_action(begun, acting.unit, target_ids, key, static_cast<bool>(warp));
  node_ptr start = std::dynamic_pointer_cast<driver::node_t>(begun);
  if (!start) start = driver::push(begun, std::make_shared<driver::dummy_t>());
  stage_t stage(impl, start);
  const auto at_parallel = [&stage](double t) { return stage.parallel.wait_at(t); };
  const auto at_main = [&stage](double t) { return stage.main.wait_at(t); };

  // 3. Busy token; 4. subjects; 5. results.
  auto busy = std::make_shared<int>(0);
  subjects.clear();
  for (subject_t& target : targets)
    if (target.hit >= 2) subjects.push_back(&target);
  build_result_entries(*this);

  // 6. Motion record.
  const bool special = motion_id == special_motion;
  const motion_t* motion = find_motion(motion_id, acting.record_id);

  // 7. Camera point.
  stratum::cell_rect_t camera_point = player_cells;
  if ((acting.side & 0x1u) != 0) {
    camera_point = acting.cells_after;
  } else {
    for (const auto& [id, other] : others)
      if ((other.side & 0x1u) != 0) camera_point = other.cells_after;
    for (const subject_t& target : targets)
      if ((target.side & 0x1u) != 0) camera_point = target.cells_after;
  }

  // 8. Hidden user; 9. condition icons.
  if (acting.hidden) driver::push(stage.parallel.base, ui.show_actor(acting.unit, busy, 0, 0, 0));
  if ((acting.refresh_conditions & 0xFF) != 0) {
    acting.refresh_conditions &= ~0xFF;
    driver::push(stage.parallel.base, ui.actor_condition(acting.unit, acting.condition_ids, acting.passive95_values));
  }

  // 10. First camera.
  const data::skill_record_t shown = presented_skill();
  const data::skill_record_t own = skill();
  bool placed = true;
  const auto leave_pending = [&] {
    context.camera_pending = true;
    context.camera_point = camera_point;
    placed = false;
  };
  if ((acting.side & 0x1u) != 0) {
    driver::push(driver::push(stage.parallel.base, ui.end_regard()), ui.camera_point_default(acting.cells_before));
    context.camera_pending = false;
  } else if ((byte_of(shown, 82) & 0x02u) != 0) {
    if (camera_framing) {
      bool framed = false;
      if ((byte_of(shown, 83) & 0x20u) != 0 && (byte_of(shown, 82) & 0x04u) == 0) {
        std::vector<D3DXVECTOR3> points{framing_point(acting.cells_before, half_top(ui, acting.unit))};
        for (const subject_t& target : targets)
          points.push_back(framing_point(target.cells_before, half_top(ui, target.unit)));
        framed = frame(ui, stage.parallel.base, points);
      }
      if (!framed)
        driver::push(driver::push(stage.parallel.base, ui.end_regard()),
                     ui.camera_point_value(acting.cells_before, half_top(ui, acting.unit)));
    } else {
      driver::push(driver::push(stage.parallel.base, ui.end_regard()), ui.wait_time(0.0));
    }
    Interface::shift_timelines(stage.main, stage.parallel, camera_shift, impl);
    leave_pending();
  } else if (context.flush_camera(stage.parallel.base)) {
    Interface::shift_timelines(stage.main, stage.parallel, camera_shift, impl);
  } else if ((byte_of(shown, 77) & 0x04u) != 0 && (byte_of(acting.record, 71) & 0x10u) != 0 &&
             std::any_of(targets.begin(), targets.end(), [](const subject_t& t) { return (t.side & 0x1u) != 0; })) {
    const auto player_target =
        std::find_if(targets.begin(), targets.end(), [](const subject_t& t) { return (t.side & 0x1u) != 0; });
    driver::push(driver::push(stage.parallel.base, ui.end_regard()),
                 ui.camera_point_value(player_target->cells_before, 0.0f));
    leave_pending();
  } else if ((byte_of(shown, 78) & 0x04u) != 0) {
    driver::push(stage.parallel.base, ui.end_regard());
    context.camera_pending = false;
  }

  // 11. Warp; 12. turn.
  if (warp) {
    // The rules have moved the user by now: its route runs from where it stood to where it stands,
    // and the release of the run's token brings it in.
    if (!warp->route) {
      warp->route = warp_route_of(acting);
      warp->arrive = true;
    }
    context.warp(stage.parallel.base, acting.unit, warp);
  }
  if (!special) {
    driver::push(stage.parallel.base, ui.turn_actor(acting.unit, acting.direction, (acting.side & 0x1u) == 0, false));
    if ((acting.pause_after_turn & 0xFF) != 0 && (byte_of(acting.record, 70) & 0x08u) != 0)
      Interface::shift_timelines(stage.main, stage.parallel, turn_pause, impl);
  }

  // 13. Opening range effect.
  if (!throw_record && (motion == nullptr || !motion->has_valets_flash) && (byte_of(own, 82) & 0x08u) == 0 &&
      !context.warp_token) {
    const std::uint8_t opening = byte_of(own, 81);
    int kind = 0;
    if ((opening & 0x04u) != 0)
      kind = 10;
    else if ((opening & 0x01u) != 0 && (opening & 0x02u) == 0)
      kind = 11;
    if (kind != 0) {
      if (kind == 11 && (byte_of(own, 76) & 0x80u) != 0 && !acting.muted)
        driver::push(stage.parallel.base, ui.speak(acting.record_id, 8, {}));
      driver::push(stage.parallel.base, ui.range_effect_record(kind, area_of(acting)));
      Interface::shift_timelines(stage.main, stage.parallel, opening_shift, impl);
    }
  }

  // 14. Throw motion; 15. animation name; 16. timing record; 17. throw timing.
  const motion_t* thrown =
      throw_record ? find_motion(special ? special_motion : throw_motion_id, acting.record_id) : nullptr;
  basic_string_t<char> name = basic_string_t<char>::create("ATTACK0");
  if (thrown != nullptr)
    name = thrown->name;
  else if (motion != nullptr)
    name = motion->name;
  timing_t timing = figure_timing(ui, acting, name, special);
  if (thrown != nullptr) time_the_flight(timing, *throw_record);

  // 18. Play decision; 19. clamp; 20. prepare; 21. hit time.
  const bool play = motion != nullptr && (thrown == nullptr || throw_record->vanish != 0);
  if ((flags & 0x2u) == 0) timing.kind5_time = std::min(timing.kind5_time, timing.kind6_time);
  if (play) motion->prepare(context, *this, timing);
  timing.kind5_time = std::max(timing.kind5_time, std::nextafter(timing.kind3_time, HUGE_VAL));
  timing.kind4_time = std::max(timing.kind5_time, timing.kind3_time);
  timing.follow_time =
      thrown != nullptr ? timing.kind5_time - timing.kind3_time + timing.kind2_time : timing.kind5_time;

  // 22. Range sounds.
  if (!cells.empty()) {
    std::vector<Interface::unit_area_t> reached;
    for (const auto& [id, area] : cells) reached.push_back({id, area});
    driver::push(driver::push(at_parallel(timing.kind3_time), ui.range_effect_list(80, area_of(acting), reached)),
                 ui.play_se("ef228", 1.0));
  }
  if (special) driver::push(at_parallel(timing.kind2_time), ui.play_se("ef014", 1.0));

  // 23. User animation; 24. play.
  const bool strong = has_hit();
  if (timing.delay) {
    const timing_t::delay_t& delay = *timing.delay;
    if (!delay.motion.empty())
      driver::push(stage.main.base, ui.passive(acting.unit, delay.motion.str(), false, nullptr, delay.seconds));
    driver::push(driver::push(stage.main.base, ui.wait_time(delay.seconds)),
                 ui.passive(acting.unit, name.str(), strong, nullptr, timing.flag ? 0.0 : delay.start));
  } else {
    driver::push(stage.main.base,
                 ui.passive(acting.unit, name.str(), strong, nullptr, timing.flag ? 0.0 : timing.kind7_time));
  }
  if (play) motion->play(stage, context, *this, timing, thrown != nullptr);

  // 25. Second camera; 26. end of regard.
  if ((byte_of(shown, 82) & 0x04u) != 0) {
    const node_ptr at = at_parallel(std::max(0.0, timing.kind3_time - second_camera_lead));
    if (camera_framing) {
      bool framed = false;
      if ((byte_of(shown, 83) & 0x20u) != 0) {
        std::vector<D3DXVECTOR3> points{framing_point(focus_cells, 0.0f)};
        for (const subject_t& target : targets)
          points.push_back(framing_point(target.cells_after, half_top(ui, target.unit)));
        framed = frame(ui, at, points);
      }
      if (!framed) driver::push(driver::push(at, ui.end_regard()), ui.camera_point_default(focus_cells));
    } else {
      driver::push(driver::push(at, ui.end_regard()), ui.wait_time(0.0));
    }
    leave_pending();
  }
  if ((byte_of(shown, 83) & 0x08u) != 0 && placed) {
    driver::push(stage.parallel.base, ui.end_regard());
    context.camera_pending = true;
    context.camera_point = camera_point;
  }

  // 27. Battle cry; 28. speech lines; 29. throw.
  if (!acting.muted && (thrown != nullptr || motion_id == basic_motion))
    driver::push(at_parallel(timing.kind2_time), ui.speak(acting.record_id, 5, {}));
  for (subject_t& target : targets) {
    say_speech_lines(ui, stage, timing, *this, target, 0.0);
    for (pileup_t* pile = target.next.get(); pile != nullptr; pile = pile->next.get())
      say_speech_lines(ui, stage, timing, *this, *pile, pile->delay);
  }
  say_speech_lines(ui, stage, timing, *this, acting, 0.0);
  if (throw_record) present_throw(ui, stage, timing, *throw_record);

  // 30. Results at the hit time; 31. miss remark.
  int hits = 0;
  int misses = 0;
  for (subject_t& target : targets) ++(target.present(ui, stage, timing, *this) ? hits : misses);
  acting.present(ui, stage, timing, *this);
  for (auto& [id, other] : others) other.present(ui, stage, timing, *this);
  if (misses > 0 && hits == 0 && (byte_of(acting.record, 70) & 0x20u) != 0 && !acting.muted)
    driver::push(at_parallel(timing.kind6_time), ui.speak_subject({{acting.record_id, 0, 3}}, acting.speak_extra));

  // 32. Sub-orders; 33. deaths and log lines; 34. warp token.
  for (const auto& suborder : suborders_)
    if (suborder) suborder->execute(ui, stage, timing);
  present_results(ui, stage, timing, *this);
  if (context.warp_token) context.release_warp(at_parallel(timing.kind7_time));

  // 35. Skip hold.
  if (settings::MainSettingValues().GetInt("BtlSkipEnable") != 0) {
    driver::push(stage.parallel.base, ui.touch_nodes(busy));
  } else {
    auto hold = std::make_shared<int>(0);
    driver::push(stage.parallel.base, ui.touch_nodes(hold));
    driver::push(at_parallel(std::max(timing.kind7_time, timing.kind5_time) + skip_hold_tail),
                 ui.discard(std::move(hold)));
  }

  // 36. Barrier.
  auto barrier = std::make_shared<driver::stopper_t>();
  barrier->add(driver::push(stage.main.base, ui.unit_wait(acting.unit, busy)));
  for (const subject_t& target : targets) barrier->add(driver::push(stage.main.base, ui.unit_wait(target.unit, busy)));
  const node_ptr released = driver::push(at_main(timing.kind7_time), ui.discard(std::move(busy)));
  barrier->add(released);
  context.barrier = barrier;

  // 37. Secondary barrier.
  if ((acting.side & 0xFFu) != 0) {
    const double until =
        warp ? timing.follow_time + warp_follow_tail : std::max(timing.follow_time + follow_tail, timing.kind7_time);
    context.secondary_barrier =
        std::make_shared<driver::stopper_t>(driver::push(at_main(until), ui.discard(std::shared_ptr<void>())));
  }

  // 38. Radar.
  if ((byte_of(own, 78) & 0x08u) != 0 &&
      std::any_of(subjects.begin(), subjects.end(), [](const subject_t* s) { return (s->side & 0x1u) != 0; }))
    driver::push(released, ui.clear_radar_entry());

  // 39. Long hit.
  if (!subjects.empty() && timing.kind5_time > timing.kind7_time) {
    auto busy2 = std::make_shared<int>(0);
    for (const subject_t* hit : subjects) barrier->add(driver::push(stage.main.base, ui.unit_wait(hit->unit, busy2)));
    barrier->add(driver::push(at_main(timing.kind5_time), ui.discard(std::move(busy2))));
  }

  // 40. Warp hold.
  if (warp) {
    auto token = std::make_shared<int>(0);
    driver::push(ui.primary_driver(), ui.wait_watch(token));
    driver::push(at_parallel(std::max(timing.kind7_time - warp_hold_lead, timing.kind5_time + warp_hold_tail)),
                 ui.discard(std::move(token)));
  }

  // 41.
  return stage.main.base;
}

}  // namespace sorvane::battle::act
