// The recording double of the battle actors, for tests on a hand-stepped battle core: every actor
// command the interface's drivers start is logged as one line of a timing log, "<time> <driver>
// <operation> <arguments>", the time in seconds of the double's clock (advanced with the core's
// sub-steps), the driver "primary", "secondary" or "other". Commands of the operations named in
// `hold` stay running, as sustained ones do, until the test releases them.
#pragma once

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/interface/actor_service.h"
#include "battle/interface/implement.h"

namespace battle_test {

class recording_actors_t final : public sorvane::Interface::actor_service_t {
 public:
  explicit recording_actors_t(sorvane::Interface::implement_t& impl) : impl_(&impl) {}

  bool start(sorvane::Interface::actor_command_t& command) override {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", now);
    std::string line = std::string(time) + " " + driver_of(command) + " " + command.operation;
    if (!command.arguments.empty()) line += " " + command.arguments;
    timeline.push_back(line);
    kept.push_back(command.held);
    if (hold.count(command.operation) == 0) return false;
    held.push_back(std::static_pointer_cast<sorvane::Interface::actor_command_t>(command.shared_from_this()));
    return true;
  }

  // Ends the held commands of the call ("<operation>" or "<operation> <arguments>"), oldest first.
  void release(const std::string& call) {
    std::vector<std::shared_ptr<sorvane::Interface::actor_command_t>> ending;
    std::erase_if(held, [&](const auto& command) {
      if (command->operation != call && command->operation + " " + command->arguments != call) return false;
      ending.push_back(command);
      return true;
    });
    for (const auto& command : ending) command->end();
  }

  double now = 0.0;
  std::set<std::string> hold;
  std::vector<std::string> timeline;
  // What each started command kept alive (a warp's token), watched without holding it.
  std::vector<std::weak_ptr<void>> kept;

 private:
  std::string driver_of(const sorvane::driver::node_t& command) const {
    const auto container = command.container();
    if (container == impl_->primary) return "primary";
    if (container == impl_->secondary) return "secondary";
    return "other";
  }

  sorvane::Interface::implement_t* impl_;
  std::vector<std::shared_ptr<sorvane::Interface::actor_command_t>> held;
};

}  // namespace battle_test
