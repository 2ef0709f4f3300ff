/*
 * Resolves the effects that move something from a target to the unit using them: an item, money,
 * or the target itself, which becomes a valet. Each compute goes on only with a subject hit of at
 * least 2 and an answer of 0 from hit_memo, then makes the transfer and pushes its line to the
 * order. A transfer goes to the receiver first and comes off the giver only once it was taken, so
 * a refusal loses nothing. The random choices here advance streams of the dungeon record, one for
 * thefts and another for captures, while made items also use the battle's own generators. The AI
 * checks at the end repeat the conditions of stealing and taking without the memo.
 */
#include "battle/actions/theft_effects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "battle/act/action.h"
#include "battle/logic/departure.h"
#include "battle/logic/floor_predicates.h"
#include "battle/logic/movement_bookkeeping.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_services.h"
#include "battle/logic/unit_queries.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "core/little_endian.h"
#include "core/random/xorshift.h"
#include "data/bt_config.h"
#include "data/floor_kinds.h"
#include "data/items/appended_values.h"
#include "data/items/item_lists.h"
#include "data/items/item_prices.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/valets/valets.h"
#include "data/weighted_pick.h"

namespace sorvane::battle::logic {

// One entry is drawn uniformly, so a group listed twice has double the chance: 0x21000030,
// 0x21000061 and 0x21000062 come up 2 times in 13, the others once.
const std::array<std::int32_t, 13> steal_random_groups = {0x21000020, 0x21000021, 0x21000022, 0x21000023, 0x21000024,
                                                          0x21000030, 0x21000030, 0x21000040, 0x21000060, 0x21000061,
                                                          0x21000061, 0x21000062, 0x21000062};

namespace {

constexpr int capture_stream = 3;  // the dungeon record's capture rolls
constexpr int steal_stream = 17;   // the dungeon record's thefts
constexpr int money_variable = 3;
// A current valet slot with this id still has to be claimed when a captured valet joins.
constexpr std::int32_t no_valet_slot = 0xFFFFFF;

constexpr std::int32_t text_stolen_from_party = 111;
constexpr std::int32_t text_stolen_from_enemy = 194;
constexpr std::int32_t text_not_stolen = 224;
constexpr std::int32_t text_money_gained = 270;
constexpr std::int32_t text_money_carried = 271;
constexpr std::int32_t text_money_kept = 272;
constexpr std::int32_t text_not_captured = 116;
constexpr std::int32_t text_not_weak = 117;
constexpr std::int32_t text_escaped = 120;
constexpr std::int32_t text_sent_home = 230;
constexpr std::int32_t text_sent_home_on_floor = 269;

// An empty record reads as the bit being clear, so callers need no check of their own.
bool record_bit(const data::unit_record_t& record, std::size_t offset, std::uint8_t bit) {
  return record && (record.at<std::uint8_t>(offset) & bit) != 0;
}
// A thief with this bit takes only items of restricted_steal_group from the party. Against an
// enemy it needs no carried item, only a target not robbed before, and it skips the random group
// draw.
bool is_restricted_thief(const unit::unit_t& thief) { return record_bit(thief.record(), 72, 0x02); }
// The result 0 for an item without a record matches no entry of the group weights, so such an item
// gets no weight by group.
std::int32_t group_of(const data::item_t& item) {
  const data::unit_record_t record = item.record();
  return record ? record.at<std::int32_t>(8) : 0;
}
std::int32_t kind_of(const data::unit_record_t& record) { return record ? record.kind() : 0; }

// This is a reference into the mutable dungeon record, so each draw through it moves that record's
// stream on. An extra draw, or one left out, shifts the later results of the same stream.
std::uint32_t& stream(int n) { return data::dungeon().get_mutable().stream(n); }
// Dividing by 2 to the 31st scales the draw: 1073741824 becomes 0.5.
double draw_unit(std::uint32_t& state) {
  return static_cast<double>(Xorshift::xorshift_t<32>::draw(state)) / 2147483648.0;
}

// p >= 1 always and p <= 0 never, without a draw; otherwise a draw on the steal stream below p.
bool stream_chance_of(double p) {
  if (p >= 1.0) return true;
  // Written as a negation so that a p that is not a number also ends here as a failure.
  if (!(p > 0.0)) return false;
  return draw_unit(stream(steal_stream)) < p;
}

// With fewer than four variables, number 3 does not exist yet and the party counts as having no
// money.
std::int32_t party_money() { return data::int_vars().size() < 4 ? 0 : data::get_variable(money_variable); }

// The room a thief has to count up its money.
std::int64_t money_room(const unit::unit_t& thief) {
  if (const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&thief)) return enemy_counter_room(*enemy);
  // Money above the configured cap would make the difference negative, so it is held at 0. With
  // the default cap of 99999999 and 99999000 in hand, the room is 999.
  return std::max<std::int64_t>(std::int64_t{battle::bt_config_int(8, 99999999)} - party_money(), 0);
}

// Whether the thief can take one more item.
bool has_loot_room(const unit::unit_t& thief) {
  // An enemy with flag 0x2 can carry any number of items, another enemy only one, so it must hold
  // nothing now. For the party side a negative limit means that the belongings have no limit.
  if (const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&thief))
    return (enemy_flags(thief) & 0x2u) != 0 || enemy->level_record().items.empty();
  const data::item_list_t& list = data::belongings().peek();
  return list.limit < 0 || static_cast<std::int64_t>(list.items.size()) < list.limit;
}

