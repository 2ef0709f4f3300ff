/*
 * Drives the battle's queued scripts from the advancer, one start per front step, and returns the
 * screen once the scene node has gone and no script runs or waits.
 */
#include "battle/system/script_runner.h"

#include "battle/commands/battle_process.h"
#include "battle/system/system.h"

namespace sorvane::battle {

bool script_runner_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  const bool label_running = battle_->label_running();
  if (step.front && !label_running && battle_->has_queued_script()) battle_->run_next_queued_script();
  if (battle_->main()) {
    scene_seen_ = true;
  } else if (scene_seen_ && !battle_->label_running() && !battle_->has_queued_script()) {
    // A false answer keeps scene_seen_ set, so the next running step tries again; success clears
    // it and prevents a second hand-back.
    scene_seen_ = !hand_back_to_script(*battle_);
  }
  return true;
}

std::shared_ptr<script_runner_t> start_script_runner(system_t& battle) {
  auto runner = std::make_shared<script_runner_t>(battle);
  battle.advancers().push(std::shared_ptr<advancer::node_t>(runner));
  battle.append(runner);
  return runner;
}

}  // namespace sorvane::battle
