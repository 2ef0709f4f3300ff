// The battle's script scope on the scenario's script engine. The battle queues the labels it wants
// its script to run ("kill", "seize", "win_event", ...); the scope starts them one at a time, each
// as a call of a label of the battle's own script (the script that started the battle, unless the
// request names another): a script frame, with its script process, above the battle. The battle
// goes on beneath it and the next request waits until the label has returned.
#pragma once

#include <cstdint>
#include <string>

#include "battle/services/scene_parts.h"

namespace sorvane::battle {

class lua_scope_t final : public script_scope_t {
 public:
  // own_script: the path of the script that started the battle (empty: none, so only requests
  // that name their script can run).
  explicit lua_scope_t(std::string own_script);
  // Ends the scope: the queued requests and what they hold are released, and the script state
  // collects its garbage in full.
  ~lua_scope_t() override;
  lua_scope_t(const lua_scope_t&) = delete;
  lua_scope_t& operator=(const lua_scope_t&) = delete;

  // Pops the requests in order until the script engine accepts one: the request's start function
  // runs just before its label is entered. A request the engine refuses (no such script or label,
  // no engine, a scenario stopped on an error) is dropped. Nothing starts while a label runs.
  // True when a label was started.
  bool run_next_queued_script() override;
  bool label_running() override;

  const std::string& own_script() const { return own_script_; }

 private:
  // Enters the request's label; true when its frame is on the script stack.
  bool start_label(core::script_request_t& request);

  std::string own_script_;
  int depth_ = 0;                 // frames on the script stack with the label's own; 0: none runs
  std::uint64_t generation_ = 0;  // of the engine the label runs on
};

}  // namespace sorvane::battle
