// A hand-stepped battle core for the tests of motions and their parts: the battle's interface over a
// bare scene core, whose sound, shake, camera and release commands are logged like the actor
// commands, so that the recording double of the actors holds the whole timeline of a motion as one
// log; an action of a user unit and targets on a battle; the action's stage and run context; and
// the motion's two passes played on them.
#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actor_recording_interface.h"
#include "battle/act/action.h"
#include "battle/act/motion_parts.h"
#include "battle/act/motion_table.h"
#include "battle/act/order_run.h"
#include "battle/act/stage.h"
#include "battle/services/battle_services.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "command_text.h"
#include "interface_fixture.h"
#include "vdlc/vdl_text.h"
#include "vlib/vdl_node.h"

namespace battle_test {

// The battle's interface with the commands of a motion that are not the actors' logged as theirs,
// the timing an effect entry answers (or the entries' own timing and effects, and the btSingly
// entries' range effects, when asked), and the figures' fixed animation times and tops.
class timeline_interface_t : public actor_recording_interface_t {
 public:
  using actor_recording_interface_t::actor_recording_interface_t;
  using node_ptr = sorvane::Interface::node_ptr;

  node_ptr play_se(const std::string& name, double volume) override {
    return logged("play_se", battle_test::arguments_text(name, volume));
  }
  node_ptr shake(float amplitude, double duration) override {
    return logged("shake", battle_test::arguments_text(amplitude, duration));
  }
  node_ptr regard(std::int32_t unit) override { return logged("regard", std::to_string(unit)); }
  node_ptr end_regard() override { return logged("end_regard", ""); }
  node_ptr camera_default(float lag, sorvane::horizontal_t<int> cell) override {
    return logged("camera_default", battle_test::arguments_text(lag, battle_test::cell_text(cell)));
  }
  node_ptr camera_to_default(sorvane::horizontal_t<float> grid) override {
    return logged("camera_to_default", battle_test::point_text(grid));
  }
  node_ptr camera_point_default(const sorvane::stratum::cell_rect_t& cells) override {
    return logged("camera_point", battle_test::cells_text(cells));
  }
  node_ptr discard(std::shared_ptr<void> held) override {
    auto command = logged("discard", "");
    command->held = std::move(held);
    return command;
  }
  sorvane::Interface::effect_timing_t effect_record_timing(std::int32_t key,
                                                           const sorvane::stratum::cell_rect_t& source,
                                                           sorvane::horizontal_t<float> point) override {
    if (entry_effects) return battle_interface_t::effect_record_timing(key, source, point);
    return effect_times;
  }
  node_ptr effect(std::int32_t key, const sorvane::stratum::cell_rect_t& source, int dir,
                  const std::vector<sorvane::horizontal_t<float>>& targets,
                  const std::vector<sorvane::horizontal_t<float>>& alt_targets,
                  const std::vector<sorvane::horizontal_t<int>>& cells) override {
    if (entry_effects) return battle_interface_t::effect(key, source, dir, targets, alt_targets, cells);
    return actor_recording_interface_t::effect(key, source, dir, targets, alt_targets, cells);
  }

  node_ptr range_effect(int kind, const sorvane::stratum::cell_rect_t& source, const std::vector<std::int32_t>& units,
                        const std::vector<sorvane::stratum::cell_rect_t>& targets) override {
    if (singly_effects) return battle_interface_t::range_effect(kind, source, units, targets);
    return actor_recording_interface_t::range_effect(kind, source, units, targets);
  }
  node_ptr range_effect_one(int kind, const sorvane::stratum::cell_rect_t& source, std::int32_t unit,
                            const sorvane::stratum::cell_rect_t& target) override {
    if (singly_effects) return battle_interface_t::range_effect_one(kind, source, unit, target);
    return actor_recording_interface_t::range_effect_one(kind, source, unit, target);
  }

  node_ptr camera_point_value(const sorvane::stratum::cell_rect_t& cells, float height) override {
    return logged("camera_point_value", arguments_text(cells_text(cells), height));
  }
  node_ptr camera_to_value(sorvane::horizontal_t<float> grid, float height) override {
    return logged("camera_to_value", arguments_text(point_text(grid), height));
  }
  node_ptr clear_radar_entry() override { return logged("clear_radar_entry", ""); }
  node_ptr show_log(std::uint64_t serial, const sorvane::string_t& text, std::weak_ptr<void>,
                    std::shared_ptr<bool>) override {
    return logged("log", arguments_text(serial, text.str()));
  }
  node_ptr play_se_text(const sorvane::string_t& name, float volume) override {
    return logged("play_se_text", arguments_text(name.str(), volume));
  }
  // The lines of a speech list the presentation shares ("record 0 line", joined by commas).
  node_ptr speak_consumed(std::shared_ptr<speech_list_t> speech, const speech_extra_t& extra) override {
    std::string lines;
    if (speech)
      for (const auto& entry : *speech)
        lines += (lines.empty() ? "" : ",") + arguments_text(entry[0], entry[1], entry[2]);
    auto command = logged("speak_consumed", arguments_text(lines, extra.size()));
    command->held = std::move(speech);
    return command;
  }
  // Every figure's animation has the same times; every figure the same size.
  sorvane::puppet::anime_inf_t motion_info(gameid::UNIT_ID, const sorvane::string_t&) const override { return anime; }
  sorvane::puppet::anime_inf_t motion_info_any(std::int32_t, const sorvane::string_t&) const override { return anime; }
  D3DXVECTOR2 actor_top(gameid::UNIT_ID) const override { return top; }

