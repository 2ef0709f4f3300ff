// Fixture of the battle tests: the game data reset around each test (standing clock, fixed seeds),
// a small btUnit and btPassive catalogue, the battle texts unloaded, and a battle made with recording
// services.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/services/battle_services.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/unit/unit.h"
#include "battle/unit/valet_unit.h"
#include "data/items_fixture.h"
#include "data/valets/valets.h"

namespace battle_test {

// The race ids the tests' own btUnit tables give their units (what each record carries is up to the
// test); one definition here, so that the test files can share a compile unit.
inline constexpr std::int32_t race = 0x01000200;
inline constexpr std::int32_t flagged_race = 0x01000201;
inline constexpr std::int32_t race_a = 0x01000200, race_b = 0x01000201, race_c = 0x01000202;

// A node the recording interface names, so that the queue it is pushed into can be told.
class named_node_t final : public sorvane::driver::node_t {
 public:
  explicit named_node_t(std::string name) : name(std::move(name)) {}
  std::string name;
};

// A queue or stopper that records "<label> <name of the pushed node>".
class push_recorder_t final : public sorvane::driver::node_t {
 public:
  push_recorder_t(std::string label, std::shared_ptr<std::vector<std::string>> calls)
      : label_(std::move(label)), calls_(std::move(calls)) {}
  std::shared_ptr<sorvane::driver::node_t> push(std::shared_ptr<sorvane::driver::node_t> node) override {
    const auto* named = dynamic_cast<const named_node_t*>(node.get());
    calls_->push_back(label_ + " " + (named ? named->name : std::string("?")));
    return sorvane::driver::node_t::push(std::move(node));
  }

