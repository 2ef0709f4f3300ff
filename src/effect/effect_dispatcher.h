// The effect dispatcher: one switch over the effect id that runs the catalogue factories of the id
// with the command's values and the id's constants (CreateEffectFromCommand reaches it through the
// runtime), and the id being dispatched, which the catalogue's notices name.
#pragma once

#include "effect/effect.h"
#include "effect/effect_command.h"

namespace sorvane::effect {

// Runs the factories of the command's id: the created effect for the persistent ids, else null. Ids
// outside 1..695 (and 106, 108, 109) play the smoke marker.
CEffect* dispatch_effect_command(const EffectCommand& command);

// The id being dispatched while it lives (0 outside the dispatcher).
class dispatching_id_scope_t {
 public:
  explicit dispatching_id_scope_t(int id);
  ~dispatching_id_scope_t();
  dispatching_id_scope_t(const dispatching_id_scope_t&) = delete;
  dispatching_id_scope_t& operator=(const dispatching_id_scope_t&) = delete;

 private:
  int saved_;
};
int dispatching_id();

// What an id outside 1..695 does besides playing the smoke marker: logs "effect <id>: no effect has
// this id; the smoke marker plays" the first time for any of them.
void notice_unknown_effect_id(int id);
// Lets the next unknown id log again (tests).
void reset_unknown_effect_id_notice();

}  // namespace sorvane::effect
