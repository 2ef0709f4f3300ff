// The battle's own interface with the display's gauge commands recorded as the actors' double
// records its commands: change_pc_hp, change_valet_hp, change_mp, change_tp and change_dp become
// recorded commands (of no unit) that log "<operation> <arguments>" when a driver starts them, so
// that one timing log shows gauges, footers and pop-ups together.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "actor_recording_interface.h"

namespace battle_test {

class gauge_recording_interface_t final : public actor_recording_interface_t {
 public:
  using actor_recording_interface_t::actor_recording_interface_t;
  using node_ptr = sorvane::Interface::node_ptr;

  node_ptr change_pc_hp(double value, double max, int flag) override {
    return logged_gauge("change_pc_hp", value, max, flag);
  }
  node_ptr change_valet_hp(std::int32_t valet_id, double value, double max, int flag) override {
    return logged_gauge("change_valet_hp", valet_id, value, max, flag);
  }
  node_ptr change_mp(int filled, int total) override { return logged_gauge("change_mp", filled, total); }
  node_ptr change_tp(std::int32_t unit_id, int value, int max) override {
    return logged_gauge("change_tp", unit_id, value, max);
  }
  node_ptr change_dp(int value, bool at_once) override { return logged_gauge("change_dp", value, at_once); }

 private:
  template <class... Args>
  node_ptr logged_gauge(std::string operation, const Args&... args) {
    std::ostringstream out;
    const char* separator = "";
    ((out << separator << args, separator = " "), ...);
    return actor_recording_interface_t::recorded(std::move(operation), out.str(), {});
  }
};

}  // namespace battle_test
