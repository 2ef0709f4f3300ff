// The parameters of a unit and the questions about its passives, asked of its passive index and its
// condition map together.
#include <algorithm>

#include "battle/unit/unit.h"
#include "data/record_tables.h"
#include "data/records.h"
#include "data/stats/unit_stats.h"

namespace sorvane::battle::unit {

namespace {

// vA, vB and vC of a btPassive record, and its two floats rA and rB.
std::int32_t v_a(const data::passive_record_t& r) { return r.param(0); }
std::int32_t v_b(const data::passive_record_t& r) { return r.param(1); }
// For passive 1, rA is a flat amount and rB a factor on the base value; passive 119 uses rA alone
// as a rate.
float r_a(const data::passive_record_t& r) { return r.add(); }
float r_b(const data::passive_record_t& r) { return r.mul(); }

}  // namespace

std::vector<data::passive_record_t> unit_t::passive_entries(std::int32_t kind) {
  std::vector<data::passive_record_t> out;
  const data::passive_index_t& index = passives();
  const auto [first, last] = index.equal_range(kind);
  for (auto it = first; it != last; ++it) {
    // The index keeps a record once with a count, and it is unrolled here so that callers can
    // simply add up: a count of 3 gives three entries. Condition entries follow, once each
    // whatever their strength. Callers that take the first match therefore prefer the index.
    for (unsigned n = 0; n < it->second.second; ++n) out.push_back(it->second.first.record);
  }
  const data::unit_conditions_t& map = conditions();
  const auto [cfirst, clast] = map.equal_range(kind);
  for (auto it = cfirst; it != clast; ++it) {
    if (it->second.passive) out.push_back(it->second.passive);
  }
  return out;
}

std::vector<data::passive_record_t> unit_t::find_passives(std::int32_t kind) { return passive_entries(kind); }

bool unit_t::has_passive(std::int32_t kind) { return data::has_passive(kind, passives(), &conditions()); }

bool unit_t::any_passive(std::int32_t kind, const data::passive_predicate_t& predicate) {
  return data::any_passive_ex(kind, passives(), &conditions(), predicate);
}

// The map is keyed by passive kind, not by condition id, so the whole map has to be searched.
bool unit_t::has_condition(std::int32_t id) const {
  const data::unit_conditions_t& map = conditions();
  return std::any_of(map.begin(), map.end(), [id](const auto& e) { return e.second.passive_id == id; });
}

std::vector<std::int32_t> unit_t::condition_ids() const {
  std::vector<std::int32_t> ids;
  for (const auto& [kind, entry] : conditions()) ids.push_back(entry.passive_id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

stats4_t unit_t::base_stats() {
  const int l = level();
  // Level and type word decide whether the kept values still hold; any further changing input to
  // unit_base_stats would have to join this check.
  if (!stat_cache_.valid || stat_cache_.level != l || stat_cache_.type != type) {
    stat_cache_.values =
        data::unit_base_stats(l, (type & 0x4) != 0, (type & 0x400) != 0, (type & 0x800) != 0, base_record_);
    stat_cache_.level = l;
    stat_cache_.type = type;
    stat_cache_.valid = true;
  }
  return stat_cache_.values;
}

stats4_t unit_t::passive_param_additions(const stats4_t& base) {
  stats4_t addition{};
  if (!has_passive(1)) return addition;
  for (const data::passive_record_t& entry : passive_entries(1)) {
    const std::int32_t i = v_a(entry);
    // Table data may name a parameter that does not exist: such an entry adds nothing.
    if (i < 0 || i > 3) continue;
    // Each entry works on the base value, not the running sum, so entries do not compound: with
    // base 200, rB 0.25 and rA 5 add 55, and two such entries add 110.
    addition[static_cast<std::size_t>(i)] +=
        static_cast<double>(r_b(entry)) * base[static_cast<std::size_t>(i)] + static_cast<double>(r_a(entry));
  }
  return addition;
}

stats4_t unit_t::params() {
  const stats4_t base = base_stats();
  const stats4_t addition = passive_param_additions(base);
  stats4_t sum{};
  for (std::size_t i = 0; i < 4; ++i) sum[i] = base[i] + addition[i];
  // The bonus is given the bare base values, not the sum with the passives. Only parameter 0,
  // which max_hp reads, is then held at 1 or more.
  add_param_bonus(sum, base);
  if (sum[0] < 1.0) sum[0] = 1.0;
  return sum;
}

// An entry with vA of 0 or less decides at once, and one of kind 28 beats kind 27. Kind 27 alone
// with vA 0 gives 1, with vA 3 it gives -1; without kind 27 the answer is 0.
int unit_t::check_passive_27_28() {
  if (!has_passive(27)) return 0;
  for (const auto& e : passive_entries(28))
    if (v_a(e) <= 0) return 0;
  for (const auto& e : passive_entries(27))
    if (v_a(e) <= 0) return 1;
  return -1;
}

// The mirror of check_passive_27_28 with the signs swapped: kind 28 alone gives -1 with vA 0 and 1
// with vA 3, and a kind 27 entry with vA of 0 or less gives 0.
int unit_t::check_passive_28_27() {
  if (!has_passive(28)) return 0;
  for (const auto& e : passive_entries(27))
    if (v_a(e) <= 0) return 0;
  for (const auto& e : passive_entries(28))
    if (v_a(e) <= 0) return -1;
  return 1;
}

float unit_t::passive119_rate() {
  if (!has_passive(119)) return 1.0f;
  // Entries do not add up; the largest rA wins. Starting from 0 means negative rates end as 0,
  // while a unit without the passive gets 1.
  float rate = 0.0f;
  for (const auto& e : passive_entries(119)) rate = std::max(rate, r_a(e));
  return rate;
}

std::vector<std::pair<std::int32_t, float>> unit_t::passive95_values() {
  std::vector<std::pair<std::int32_t, float>> out;
  if (!has_passive(95)) return out;
  for (const auto& e : passive_entries(95))
    if (v_a(e) != 0) out.emplace_back(v_a(e), passive119_rate());
  return out;
}

void unit_t::list_ids(std::vector<std::int32_t>& out) {
  for (const auto& e : passive_entries(32)) {
    if (v_a(e) != 0) out.push_back(v_a(e));
    if (v_b(e) != 0) out.push_back(v_b(e));
  }
}

std::vector<std::int32_t> unit_t::sorted_ids() {
  std::vector<std::int32_t> ids;
  // Goes through the virtual call, so a class that overrides list_ids has its ids sorted and made
  // distinct here too.
  list_ids(ids);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

const unit_t::attack_override_t& unit_t::check_attack_override() {
  // Read before the passives are asked, since asking may move the number on. Keeping the older
  // value then costs one more check instead of hiding a change.
  const std::uint64_t serial = passives_serial_;
  const bool state = has_passive(94);
  // Only the presence of passive 94 is compared. While that stays the same the entry is kept and
  // just its serial renewed; invalidate() forces a rebuild.
  if (attack_override_.built && attack_override_.state == state) {
    attack_override_.serial = serial;
    return attack_override_;
  }
  std::int32_t skill = 0;
  if (state) {
    for (const auto& e : passive_entries(94)) {
      // The first entry with a nonzero vA names the skill, so one from the passive index comes
      // before one from a condition.
      if (v_a(e) != 0) {
        skill = v_a(e);
        break;
      }
    }
  }
  data::skill_record_t record = data::find_skill_record_by_id(skill);
  // A record with another id is discarded, which leaves the default action below and sends
  // basic_attack_of to its own fallback.
  if (record && record.id() != skill) record = {};
  attack_override_ = {true, state, skill, record, record ? record.at<std::int32_t>(12) : 0x22000001, serial};
  return attack_override_;
}

// Both branches carry the passive-86 records and set second_flag. Without an override record the
// skill id is 0 and the action is 0x220000F1, not the default kept in the override entry.
void unit_t::basic_attack_of(basic_attack_t& out, std::int32_t& skill_id) {
  const attack_override_t& entry = attack_override();
  const std::vector<data::passive_record_t> p86 = passive_entries(86);
  if (entry.record) {
    skill_id = entry.record.at<std::int32_t>(16);
    out = {(entry.record.at<std::uint8_t>(80) & 0x40) != 0, entry.record.at<std::int32_t>(12), p86, 0, true};
  } else {
    skill_id = 0;
    out = {true, 0x220000F1, p86, 0, true};
  }
}

}  // namespace sorvane::battle::unit
