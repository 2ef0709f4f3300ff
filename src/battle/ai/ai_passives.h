// How the action chooser reads the entries of the passives that reshape its candidates (btPassive
// rows: key0 to key3 the ints at 16, 20, 24 and 28, value0 to value2 the floats at 32, 36 and 40),
// and the candidate order. One view per passive kind; docs/battle-ai.md lists the layouts.
#pragma once

#include <array>
#include <cstdint>

#include "data/records.h"

namespace sorvane::battle::logic {

// Passive 123: the candidates of skill give way to replacement when the selector applies (0 always;
// 1 on floors whose kind is the key's low byte; 2 while a unit of id key lives, 3 while none does).
struct replacement_rule_t {
  std::int32_t skill;        // key0
  std::int32_t replacement;  // key1
  std::int32_t key;          // key2
  int selector;              // value0 + 0.1, truncated toward zero; 4 (never applies) outside 0 to 3
  std::int16_t first;        // the int16 at 28
  std::int16_t last;         // the int16 at 30
  float weight;              // value1: the new entry's percentage
};
replacement_rule_t replacement_rule_of(const data::passive_record_t& entry);

// Passives 98 (a forced skill's chance), 99 (the chance of sparing the user), 103 (a weight bonus).
struct skill_chance_t {
  std::int32_t skill;  // key0
  float chance;        // value0
};
skill_chance_t skill_chance_of(const data::passive_record_t& entry);

// Passive 117: the skill stays while HP / max HP lies in (lower, upper].
struct hp_band_t {
  std::int32_t skill;  // key0
  float lower;         // value0
  float upper;         // value1
};
hp_band_t hp_band_of(const data::passive_record_t& entry);

// Passive 122: the skill joins the set while the unit has the condition (lacks it when negated).
struct condition_skill_t {
  std::int32_t condition;  // key0
  std::int32_t skill;      // key1
  bool negated;            // key2 bit 0
  bool remembering;        // key2 bit 1
};
condition_skill_t condition_skill_of(const data::passive_record_t& entry);

// Passive 87: the skill joins the set while the unit was not struck, or by a roll once it was.
struct struck_skill_t {
  std::int32_t skill;  // key0
  bool by_player;      // key1 bit 0: only a strike by the player-controlled unit counts
  bool remembering;    // key1 bit 1
  float chance;        // value0
};
struck_skill_t struck_skill_of(const data::passive_record_t& entry);

// Passive 118: the skill comes first by a chance made of the size of the unit's side and the distance
// to its target, else its first candidate is dropped.
struct side_rule_t {
  std::int32_t skill;  // key0
  double one;          // the int16 at 20: the factor x 10000 for a side of one unit
  double two;          // the int16 at 22: the same for two units
  std::int32_t near;   // key2: the distance up to which value0 is the distance factor
  float near_factor;   // value0
  float far_factor;    // value1: the factor beyond it
  double distance_factor(int distance) const;
};
side_rule_t side_rule_of(const data::passive_record_t& entry);

// Passive 93: the factor of an attack (first) or a repair of parameter 2 or 4 (second) for a unit
// with the condition (any unit when the entry names none).
struct condition_factor_t {
  std::int32_t condition;  // key0
  float first;             // value0
  float second;            // value1
};
condition_factor_t condition_factor_of(const data::passive_record_t& entry);

// Passive 121: the skill spares units and floor objects of these record ids (key0 to key2, then
// value0 to value2 as whole numbers; unset and NaN count as 0).
struct spared_ids_t {
  std::int32_t skill;  // key3
  std::array<std::int32_t, 6> ids;
};
spared_ids_t spared_ids_of(const data::passive_record_t& entry);

// The candidate order of the chooser: the larger percentage first.
bool candidate_before(const data::skill_entry_t& a, const data::skill_entry_t& b);

// A real parameter of a skill record (fparam0 to fparam3).
float record_fparam(const data::skill_record_t& record, int index);

}  // namespace sorvane::battle::logic
