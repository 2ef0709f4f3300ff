/*
 * Works out what a unit gains and loses from passives, conditions and floor objects, and puts a
 * summed change into effect. natural_changes gathers signed amounts by key; log_gain and log_loss
 * round them into the shared hp_change_t and push their text lines. apply_hp_change then reads the
 * totals, delays and maximum HP left in that record, writes the HP, queues the bar and pop-ups,
 * and takes a fallen unit out of the battle. The record must therefore be filled before it is
 * applied.
 */
#include "battle/logic/hp_change.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "battle/act/rule_orders.h"
#include "battle/actions/attack_lines.h"
#include "battle/actions/death_aftermath.h"
#include "battle/logic/attack_value.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_services.h"
#include "battle/logic/target.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"
#include "core/codepage.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"

namespace sorvane::battle::logic {
namespace {

using sums_t = std::map<std::int32_t, double>;

// Used both as the id of the skill that strikes and as the record id of the floor objects that
// trigger it.
constexpr std::int32_t floor_object_id = 1015;
constexpr std::int32_t attack_kind = 2;
constexpr double pop_interval = 0.25;

// The row holds one float per side from byte 32, so side 2 reads byte 40. The side must come from
// side_index, which yields 0 to 2.
float side_rate(const data::passive_record_t& row, int side) {
  return row.at<float>(32 + 4 * static_cast<std::size_t>(side));
}

// Adds each counted entry's rate into gains (positive) or losses (negative).
void add_rates(const std::vector<data::passive_record_t>& rows, const std::vector<std::int32_t>& ids, bool active,
               int side, sums_t& gains, sums_t& losses) {
  for (const data::passive_record_t& row : rows) {
    const std::int32_t key = row.at<std::int32_t>(16);
    // The ids must be sorted for this search. The standing key is not looked up among them; it
    // counts by the active flag alone.
    const bool counts = key == key_standing ? active : std::binary_search(ids.begin(), ids.end(), key);
    if (!counts) continue;
    const double amount = side_rate(row, side);
    // A zero rate creates no map entry, so an empty map still means that nothing applies.
    if (amount > 0) gains[key] += amount;
    if (amount < 0) losses[key] += amount;
  }
}

// The entries of a passive kind, each once with the number of its copies.
std::vector<std::pair<data::passive_record_t, int>> counted_passives(unit::unit_t& unit, std::int32_t kind) {
  std::vector<std::pair<data::passive_record_t, int>> out;
  for (const data::passive_record_t& row : unit.find_passives(kind)) {
    // Only neighbouring equal rows are merged; equal rows lying apart would stay separate entries,
    // each with an attack of its own.
    if (!out.empty() && out.back().first == row)
      ++out.back().second;
    else
      out.emplace_back(row, 1);
  }
  return out;
}

// One attack of a kind-2 skill on the unit; the value when it hits, else nothing.
std::optional<double> attack_on(unit::unit_t& unit, const std::shared_ptr<unit::unit_t>& attacker,
                                const data::skill_record_t& skill, const data::unit_record_t& source, double max_hp) {
  if (!skill || skill.kind() != attack_kind) return std::nullopt;
  // Without an attacker the unit stands on both sides of the calculation, as user and as target.
  target_t user(attacker ? attacker : unit.shared_unit());
  target_t target(unit.shared_unit());
  passive_source_t passives(attacker ? *attacker : unit);
  attack_inputs_t in;
  in.user = &user;
  in.passives = &passives;
  in.target = &target;
  in.record = effect_record_t(skill);
  in.source_record = source;
  in.target_hp = unit.hp_capped(max_hp);
  const attack_value_t value = compute_attack_value(in);
  // Written as a negation so that a NaN value is dropped along with zero and negative ones.
  if (!(value.value > 0.0)) return std::nullopt;
  return value.value;
}

double read_max_hp(unit::unit_t& unit, hp_change_t& record) {
  // NaN marks a maximum not read yet. Once read it stays in the record, so the rates and the later
  // HP write work from the same figure.
  if (std::isnan(record.max_hp)) record.max_hp = unit.max_hp();
  return record.max_hp;
}

std::string filled_line(std::int32_t text, int variant, const unit::unit_t& unit, std::int32_t value) {
  basic_string_t<char> line =
      bt_message_t(text, variant).fill_unit(unit).fill_num(value).fill_col(string_cast_wide(damage_colour)).to_string();
  // Trailing blanks are cut so that a blank text comes back empty, which log_gain takes as the end
  // of its variants.
  trim_right(line);
  return line.str();
}

// A line is shown as coming from the source unit the caller names, else from the unit it is about.
void push_line(hp_line_context_t& context, std::string line) {
  const unit::unit_t& source = context.other != nullptr ? *context.other : context.unit;
  context.orders.push_back(act::new_log_t_for_delayed(source.id(), std::move(line), context.record.delay));
}

}  // namespace

int side_index(const unit::unit_t& unit) {
  // The side is bits 8 to 15 of the type, and bit 0x200 wins over the rest: 0x100 gives 1, while
  // 0x200 and 0x300 both give 2.
  const std::uint32_t side = (unit.type >> 8) & 0xFFu;
  if ((side & 0x2u) != 0) return 2;
  return side != 0 ? 1 : 0;
}

void log_gain(hp_line_context_t& context, double amount, std::int32_t text) {
  if (!(amount > 0)) return;
  // A gain is at least 1 after rounding, so 0.3 counts as 1 and 7.6 as 8.
  const auto v = std::max<std::int32_t>(static_cast<std::int32_t>(std::nearbyint(amount)), 1);
  context.record.total += v;
  context.record.deltas.push_back(v);
  if (text == 0) return;
  // Variants are numbered from 0 without gaps; the first empty line ends the message.
  for (int variant = 0;; ++variant) {
    std::string line = filled_line(text, variant, context.unit, v);
    if (line.empty()) break;
    push_line(context, std::move(line));
  }
}

void log_loss(hp_line_context_t& context, std::int32_t text, std::int32_t kind, std::int32_t cause_first,
              std::int32_t cause_second, double amount) {
  if (!(amount < 0)) return;
  unit::unit_t& u = context.unit;
  hp_change_t& record = context.record;
  // The text id also picks the extra presentation. This runs before the line is pushed, because a
  // delay raised here must already hold for that line.
  switch (text) {
    case 208: {
      act::unit_ids ids;
      if (u.owner() != nullptr)
        for (const auto& [id, unit] : u.owner()->units) ids.push_back(id);
      context.orders.push_back(act::new_mirror_t(std::move(ids), u));
      record.delay = std::max(record.delay, 0.5);
      break;
    }
    case 210: {
      const horizontal_t<float> centre = u.cell_of();
      if (u.owner() != nullptr && u.owner()->interface && u.owner()->ui().on_screen(centre.x, centre.y))
        context.orders.push_back(act::new_se_speak_t_for(u.id(), u.id(), u.list_for(12, 0), "sb024"));
      break;
    }
    case 196:
      context.orders.push_back(act::new_se_speak_t_for(u.id(), u.id(), u.list_for(12, 0), "sc016"));
      break;
    case 24:
      record.delay2 = std::max(record.delay2, 0.05);
      break;
    default:
      break;
  }
  // A kind of -1 means no loss has been recorded yet. The first loss fixes the kind and cause, and
  // later ones only add to the sums, so the order of the calls matters.
  if (record.kind == -1) {
    record.kind = kind;
    record.cause = {cause_first, cause_second};
  }
  // A loss is at least 1 in size: -0.3 rounds to 0 and becomes -1. The line shows the amount
  // without its sign.
  const auto v = std::min<std::int32_t>(static_cast<std::int32_t>(std::nearbyint(amount)), -1);
  record.total += v;
  record.deltas.push_back(v);
  push_line(context, filled_line(text, 0, u, -v));
}

void natural_changes(unit::unit_t& u, act::order_list& orders, unit::unit_t* /*cause*/, hp_change_t& record,
                     unit::unit_t* other, int options) {
  sums_t gains;
  sums_t losses;
  const bool active = log_of(u).aura_state > 0;

  if ((options & natural_rates) != 0 && (!u.conditions().empty() || active)) {
    const auto rows23 = u.find_passives(23);
    const auto rows22 = u.find_passives(22);
    const auto rows74 = counted_passives(u, 74);
    if (!rows23.empty() || !rows22.empty() || !rows74.empty()) {
      std::vector<std::int32_t> ids = u.condition_ids();
      std::sort(ids.begin(), ids.end());
      const int side = side_index(u);
      // Passive 23 gives fractions of the maximum HP, passive 22 absolute amounts.
      add_rates(rows23, ids, active, side, gains, losses);
      // The scaling must come before the passive 22 rows are added, or their absolute amounts
      // would be multiplied too. A rate of 0.05 at 200 maximum HP gives 10, and an absolute 3 then
      // makes it 13.
      if (!gains.empty() || !losses.empty()) {
        const double max_hp = read_max_hp(u, record);
        for (auto& [key, sum] : gains) sum *= max_hp;
        for (auto& [key, sum] : losses) sum *= max_hp;
      }
      add_rates(rows22, ids, active, side, gains, losses);
      if (const auto partner = hug_second_unit(u)) {
        // One attack per entry, counted as many times as the entry has copies.
        for (const auto& [row, n] : rows74) {
          const data::skill_record_t skill = data::find_skill_record_by_id(row.at<std::int32_t>(16));
          if (const auto value = attack_on(u, partner, skill, {}, read_max_hp(u, record)))
            losses[param_7] -= n * *value;
        }
      }
      // Passive 124 turns the loss under param_hp into a gain: a loss of -6 is subtracted and adds
      // 6. Passive 76 merely drops that loss, and is tested only when 124 is absent.
      if (u.has_passive(124)) {
        if (const auto it = losses.find(param_hp); it != losses.end()) {
          gains[param_hp] -= it->second;
          losses.erase(it);
        }
      } else if (u.has_passive(76)) {
        losses.erase(param_hp);
      }
    }
  }

  const data::unit_record_t current = u.record();
  const bool floor_immune = current && (current.at<std::uint8_t>(70) & 0x40) != 0;
  if ((options & natural_floor) != 0 && !floor_immune && u.owner() != nullptr &&
      area_has_lower1015(*u.owner(), u.area())) {
    const data::skill_record_t skill = data::find_skill_record_by_id(floor_object_id);
    const horizontal_t<int> cell{u.x, u.z};
    for (const auto& lower : u.owner()->lowers.lowers_at(stratum::to_grid_no(cell))) {
      if (!lower || lower->record_id() != floor_object_id) continue;
      // At most one floor object hurts the unit; one whose attack yields nothing lets the next be
      // tried.
      if (const auto value = attack_on(u, nullptr, skill, lower->record(), read_max_hp(u, record))) {
        losses[key_floor] -= *value;
        break;
      }
    }
  }

  if (gains.empty() && losses.empty()) return;
  // Passive 44: loss factors by key; a negative factor turns the loss into a gain.
  std::map<std::int32_t, double> factors;
  for (const data::passive_record_t& row : u.find_passives(44)) {
    const std::int32_t key = row.at<std::int32_t>(20);
    // Factors of the same key are added, not multiplied, so two rows of 0.5 make 1.0 and leave the
    // loss as it was.
    if (key != static_cast<std::int32_t>(0x80000000u)) factors[key] += row.at<float>(32);
  }
  for (const auto& [key, factor] : factors) {
    const auto it = losses.find(key);
    if (it == losses.end()) continue;
    // With factor -1 a loss of -8 becomes 8 and moves to the gains. With factor 0 the entry stays
    // as zero, which log_loss ignores.
    it->second *= factor;
    if (factor < 0) {
      gains[key] += it->second;
      losses.erase(it);
    }
  }

  // Taking a sum also removes it from the map, so whatever remains after the named keys is the
  // total of all other keys.
  const auto take = [](sums_t& sums, std::int32_t key) {
    const auto it = sums.find(key);
    if (it == sums.end()) return 0.0;
    const double value = it->second;
    sums.erase(it);
    return value;
  };
  const double g_hp = take(gains, param_hp);
  const double g_4 = take(gains, param_4);
  const double g_x = take(gains, key_standing);
  double g_o = 0.0;
  for (const auto& [key, sum] : gains) g_o += sum;
  const double l_hp = take(losses, param_hp);
  const double l_7 = take(losses, param_7);
  const double l_2 = take(losses, key_mirror);
  const double l_4 = take(losses, key_floor);
  double l_o = 0.0;
  for (const auto& [key, sum] : losses) l_o += sum;

  const data::dungeon_value_t& dungeon = data::dungeon().get();
  const std::int32_t first_a = dungeon.counter_a;
  const auto first_b = static_cast<std::int32_t>(dungeon.counter_a2);
  const std::int32_t second_a = dungeon.counter_b;
  const auto second_b = static_cast<std::int32_t>(dungeon.counter_b2);

  hp_line_context_t context{u, orders, record, other};
  // These calls set the order of the lines and pop-ups, and the first real loss names the kind. If
  // both l_o and l_hp are negative, the record keeps kind 2 with cause 0, 0.
  log_loss(context, 208, 4, 0, 0, l_2);
  log_gain(context, g_o, 26);
  log_gain(context, g_hp, 206);
  log_gain(context, g_4, 170);
  // Text 0 writes no line, but the amount still enters the total and the pop-ups.
  log_gain(context, g_x, 0);
  log_loss(context, 23, 2, 0, 0, l_o);
  log_loss(context, 24, 1, first_a, first_b, l_hp);
  log_loss(context, 196, second_a == 0 ? 1 : 0, second_a, second_b, l_7);
  log_loss(context, 210, 4, 0, 0, l_4);
}

bool apply_hp_change(act::order_list& orders, unit::unit_t& u, hp_change_t& record, unit::unit_t* cause) {
  const double max_hp = read_max_hp(u, record);
  const double h = u.hp_capped(max_hp);
  double next = h + record.total;
  const gameid::UNIT_ID cause_id = cause != nullptr ? cause->id() : 0;
  system_t* battle = u.owner();
  const bool easy = battle != nullptr && battle->difficulty && (battle->difficulty.at<std::uint8_t>(116) & 0x4) != 0;
  // Under this difficulty flag a unit with a nonzero low type byte is kept at 1 HP. At 12 HP a
  // total of -20 would give -8, so next becomes 1 and the total -11; at 1 HP the total becomes 0
  // and nothing is written.
  if (easy && (u.type & 0xFFu) != 0 && next < 1) {
    next = 1;
    record.total = 1 - static_cast<std::int32_t>(std::trunc(h));
  }
  // Gains and losses that cancel out move no bar, though their pop-ups below are still queued.
  if (record.total != 0) {
    u.set_hp_capped(next, true, max_hp);
    // With a cause the bar waits for the cause's presentation too.
    const logic::stat_change_t change{h, next, max_hp, static_cast<double>(record.total), false, u.is_dying() ? 1 : 0};
    orders.push_back(std::make_shared<act::change_hp_t>(act::binding_t::pair(u.id(), cause_id), act::toppable_t::waited,
                                                        u, change, false, record.delay));
  }
  // The pop-ups start after both delays and follow each other by the interval: with no delay,
  // three amounts appear at 0, 0.25 and 0.5.
  double at = record.delay + record.delay2;
  for (const std::int32_t d : record.deltas) {
    // The change of one pop-up is its own amount.
    const logic::stat_change_t change{0.0, static_cast<double>(d), static_cast<double>(d), 0.0, false, 0};
    orders.push_back(act::new_pop_hp_t_for(u.id(), u, change, d < 1, at));
    at += pop_interval;
  }
  // The HP is read back from the unit, so one already below 1 counts as fallen even when the total
  // is 0.
  if (!(u.hp() < 1)) return false;

  // Removing the unit from the map may drop its last other owner, and u is still used below.
  const auto keep = u.shared_unit();
  if (battle != nullptr) {
    // A walk over the units in progress erases the emptied entry itself when it meets it.
    const auto it = battle->units.find(u.id());
    if (it != battle->units.end()) {
      if (battle->units_depth > 0)
        battle->units.empty_entry(it);
      else
        battle->units.erase(it);
    }
  }
  const data::unit_record_t current = u.record();
  const std::uint8_t flags69 = current ? current.at<std::uint8_t>(69) : 0;
  const std::uint8_t flags70 = current ? current.at<std::uint8_t>(70) : 0;
  // Bit 0x40 of byte 69 silences the defeat line. Otherwise a nonzero low type byte selects text
  // 139, and for the rest bit 0x2 of byte 70 selects 183 over 140.
  if ((flags69 & 0x40) == 0) {
    const std::int32_t text = (u.type & 0xFFu) != 0 ? 139 : (flags70 & 0x2) != 0 ? 183 : 140;
    orders.push_back(act::new_log_t_for_delayed(u.id(), bt_message_t(text).fill_unit(u).to_string().str(), 0.0));
  }
  if ((flags70 & 0x20) != 0) orders.push_back(act::new_speak_t_for(u.id(), 0, u.list_for(16, 0)));
  if (cause_id != 0)
    orders.push_back(act::new_dead_anime_t(act::unit_ids{u.id(), cause_id}, u.id(), record.delay));
  else
    orders.push_back(act::new_dead_anime_t(u.id(), u.id(), record.delay));
  // The last boss takes the rest of the enemy side and the kind-4 traps with it.
  if ((u.type & 0x200u) != 0) boss_sweep_orders(orders, u, action_serial(), cause);
  // The unit's hugs have not been released here; the callers in the departure code act on this
  // result to do so.
  return true;
}

}  // namespace sorvane::battle::logic