  sorvane::Interface::effect_timing_t effect_times{};
  // The btEffect entries' own timing and effects in place of the logged ones.
  bool entry_effects = false;
  // The btSingly entries' range effects in place of the logged ones.
  bool singly_effects = false;
  sorvane::puppet::anime_inf_t anime;
  D3DXVECTOR2 top{0.0f, 0.0f};

 private:
  std::shared_ptr<recorded_command_t> logged(std::string operation, std::string arguments) {
    return recorded(std::move(operation), std::move(arguments), {});
  }
};

// Units of the tests' kinds: size 1 and size 2.
inline constexpr std::int32_t small_kind = 0x01000200;
inline constexpr std::int32_t large_kind = 0x01000201;

class motion_test_t : public battle_test_t {
 protected:
  motion_test_t() {
    add_unit(data_test::unit(small_kind, 2).set<std::int32_t>(16, 1));
    add_unit(data_test::unit(large_kind, 2).set<std::int32_t>(16, 2));
    sorvane::battle::act::drop_motions();
  }
  ~motion_test_t() override { sorvane::battle::act::drop_motions(); }

  // A unit of the kind and side word on the battle, standing at (x, y) facing dir.
  std::shared_ptr<sorvane::battle::unit::enemy_unit_t> unit_at(int x, int y, std::int32_t kind = small_kind,
                                                               std::uint32_t side = 0x100, int dir = 4) {
    return add_unit_of<sorvane::battle::unit::enemy_unit_t>(*battle, kind, side,
                                                            [&](sorvane::battle::unit::unit_make_t& m) {
                                                              m.x = x;
                                                              m.z = y;
                                                              m.dir = dir;
                                                            });
  }
  // The action of a user unit (facing its unit's direction).
  sorvane::battle::act::action_t& action_of(sorvane::battle::unit::unit_t& user) {
    const sorvane::battle::act::user_t record(user, 0, 0);
    action = std::make_unique<sorvane::battle::act::action_t>(record, 0, 0, sorvane::data::skill_record_t(), nullptr);
    action->user->direction = user.dir;
    return *action;
  }
  // A target record of the unit at the hit level; hit ones join the subject list.
  sorvane::battle::act::subject_t& target(sorvane::battle::unit::unit_t& unit, std::int32_t hit) {
    sorvane::battle::act::subject_t& record = action->targets.emplace_back(unit);
    record.hit = hit;
    if (hit >= 2) action->subjects.push_back(&record);
    action->hit_max = std::max(action->hit_max, hit);
    return record;
  }

  // A motion read from a one-motion table source "[name, entries...]" under (1, 0).
  static sorvane::battle::act::motion_t motion(const std::string& array) {
    sorvane::battle::act::motion_table_t table;
    sorvane::battle::act::read_motion_table(table, vdlc::compile("document { \"1\": { \"0\": " + array + " } }"));
    return table.at({1, 0});
  }
  // The part of one entry "[w, args...]".
  static std::shared_ptr<sorvane::battle::act::part_t> part(const std::string& entry) {
    const sorvane::battle::act::motion_t m = motion("[null, " + entry + "]");
    for (const auto* list : {&m.parts, &m.hit_parts, &m.miss_parts, &m.moved_parts, &m.stayed_parts})
      for (const auto& [bits, times] : *list)
        for (const auto& [time, parts] : times)
          if (!parts.empty()) return parts.front();
    return nullptr;
  }

  // Prepares and plays the motion on a fresh stage from now on, then runs the drivers for the
  // seconds in sub-steps of 0.01 s; the timeline log holds what started when.
  void play(const sorvane::battle::act::motion_t& m, double seconds, bool thrown = false) {
    m.prepare(context, *action, timing);
    play_prepared(m, seconds, thrown);
  }
  void play_prepared(const sorvane::battle::act::motion_t& m, double seconds, bool thrown = false) {
    started_at_ = step_count_ * 0.01;
    auto start = std::make_shared<sorvane::driver::node_t>();
    sorvane::driver::push_into(impl.primary, start);
    start->end();
    sorvane::battle::act::stage_t stage(impl, start);
    m.play(stage, context, *action, timing, thrown);
    run(seconds);
  }
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.01)); i < n; ++i) {
      actors.now = (step_count_ + 1) * 0.01;
      ++step_count_;
      sorvane::advancer::step_t s;
      s.dt = s.running_dt = 0.01;
      s.running = s.front = true;
      core.advancers().advance_all(s);
    }
  }
  // The log's lines without their times and drivers: "<operation> <arguments>".
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (const std::string& line : actors.timeline) out.push_back(line.substr(line.find(' ', line.find(' ') + 1) + 1));
    return out;
  }
  // The time after the last play's start at which the first command whose line starts with the call
  // started; NaN for none.
  double time_of(const std::string& call) const {
    for (const std::string& line : actors.timeline) {
      const std::string rest = line.substr(line.find(' ', line.find(' ') + 1) + 1);
      if (rest.rfind(call, 0) == 0) return std::stod(line) - started_at_;
    }
    return NAN;
  }

  std::shared_ptr<sorvane::battle::system_t> battle = make();
  sorvane::core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  timeline_interface_t ui{core, layer, scope, nullptr};
  sorvane::Interface::implement_t& impl = *ui.impl;
  recording_actors_t actors{impl};
  sorvane::battle::act::run_context_t context{&ui};
  std::unique_ptr<sorvane::battle::act::action_t> action;
  sorvane::battle::act::timing_t timing;

 private:
  int step_count_ = 0;
  double started_at_ = 0.0;
};

}  // namespace battle_test