 private:
  std::string label_;
  std::shared_ptr<std::vector<std::string>> calls_;
};

// Records what the battle asked of the interface and the actors.
class recording_interface_t final : public sorvane::Interface::interface_t {
 public:
  using node_ptr = sorvane::Interface::node_ptr;
  node_ptr wait_time(double) override { return note("wait_time"); }
  node_ptr join_primary() override {
    calls->push_back("join_primary");
    return std::make_shared<push_recorder_t>("behind_join_primary", calls);
  }
  node_ptr log(const std::string& text) override { return note("log " + text); }
  // A motion plays only while its watched object lives.
  node_ptr motion(std::int32_t, int number, std::weak_ptr<void> watched, std::shared_ptr<void>) override {
    return note("motion " + std::to_string(number) + (watched.expired() ? " unwatched" : " watched"));
  }
  // The script event is recorded and its start kept, to be run by the test as the script would.
  node_ptr post_record(const std::string& label, std::function<void()> start) override {
    posted.push_back(std::move(start));
    return note("post_record " + label);
  }
  node_ptr show_log(std::uint64_t serial, const sorvane::string_t& text, std::weak_ptr<void>,
                    std::shared_ptr<bool>) override {
    return note("show_log " + std::to_string(serial) + " " + std::string(text.view()));
  }
  std::vector<std::function<void()>> posted;
  // The residue watchers handed over, in order.
  std::vector<std::shared_ptr<sorvane::Interface::residue_watcher_t>> watchers;
  node_ptr watch_residue(const std::shared_ptr<sorvane::Interface::residue_watcher_t>& watcher) override {
    watchers.push_back(watcher);
    return note("watch_residue");
  }
  bool presenting() override { return presenting_now; }
  bool presenting_now = false;
  std::shared_ptr<void> route_drawer(const sorvane::stratum::cell_rect_t& t, int mode) override {
    return note("route_drawer " + std::to_string(t.x0) + "," + std::to_string(t.y0) + "," + std::to_string(t.x1) + "," +
                std::to_string(t.y1) + " mode " + std::to_string(mode));
  }
  node_ptr play_se(const std::string& name, double) override { return note("play_se " + name); }
  node_ptr show_miasma(int, bool) override { return note("show_miasma"); }
  node_ptr change_pc_hp(double, double, int) override { return note("change_pc_hp"); }
  node_ptr change_valet_hp(std::int32_t, double, double, int) override { return note("change_valet_hp"); }
  node_ptr change_valet_hp_at(std::int32_t valet, double, double) override {
    return note("change_valet_hp_at " + std::to_string(valet));
  }
  node_ptr change_valet_level_at(std::int32_t valet, int level) override {
    return note("change_valet_level_at " + std::to_string(valet) + " " + std::to_string(level));
  }
  node_ptr change_mp(int filled, int total) override {
    return note("change_mp " + std::to_string(filled) + " " + std::to_string(total));
  }
  node_ptr change_tp(std::int32_t, int, int) override { return note("change_tp"); }
  node_ptr marker(const std::set<std::int32_t>&) override { return note("marker"); }
  node_ptr mp_flash(int pip) override { return note("mp_flash " + std::to_string(pip)); }
  node_ptr change_dp(int value, bool at_once) override {
    return note("change_dp " + std::to_string(value) + " " + std::to_string(static_cast<int>(at_once)));
  }
  node_ptr set_marker_mode(std::int32_t mode) override { return note("set_marker_mode " + std::to_string(mode)); }
  node_ptr add_pc_gauge(const sorvane::Interface::pc_gauge_t& g) override {
    pc_gauges.push_back(g);
    return note("add_pc_gauge");
  }
  node_ptr add_valet_cockpit(const sorvane::Interface::valet_cockpit_t& v) override {
    valet_cockpits.push_back(v);
    return note("add_valet_cockpit " + std::to_string(v.valet));
  }
  node_ptr update_valet(bool at_once) override {
    return note("update_valet " + std::to_string(static_cast<int>(at_once)));
  }
  node_ptr update_valet_map(std::int32_t valet) override { return note("update_valet_map " + std::to_string(valet)); }
  node_ptr keep_actor(std::int32_t) override { return note("keep_actor"); }
  node_ptr erase_actor(std::int32_t) override { return note("erase_actor"); }
  node_ptr update_marker() override { return note("update_marker"); }
  void attach_to_actor(std::int32_t id, std::shared_ptr<void>) override {
    calls->push_back("attach_to_actor " + std::to_string(id));
  }
  bool is_fading(std::int32_t) override { return false; }
  void gather_figures(std::vector<std::shared_ptr<void>>& out) override {
    calls->push_back("gather_figures");
    out.push_back(std::make_shared<int>(7));
  }
  std::shared_ptr<sorvane::driver::has_push_t> primary_driver() override {
    return std::make_shared<push_recorder_t>("primary", calls);
  }
  std::shared_ptr<sorvane::driver::has_push_t> secondary_driver() override {
    return std::make_shared<push_recorder_t>("secondary", calls);
  }
  node_ptr join_secondary() override {
    calls->push_back("join_secondary");
    return std::make_shared<push_recorder_t>("behind_join_secondary", calls);
  }
  // The actor node is named "actor <id>" and recorded only when a queue takes it.
  node_ptr add_actor(const sorvane::Interface::unit_actor_description_t& d) override {
    unit_actors.push_back(d);
    return std::make_shared<named_node_t>("actor " + std::to_string(d.id));
  }
  node_ptr add_lower_actor(const sorvane::Interface::lower_actor_description_t& d) override {
    lower_actors.push_back(d);
    return std::make_shared<named_node_t>("actor " + std::to_string(d.id));
  }
  // Finding an actor makes none: it is not counted among the made ones.
  node_ptr find_or_add_lower_actor(const sorvane::Interface::lower_actor_description_t& d) override {
    return std::make_shared<named_node_t>("found actor " + std::to_string(d.id));
  }
  void preload_record(std::int32_t key) override { calls->push_back("preload_record " + std::to_string(key)); }
  node_ptr hide_actor(std::int32_t id, std::weak_ptr<void> handle, int, double delay, int) override {
    (*hide_handles)[id] = std::move(handle);
    return note("hide_actor " + std::to_string(id) + " " + std::to_string(delay));
  }
  node_ptr show_actor(std::int32_t id, std::weak_ptr<void>, int, double, int) override {
    return note("show_actor " + std::to_string(id));
  }
  node_ptr push_watcher(std::int32_t id, std::shared_ptr<void>) override {
    return note("push_watcher " + std::to_string(id));
  }
  node_ptr wait_watch(std::weak_ptr<void>) override { return note("wait_watch"); }
  node_ptr odd(std::weak_ptr<void>) override { return note("odd"); }
  node_ptr pc_portrait(std::int32_t record) override { return note("pc_portrait " + std::to_string(record)); }
  node_ptr speak(std::int32_t record) override { return note("speak " + std::to_string(record)); }
  node_ptr touch_actor(std::int32_t a, std::int32_t b) override {
    return note("touch_actor " + std::to_string(a) + " " + std::to_string(b));
  }
  node_ptr end_hug(std::int32_t id) override { return note("end_hug " + std::to_string(id)); }
  node_ptr begin_hug(std::int32_t first, std::int32_t second, bool at_once) override {
    return note("begin_hug " + std::to_string(first) + " " + std::to_string(second) + " " +
                std::to_string(static_cast<int>(at_once)));
  }
  node_ptr speak_subject(const speech_list_t& speech, const speech_extra_t&) override {
    std::string line = "speak_subject";
    for (const auto& [record, zero, kind] : speech) line += " " + std::to_string(record) + ":" + std::to_string(kind);
    return note(line);
  }
  node_ptr refresh_valets(std::int32_t unit, std::int32_t valet, int) override {
    return note("refresh_valets " + std::to_string(unit) + " " + std::to_string(valet));
  }
  node_ptr pop_exclamation(sorvane::horizontal_t<int> cell) override {
    return note("pop_exclamation " + std::to_string(cell.x) + "," + std::to_string(cell.y));
  }
  node_ptr actor_condition(std::int32_t id, const std::vector<std::int32_t>&,
                           const std::vector<std::pair<std::int32_t, float>>&) override {
    return note("actor_condition " + std::to_string(id));
  }
  node_ptr change_aura(std::int32_t id, std::pair<std::int32_t, float> aura, bool) override {
    return note("change_aura " + std::to_string(id) + " " + std::to_string(aura.first));
  }
  node_ptr footer_hp_set(std::int32_t id, const std::string&, int flag, double, double) override {
    footer_flags.emplace_back(id, flag);
    return note("footer_hp_set " + std::to_string(id));
  }
  node_ptr footer(std::int32_t id, const std::string&) override { return note("footer " + std::to_string(id)); }
  node_ptr modify_actor(std::int32_t id, std::int32_t record_id, float scale, bool, std::int32_t) override {
    return note("modify_actor " + std::to_string(id) + " " + std::to_string(record_id) + " " + std::to_string(scale));
  }
  node_ptr ignite_actor(std::int32_t id, bool visible, int) override {
    return note("ignite_actor " + std::to_string(id) + " " + std::to_string(static_cast<int>(visible)));
  }
  node_ptr discard_objects(std::vector<std::shared_ptr<void>>) override { return note("discard_objects"); }
  node_ptr join_actor_primary(std::int32_t id) override { return join("join_actor_primary " + std::to_string(id)); }
  node_ptr join_actor_secondary(std::int32_t id) override { return join("join_actor_secondary " + std::to_string(id)); }
  node_ptr join_actors_primary(const std::vector<std::int32_t>& ids) override {
    return join("join_actors_primary " + ids_text(ids));
  }
  node_ptr join_actors_secondary(const std::vector<std::int32_t>& ids) override {
    return join("join_actors_secondary " + ids_text(ids));
  }
  node_ptr join_pair_primary(std::int32_t a, std::int32_t b) override {
    return join("join_pair_primary " + std::to_string(a) + "," + std::to_string(b));
  }
  node_ptr join_pair_secondary(std::int32_t a, std::int32_t b) override {
    return join("join_pair_secondary " + std::to_string(a) + "," + std::to_string(b));
  }
  node_ptr join_unit_records_primary(std::int32_t user, std::int32_t previous,
                                     const std::vector<std::int32_t>& ids) override {
    return join("join_unit_records_primary " + std::to_string(user) + " " + std::to_string(previous) + " " +
                ids_text(ids));
  }
  node_ptr join_unit_records_secondary(std::int32_t user, std::int32_t previous,
                                       const std::vector<std::int32_t>& ids) override {
    return join("join_unit_records_secondary " + std::to_string(user) + " " + std::to_string(previous) + " " +
                ids_text(ids));
  }
  node_ptr discard(std::shared_ptr<void>) override { return note("discard"); }
  node_ptr discard_shared(const std::shared_ptr<void>&) override { return note("discard_shared"); }
  node_ptr end_regard() override { return note("end_regard"); }
  node_ptr camera_point_default(const sorvane::stratum::cell_rect_t& cells) override {
    return note("camera_point_default " + std::to_string(cells.x0) + "," + std::to_string(cells.y0));
  }
  node_ptr warp(std::int32_t id, const std::shared_ptr<sorvane::Interface::warp_t>& destination,
                const std::shared_ptr<void>&) override {
    return note("warp " + std::to_string(id) + " " + (destination ? std::to_string(destination->destination) : "none"));
  }
  // The log window: recorded; the window handed out is the test's (none unless it sets one), and its
  // closing hook is kept for the test to call.
  std::weak_ptr<sorvane::Interface::stable_log_t> open_stable_log(int mode, std::function<void()> on_close) override {
    calls->push_back("open_stable_log " + std::to_string(mode));
    log_close = std::move(on_close);
    return log_window;
  }
  std::shared_ptr<sorvane::Interface::radar_t> radar() override {
    calls->push_back("radar");
    return nullptr;
  }
  // The radar takes every mode it is given.
  int set_radar_mode(int mode) override {
    calls->push_back("set_radar_mode " + std::to_string(mode));
    return mode;
  }
  node_ptr change_valet_turn(std::int32_t valet, int turn, int turn_max) override {
    return note("change_valet_turn " + std::to_string(valet) + " " + std::to_string(turn) + "/" +
                std::to_string(turn_max));
  }
  std::shared_ptr<sorvane::Interface::stable_log_t> log_window;
  std::function<void()> log_close;
  std::vector<sorvane::Interface::unit_actor_description_t> unit_actors;
  std::vector<std::pair<std::int32_t, int>> footer_flags;  // {unit, flag} of each footer_hp_set
  std::vector<sorvane::Interface::lower_actor_description_t> lower_actors;
  std::vector<sorvane::Interface::pc_gauge_t> pc_gauges;
  std::vector<sorvane::Interface::valet_cockpit_t> valet_cockpits;
  std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
  // The handle each hide_actor was given, by unit id.
  std::shared_ptr<std::map<std::int32_t, std::weak_ptr<void>>> hide_handles =
      std::make_shared<std::map<std::int32_t, std::weak_ptr<void>>>();

