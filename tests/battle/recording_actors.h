// The recording double of the battle actors, for tests on a hand-stepped battle core: the recording
// interface (recording_interface.h) answers its actor operations with recorded commands, and every
// one a driver starts is logged by the recorder in use as one line of a timing log, "<time> <driver>
// <operation> <arguments>", the time in seconds of the double's clock (advanced with the core's
// sub-steps), the driver "primary", "secondary" or "other". Commands of the operations named in
// `hold` stay running, as sustained ones do, until the test releases them. Without a recorder in
// use a recorded command ends at once.
#pragma once

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/interface/commands.h"
#include "battle/interface/implement.h"
#include "battle/interface/waits.h"

namespace battle_test {

class recording_actors_t;

// The recorder that recorded commands report to (null: none).
inline recording_actors_t*& recorder_in_use() {
  static recording_actors_t* recorder = nullptr;
  return recorder;
}

// A recorded command; the actor joins count it as a command of each of its units.
class recorded_command_t final : public sorvane::Interface::command_t, public sorvane::Interface::has_actors_t {
 public:
  recorded_command_t(sorvane::Interface::implement_t* impl, std::string operation, std::string arguments,
                     std::vector<gameid::UNIT_ID> ids)
      : command_t(impl),
        has_actors_t(std::move(ids)),
        operation(std::move(operation)),
        arguments(std::move(arguments)) {}
  void start() override;
  // Whatever the command keeps alive until it ends (a warp's token).
  void stop() override { held.reset(); }

  std::string operation;
  std::string arguments;
  std::shared_ptr<void> held;
};

// A wait of a unit that lasts while the watched object lives; the actor joins count it as a
// command of its unit. Not logged.
class recorded_wait_t final : public sorvane::Interface::wait_watch_t, public sorvane::Interface::has_actors_t {
 public:
  recorded_wait_t(sorvane::Interface::implement_t* impl, gameid::UNIT_ID unit, std::weak_ptr<void> watched)
      : wait_watch_t(impl, std::move(watched)), has_actors_t({unit}) {}
};

class recording_actors_t final {
 public:
  explicit recording_actors_t(sorvane::Interface::implement_t& impl) : impl_(&impl) { recorder_in_use() = this; }
  ~recording_actors_t() {
    if (recorder_in_use() == this) recorder_in_use() = nullptr;
  }
  recording_actors_t(const recording_actors_t&) = delete;
  recording_actors_t& operator=(const recording_actors_t&) = delete;

  // Logs the started command; true when it is held (ended later by `release`).
  bool start(recorded_command_t& command) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", now);
    std::string line = std::string(time) + " " + driver_of(command) + " " + command.operation;
    if (!command.arguments.empty()) line += " " + command.arguments;
    timeline.push_back(line);
    kept.push_back(command.held);
    if (hold.count(command.operation) == 0) return false;
    held.push_back(std::static_pointer_cast<recorded_command_t>(command.shared_from_this()));
    return true;
  }

  // Ends the held commands of the call ("<operation>" or "<operation> <arguments>"), oldest first.
  void release(const std::string& call) {
    std::vector<std::shared_ptr<recorded_command_t>> ending;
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
  std::vector<std::shared_ptr<recorded_command_t>> held;
};

inline void recorded_command_t::start() {
  recording_actors_t* recorder = recorder_in_use();
  if (!recorder || !recorder->start(*this)) end();
}

}  // namespace battle_test
