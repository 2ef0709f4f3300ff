/*
 * Answers the unit's questions for the player from shared game data: level and experience from the
 * player record, HP, conditions and cached passive results from the status, and equipment from the
 * belongings. Passive results are computed on first request and kept in status slots, while the
 * equipment bonus has a cache in the unit. Changes that make these stale go through invalidate,
 * which also resets the shared passive index.
 */
#include "battle/unit/player_unit.h"

#include <algorithm>

#include "battle/logic/records.h"
#include "battle/services/interface.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "data/bt_config.h"
#include "data/items/item_lists.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "data/stats/unit_stats.h"

namespace sorvane::battle::unit {

namespace {

// Slots of the status's passive cache. In the move rate and weapon attack slots 0 means not
// computed yet; the mask slot uses -1 for that, since 0 is a valid mask.
constexpr std::size_t move_rate_slot = 0;
constexpr std::size_t marker_mask_slot = 1;
constexpr std::size_t weapon_attack_slot = 2;
// Stored when the search found no attack. Being nonzero, it keeps the search from being repeated.
constexpr std::int32_t no_weapon_attack = 0x22FFFFFF;

// vC of a passive entry: the int after the equipment triple (for kind 58, the attack the piece gives).
std::int32_t v_c(const data::passive_record_t& entry) { return entry.at<std::int32_t>(28); }

}  // namespace

// The player's record of the rules engine exists from the start (a replaced player hands its own over).
player_unit_t::player_unit_t(const unit_make_t& make) : unit_t(make) { logic::pc_of(*this); }

int player_unit_t::level() const { return data::player_record().level; }
int player_unit_t::best_level() const { return data::player_record().best_level; }
int player_unit_t::max_level() const { return battle::bt_config_int(5, 100); }

level_result_t player_unit_t::add_exp(int amount) {
  // Leaves before the record is opened for change.
  if (amount == 0) return {};
  data::player_record_t& record = data::player_record_mutable();
  const level_result_t result = record.set_exp(record.exp + amount, battle::bt_config_int(5, 100));
  // Result kind 2 is the one that drops the cached values; other results leave them in place.
  if (result.kind == 2) invalidate();
  return result;
}

// Clamps the stored experience first, so the level returned is the one after clamping.
int player_unit_t::normalize_level(int mode) {
  data::player_record_t& record = data::player_record_mutable();
  record.clamp_exp(mode);
  return record.best_level;
}

// The weapon is looked up by the record in force, and its item record holds the element at offset
// 4. Without such a weapon or item record the general unit rule answers.
std::int32_t player_unit_t::attack_element() const {
  const data::item_list_t& list = data::belongings().peek();
  const std::size_t weapon = data::find_weapon(list, record_id());
  if (weapon != data::npos && list.items[weapon].record()) return list.items[weapon].record().at<std::int32_t>(4);
  return unit_t::attack_element();
}

level_result_t player_unit_t::set_player_level(int new_level) {
  data::player_record_t& record = data::player_record_mutable();
  const level_result_t result = record.set_level(new_level, data::level_limit(0), 0);
  if (result.kind == 2) invalidate();
  return result;
}

// An owned item with the same id as the record in force can name another unit record at offset 4;
// the first such item with a record decides, even if that lookup finds nothing.
data::unit_record_t player_unit_t::shown_race_record() const {
  for (const data::item_t& item : data::belongings().peek().items) {
    if (item.id() == record_id() && item.record()) return data::find_unit_record(item.record().at<std::int32_t>(4));
  }
  return race_record();
}

double player_unit_t::hp() const { return data::status().get().hp; }

bool player_unit_t::set_hp(double value, bool) {
  const bool keep_one =
      owner_ != nullptr && owner_->difficulty && (owner_->difficulty.at<std::uint8_t>(116) & 0x04) != 0;
  // With the difficulty bit set, 0.4 or -20 is stored as 1.0, so the player cannot fall below 1 HP
  // through this call. No upper limit is applied here.
  data::status().get_mutable().hp = keep_one && value < 1.0 ? 1.0 : value;
  return false;
}

std::int32_t player_unit_t::weapon_attack() {
  std::int32_t& stored = data::status().raw().passive_cache[weapon_attack_slot];
  if (stored != 0) return stored;
  std::int32_t attack = no_weapon_attack;
  if (has_passive(58)) {
    const data::item_list_t& list = data::belongings().peek();
    // The first passive 58 entry whose piece is worn wins. The wearer is matched against the base
    // record, so a changed record in force does not affect the match.
    for (const data::passive_record_t& entry : passive_entries(58)) {
      const bool worn = std::any_of(list.items.begin(), list.items.end(), [&](const data::item_t& item) {
        return item.is_equipment() && item.wearer() == base_record_id() && item.id() == entry.param(0);
      });
      if (worn) {
        attack = v_c(entry);
        break;
      }
    }
  }
  data::status().get_mutable().passive_cache[weapon_attack_slot] = attack;
  return attack;
}

// A worn piece's attack replaces the general choice entirely and brings the passive 86 entries
// with it.
void player_unit_t::basic_attack_of(basic_attack_t& out, std::int32_t& skill_id) {
  const std::int32_t attack = weapon_attack();
  if (attack == no_weapon_attack) {
    unit_t::basic_attack_of(out, skill_id);
    return;
  }
  skill_id = 0x220000F0;
  out = {false, attack, passive_entries(86), 0, false};
}

// Entries combine bit by bit: parameters 0x1 and 0x4 give 0x5. With no entries the mask 0 is
// cached as a real result.
std::int32_t player_unit_t::passive16_mask() {
  const std::int32_t stored = data::status().get().passive_cache[marker_mask_slot];
  if (stored != -1) return stored;
  std::int32_t mask = 0;
  for (const data::passive_record_t& entry : passive_entries(16)) mask |= entry.param(0);
  data::status().get_mutable().passive_cache[marker_mask_slot] = mask;
  return mask;
}

// Uses the cached weapon attack when there is one, without starting the search itself; an empty
// slot leaves the answer to the basic attack.
bool player_unit_t::player_flag() {
  const std::int32_t stored = data::status().get().passive_cache[weapon_attack_slot];
  if (stored != 0) return stored != no_weapon_attack;
  return !basic_attack().second_flag;
}

// Passive 29 answers at once with rate 0 and leaves the cache alone. Otherwise the highest value
// wins, starting from 2: a battle rate of 3 with passive 65 entries of 4 and 1 gives 4.
move_rate_t player_unit_t::move_rate() {
  if (has_passive(29)) return {0, true};
  std::int32_t rate = data::status().get().passive_cache[move_rate_slot];
  if (rate == 0) {
    rate = 2;
    if (owner_ != nullptr && owner_->move_rate_value > rate) rate = owner_->move_rate_value;
    for (const data::passive_record_t& entry : passive_entries(65)) rate = std::max(rate, entry.param(0));
    data::status().get_mutable().passive_cache[move_rate_slot] = rate;
  }
  return {rate, false};
}

stats4_t player_unit_t::param_bonus(const stats4_t& values) {
  const std::uint64_t generation = data::passive_index_revision();
  // The sum is reused only while both the passive index revision and the input stats are
  // unchanged; a different input replaces the one cached result.
  if (!bonus_cache_.valid || bonus_cache_.generation != generation || bonus_cache_.inputs != values) {
    bonus_cache_.bonus = data::sum_equipment_stats(values, record_id(), data::belongings().peek(), nullptr, false);
    bonus_cache_.generation = generation;
    bonus_cache_.inputs = values;
    bonus_cache_.valid = true;
  }
  return bonus_cache_.bonus;
}

void player_unit_t::add_param_bonus(stats4_t& dst, const stats4_t& values) {
  // Taken as a copy before adding, so dst and values may be the same array.
  const stats4_t bonus = param_bonus(values);
  for (std::size_t i = 0; i < 4; ++i) dst[i] += bonus[i];
}

const data::passive_index_t& player_unit_t::passives() { return data::passive_index(); }

// Hands out a writable table, so it goes through the mutable status; plain reads belong in
// conditions.
data::unit_conditions_t& player_unit_t::passive_table() { return data::status().get_mutable().conditions; }

const data::unit_conditions_t& player_unit_t::conditions() const { return data::status().get().conditions; }

// The extra id follows the general ones, and only when the battle's list flag is set.
void player_unit_t::list_ids(std::vector<std::int32_t>& out) {
  unit_t::list_ids(out);
  if (owner_ != nullptr && owner_->list_flag) out.push_back(0x2400001E);
}

// Clears the local bonus as well as the shared index, so the next request sums the equipment again
// whatever the revision says.
void player_unit_t::invalidate() {
  unit_t::invalidate();
  bonus_cache_.valid = false;
  data::reset_passive_index();
}

// The actor kept in the rules engine's record is attached first, then the inherited step runs.
void player_unit_t::sync_actor() {
  if (owner_ != nullptr) owner_->ui().attach_to_actor(id(), logic::pc_of(*this).actor);
  unit_t::sync_actor();
}

// The player heads the chain, so the one behind is the first party member.
std::shared_ptr<unit_t> player_unit_t::chain_behind(bool alive_only) {
  if (owner_ == nullptr) return nullptr;
  return party_first(*owner_, alive_only);
}

chain_t player_unit_t::chain_list() {
  if (owner_ == nullptr) return {};
  return party_units(*owner_, *this);
}

}  // namespace sorvane::battle::unit
