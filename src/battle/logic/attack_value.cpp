// The attack value, step by step in doubles; max and min keep their first operand on a tie.
#include "battle/logic/attack_value.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "battle/act/unit_records.h"
#include "battle/actions/effect_values.h"
#include "battle/logic/attack_numbers.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_predicates.h"
#include "battle/logic/target.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "data/bt_config.h"
#include "data/items/item_lists.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/stats/unit_stats.h"

namespace sorvane::battle::logic {

namespace {

// The base value of an infinite attack, held in a double so that the scales after it have room to
// grow; step 15 replaces the result.
constexpr double largest_float = 3.4028234663852886e38;
constexpr double smallest_normal = 2.2250738585072014e-308;
constexpr std::int32_t species_of_passive30 = 0x28000001;
constexpr std::size_t element_at = 68;
constexpr std::size_t percents_at = 40;  // critical, miss, sure kill
constexpr std::int32_t species_immunity_text = 222;

bool ally_bit(const unit::unit_t& unit, std::uint32_t bit) { return (unit.type & bit) != 0; }

// Whether one of the unit's conditions has a btCondition row with the bit in the byte.
bool has_condition_flag(const unit::unit_t& unit, std::size_t offset, std::uint8_t bit) {
  for (const std::int32_t id : unit.condition_ids()) {
    const data::condition_record_t row = data::find_condition_record(id);
    // The id is compared again so that a row found under another id does not count.
    if (row && row.id() == id && (row.at<std::uint8_t>(offset) & bit) != 0) return true;
  }
  return false;
}

// Each counting entry adds its value times its count: a row worth 0.1 that counts 3 times adds
// 0.3.
double count_sum(const std::vector<counted_passive_t>& entries, int value_index,
                 const std::function<bool(const data::passive_record_t&)>& counts) {
  double sum = 0.0;
  for (const counted_passive_t& e : entries) {
    if (counts(e.row)) sum += static_cast<double>(e.count) * passive_value(e.row, value_index);
  }
  return sum;
}

bool every_row(const data::passive_record_t&) { return true; }

// Passives 63 and 72: each entry naming a condition of the unit (or any, when one of its conditions
// has bit 3 of byte 42) adds the value of the target's kind once.
double condition_bonus(const std::vector<counted_passive_t>& entries, const unit::unit_t& unit, int kind) {
  if (unit.condition_ids().empty()) return 0.0;
  const bool flagged = has_condition_flag(unit, 42, 0x08);
  double sum = 0.0;
  for (const counted_passive_t& e : entries) {
    // An entry with any_key needs the flagged condition, while an entry with a definite key needs
    // exactly that condition. The count of the entry plays no part.
    const std::int32_t key0 = passive_key(e.row, 0);
    if ((key0 == any_key && flagged) || (key0 != any_key && unit.has_condition(key0)))
      sum += passive_value(e.row, kind);
  }
  return sum;
}

// The last counting entry's {value 0, value 1} as r x (1 + b) + a.
double linear(double r, const std::vector<counted_passive_t>& entries,
              const std::function<bool(const data::passive_record_t&)>& counts) {
  double a = 0.0;
  double b = 0.0;
  for (const counted_passive_t& e : entries) {
    if (!counts(e.row)) continue;
    // Overwrites instead of adding, so the last counting row wins and its count is ignored. With r
    // = 100 and {5, -0.2} the result is 85; with no counting row a and b stay 0 and r is
    // unchanged.
    a = passive_value(e.row, 0);
    b = passive_value(e.row, 1);
  }
  return r * (1.0 + b) + a;
}

double difficulty_scale(const unit::unit_t& target) {
  const system_t* battle = target.owner();
  if (battle == nullptr || !battle->difficulty) return 1.0;
  // The float at byte 16 scales damage to targets with enemy flags, the one at byte 12 damage to
  // the others.
  return battle->difficulty.at<float>(enemy_flags(target) != 0 ? 16 : 12);
}

bool difficulty_spares_party(const unit::unit_t& target) {
  const system_t* battle = target.owner();
  if (battle == nullptr || !battle->difficulty) return false;
  return (battle->difficulty.at<std::uint8_t>(116) & 0x4) != 0 && (target.type & 0xFFu) != 0;
}

// An item's or a trap's row has no attacker's element to borrow, so -2 becomes -1, which falls
// outside the range 0 to 2 that step 9 accepts.
std::int32_t element_or_none(std::int32_t element) { return element == -2 ? -1 : element; }

// The four base values of a trap's record grown to the floor level (at least 1) through its btGrow
// row; without one they stay as the record has them.
data::stats4_t trap_bases(const unit::unit_t& user, const data::unit_record_t& record) {
  const system_t* battle = user.owner();
  const int level = battle != nullptr && battle->floor ? std::max(battle->floor->base_level, 1) : 1;
  return data::unit_base_stats(level, false, false, false, record);
}

// The player's weapon spares the target's species: one line per passive-67 row of the weapon that
// names it, on the target's log.
void note_immunity(unit::unit_t& player, target_t& target, std::int32_t species) {
  const data::item_list_t& list = data::belongings().peek();
  const std::size_t weapon = data::find_weapon(list, player.record_id());
  if (weapon == data::npos) return;
  const data::item_t& item = list.items[weapon];
  // A separate source that reads only the weapon, so immunity that comes from elsewhere on the
  // player zeroes the damage without a line here.
  passive_source_t rows(player);
  rows.adopt_item(item);
  for (const counted_passive_t& e : rows.entries(67)) {
    if (passive_key(e.row, 0) != species) continue;
    bt_message_t line(species_immunity_text);
    line.fill_item(item).fill_unit(target.unit());
    target.log_lines.push_back(line.to_string().str());
  }
}

// The three percents of an attack row, signed bytes at 40 (critical), 41 (miss) and 42 (sure kill).
struct percents_t {
  int critical;
  int miss;
  int sure_kill;
};
int signed_byte(const effect_record_t& record, std::size_t at) {
  const int byte = record.at<std::uint8_t>(at);
  // The byte 0xF6 is 246 and becomes -10.
  return byte >= 0x80 ? byte - 0x100 : byte;
}
percents_t percents_of(const effect_record_t& record) {
  return {signed_byte(record, percents_at), signed_byte(record, percents_at + 1), signed_byte(record, percents_at + 2)};
}

// The basic attack's critical check of its target, for a hit with or without a weapon.
critical_inputs_t critical_inputs_of(const attack_inputs_t& in, bool weapon_hit) {
  critical_inputs_t c;
  c.record = in.record;
  c.has_attack_record = static_cast<bool>(in.attack_record);
  c.has_source_record = static_cast<bool>(in.source_record);
  // This is the same source the base value step may have switched to an item, so the check then
  // reads the item's passive-21 rows.
  c.passives = in.passives;
  c.target = in.target;
  c.weapon_hit = weapon_hit;
  return c;
}

}  // namespace

bool passive_source_t::has(std::int32_t kind) const {
  if (map_) return map_->count(kind) != 0;
  return unit_->has_passive(kind);
}

std::vector<counted_passive_t> passive_source_t::entries(std::int32_t kind) const {
  std::vector<counted_passive_t> out;
  if (map_) {
    const auto [first, last] = map_->equal_range(kind);
    // Neighbouring entries with the same row are merged and their counts added, so callers that
    // look at each entry once see the row once.
    for (auto it = first; it != last; ++it) {
      if (!out.empty() && out.back().row == it->second.first.record) {
        out.back().count += it->second.second;
      } else {
        out.push_back({it->second.first.record, it->second.second});
      }
    }
    return out;
  }
  // The unit lists a row once per count unit: rows that follow each other are one entry.
  for (const data::passive_record_t& row : unit_->find_passives(kind)) {
    if (!out.empty() && out.back().row == row) {
      ++out.back().count;
    } else {
      out.push_back({row, 1});
    }
  }
  return out;
}

bool passive_source_t::any(std::int32_t kind, const data::passive_predicate_t& predicate) const {
  for (const counted_passive_t& e : entries(kind)) {
    if (predicate(e.row)) return true;
  }
  return false;
}

// From here on has, entries and any no longer look at the unit, though unit() still returns the
// attacker. There is no way back to the unit's own passives on this object.
void passive_source_t::adopt_item(const data::item_t& item) { map_ = data::item_passives(item, 0, true); }

bool is_direct_attack(std::uint8_t attack_flags, const data::unit_record_t& attacker_record) {
  // A null record counts as one with the bit clear. An attack with both class bits is direct for
  // either kind of attacker.
  const bool flagged = attacker_record && (attacker_record.at<std::uint8_t>(72) & 0x40) != 0;
  return ((attack_flags & 0x1) != 0 && !flagged) || ((attack_flags & 0x2) != 0 && flagged);
}

std::int32_t species_of(unit::unit_t& unit) {
  if (unit.has_passive(30)) return species_of_passive30;
  const data::unit_record_t record = unit.record();
  // Without a record the species is 0, which the callers treat as no species.
  return record ? record.at<std::int32_t>(28) : 0;
}

bool critical_check(const critical_inputs_t& in) {
  // Leaves before any use of the critical stream, so these attacks do not advance it.
  if (in.has_attack_record || in.has_source_record) return false;
  const effect_record_t& record = in.record;
  const percents_t percents = percents_of(record);
  unit::unit_t& target = in.target->unit();
  const bool direct = is_direct_attack(record.at<std::uint8_t>(32), in.passives->unit().record());
  double p = 0.0;
  // A nonzero percent in the record replaces the passive-21 rows entirely, even when it is
  // negative.
  if (percents.critical != 0) {
    p = percent_rate(percents.critical, percents.critical, percents.miss, percents.sure_kill);
  } else if (direct) {
    // Targets with either 0x4 bit take their chance from key 1 in ten-thousandths, so 2500 means
    // 0.25, and a row whose key 1 is any_key gives them nothing. Other targets take the value of
    // their side.
    const bool by_key = (enemy_flags(target) & 0x4) != 0 || ally_bit(target, 0x4);
    for (const counted_passive_t& e : in.passives->entries(21)) {
      // A row with a nonzero key 0 counts only for a weapon hit.
      if (!(passive_key(e.row, 0) == 0 || in.weapon_hit)) continue;
      double v = 0.0;
      if (by_key) {
        const std::int32_t key1 = passive_key(e.row, 1);
        if (key1 == any_key) continue;
        v = key1 / 10000.0;
      } else {
        v = passive_value(e.row, in.target->side);
      }
      // The best row decides; rows and counts do not add up.
      if (!std::isnan(v)) p = std::max(p, v);
    }
  }
  // The lowest cap wins, and it also limits a chance taken from the record: 0.5 under caps of 0.3
  // and 0.2 becomes 0.2.
  if (p > 0.0 && target.has_passive(83)) {
    for (const data::passive_record_t& row : target.find_passives(83)) {
      const double cap = passive_value(row, 0);
      if (!std::isnan(cap)) p = std::min(p, cap);
    }
  }
  // A direct attack goes on to the stream calls even with a chance of 0; any other attack without
  // a chance leaves the stream alone.
  if (!direct && !(p > 0.0)) return false;
  if ((record.flags80() & 0x80) == 0) stream_step(dungeon_stream::critical);
  return stream_chance(dungeon_stream::critical, p);
}

// user, target and passives must be set, while subject, item and lethal_out may be null. The steps
// run in a fixed order because later ones replace, cap or zero what earlier ones computed, and
// each roll draws on a stream shared beyond this call.
attack_value_t compute_attack_value(const attack_inputs_t& in) {
  attack_value_t out;
  const effect_record_t& record = in.record;
  target_t& user = *in.user;
  target_t& target = *in.target;
  passive_source_t& passives = *in.passives;
  unit::unit_t& target_unit = target.unit();
  // Built anew from the unit, so the target's passives are read from the target even after the
  // attacker's source has adopted an item.
  const passive_source_t target_passives(target_unit);
  const std::uint8_t b32 = record.at<std::uint8_t>(32);
  const std::uint8_t b33 = record.at<std::uint8_t>(33);
  const std::uint8_t b34 = record.at<std::uint8_t>(34);
  const std::int32_t param1 = record.param(1);
  const bool has_attack_record = static_cast<bool>(in.attack_record);
  const bool has_source = static_cast<bool>(in.source_record);
  const int kind = target.side;

  // 1. Element and switches; -2 is the attacker's own element.
  std::int32_t element = record.at<std::int32_t>(element_at);
  if (element == -2) element = user.unit().attack_element();
  const bool no_defence = (b32 & 0x80) != 0 || has_attack_record;
  // Below 0 the value skips the record's factors in steps 2 and 7 and is held to the survival cap
  // in step 16. Passive 37 lifts all three. It is read here, before an item can be adopted.
  const int raw = (b32 & 0x40) == 0 ? 0 : passives.has(37) ? 1 : -1;

  // 2. The base value.
  double r = 0.0;
  if ((b33 & 0x20) != 0 && has_attack_record && in.item != nullptr && in.item->record()) {
    // The item's power is the one status value its kind raises.
    data::stats4_t power{};
    data::add_stat_bonus(*in.item, power, user.params, nullptr);
    const int slot = data::slot_stat(*in.item);
    const double v = slot >= 0 ? power[static_cast<std::size_t>(slot)] : 0.0;
    // The flat part is added before the factor, unlike in the last branch: with factor 1.5, flat
    // part 5 and power 20 this gives 37.5, the other formula 35.
    r = (record.fparam(1) + v) * record.fparam(0);
    element = element_or_none(in.item->record().at<std::int32_t>(4));
    out.weapon_hit = true;
    // All later reads of the attacker's passives, from the critical check on, now see the item's.
    // The switch is made on the caller's object and outlasts this call.
    passives.adopt_item(*in.item);
  } else if ((b33 & 0x08) != 0) {
    r = largest_float;
  } else if ((b32 & 0x10) != 0) {
    r = record.fparam(1);
  } else {
    // The first matching bit picks the status value, in this order: 28, 19, 23, 4, else 2.
    const int k = (b33 & 0x10) != 0 ? 28 : (b32 & 0x04) != 0 ? 19 : (b32 & 0x08) != 0 ? 23 : (b32 & 0x02) != 0 ? 4 : 2;
    double v = 0.0;
    if (has_source) {
      // Reads the row again to undo the borrowed element from step 1: a trap with -2 has no
      // element instead of the user's.
      element = element_or_none(record.at<std::int32_t>(element_at));
      // Values 1 to 4 sit at indexes 0 to 3 of the bases. A trap has no base for 19, 23 or 28 and
      // keeps 0.
      if (k >= 1 && k <= 4) v = trap_bases(user.unit(), in.source_record)[static_cast<std::size_t>(k - 1)];
    } else {
      v = target_value(user, target, k);
      if (ally_bit(user.unit(), 0x1) && k == 2) {
        const std::vector<counted_passive_t> rows = passives.entries(61);
        const double add = count_sum(rows, 0, every_row);
        const double mul = count_sum(rows, 1, every_row);
        // The sign is turned for a negative v so that a positive bonus raises it: with 0.5, 10
        // becomes 15 and -10 becomes -5. The flat bonus comes after and is not multiplied.
        if (mul != 0.0) v = v * (1.0 + (v < 0.0 ? -mul : mul));
        if (add != 0.0) v = v + add;
      }
      if ((b34 & 0x04) != 0 && ally_bit(user.unit(), 0x1) && dynamic_cast<unit::player_unit_t*>(&user.unit()))
        v = v * std::max<double>(player_mp(), 1.0);
    }
    r = raw < 0 ? v : record.fparam(0) * v + record.fparam(1);
    out.weapon_hit = (record.flags80() & 0x80) != 0;
  }

  const bool direct = is_direct_attack(b32, user.unit().record());
  const std::int32_t species = species_of(target_unit);

  // 3. Sure kill.
  bool lethal = false;
  // These targets, and all targets of a trap, are exempt from every sure-kill rule below,
  // including the certain ones.
  const bool guarded = (enemy_flags(target_unit) & 0x6) != 0 || ally_bit(target_unit, 0x4) || has_source;
  if ((b33 & 0x08) == 0 && in.subject != nullptr && !guarded) {
    const percents_t percents = percents_of(record);
    // Only the first rule that applies is tried: when a percent in the record fails its roll, the
    // passives get no second chance.
    if ((b33 & 0x01) != 0 && species != 0 && species == param1) {
      lethal = true;
    } else if (percents.sure_kill != 0) {
      lethal = stream_chance(dungeon_stream::sure_kill,
                             percent_rate(percents.sure_kill, percents.critical, percents.miss, percents.sure_kill));
    } else if ((b33 & 0x80) != 0) {
      lethal = stream_chance(dungeon_stream::sure_kill, bt_config_double(56, 0.0));
    } else if (direct) {
      // A species match kills without a roll and is tested before the target's passive 80, which
      // blocks only passive 20.
      const bool species_kill =
          species != 0 && passives.has(71) &&
          passives.any(71, [species](const data::passive_record_t& row) { return passive_key(row, 0) == species; });
      if (species_kill) {
        lethal = true;
      } else if (passives.has(20) && !target_unit.has_passive(80)) {
        // The extra step is taken once for the attack, not once per row or count, and comes before
        // the first roll.
        if ((record.flags80() & 0x80) == 0) stream_step(dungeon_stream::sure_kill);
        const int index = ally_bit(target_unit, 0x2) ? 2 : ally_bit(target_unit, 0x1) ? 1 : 0;
        const double factor = in.reduced_rate ? bt_config_float(57, 1.0f) : 1.0;
        for (const counted_passive_t& e : passives.entries(20)) {
          const double p = passive_value(e.row, index) * factor;
          if (!(p > 0.0)) continue;
          // Each count is one more try at the same chance. The tries stop at the first success, so
          // the number of rolls drawn varies.
          for (unsigned n = 0; n < e.count && !lethal; ++n) lethal = stream_chance(dungeon_stream::sure_kill, p);
          if (lethal) break;
        }
      }
    }
  }

  // 4. Critical; 5. defence.
  bool critical = false;
  if (in.subject != nullptr) {
    in.subject->lethal = lethal;
    // The check stands last so that a sure kill or another kind of attack makes no critical roll.
    if (!lethal && in.basic_attack && critical_check(critical_inputs_of(in, out.weapon_hit))) {
      critical = true;
      in.subject->hit = 3;
      // A critical hit gains this flat amount, skips the defence in step 5 and adds a second bonus
      // to the scale in step 7.
      r = r + bt_config_double(134, 0.0);
    }
  }
  // Half the target's value 3 is taken off: a base of 30 against 20 leaves 20.
  if (!critical && !no_defence) r = r - 0.5 * target_value(target, user, 3);
  // 6.
  r = std::max(r, 1.0);

  // 7. The attacker's scale.
  double m = 1.0;
  if (direct && passives.has(57) && species != 0) {
    m += count_sum(passives.entries(57), 1,
                   [species](const data::passive_record_t& row) { return passive_key(row, 0) == species; });
  }
  if ((b34 & 0x20) != 0 && param1 != 0 && param1 == species) m += bt_config_double(62, 0.0);
  if (!has_attack_record && !has_source) {
    if (direct) m += condition_bonus(passives.entries(63), user.unit(), kind);
    extremes_t classes;
    for (const counted_passive_t& e : passives.entries(6)) class_extremes(record.id(), b32, classes)(e.row);
    // Only the lowest negative and the highest positive value count: from 0.3, 0.5 and -0.2 the
    // sum is 0.5 - 0.2 = 0.3.
    m += classes.sum();
  }
  extremes_t against;
  // Unlike the attacker's bonuses above, this applies to every attack, those of traps included.
  for (const counted_passive_t& e : target_passives.entries(7)) value1_extremes(against)(e.row);
  m += against.sum();
  if (critical) m += bt_config_double(133, 0.0);
  if (raw >= 0) {
    const double f = record.fparam(2);
    // A factor below 1 cuts the whole scale, a larger one only adds its excess: a scale of 1.5
    // becomes 0.75 with 0.5 and 2.5 with 2.
    if (f < 1.0) {
      m = m * f;
    } else {
      m = m + (f - 1.0);
    }
  }
  r = at_least_one(r * m);

  // 8. Listed attackers.
  if (!has_source) {
    const std::int32_t attacker = user.unit().record_id();
    const double listed = count_sum(target_passives.entries(31), 1, [attacker](const data::passive_record_t& row) {
      for (int i = 0; i < 4; ++i) {
        // One match among the four keys is enough, and a row that names the attacker twice still
        // counts as one match.
        if (passive_key(row, i) == attacker) return true;
      }
      return false;
    });
    // The bound keeps a listed sum below -1 from making the value negative.
    r = std::max(r * (1.0 + listed), 0.0);
  }

  // 9. Element.
  const bool elemental = element >= 0 && element <= 2;
  if (!in.reflected && elemental) {
    double plus = 0.0;
    double resist = 0.0;
    double negative = 0.0;
    for (const counted_passive_t& e : target_passives.entries(5)) {
      const std::int32_t key0 = passive_key(e.row, 0);
      if (key0 != element && key0 != any_key) continue;
      const double v = static_cast<double>(e.count) * passive_value(e.row, kind);
      const std::int32_t key1 = passive_key(e.row, 1);
      if (key1 > 0) {
        plus += v;
      } else {
        resist += v;
        if (key1 < 0) negative += v;
      }
    }
    // With 0.2 from key 1 = 0 and 0.1 from a negative key 1, resist is 0.3 and negative 0.1; a
    // plus of 0.5 makes it 0.3 + 0.9 x 0.5 = 0.75. A boost of 0.25 then scales r by 0.5.
    if (plus != 0.0) resist = resist + (1.0 - negative) * plus;
    double boost = 0.0;
    if (!has_attack_record && !has_source) {
      boost = count_sum(passives.entries(4), kind,
                        [element](const data::passive_record_t& row) { return passive_key(row, 0) == element; });
    }
    // Resistance above 1 + boost makes r negative; step 11 then leaves it alone and step 12 lifts
    // it to 1.
    r = r * (boost - resist + 1.0);
  }

  // 10. Damage scales.
  m = 1.0;
  if (!has_attack_record && !has_source) {
    const bool weapon_hit = out.weapon_hit;
    m += count_sum(passives.entries(8), 1,
                   [weapon_hit](const data::passive_record_t& row) { return passive_key(row, 0) != 1 || weapon_hit; });
  }
  m += count_sum(target_passives.entries(9), 1, every_row);
  m += condition_bonus(target_passives.entries(72), target_unit, kind);
  // The attacker's aura state switches on both sides' passive 79: value 0 of the attacker's rows
  // and value 1 of the target's.
  if (!has_source && log_of(user.unit()).aura_state > 0) {
    m += count_sum(passives.entries(79), 0, every_row);
    m += count_sum(target_passives.entries(79), 1, every_row);
  }
  r = r * m;

  // 11. Linear modifiers.
  if (r > 0.0) {
    // Class bit 0 goes first, so an attack with both bits uses 96, and 88 below, but not 97 or 89.
    const int own = (b32 & 0x1) != 0 ? 96 : (b32 & 0x2) != 0 ? 97 : 0;
    if (own != 0 && passives.has(own)) {
      const bool class1 = (record.flags81() & 0x0C) == 0x0C;
      r = linear(r, passives.entries(own),
                 [class1](const data::passive_record_t& row) { return passive_key(row, 0) != 1 || class1; });
    }
  }
  // Tested again because the flat part of a linear rule can bring r to zero or below, and a
  // further factor must not act on that.
  if (r > 0.0) {
    if (target_unit.hug && target_unit.has_passive(75)) r = linear(r, target_passives.entries(75), every_row);
    const int against_class = (b32 & 0x1) != 0 ? 88 : (b32 & 0x2) != 0 ? 89 : 0;
    if (against_class != 0 && target_unit.has_passive(against_class))
      r = linear(r, target_passives.entries(against_class), every_row);
  }
  if (r > 0.0) {
    double scale = 1.0;
    if ((b34 & 0x02) != 0) scale = has_condition_flag(user.unit(), 43, 0x10) ? 2.0 : 1.0;
    // Doubling and halving together cancel out to 1.
    if ((b33 & 0x04) != 0) scale = scale * 0.5;
    if (scale != 1.0) r = r * scale;
  }

  // 12. Difficulty; 13. element scale.
  r = std::max(r * difficulty_scale(target_unit), 1.0);
  if (elemental) {
    const double scale = count_sum(target_passives.entries(44), 0, [element](const data::passive_record_t& row) {
      return passive_key(row, 0) == element;
    });
    // The sum is the factor itself, not an addition to 1. A sum of 0, as when no row names the
    // element, means no scaling.
    if (scale != 0.0) r = r * scale;
  }

  // 14. Truncation, in floating point.
  r = integer_part(r);
  // Fixes ordinary damage at 1, but a sure kill or an infinite attack still replaces it below.
  if ((b33 & 0x40) != 0) r = 1.0;
  if (in.lethal_out != nullptr) *in.lethal_out = lethal;

  // 15. Sure kill and infinite; 16. survival.
  if (lethal) {
    r = sure_kill_value(in.target_hp, target.max_hp_at_start(), r);
  } else if ((b33 & 0x08) != 0) {
    r = infinite_value(target.max_hp_at_start());
  }
  // Applied after the sure kill, so even a lethal hit is cut down to leave the target alive, while
  // out.lethal stays true.
  if (raw < 0 || (b34 & 0x01) != 0 || difficulty_spares_party(target_unit)) r = surviving_value(in.target_hp, r);

  // 17. No damage; 18. species immunity.
  const auto of_species = [species](const data::passive_record_t& row) { return passive_key(row, 0) == species; };
  // Comes last so that no earlier step can raise the value again; the lethal and critical marks
  // already set are kept.
  if ((b32 & 0x20) != 0) {
    r = 0.0;
  } else if (r > 0.0 && direct && species != 0 && passives.has(67) && passives.any(67, of_species)) {
    r = 0.0;
    if (dynamic_cast<unit::player_unit_t*>(&user.unit()) != nullptr) note_immunity(user.unit(), target, species);
  }
  out.value = r;
  out.lethal = lethal;
  out.critical = critical;
  return out;
}

}  // namespace sorvane::battle::logic