// The amount of the record's count rule at a level (param0 mode, param1 fixed, param2 read as a rate).
std::int32_t rule_amount(const effect_record_t& record, std::int32_t level) {
  data::count_rule_t rule;
  rule.mode = record.param(0);
  rule.fixed = record.param(1);
  rule.rate = record.at<float>(effect_record_t::param_at + 8);
  return data::count_rule_t::count(rule, level);
}

// The party needs one item that is not a worn cursed one and that the thief may take. An enemy
// needs such an item among what it carries, except against a restricted thief, for whom only the
// robbed mark counts: steal_from_enemy can make an item for that thief when none is carried.
bool steal_target_has_item(const unit::unit_t& thief, unit::unit_t& target) {
  const data::unit_record_t thief_record = thief.record();
  if (ally_flags(target) != 0) {
    const std::vector<data::item_t>& items = data::belongings().peek().items;
    return std::any_of(items.begin(), items.end(), [&](const data::item_t& item) {
      return !data::is_worn_cursed(item) && thief_may_take(item, thief_record);
    });
  }
  auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&target);
  if (enemy == nullptr) return false;
  if (is_restricted_thief(thief)) return !ai_of(target).robbed;
  return enemy->any_carried_item([&](const data::item_t& item) { return thief_may_take(item, thief_record); });
}

// An enemy that already holds money is refused, so it cannot take a second time while it still has
// the first sum. The room must be at least 1, or nothing could change hands.
bool take_thief_ok(const unit::unit_t& thief, const unit::unit_t& target) {
  if ((ally_flags(thief) & 0x1u) != 0 || (ally_flags(target) & 0x2u) != 0 || money_room(thief) < 1) return false;
  if (const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&thief)) {
    const unit::enemy_level_record_t& r = enemy->level_record();
    if (r.has_money && r.money > 0) return false;
  }
  return true;
}

// The amount follows from the target's level, not the thief's. A rule that gives 0 or less fails
// before any purse is looked at.
bool take_target_ok(const unit::unit_t& target, const effect_record_t& record) {
  if (rule_amount(record, target.level()) <= 0) return false;
  if (const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&target)) return enemy->carried_money(record) > 0;
  return party_money() > 0;
}

