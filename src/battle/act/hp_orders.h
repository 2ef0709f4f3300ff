// The orders of a change of HP outside an action: the HP bar moving from the old to the new value,
// the number pop-ups of the single changes, and the speech and sound cues that go with them (a
// unit's speech entries of one kind, alone or with a sound effect).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/toppable.h"
#include "battle/unit/object.h"

namespace sorvane::battle::act {

// The cause of a change: its kind (-1 none) and the pair of words that name what caused it.
struct hp_cause_t {
  std::int32_t kind = -1;
  std::int32_t first = 0;
  std::int32_t second = 0;
};

// The HP bar of a unit from `from` to `to` under `max`; `total` is the whole change, `dying`
// whether the unit is now in its dying state.
class change_hp_t final : public toppable_t {
 public:
  change_hp_t(gameid::UNIT_ID unit, double from, double to, double max, std::int32_t total, bool dying, double delay,
              hp_cause_t cause)
      : change_hp_t(binding_t::of(unit), from, to, max, total, dying, delay, cause) {}
  change_hp_t(binding_t bound, double from, double to, double max, std::int32_t total, bool dying, double delay,
              hp_cause_t cause)
      : toppable_t(std::move(bound)),
        from(from),
        to(to),
        max(max),
        total(total),
        dying(dying),
        delay(delay),
        cause(cause) {}
  std::string describe() const override;
  double from, to, max;
  std::int32_t total;
  bool dying;
  double delay;
  hp_cause_t cause;
};

// One number pop-up over a unit at a presentation time.
class pop_hp_t final : public toppable_t {
 public:
  pop_hp_t(gameid::UNIT_ID unit, std::int32_t amount, bool loss, double at)
      : toppable_t(binding_t::of(unit)), amount(amount), loss(loss), time(at) {}
  std::string describe() const override;
  std::int32_t amount;
  bool loss;
  double time;
};

// A unit's speech entries (list_for of a kind) as the unit says them.
class speak_t final : public toppable_t {
 public:
  speak_t(gameid::UNIT_ID unit, std::vector<unit::list_entry_t> entries)
      : speak_t(binding_t::of(unit), std::move(entries)) {}
  speak_t(binding_t bound, std::vector<unit::list_entry_t> entries)
      : toppable_t(std::move(bound)), entries(std::move(entries)) {}
  std::string describe() const override;
  std::vector<unit::list_entry_t> entries;
};

// The same with a sound effect played with them.
class se_speak_t final : public toppable_t {
 public:
  se_speak_t(gameid::UNIT_ID unit, std::vector<unit::list_entry_t> entries, std::string sound)
      : toppable_t(binding_t::of(unit)), entries(std::move(entries)), sound(std::move(sound)) {}
  std::string describe() const override;
  std::vector<unit::list_entry_t> entries;
  std::string sound;
};

}  // namespace sorvane::battle::act
