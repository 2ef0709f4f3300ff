// The deaths of units and the defeat event. dead_anime_t plays a unit's DEAD motion only;
// dead_to_hide_t plays a unit's whole death: the motion, the scenario script's "kill" or "seize"
// label for an enemy (with "BtlParam" the dead kind's record id and "BtlResult" the outcome), a wait
// as long as the motion for kinds that ask for it, and the death command that ends the actor;
// dead_to_hide_like_t ends an actor after such a wait but without the motion or the event. All
// three run beside their units' chains. present_death is the whole death, which the action
// composer also plays for every unit an action defeats, removes or captures.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "battle/act/toppable.h"

namespace sorvane::Interface {
class interface_t;
}

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::act {

// The flags of a unit kind's btUnit record that a death reads: wait (byte 70 bit 0x04) holds the
// death command back for the DEAD motion and half a second more; exact (byte 69 bit 0x20) leaves the
// half second out. Both false without a record.
struct death_flags_t {
  bool wait = false;
  bool exact = false;
};
death_flags_t death_flags(std::int32_t record_id);

// What the battle's script runner calls just before it starts the "kill" or "seize" label: sets
// the script variables "BtlParam" (the dead kind's record id) and then "BtlResult".
class defeat_function_t {
 public:
  using assignment_t = std::pair<const char*, std::int32_t>;

  defeat_function_t(std::int32_t record, std::int32_t outcome) : record_id(record), result(outcome) {}
  // The script variables the function sets, in the order it sets them.
  std::array<assignment_t, 2> assignments() const { return {{{"BtlParam", record_id}, {"BtlResult", result}}}; }
  void operator()() const;

  std::int32_t record_id;
  std::int32_t result;
};

// The whole death of `target` behind `p`; returns the last position of its chain (the release of
// the token). Unless quiet: the DEAD motion while the token lives; for a unit not of the party the
// defeat event ("seize" when capture > 0, its result 1 for capture 1; else "kill", its result 1
// for a mutant) and a wait for the script queue; with `wait`, a wait as long as the motion (plus
// 0.5 s unless `exact`). Then the death command and the token's release.
position_t present_death(Interface::interface_t& ui, const position_t& p, gameid::UNIT_ID target,
                         std::int32_t record_id, bool is_party, bool mutant, bool quiet,
                         const std::shared_ptr<int>& token, std::int32_t capture, bool wait, bool exact);
// The same without the motion or the event.
position_t present_death_quiet(Interface::interface_t& ui, const position_t& p, gameid::UNIT_ID target, bool quiet,
                               const std::shared_ptr<int>& token, bool wait, bool exact);

// The DEAD motion of the target, after the delay.
class dead_anime_t final : public toppable_t, public has_target_t {
 public:
  dead_anime_t(binding_t bound, gameid::UNIT_ID dying, double wait)
      : toppable_t(std::move(bound)), has_target_t(dying), delay(wait) {}
  explicit dead_anime_t(gameid::UNIT_ID dying) : dead_anime_t(binding_t::free(), dying, 0.0) {}
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  double delay;
};

// The whole death of the target with its defeat event; record id, party and mutant are read from
// the target battle unit when the order is made.
class dead_to_hide_t final : public toppable_t, public has_target_t {
 public:
  // Bound to the unit, waited.
  dead_to_hide_t(gameid::UNIT_ID unit, const unit::unit_t& dying, bool silent = false);
  // Free, no flags.
  explicit dead_to_hide_t(const unit::unit_t& dying);
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::int32_t record_id = 0;
  bool is_party = false;
  bool mutant = false;
  bool quiet = false;
  std::int32_t capture = 0;
};

// A unit's actor ended like a dead one's, after the delay and the wait its kind asks for.
class dead_to_hide_like_t final : public toppable_t, public has_target_t {
 public:
  dead_to_hide_like_t(binding_t bound, bool wait_for_units, std::int32_t join, const unit::unit_t& dying, bool kept,
                      bool silent, double wait);
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::int32_t record_id;
  bool flag;  // kept, not read
  bool quiet;
  double delay;
};

}  // namespace sorvane::battle::act