// The thief's name in its side colour, for the failure line.
std::string thief_colour(const unit::unit_t& thief) {
  if (ally_flags(thief) != 0) return colour_friend;
  if (enemy_flags(thief) != 0) return colour_enemy;
  return "[]";
}

// A weighted walk that takes the first entry whose weight is above what is left of the draw.
template <class T>
std::optional<T> steal_pick(std::vector<std::pair<double, T>>& candidates) {
  if (candidates.empty()) return std::nullopt;
  std::uint32_t& state = stream(steal_stream);
  // The shuffle works on a copy of the state, which is written back below. Without that, the draw
  // that follows would start again from the state the shuffle began with.
  Xorshift::xorshift_t<32> source(state);
  shuffle_with(candidates, source);
  state = source.x;
  double total = 0.0;
  for (const auto& c : candidates) total += c.first;
  // With weights 3, 20 and 6 in shuffled order and a draw of 0.5, left starts at 14.5. The 3 is
  // not above it and leaves 11.5, then the 20 is above 11.5 and is taken.
  double left = draw_unit(state) * total;
  for (const auto& [weight, entry] : candidates) {
    if (weight > left) return entry;
    left -= weight;
  }
  // Rounding in the subtractions can leave a rest that no weight exceeds; the last entry then
  // stands in.
  return candidates.back().second;
}

// A new item of the record: equipment rolled on the floor, anything else one identified or not.
data::item_t made_item(system_t* battle, const data::unit_record_t& record) {
  data::item_t item(record, 0);
  const std::int32_t kind = kind_of(record);
  if (battle == nullptr) return item;
  if (kind >= 7 && kind <= 9) {
    // Without a floor record there is nothing to roll from, and the piece stays as it was
    // constructed.
    if (battle->floor && battle->floor->record) data::roll_equipment(item, battle->floor->record, battle->racq);
  } else {
    item.set_owner(1);
    item.decide_identified(battle->racq);
  }
  return item;
}

// The unit filled in is whichever the caller passes: stealing and taking pass the thief, the
// capture passes its target.
std::string thief_line(std::int32_t message, const unit::unit_t& thief) {
  return bt_message_t(message).fill_unit(thief).to_string().str();
}

}  // namespace

// Relative weights for party items that are not worn equipment. A group missing here has weight 0
// and is not drawn by an unrestricted thief. One item of 0x21000060 beside one of 0x21000062 is
// picked 20 times in 21.
const std::map<std::int32_t, double>& steal_group_weights() {
  static const std::map<std::int32_t, double> weights = {{0x21000020, 3.0},  {0x21000021, 3.0},  {0x21000022, 3.0},
                                                         {0x21000023, 3.0},  {0x21000024, 3.0},  {0x21000030, 6.0},
                                                         {0x21000040, 10.0}, {0x21000060, 20.0}, {0x21000061, 10.0},
                                                         {0x21000062, 1.0},  {0x21000063, 10.0}, {0x21000050, 3.0}};
  return weights;
}

// The capture table is loaded at the first request that finds it pending. Null means an empty
// record or a unit without a row, and both make the unit impossible to capture.
const std::uint8_t* find_capture_record(const data::unit_record_t& record) {
  if (!record) return nullptr;
  data::record_table_t& table = data::record_table(data::table_id::capture);
  if (table.pending()) data::load_capture_table();
  return table.find(record.id());
}

// The kind comes from the capture row, not from the target's own id, so enemies whose rows name
// the same kind share one attempt count and yield the same valet. A unit of the party side gets a
// key without a row, which capture_t::memo turns down.
capture_key_t capture_key(const unit::unit_t& target) {
  const data::unit_record_t record = target.record();
  if (record_bit(record, 70, 0x02)) return {};
  if (ally_flags(target) != 0) return {target.record_id(), nullptr, record};
  const std::uint8_t* row = find_capture_record(record);
  if (row == nullptr) return {};
  const std::int32_t kind = read_le<std::int32_t>(row + 4);
  return {kind, row, data::find_unit_record(kind)};
}

