/*
 * Maintains the action list of an AI-driven unit and its place in the proximity watch. The skill
 * list and the passive index depend on each other: the list asks for passive 94, while the index
 * is built from the skill ids. A reentry count breaks that circle by giving the inner request a
 * plain list of its own. Proximity handling registers the unit first and then acts on the state
 * the condition rules report.
 */
#include "battle/unit/npc_unit.h"

#include <algorithm>

#include "battle/logic/proximity_hiding.h"
#include "battle/logic/reach.h"
#include "battle/logic/records.h"
#include "core/little_endian.h"
#include "data/record_tables.h"

namespace sorvane::battle::unit {

namespace {

constexpr std::int32_t placeholder_skill = 0x10000001;

// The placeholder skill counts without a lookup; any other needs a record carrying the same id and
// bit 0x80 in byte 80.
bool is_basic_attack_entry(const data::skill_entry_t& entry) {
  if (entry.skill == placeholder_skill) return true;
  const data::skill_record_t record = data::find_skill_record_by_id(entry.skill);
  return record && record.id() == entry.skill && (record.at<std::uint8_t>(80) & 0x80) != 0;
}

}  // namespace

// Each table row found under a skill names, at offset 4, a skill that supersedes it. The test
// looks at the list as it stands, so order matters: with rows A to B and B to C, the list A, B, C
// ends as C, but B, A, C ends as A, C because B is gone when A is tested.
void apply_remover(std::vector<skill_item_t>& items) {
  data::record_table_t& table = data::record_table(data::table_id::remover);
  const auto holds = [&items](std::int32_t skill) {
    return std::any_of(items.begin(), items.end(), [skill](const skill_item_t& i) { return i.entry.skill == skill; });
  };
  for (std::size_t i = 0; i < items.size();) {
    const std::int32_t skill = items[i].entry.skill;
    bool removed = false;
    if (skill != 0) {
      const auto [first, last] = table.equal_range(skill);
      for (const std::uint8_t* r = first; r != last; r += table.record_size()) {
        if (holds(read_le<std::int32_t>(r + 4))) {
          items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
          removed = true;
          break;
        }
      }
    }
    // After an erase the next entry has moved into position i, so advancing would skip it.
    if (!removed) ++i;
  }
}

// The vector is allocated once and not deleted, so no destructor runs on it at program exit.
std::vector<std::weak_ptr<unit_t>>& proximity_watch_list() {
  static auto* list = new std::vector<std::weak_ptr<unit_t>>();
  return *list;
}

// The state change makes a repeated call do nothing, and the weak pointer leaves the unit's
// lifetime to its owners.
void npc_unit_t::watch_proximity() {
  if (watch_state != -1) return;
  watch_state = 1;
  proximity_watch_list().push_back(weak_unit());
}

void npc_unit_t::proximity_step(order_list_t& orders, bool force) {
  if (!has_passive_91) return;
  watch_proximity();
  // Read once before acting, so a hide cannot be followed by a show in the same step.
  const std::int32_t state = logic::proximity_state(*this, force);
  if (state == 1) logic::hide_near_player(*this, orders, nullptr);
  if (state == 2) logic::show_after_leave(*this, orders, true, false);
}

bool npc_unit_t::hidden_near_player() const { return logic::hidden_near_player(*this); }

std::vector<std::int32_t> npc_unit_t::history() const {
  const logic::ai_t& ai = logic::ai_of(const_cast<npc_unit_t&>(*this));
  return {ai.recent_exits.begin(), ai.recent_exits.end()};
}

const skill_list_t& npc_unit_t::skill_list() {
  // Slot 1 holds the count for both slots; an inner call sees it above 0 and works on slot 0,
  // leaving the outer list alone.
  skill_cache_t& counter = skill_cache_[1];
  const bool nested = counter.reentry != 0;
  ++counter.reentry;
  skill_cache_t& cache = nested ? skill_cache_[0] : skill_cache_[1];
  // An inner call must not ask for passive 94 again, or the two requests would recurse without
  // end.
  const bool state = nested ? false : has_passive(94);
  if (cache.list && cache.state != state) cache.list.reset();
  if (!cache.list) {
    auto list = std::make_unique<skill_list_t>();
    const std::int32_t* rank = valet_entry();
    for (const data::skill_ref_t& ref : data::youriki_skills(record_id(), display_level(), rank ? *rank : 0)) {
      list->items.push_back({data::read_skill_entry(ref.entry), ref.flag});
    }
    if (state) {
      for (skill_item_t& item : list->items) {
        if (is_basic_attack_entry(item.entry)) {
          // The first basic attack takes the override's skill but keeps its own first, last and
          // rate values.
          cache.substitute = {attack_override().skill, item.entry.first, item.entry.last, item.entry.rate};
          item.entry = cache.substitute;
          break;
        }
      }
    }
    // Runs after the substitution, so the substitute takes part in the rule, and before the reach,
    // which then counts just the surviving skills.
    apply_remover(list->items);
    std::vector<std::int32_t> ids;
    for (const skill_item_t& item : list->items) ids.push_back(item.entry.skill);
    list->reach = logic::reach_radius(ids, *this);
    cache.state = state;
    cache.list = std::move(list);
  }
  --counter.reentry;
  return *cache.list;
}

std::vector<std::int32_t> npc_unit_t::skill_ids() {
  std::vector<std::int32_t> ids;
  for (const skill_item_t& item : skill_list().items) ids.push_back(item.entry.skill);
  return ids;
}

// Building the skill list can fill the holder through the inner call; the second check then keeps
// that index instead of building another.
const data::passive_index_t& npc_unit_t::npc_passives(data::passive_index_ptr& holder, bool valet_form) {
  if (holder) return *holder;
  const std::vector<std::int32_t> skills = skill_ids();
  if (holder) return *holder;  // made while the skill list asked for it
  const bool special = (type & 0x4) != 0 || (type & 0x400) != 0;
  if (valet_form) return data::unit_passive_map_cached(holder, record_, skills, !special);
  return data::unit_passive_map(holder, record_, skills, !special);
}

void npc_unit_t::settle_watch_state() {
  has_passive_91 = has_passive(91);
  watch_state = has_passive_91 ? -1 : 1;
}

}  // namespace sorvane::battle::unit
