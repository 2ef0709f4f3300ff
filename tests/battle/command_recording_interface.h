// The battle's own interface with the display's commands recorded as the actors' double records
// its commands: the gauges and cockpit (HP, MP, TP, DP, levels, valet gauges), log lines, sounds,
// the shake, markers, the radar, overlays, the camera, releases, erased actors and posted script
// labels become commands of the actor service (of no unit) that log "<operation> <arguments>" when a
// driver starts them, so that one timing log shows them beside the footers, pop-ups and motions.
// Figures have fixed motion lengths; the functions of posted labels are kept for the test to run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/interface/battle_interface.h"
#include "battle/interface/command_text.h"
#include "battle/services/battle_services.h"

namespace battle_test {

class command_recording_interface_t final : public sorvane::Interface::battle_interface_t {
 public:
  using battle_interface_t::battle_interface_t;
  using node_ptr = sorvane::Interface::node_ptr;
  using string_t = sorvane::string_t;

  node_ptr change_pc_hp(double value, double max, int flag) override {
    return recorded("change_pc_hp", value, max, flag);
  }
  node_ptr change_valet_hp(std::int32_t valet_id, double value, double max, int flag) override {
    return recorded("change_valet_hp", valet_id, value, max, flag);
  }
  node_ptr change_mp(int filled, int total) override { return recorded("change_mp", filled, total); }
  node_ptr change_tp(std::int32_t unit_id, int value, int max) override {
    return recorded("change_tp", unit_id, value, max);
  }
  node_ptr change_dp(int value, bool at_once) override { return recorded("change_dp", value, at_once); }
  node_ptr change_pc_level(int level) override { return recorded("change_pc_level", level); }
  node_ptr change_valet_level(std::int32_t unit, int level) override {
    return recorded("change_valet_level", unit, level);
  }
  node_ptr change_valet_turn(std::int32_t valet, int turn, int turn_max) override {
    return recorded("change_valet_turn", valet, turn, turn_max);
  }
  node_ptr add_valet_cockpit(const sorvane::Interface::valet_cockpit_t& v) override {
    return recorded("add_valet_cockpit", v.valet, v.level, v.turn, v.turn_max, v.at_once, v.hp, v.hp_max);
  }
  node_ptr update_valet(bool at_once) override { return recorded("update_valet", at_once); }
  node_ptr show_log(std::uint64_t serial, const string_t& text, std::weak_ptr<void>,
                    std::shared_ptr<bool> cancel) override {
    return recorded("show_log", serial, text.str(), cancel ? (*cancel ? "cancel" : "kept") : "-");
  }
  node_ptr play_se(const std::string& name, double volume) override { return recorded("play_se", name, volume); }
  node_ptr play_se_text(const string_t& name, float volume) override {
    return recorded("play_se_text", name.str(), volume);
  }
  node_ptr shake(float amplitude, double duration) override { return recorded("shake", amplitude, duration); }
  node_ptr set_marker_mode(std::int32_t mode) override { return recorded("set_marker_mode", mode); }
  node_ptr marker(const std::set<std::int32_t>& ids) override {
    return recorded("marker", sorvane::Interface::ids_text(std::vector<std::int32_t>(ids.begin(), ids.end())));
  }
  node_ptr touch_radar(std::vector<sorvane::stratum::grid_no> cells) override {
    return recorded("touch_radar", cells.size());
  }
  node_ptr scope(int kind, std::weak_ptr<void>, bool at_once) override { return recorded("scope", kind, at_once); }
  node_ptr show_alert(bool on) override { return recorded("show_alert", on); }
  node_ptr show_loss(bool show, bool at_once) override { return recorded("show_loss", show, at_once); }
  node_ptr end_regard() override { return recorded("end_regard"); }
  node_ptr camera_default(float lag, sorvane::horizontal_t<int> cell) override {
    return recorded("camera_default", lag, sorvane::Interface::cell_text(cell));
  }
  node_ptr erase_actor(std::int32_t unit) override { return recorded("erase_actor", unit); }
  node_ptr discard(std::shared_ptr<void> held) override {
    auto command = recorded("discard");
    command->held = std::move(held);
    return command;
  }
  node_ptr discard_list(std::vector<std::shared_ptr<void>> held) override {
    auto command = recorded("discard_list", held.size());
    command->held = std::make_shared<std::vector<std::shared_ptr<void>>>(std::move(held));
    return command;
  }
  node_ptr post_record(const std::string& label, std::function<void()> start) override {
    posted.push_back(start);
    return recorded("post_record", label);
  }
  double motion_length(std::int32_t, const string_t& motion) const override {
    const auto found = motion_lengths.find(motion.str());
    return found != motion_lengths.end() ? found->second : 0.0;
  }

  std::map<std::string, double> motion_lengths{{"DEAD", 0.6}};
  std::vector<std::function<void()>> posted;

 private:
  template <class... Args>
  std::shared_ptr<sorvane::Interface::actor_command_t> recorded(std::string operation, const Args&... args) {
    return std::make_shared<sorvane::Interface::actor_command_t>(
        impl, *sorvane::battle::battle_services().actors, std::move(operation),
        sorvane::Interface::arguments_text(args...), std::vector<gameid::UNIT_ID>{});
  }
};

}  // namespace battle_test