// Stealing.

bool steal_t::is_hit(target_t& target) {
  unit::unit_t& unit = target.unit();
  unit::unit_t& thief = user->unit();
  // An answer of 0 is a hit and 1 a miss. The empty optional leaves the decision to the item
  // search passed beside it.
  const auto precheck = [&]() -> std::optional<std::int32_t> {
    if (unit.record_flag_2() || (ally_flags(thief) & 0x1u) != 0 || (ally_flags(unit) & 0x2u) != 0 ||
        !has_loot_room(thief))
      return 1;
    return std::nullopt;
  };
  return hit_memo(unit, precheck, [&] { return steal_target_has_item(thief, unit) ? 0 : 1; }) == 0;
}

// The hit value is tested first, so a subject below 2 ends here without is_hit being asked. The
// side of the target then decides where the item comes from.
bool steal_t::compute(act::subject_t& subject, target_t& target) {
  if (subject.hit < 2 || !is_hit(target)) return false;
  return ally_flags(target.unit()) != 0 ? steal_from_party(subject, target) : steal_from_enemy(target);
}

bool steal_t::steal_from_party(act::subject_t& /*subject*/, target_t& target) {
  unit::unit_t& thief = user->unit();
  // Passive 12 on the target shields the belongings completely: the code goes straight to the
  // failure line, without a draw.
  if (!target.unit().has_passive(12)) {
    const bool restricted = is_restricted_thief(thief);
    const std::vector<data::item_t>& items = data::belongings().peek().items;
    // Indices are kept rather than items, because the chosen piece has to be found again in the
    // belongings when it is removed.
    std::vector<std::pair<double, std::size_t>> candidates;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const data::item_t& item = items[i];
      if (data::is_worn_cursed(item) || !item.record()) continue;
      if (restricted) {
        if (group_of(item) == restricted_steal_group) candidates.emplace_back(1.0, i);
        continue;
      }
      double weight = 0.0;
      // Worn equipment weighs 20 whatever its group; everything else goes by the group table.
      if (item.is_equipment() && item.wearer() != 0) {
        weight = 20.0;
      } else {
        const auto found = steal_group_weights().find(group_of(item));
        if (found != steal_group_weights().end()) weight = found->second;
      }
      if (weight > 0.0) candidates.emplace_back(weight, i);
    }
    if (const std::optional<std::size_t> index = steal_pick(candidates)) {
      // The owner is changed on a copy, so when give_item refuses, the piece in the belongings is
      // still as it was.
      data::item_t copy = items[*index];
      if (copy.is_equipment())
        copy.set_owner(0);
      else
        copy.set_owner(1);
      // The piece leaves the belongings only once the thief has taken it.
      if (copy.id() != 0 && give_item(target, copy, text_stolen_from_party)) {
        data::item_list_t& list = data::belongings().get_mutable();
        data::item_t& element = list.items[*index];
        // This must come before the erase, since element refers into the list. The passive index
        // is reset because a worn piece is leaving.
        if (element.is_equipment() && element.wearer() != 0) {
          element.set_owner(0);
          data::reset_passive_index();
        }
        data::erase_one(list, *index, false);
        if (order != nullptr && dynamic_cast<unit::player_unit_t*>(&target.unit()) != nullptr)
          standing_aura_log(*order, target.unit());
        return true;
      }
    }
  }
  // A shielded target, an empty candidate list and a refusal by give_item all end here with the
  // same line.
  bt_message_t message(text_not_stolen);
  const std::string colour = thief_colour(thief);
  message.fill_wstring(fill_kind_unit, thief.short_name(), colour.c_str());
  order->push_show_log4_copy(message.to_string().str());
  return false;
}

