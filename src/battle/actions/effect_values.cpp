/*
 * Reads, writes and presents the numbers effects work with, addressed by a kind number. HP belongs
 * to the target itself, while MP, TP and DP come from the player's resources whichever unit is
 * asked about. Storing a value and presenting its change are separate steps: present_value_change
 * only fills the subject's records and leaves the target's value as it is.
 */
#include "battle/actions/effect_values.h"

#include <cstddef>

#include "battle/act/unit_records.h"
#include "battle/logic/stat_change.h"
#include "battle/logic/target.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "core/numbers.h"

namespace sorvane::battle::logic {
namespace {

std::shared_ptr<unit::player_unit_t> player_of(target_t& target) {
  // Null when the unit has no system, so callers have to test the result.
  system_t* battle = target.unit().owner();
  return battle != nullptr ? player(*battle) : nullptr;
}

double party_count_of_player(target_t& target) {
  // Also serves as the DP maximum, which is therefore 0 without a player.
  const auto p = player_of(target);
  return p ? p->party_count_value() : 0.0;
}

}  // namespace

double target_value(target_t& a, target_t& b, int kind) {
  if (kind >= 1 && kind <= 4) {
    // Kind 3, for example, adds params_total[2] and params_bonus[2].
    const auto i = static_cast<std::size_t>(kind - 1);
    return a.params_total[i] + a.params_bonus[i];
  }
  // These kinds mirror 1 to 13 with the two sides swapped: kind 18 becomes kind 5 of b, its base
  // maximum HP. The reduced kind is always below 14, so the call nests only once. Kind 27 has no
  // case and gives 0.
  if (kind >= 14 && kind <= 26) return target_value(b, a, kind - 13);
  switch (kind) {
    case 5:
      return a.unit().base_max_hp();
    case 6:
      return a.max_hp_at_start();
    case 7:
      return player_max_mp();
    case 8:
      return player_max_tp();
    case 9:
      return party_count_of_player(a);
    case 10:
      return a.capped_hp();
    case 11:
      return player_mp();
    case 12:
      return player_tp();
    case 13: {
      system_t* battle = a.unit().owner();
      return battle != nullptr && player(*battle) ? player_dp_capped(*battle) : 0.0;
    }
    case 28:
      return a.unit().level();
    default:
      return 0.0;
  }
}

bool set_target_value(int kind, double value, target_t& target) {
  // The result says whether the kind was HP, not whether something was stored: a TP write still
  // returns false. TP can be written through the player or a valet, MP and DP through the player
  // alone.
  if (kind == value_kind::hp) {
    target.set_hp(value);
    return true;
  }
  const bool is_player = dynamic_cast<unit::player_unit_t*>(&target.unit()) != nullptr;
  const bool is_valet = dynamic_cast<unit::valet_unit_t*>(&target.unit()) != nullptr;
  const std::int32_t whole = to_int32_or_min(value);
  if (is_player && kind == value_kind::mp) set_player_mp(whole);
  if ((is_player || is_valet) && kind == value_kind::tp) set_player_tp(whole);
  if (is_player && kind == value_kind::dp) set_player_dp(whole);
  return false;
}

double resource_maximum(target_t& target, int kind, int sub_kind, double fallback) {
  // Any kind but maximum is an ordinary read with the target on both sides, so sub_kind and
  // fallback play no part.
  if (kind != value_kind::maximum) return target_value(target, target, kind);
  if (sub_kind == value_kind::hp) return target.max_hp_at_start();
  // From here on the maxima are the player's; other units, valets included, get the fallback.
  if (dynamic_cast<unit::player_unit_t*>(&target.unit()) == nullptr) return fallback;
  switch (sub_kind) {
    case value_kind::mp:
      return player_max_mp();
    case value_kind::tp:
      return player_max_tp();
    case value_kind::dp:
      return party_count_of_player(target);
    default:
      return fallback;
  }
}

void present_value_change(bool lethal, double change, double old_value, int kind, act::subject_t& subject,
                          target_t& target) {
  // Not clamped, so it may fall below 0 or exceed the maximum handed on with it.
  const double new_value = old_value + change;
  if (kind == 0) {
    add_stat_change(subject.hp_change, old_value, new_value, target.unit().is_dying() ? 1 : 0, target.max_hp_at_start(),
                    change);
    // The limit is 1 and not 0: 5 HP with a change of -4.5 leaves 0.5, which already counts as
    // down.
    if (new_value < 1.0) subject.down = true;
    if (lethal) subject.lethal = true;
    return;
  }
  // HP changes were handled above, so a subject without a unit id loses only the MP, TP and DP
  // presentation.
  if (subject.unit == 0) return;
  switch (kind) {
    case 1:
      add_stat_change(subject.mp_change, old_value, new_value, 0, player_max_mp(), change);
      break;
    case 2:
      add_stat_change(subject.tp_change, old_value, new_value, 0, player_max_tp(), change);
      break;
    case 3:
      add_stat_change(subject.dp_change, old_value, new_value, 0, party_count_of_player(target), change);
      break;
    default:
      break;
  }
}

// The short form for a non-lethal HP change; it still marks the subject down when the new value is
// under 1.
void present_value_change(double change, double old_value, act::subject_t& subject, target_t& target) {
  present_value_change(false, change, old_value, 0, subject, target);
}

}  // namespace sorvane::battle::logic
