// The battle actors as the interface's actor commands reach them: an actor command names its
// operation, its arguments and the units it concerns, and hands itself to the actor service when a
// driver starts it. The service either acts and lets the command end at once, or holds it (a
// sustained command: a move, a motion) and ends it itself later. Until the battle actors are built,
// the null service answers as for a missing actor: every command ends at once, noted once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/interface/commands.h"
#include "core/not_built_notice.h"

namespace sorvane::Interface {

class actor_command_t;

class actor_service_t {
 public:
  virtual ~actor_service_t() = default;
  // The command has started; true when the service holds it and ends it later itself.
  virtual bool start(actor_command_t& command) = 0;
};

class null_actor_service_t final : public actor_service_t {
 public:
  bool start(actor_command_t&) override { return notice.Answer(false); }
  NotBuiltNotice notice{"battle actors"};
};

// A command of the actors; the actor joins count it as a command of each of its units.
class actor_command_t final : public command_t, public has_actors_t {
 public:
  actor_command_t(implement_t* impl, actor_service_t& service, std::string operation, std::string arguments,
                  std::vector<gameid::UNIT_ID> ids)
      : command_t(impl),
        has_actors_t(std::move(ids)),
        operation(std::move(operation)),
        arguments(std::move(arguments)),
        service_(&service) {}
  void start() override {
    if (!service_->start(*this)) end();
  }
  // Whatever the command keeps alive until it ends (a warp's token).
  void stop() override { held.reset(); }

  std::string operation;
  std::string arguments;
  std::shared_ptr<void> held;

 private:
  actor_service_t* service_;
};

}  // namespace sorvane::Interface