bool steal_t::steal_from_enemy(target_t& target) {
  auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&target.unit());
  if (enemy == nullptr) return false;
  const bool restricted = is_restricted_thief(user->unit());
  const data::unit_record_t thief_record = user->unit().record();
  const auto takeable = [&thief_record](const data::item_t& item) { return thief_may_take(item, thief_record); };
  data::item_t loot;
  bool carried = false;
  // The first carried item the thief may take is the loot, without a draw. It is copied, as the
  // enemy keeps its own until the thief has accepted.
  for (const data::item_t& item : enemy->level_record().items) {
    if (!takeable(item)) continue;
    loot = item;
    carried = true;
    break;
  }
  // Only when nothing carried was found does an unrestricted thief get this chance, 0.1 by
  // default, of an item from one drawn group of the drop table.
  if (!carried && !restricted && stream_chance_of(battle::bt_config_double(76, 0.1))) {
    const std::int32_t group = steal_random_groups[Xorshift::xorshift_t<32>::uniform_below_in(
        stream(steal_stream), steal_random_groups.size())];
    // The level feeds the drop curve and is never below 1, also when there is no floor.
    const int level =
        system != nullptr && system->floor && system->floor->record ? std::max(system->floor->record.level(), 1) : 1;
    std::vector<std::pair<double, data::unit_record_t>> candidates;
    const data::record_table_t& table = data::current_dropped_table();
    const std::size_t size = table.record_size();
    for (const std::uint8_t* at = data::dropped_table_begin(); at != nullptr && at + size <= data::dropped_table_end();
         at += size) {
      const std::int32_t id = read_le<std::int32_t>(at);
      const std::uint32_t top = static_cast<std::uint32_t>(id) >> 24;
      // Ids whose top byte is 0, 1, 38, 41 or 42 are passed over. The comparison is signed, so
      // negative ids, with a top byte of 128 or more, drop out too. 0x21000020 has top byte 33 and
      // passes; 0x26000001 has 38 and does not.
      if (id <= 0xFFFFFF || top == 1 || top == 38 || top == 41 || top == 42) continue;
      const double weight = data::dropped_curve(data::dropped_record_t(at), level);
      if (!(weight > 0.0)) continue;
      // The record found must bear the very id asked for, be of kind 6 to 11 and belong to the
      // drawn group.
      const data::unit_record_t record = data::find_unit_record(id);
      if (!record || record.id() != id || kind_of(record) < 6 || kind_of(record) > 11 ||
          record.at<std::int32_t>(8) != group)
        continue;
      candidates.emplace_back(weight, record);
    }
    if (const auto picked = steal_pick(candidates)) loot = made_item(system, *picked);
  }
  // The last resort, also open to a restricted thief: one weighted pick from the configuration,
  // made into an item if its kind is 6 to 11. It uses the battle's ritem generator rather than the
  // steal stream.
  if (loot.empty() && !carried && system != nullptr) {
    const std::int32_t id = data::pick_config_weighted(false, system->ritem);
    const data::unit_record_t record = data::find_unit_record(id);
    if (id != 0 && record && record.id() == id && kind_of(record) >= 6 && kind_of(record) <= 11)
      loot = made_item(system, record);
  }
  if (loot.empty()) return false;
  // The enemy loses the item and counts as robbed only once the thief has taken it.
  if (!give_item(target, loot, text_stolen_from_enemy)) return false;
  // Only a carried item is taken off the enemy; a made one was never in its load. The same
  // predicate that found the loot is passed again.
  if (carried) enemy->take_carried_item(takeable);
  // Set for made items as well, which keeps a restricted thief from getting another item out of
  // the same enemy.
  ai_of(*enemy).robbed = true;
  return true;
}

