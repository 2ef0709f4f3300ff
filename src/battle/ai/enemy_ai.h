// The enemy's turn: whether it is aggressive (passive 52 and what it carries), the early action, what
// it sees of the party and its alert, fleeing, the chase counter and the chase, wandering around its
// room in quarters and the fallback moves in corridors and rooms, then the late action. Its memory
// between turns lives in its AI record; every draw comes from the record's streams.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "battle/ai/ai_turn.h"
#include "battle/logic/reach.h"

namespace sorvane::battle::logic {

class ai_t;

class enemy_turn_t {
 public:
  explicit enemy_turn_t(const ai_request_t& request);

  // The whole procedure; 0 nothing, -1 moved, else the action's result.
  int run();

  // A party member that can attack the enemy with the plain attack from where it stands makes it
  // lose its nerve; each member counts once per turn.
  void note_member(unit::unit_t& member);
  // The chase bookkeeping after a move or a turn spent standing (delta: +1 seen, -1 not seen, 0 a
  // step; kind: the chase value the rule gives).
  void note_move(int room, int delta, int kind);

  // Whether the enemy attacks at all this turn (step 1), readable after run.
  bool aggressive() const { return aggressive_; }

 private:
  int try_action();
  int move();
  // The steps of sight, memory, fleeing, chasing and wandering; 0 when no move was made.
  int look_and_move();
  int chase(bool& moved);
  int wander();
  int fallback();
  bool seen_in(int room) const;
  int moved(int room);

  const ai_request_t& request_;
  unit::unit_t& unit_;
  ai_t& ai_;
  sight_t sight_;
  bool aggressive_ = true;
  bool sees_ = false;
  bool sees_target_ = false;
  bool party_seen_ = false;
  bool alert_state_ = false;
  std::int32_t alert_before_ = 0;
  int room_ = -1;
  // The party members the enemy sees, by their room (the first seen in a room stays).
  std::map<int, std::shared_ptr<unit::unit_t>> seen_;
  std::set<const unit::unit_t*> noted_;
};

}  // namespace sorvane::battle::logic