 private:
  static std::string ids_text(const std::vector<std::int32_t>& ids) {
    std::string text;
    for (const std::int32_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
  }
  // A join: recorded, and a queue that records what is pushed behind it.
  node_ptr join(const std::string& call) {
    calls->push_back(call);
    return std::make_shared<push_recorder_t>("behind_" + call.substr(0, call.find(' ')), calls);
  }
  // An ended node named for the call, so that a queue it is pushed into records it by name.
  node_ptr note(std::string call) {
    calls->push_back(call);
    auto node = std::make_shared<named_node_t>(std::move(call));
    node->end();
    return node;
  }
};

class recording_maker_t final : public sorvane::Interface::interface_maker_t {
 public:
  std::unique_ptr<sorvane::Interface::interface_t> create(sorvane::core::has_3d_t&, sorvane::core::has_adv_t&,
                                                          sorvane::stratum::stratum_t&) override {
    auto ui = std::make_unique<recording_interface_t>();
    ui->calls = calls;
    ui->hide_handles = hide_handles;
    return ui;
  }
  std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::map<std::int32_t, std::weak_ptr<void>>> hide_handles =
      std::make_shared<std::map<std::int32_t, std::weak_ptr<void>>>();
};

// What the spawner hands a new unit of the race and type on the battle.
inline sorvane::battle::unit::unit_make_t make_of(sorvane::battle::system_t& battle, std::int32_t race,
                                                  std::uint32_t type) {
  sorvane::battle::unit::unit_make_t m;
  m.owner = &battle;
  m.id = battle.next_object_id();
  m.record = sorvane::data::find_unit_record(race);
  m.type = type;
  return m;
}

// A unit of the class made for the race and type, inserted into the battle; place may set its make.
template <class Unit>
std::shared_ptr<Unit> add_unit_of(sorvane::battle::system_t& battle, std::int32_t race, std::uint32_t type,
                                  const std::function<void(sorvane::battle::unit::unit_make_t&)>& place = {}) {
  sorvane::battle::unit::unit_make_t m = make_of(battle, race, type);
  if (place) place(m);
  auto unit = std::make_shared<Unit>(m);
  battle.insert_unit(unit);
  return unit;
}

// Valets a, b, c ... of the catalogue at party places 0, 1, 2 ..., each on the battle and in its
// party; place_of may set each one's cell and facing.
inline std::vector<std::shared_ptr<sorvane::battle::unit::valet_unit_t>> add_party_valets(
    sorvane::battle::system_t& battle, int count,
    const std::function<void(int, sorvane::battle::unit::unit_make_t&)>& place_of = {}) {
  std::vector<std::shared_ptr<sorvane::battle::unit::valet_unit_t>> out;
  for (int i = 0; i < count; ++i) {
    const std::int32_t race = data_test::valet_a + i;
    sorvane::data::valets_mutable()[race].id = race;
    sorvane::battle::unit::unit_make_t m = make_of(battle, race, 0x2);
    m.valet_place = i;
    if (place_of) place_of(i, m);
    auto valet = std::make_shared<sorvane::battle::unit::valet_unit_t>(m);
    battle.insert_unit(valet);
    battle.party[i] = valet;
    out.push_back(valet);
  }
  return out;
}

class battle_test_t : public data_test::items_test_t {
 protected:
  // The battle text table is process-wide and loaded once: each test starts with it unloaded, so
  // that its texts come from the test's own files (none: every text empty).
  battle_test_t() {
    sorvane::battle::bt_text_reset();
    sorvane::battle::battle_services().interfaces.Use(&maker);
  }
  ~battle_test_t() override {
    sorvane::battle::battle_services().interfaces.Use(nullptr);
    sorvane::battle::bt_text_reset();
  }

  std::shared_ptr<sorvane::battle::system_t> make() { return sorvane::battle::make_battle(false, false); }

  recording_maker_t maker;
};

}  // namespace battle_test