// Hands a copy to the thief, marks the subject and pushes the line. On false nothing has been
// changed, and the callers rely on that to leave the giver's item in place.
bool steal_t::give_item(target_t& target, const data::item_t& item, std::int32_t message) {
  unit::unit_t& thief = user->unit();
  act::subject_t& subject = subject_of(target.unit());
  bt_message_t line(message);
  line.fill_unit(thief);
  if (auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&thief)) {
    enemy->carry_item(item);
    subject.stolen_item = true;
    order->push_show_log4_copy(line.fill_item(item).to_string().str());
    std::int32_t& flee = ai_of(thief).flee;
    // A longer flee value already set is kept: 3 becomes 10, 15 stays 15.
    flee = std::max(flee, 10);
    return true;
  }
  // A thief on neither side has nowhere to put the item, and equipment that still has a wearer is
  // not accepted.
  if (ally_flags(thief) == 0 || (item.is_equipment() && item.wearer() != 0)) return false;
  if (data::can_add(data::belongings().peek(), item) != data::list_code::accepted) return false;
  data::item_t given = item;
  // An unidentified item is identified on arrival if the dungeon knowledge holds the value 2 for
  // its id. This happens before the line is built, so the line is filled from the updated item.
  if (given.is_unidentified()) {
    const data::kind_map_t& known = data::dungeon_knowledge().get();
    const auto found = known.find(given.id());
    if (found != known.end() && found->second == 2) given.set_identified(true);
  }
  data::add_item(data::belongings().get_mutable(), given);
  subject.stolen_item = true;
  order->push_show_log4_copy(line.fill_item(given).to_string().str());
  return true;
}

// Taking money.

bool take_t::is_hit(target_t& target) {
  unit::unit_t& unit = target.unit();
  const auto precheck = [&]() -> std::optional<std::int32_t> {
    // Here too 1 is a miss. What the thief can hold is settled first, and only then what the
    // target has to give.
    if (unit.record_flag_2() || !take_thief_ok(user->unit(), unit)) return 1;
    return std::nullopt;
  };
  return hit_memo(unit, precheck, [&] { return take_target_ok(unit, record) ? 0 : 1; }) == 0;
}

bool take_t::compute(act::subject_t& subject, target_t& target) {
  if (subject.hit < 2 || !is_hit(target)) return false;
  unit::unit_t& unit = target.unit();
  const std::int32_t amount = rule_amount(record, unit.level());
  // Money comes off an enemy only under a record of type 62; with another type the use ends with
  // the line that the money was kept.
  if (auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&unit)) {
    // The smallest of three limits changes hands: with room for 500, a rule amount of 300 and 120
    // carried, it is 120. The amount is a 32-bit value, so the minimum fits the cast.
    const std::int64_t room = money_room(user->unit());
    const std::int32_t handed = static_cast<std::int32_t>(
        std::min<std::int64_t>({room, std::int64_t{amount}, std::int64_t{enemy->carried_money(record)}}));
    // The enemy hands the money over only once the thief has taken it.
    if (record.type() == 62 && give_money(subject, handed)) {
      enemy->lose_carried_money(record, handed);
      return true;
    }
  } else if (!unit.has_passive(12)) {
    const std::int32_t money = party_money();
    // The party cannot lose more than it has: an amount of 300 against 120 in hand takes 120.
    const std::int32_t handed = std::min(money, amount);
    if (give_money(subject, handed)) {
      if (handed != 0) data::set_int_var(money_variable, money - handed);
      return true;
    }
  }
  order->push_show_log4_copy(thief_line(text_money_kept, user->unit()));
  return false;
}

