// The values the effect formulas read and write: the value sources of a pair of targets (stats, HP,
// the party gauges, the level), the gauges an effect sets on a target, and the presentation of one
// gauge change on the target's subject.
#pragma once

#include <cstdint>

namespace sorvane::battle::act {
class subject_t;
}

namespace sorvane::battle::logic {

class target_t;

// Value kinds of target_value; 23 to 26 are also the gauges of set_target_value, 27 a gauge's maximum.
namespace value_kind {
inline constexpr int hp = 23;
inline constexpr int mp = 24;
inline constexpr int tp = 25;
inline constexpr int dp = 26;
inline constexpr int maximum = 27;
}  // namespace value_kind

// Kind 1 to 4: a's stat plus its bonus; 5 a's base maximum HP; 6 a's stored maximum HP; 7 the
// party's maximum MP; 8 the maximum TP (btConfig int 3, default 1); 9 the player's party-count value;
// 10 a's HP under its stored maximum; 11 the party MP; 12 the party TP; 13 the player's DP (9 and 13:
// 0 without a player); 14 to 26 the kind 13 lower with a and b exchanged; 28 a's level; others 0.
double target_value(target_t& a, target_t& b, int kind);

// Kind 23 sets the target's HP under its stored maximum (which follows the unit's maximum when the
// setter reports a change) and answers true; for the player 24, 25 and 26 set the party MP, TP and
// DP, for a valet 25 the TP; these and every other kind answer false.
bool set_target_value(int kind, double value, target_t& target);

// The maximum of a gauge for kind 27: sub-kind 23 the stored maximum HP, for a player target 24 the
// maximum MP, 25 the maximum TP, 26 the party-count value; other sub-kinds the fallback. Other kinds
// are the target's own value of that kind.
double resource_maximum(target_t& target, int kind, int sub_kind, double fallback);

// Records a change of a gauge (kind 0 HP, 1 MP, 2 TP, 3 DP) by `change` from `old_value` on the
// subject. HP carries the target's dying answer and stored maximum, marks the subject down when the
// new value is below 1 and lethal with the lethal flag; MP, TP and DP are capped by their maximums and
// are recorded only when the subject presents a unit.
void present_value_change(bool lethal, double change, double old_value, int kind, act::subject_t& subject,
                          target_t& target);
// An HP change without the lethal mark.
void present_value_change(double change, double old_value, act::subject_t& subject, target_t& target);

}  // namespace sorvane::battle::logic
