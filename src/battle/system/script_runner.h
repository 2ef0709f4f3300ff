// The battle's script runner: once per sub-step of the battle core, after everything else of the
// sub-step, it starts the next queued label of the battle's script scope when none of its labels is
// running; and when the battle's scene node, once made, has gone (the battle has its result), it
// gives the screen back to the script beneath the battle, which then reads the result and goes on.
#pragma once

#include <cstdint>
#include <memory>

#include "core/scene/advancer.h"

namespace sorvane::battle {

class system_t;

class script_runner_t final : public advancer::node_t {
 public:
  // Last of a sub-step: after the drivers have queued their requests and the interface has advanced.
  static constexpr std::int32_t runner_priority = 0x7ffffffe;

  explicit script_runner_t(system_t& battle) : advancer::node_t(runner_priority), battle_(&battle) {}
  bool advance(const advancer::step_t& step) override;
  // A battle that gets no scene node (no player stands) gives the screen back to the script as soon
  // as none of its labels runs or waits, as it does when its scene node ends.
  void give_back_when_quiet() { scene_seen_ = true; }

 private:
  system_t* battle_;
  bool scene_seen_ = false;  // the scene node existed since the screen was last given back
};

// Makes the battle's runner and registers it with the battle core, which keeps it.
std::shared_ptr<script_runner_t> start_script_runner(system_t& battle);

}  // namespace sorvane::battle