// An enemy thief adds the sum to what it carries, any other thief to the money variable. False
// means that no sum was credited, so the caller must not charge the target.
bool take_t::give_money(act::subject_t& subject, std::int32_t amount) {
  if (amount < 1) return false;
  unit::unit_t& thief = user->unit();
  if (auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&thief)) {
    // The line names what the enemy really added, which may differ from the amount offered; an
    // addition below 1 counts as a failure.
    const std::int32_t added = enemy->add_carried_money(amount);
    if (added < 1) return false;
    subject.stolen_money = true;
    order->push_show_log4_copy(bt_message_t(text_money_carried).fill_unit(thief).fill_num(added).to_string().str());
    std::int32_t& flee = ai_of(thief).flee;
    flee = std::max(flee, 10);
    return true;
  }
  const std::int64_t held = std::max(party_money(), 0);
  // The sum is formed in 64 bits and then capped. Holding 99999900 and gaining 300 under the
  // default cap gives 99999999, and the line reports 99. Money already at or above the cap gives a
  // gain below 1 and is refused, with the variable left alone.
  const std::int64_t now = std::min<std::int64_t>(battle::bt_config_int(8, 99999999), held + amount);
  if (now - held < 1) return false;
  data::set_int_var(money_variable, static_cast<std::int32_t>(now));
  subject.stolen_money = true;
  order->push_show_log4_copy(bt_message_t(text_money_gained)
                                 .fill_unit(thief)
                                 .fill_num(static_cast<std::int32_t>(now - held))
                                 .to_string()
                                 .str());
  return true;
}

// Capturing.

std::int32_t capture_t::roll(const target_t& target, const capture_key_t& key) {
  // Answers -2 before the count is touched, so trying a target that is not dying uses up no
  // attempt. Otherwise 0 is a capture and 1 an escape.
  if (!target.unit().is_dying()) return -2;
  data::int_map_t& counts = data::capture_counts().get_mutable();
  // The count belongs to the kind, not to the single enemy, and a kind not tried before starts
  // from 0. Adding in 64 bits and storing at most INT32_MAX keeps it from overflowing.
  const std::int64_t c = std::int64_t{counts[key.kind]} + 1;
  counts[key.kind] = static_cast<std::int32_t>(std::min<std::int64_t>(c, INT32_MAX));
  const std::int32_t n = read_le<std::int32_t>(key.capture + 12);
  // The n-th attempt succeeds without a draw, and so does each later one.
  if (c >= n) return 0;
  const double first = read_le<float>(key.capture + 16);
  const double last = read_le<float>(key.capture + 20);
  double chance = first;
  if (first != last) {
    // The chance moves in a straight line from first towards last. With n = 5, first 0.25 and last
    // 0.75, attempts 1 to 4 have 0.25, 0.375, 0.5 and 0.625, and the fifth is certain through the
    // test above. The case n == 1 avoids dividing by zero.
    const double factor = n == 1 ? 1.0 : static_cast<double>(c - 1) / static_cast<double>(n - 1);
    chance = first + (last - first) * factor;
  }
  // Certain and impossible chances return without a draw, leaving the capture stream where it was.
  if (chance >= 1.0) return 0;
  if (chance <= 0.0) return 1;
  return chance > draw_unit(stream(capture_stream)) ? 0 : 1;
}

// Four answers are possible: 0 captured, 1 escaped, -1 not capturable at all, -2 not dying yet.
// The precheck must turn down a key without a row, because roll reads the row without testing it.
std::int32_t capture_t::memo(target_t& target) {
  unit::unit_t& unit = target.unit();
  const capture_key_t key = capture_key(unit);
  const auto precheck = [&]() -> std::optional<std::int32_t> {
    if ((ally_flags(unit) & 0x2u) != 0 || (enemy_flags(unit) & 0x6u) != 0 || key.capture == nullptr || !key.record)
      return -1;
    return std::nullopt;
  };
  return hit_memo(unit, precheck, [&] { return roll(target, key); });
}

// Asking is not free of effects: it can run the roll, which raises the kind's attempt count and
// may draw from the stream.
bool capture_t::is_hit(target_t& target) { return memo(target) == 0; }

