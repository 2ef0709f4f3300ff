// The recording double of the actors (actor_recording_interface.h) with the display's and the
// battle's own commands recorded too: the gauges and cockpit (HP, MP, TP, DP, levels, valet
// gauges), log lines, sounds, the shake, markers, the radar, overlays, the camera, releases,
// erased actors and posted script labels (and the actors said to fade) become recorded commands (of no unit) that log
// "<operation> <arguments>" when a driver starts them, so that one timing log shows them beside the
// footers, pop-ups and motions. Figures have fixed motion lengths; the functions of posted labels
// are kept for the test to run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "actor_recording_interface.h"

namespace battle_test {

class command_recording_interface_t final : public actor_recording_interface_t {
 public:
  using actor_recording_interface_t::actor_recording_interface_t;
  using string_t = sorvane::string_t;

  node_ptr change_pc_hp(double value, double max, int flag) override {
    return logged("change_pc_hp", value, max, flag);
  }
  node_ptr change_valet_hp(std::int32_t valet_id, double value, double max, int flag) override {
    return logged("change_valet_hp", valet_id, value, max, flag);
  }
  node_ptr change_mp(int filled, int total) override { return logged("change_mp", filled, total); }
  node_ptr change_tp(std::int32_t unit_id, int value, int max) override {
    return logged("change_tp", unit_id, value, max);
  }
  node_ptr change_dp(int value, bool at_once) override { return logged("change_dp", value, at_once); }
  node_ptr change_pc_level(int level) override { return logged("change_pc_level", level); }
  node_ptr change_valet_level(std::int32_t unit, int level) override {
    return logged("change_valet_level", unit, level);
  }
  node_ptr change_valet_turn(std::int32_t valet, int turn, int turn_max) override {
    return logged("change_valet_turn", valet, turn, turn_max);
  }
  node_ptr add_valet_cockpit(const sorvane::Interface::valet_cockpit_t& v) override {
    return logged("add_valet_cockpit", v.valet, v.level, v.turn, v.turn_max, v.at_once, v.hp, v.hp_max);
  }
  node_ptr update_valet(bool at_once) override { return logged("update_valet", at_once); }
  node_ptr show_log(std::uint64_t serial, const string_t& text, std::weak_ptr<void>,
                    std::shared_ptr<bool> cancel) override {
    return logged("show_log", serial, text.str(), cancel ? (*cancel ? "cancel" : "kept") : "-");
  }
  node_ptr play_se(const std::string& name, double volume) override { return logged("play_se", name, volume); }
  node_ptr play_se_text(const string_t& name, float volume) override {
    return logged("play_se_text", name.str(), volume);
  }
  node_ptr shake(float amplitude, double duration) override { return logged("shake", amplitude, duration); }
  node_ptr set_marker_mode(std::int32_t mode) override { return logged("set_marker_mode", mode); }
  node_ptr marker(const std::set<std::int32_t>& ids) override {
    return logged("marker", ids_text(std::vector<std::int32_t>(ids.begin(), ids.end())));
  }
  node_ptr touch_radar(std::vector<sorvane::stratum::grid_no> cells) override {
    return logged("touch_radar", cells.size());
  }
  node_ptr scope(int kind, std::weak_ptr<void>, bool at_once) override { return logged("scope", kind, at_once); }
  node_ptr show_alert(bool on) override { return logged("show_alert", on); }
  node_ptr show_loss(bool show, bool at_once) override { return logged("show_loss", show, at_once); }
  node_ptr end_regard() override { return logged("end_regard"); }
  node_ptr regard(std::int32_t unit) override { return logged("regard", unit); }
  node_ptr touch_nodes(std::weak_ptr<void>) override { return logged("touch_nodes"); }
  node_ptr camera_default(float lag, sorvane::horizontal_t<int> cell) override {
    return logged("camera_default", lag, cell_text(cell));
  }
  node_ptr erase_actor(std::int32_t unit) override { return logged("erase_actor", unit); }
  node_ptr discard(std::shared_ptr<void> held) override { return recorded("discard", "", {}, std::move(held)); }
  node_ptr discard_list(std::vector<std::shared_ptr<void>> held) override {
    const std::size_t count = held.size();
    return recorded("discard_list", arguments_text(count), {},
                    std::make_shared<std::vector<std::shared_ptr<void>>>(std::move(held)));
  }
  node_ptr post_record(const std::string& label, std::function<void()> start) override {
    posted.push_back(start);
    return logged("post_record", label);
  }
  bool is_fading(std::int32_t unit) override { return fading.count(unit) != 0; }
  double motion_length(std::int32_t, const string_t& motion) const override {
    const auto found = motion_lengths.find(motion.str());
    return found != motion_lengths.end() ? found->second : 0.0;
  }

  std::map<std::string, double> motion_lengths{{"DEAD", 0.6}};
  // The units whose actors fade.
  std::set<std::int32_t> fading;
  std::vector<std::function<void()>> posted;

 private:
  // A recorded command of no unit.
  template <class... Args>
  std::shared_ptr<recorded_command_t> logged(std::string operation, const Args&... args) {
    return recorded(std::move(operation), arguments_text(args...), {});
  }
};

}  // namespace battle_test
