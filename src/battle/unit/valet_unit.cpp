/*
 * Runs a valet in battle on top of the game data: level and experience live in the valet table, HP
 * and conditions in the status map, both looked up by valet_id. The constructor makes sure a
 * status entry exists and enters the valet in the active set; valet_refresh(), run by sync_actor()
 * and the destructor, hands the state back. Changes that outdate derived values go through
 * invalidate(), which drops the caches. The shared valet_generation() counter moves when a valet
 * is made, destroyed or carried by set_hp() between alive and fallen.
 */
#include "battle/unit/valet_unit.h"

#include <algorithm>
#include <limits>

#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "data/bt_config.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/valets/valets.h"

namespace sorvane::battle::unit {

namespace {

constexpr std::int32_t bound_condition = 0x24000012;

// Null is an ordinary answer: level() and best_level() then give 1, set_level() and add_exp()
// change nothing, and normalize_level() gives 0.
const data::valet_entry_t* find_entry(std::int32_t id) {
  const data::valet_table_t& table = data::valets();
  const auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

// Looks without creating, so const readers can ask about a valet that has no status yet.
data::valet_status_t* status_entry(std::int32_t id) {
  auto& map = data::status().raw().valets;
  const auto it = map.find(id);
  return it == map.end() ? nullptr : &it->second;
}

// Creates a missing entry and marks the status changed on each call, even if the caller then
// writes nothing.
data::valet_status_t& make_status_entry(std::int32_t id) {
  data::status_t& status = data::status();
  status.mark_changed();
  return status.raw().valets[id];
}

}  // namespace

valet_unit_t::valet_unit_t(const unit_make_t& make) : npc_unit_t(make) {
  valet_id = record_id();
  valet = make.valet_place;
  ++valet_generation();
  // Has to be asked before make_status_entry(), which creates the entry and would make a new valet
  // look known.
  const bool is_new = status_entry(valet_id) == nullptr;
  data::valet_status_t& entry = make_status_entry(valet_id);
  if (is_new) {
    data::valet_sync_level(valet_id);
    entry.get_mutable().hp = std::numeric_limits<double>::max();
  } else {
    double& hp_value = entry.get_mutable().hp;
    if (hp_value < 0.0) hp_value = 0.0;
    // A known valet enters with at least 1 HP: stored values of -3 and 0.4 both become 1.
    if (hp_value < 1.0) hp_value = 1.0;
  }
  registered = true;
  if (valet_id != 0) data::active_valets().get_mutable().insert(valet_id);
  // The 0x4 bit is made to follow the condition whatever the saved type held, and a bound valet
  // also returns to its base record.
  if (has_condition(bound_condition)) {
    type |= 0x4;
    if (!(record_ == base_record_)) {
      replace_record(base_record_);
      invalidate();
    }
  } else {
    type &= ~0x4u;
  }
  settle_watch_state();
}

// Virtual calls made by valet_refresh() from here stop at this class: a subclass's own
// passive_table() would not be used.
valet_unit_t::~valet_unit_t() {
  valet_refresh();
  ++valet_generation();
  passive_holder_.reset();
}

void valet_unit_t::save(vdl::writer_t& record) const {
  unit_t::save(record);
  record.put_string("valet");
  record.put_uint(static_cast<std::uint32_t>(valet));
}

void valet_unit_t::valet_refresh() {
  if (registered) {
    registered = false;
    // Latched once, before the refill at the end of this method. Without it hp() would report the
    // refilled value for a valet that fell in this battle.
    fallen = !is_alive();
  }
  data::collect_passive(passive_table(), bound_condition);
  data::current_valet_slot().clear();
  if (!is_alive() && valet_id != 0) data::active_valets().get_mutable().erase(valet_id);
  // The limit of 1 also catches the tiny positive value that set_hp() stores for zero.
  if (data::valet_hp(valet_id) < 1.0) data::set_valet_hp(valet_id, std::numeric_limits<double>::max());
}

void valet_unit_t::sync_actor() {
  valet_refresh();
  data::collect_passives_b(passive_table());
  unit_t::sync_actor();
}

int valet_unit_t::level() const {
  const data::valet_entry_t* entry = find_entry(valet_id);
  return entry ? entry->level.level : 1;
}

int valet_unit_t::best_level() const {
  const data::valet_entry_t* entry = find_entry(valet_id);
  return entry ? entry->level.best_level : 1;
}

int valet_unit_t::max_level() const {
  if (record_id() != 0 && record_) {
    // The valet's own skill list, the one its actions come from: a cap-raising skill that a skill
    // superseding it dropped from the list raises nothing. The list is built through caches, which a
    // const question may fill.
    const skill_list_t& list = const_cast<valet_unit_t*>(this)->skill_list();
    const bool holds = std::any_of(list.items.begin(), list.items.end(), [](const skill_item_t& item) {
      return item.flag && item.entry.skill == data::cap_raising_skill;
    });
    return data::race_level_cap(record_, holds);
  }
  // Without a record the cap is setting 6; its default is the result of asking for setting 7 with
  // a default of 99.
  return battle::bt_config_int(6, battle::bt_config_int(7, 99));
}

level_result_t valet_unit_t::set_level(int new_level) {
  if (find_entry(valet_id) == nullptr) return {};
  data::valet_entry_t& valet = data::valets_mutable()[valet_id];
  const level_result_t result =
      valet.level.set_level(new_level, data::valet_level_limit(valet), level_set_mode(valet.level.level, new_level));
  // Kind 2 is the one result that drops the caches, here and in add_exp().
  if (result.kind == 2) invalidate();
  return result;
}

level_result_t valet_unit_t::add_exp(int amount) {
  const data::valet_entry_t* entry = find_entry(valet_id);
  if (amount == 0 || entry == nullptr) return {};
  // The callee takes the new total, not the gain: with 100 stored and an amount of 50 it is given
  // 150.
  const level_result_t result = data::set_valet_exp(valet_id, entry->level.exp + amount);
  if (result.kind == 2) invalidate();
  return result;
}

int valet_unit_t::normalize_level(int mode) {
  if (find_entry(valet_id) == nullptr) return 0;
  data::player_record_t& record = data::valets_mutable()[valet_id].level;
  record.clamp_exp(mode);
  // The answer is the best level as it stands after the clamp, not the current level.
  return record.best_level;
}

double valet_unit_t::hp() const {
  // Comes before the status lookup, because the stored HP of a fallen valet may already be
  // refilled for the next battle.
  if (fallen) return 0.0;
  data::valet_status_t* entry = status_entry(valet_id);
  if (entry == nullptr) return 0.0;
  const double value = entry->get().hp;
  return value < 0.0 ? 0.0 : value;
}

bool valet_unit_t::set_hp(double value, bool) {
  const bool alive_before = is_alive();
  data::valet_status_t& entry = make_status_entry(valet_id);
  // Zero is stored as the smallest normal positive double, so hp() then gives a value just above
  // 0. A negative value is stored as given and hp() reads it as 0.
  double stored = value == 0.0 ? std::numeric_limits<double>::min() : value;
  const bool keep_one =
      owner_ != nullptr && owner_->difficulty && (owner_->difficulty.at<std::uint8_t>(116) & 0x04) != 0;
  // With the difficulty bit set, -5, 0 and 0.5 are all stored as 1.
  if (keep_one && (stored < 0.0 ? 0.0 : stored) < 1.0) stored = 1.0;
  entry.get_mutable().hp = stored;
  // alive_before was taken ahead of the write, so the generation moves only when this write
  // changed the answer.
  if (is_alive() != alive_before) ++valet_generation();
  return false;
}

move_rate_t valet_unit_t::move_rate() {
  if (has_passive(29)) return {0, true};
  // Zero means not asked yet, so a configured rate of 0 is looked up again on each call.
  if (move_rate_cache_ == 0) move_rate_cache_ = battle::bt_config_int(75, 2);
  return {move_rate_cache_, false};
}

// The flag drives the same 0x4 bit that the constructor sets for a bound valet. Bit and record are
// compared separately, and the answer is true if either one changed.
bool valet_unit_t::set_record(data::unit_record_t record, bool flag) {
  bool changed = false;
  if (((type & 0x4) != 0) != flag) {
    type = flag ? (type | 0x4) : (type & ~0x4u);
    invalidate();
    changed = true;
  }
  if (!(record == record_)) {
    replace_record(record);
    invalidate();
    changed = true;
  }
  return changed;
}

data::unit_conditions_t& valet_unit_t::passive_table() { return make_status_entry(valet_id).get_mutable().conditions; }

const data::unit_conditions_t& valet_unit_t::conditions() const {
  // One shared empty table answers for a valet without status, so this question creates no entry,
  // unlike passive_table().
  static const data::unit_conditions_t empty;
  data::valet_status_t* entry = status_entry(valet_id);
  return entry ? entry->get().conditions : empty;
}

void valet_unit_t::invalidate() {
  unit_t::invalidate();
  passive_holder_.reset();
  move_rate_cache_ = 0;
}

const std::int32_t* valet_unit_t::valet_entry() const {
  if (base_record_id() == 0) return nullptr;
  const data::int_map_t& map = data::youriki_ranks().get();
  // Keyed by the base record, so replacing the current record does not change the answer.
  const auto it = map.find(base_record_id());
  return it == map.end() ? nullptr : &it->second;
}

std::shared_ptr<unit_t> valet_unit_t::chain_ahead() {
  if (owner_ == nullptr) return nullptr;
  return party_ahead_of_unit(*owner_, *this);
}

std::shared_ptr<unit_t> valet_unit_t::chain_behind(bool alive_only) {
  if (owner_ == nullptr) return nullptr;
  return party_behind_of(*owner_, *this, alive_only);
}

chain_t valet_unit_t::chain_list() {
  if (owner_ == nullptr) return {};
  return party_units(*owner_, *this);
}

}  // namespace sorvane::battle::unit