bool capture_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  // A target already below 1 HP is left alone: no attempt is counted and no line is shown.
  if (unit.hp() < 1.0) return false;
  // The memo is asked also after a miss: its roll counts an attempt, and its answer names the line.
  const std::int32_t answer = memo(target);
  if (subject.hit < 2 || answer != 0) {
    if (subject.hit == 0) subject.hit = 1;
    // A subject that missed although the roll answered 0 also gets the escape line, as does a roll
    // of 1.
    const std::int32_t message = answer == -2 ? text_not_weak : answer == -1 ? text_not_captured : text_escaped;
    order->push_show_log4_copy(thief_line(message, unit));
    return false;
  }
  const capture_key_t key = capture_key(unit);
  // The roll has succeeded by now, but the valet list can still yield no valet; the use then fails
  // with the line for targets that cannot be captured.
  const auto [valet, added] = data::admit_valet(key.kind);
  const std::int32_t valet_id = valet != nullptr ? valet->id : 0;
  if (valet_id == 0) {
    if (subject.hit == 0) subject.hit = 1;
    order->push_show_log4_copy(thief_line(text_not_captured, unit));
    return false;
  }
  // The target leaves any hug: the other member lets go, without a line.
  std::shared_ptr<unit::unit_t> partner = hug_first_unit(unit);
  // The first member can be the target itself. In a hug of A and B, asking for A finds A first and
  // so turns to B, while asking for B finds A at once.
  if (!partner || partner.get() == &unit) partner = hug_second_unit(unit);
  if (partner && partner.get() != &unit) apply_param7_stat_changes(*order, *partner, 5);

  const bool floor_flag = data::floor_info().flag != 0;
  bool joined = false;
  // A nonzero floor flag keeps a new valet out of the party. The call of party_in_valet stands
  // last so that it runs only when the valet is new, the party is short and the valet is not yet a
  // member.
  if (added && data::party_is_short() && !floor_flag && !data::is_in_party(valet_id) &&
      data::party_in_valet(valet_id).second) {
    joined = true;
    data::dung2_t::valet_slot_t& slot = data::current_valet_slot();
    if (slot.id == no_valet_slot) slot.claim();
  }
  // The value 1 marks a valet newly added, 2 one that admit_valet returned without adding. The
  // second kind neither joins here nor gets a line.
  subject.capture = added ? 1 : 2;
  if (added && !joined)
    order->push_show_log4_copy(thief_line(floor_flag ? text_sent_home_on_floor : text_sent_home, unit));
  if (joined) {
    if (const data::valet_entry_t* entry = data::find_valet(valet_id)) {
      const int level = entry->level.level;
      // The cap is a 16-bit value of the captured kind's record, or 32767, the largest such value,
      // without a record.
      const std::int32_t cap = key.record ? key.record.at<std::int16_t>(38) : 32767;
      order->push_add_valet_cockpit(valet_id, level, data::valet_hp(valet_id),
                                    data::valet_stat_at_level(valet_id, level), 0, cap);
    }
  }
  return true;
}

// The AI's checks.

check_result check_steal(unit::unit_t& user, unit::unit_t& target, const effect_record_t& /*record*/,
                         std::int32_t earlier) {
  // These are the conditions of steal_t::is_hit, asked without the memo. A change to one has to be
  // made in the other, or the AI will choose thefts that cannot hit.
  if (!target.record_flag_2() && (ally_flags(user) & 0x1u) == 0 && (ally_flags(target) & 0x2u) == 0 &&
      has_loot_room(user) && steal_target_has_item(user, target))
    return check_result::use;
  // For a user with enemy flag 0x2, an earlier value of 1 softens the refusal from veto to
  // no_gain.
  return (enemy_flags(user) & 0x2u) != 0 && earlier == 1 ? check_result::no_gain : check_result::veto;
}

check_result check_take(unit::unit_t& user, unit::unit_t& target, const effect_record_t& record,
                        std::int32_t /*earlier*/) {
  // The same three tests as in take_t::is_hit, so the two must be kept in step.
  return !target.record_flag_2() && take_thief_ok(user, target) && take_target_ok(target, record) ? check_result::use
                                                                                                  : check_result::veto;
}

}  // namespace sorvane::battle::logic
