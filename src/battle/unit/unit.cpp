/*
 * Answers for any unit what does not depend on its side: its seed, saving, HP limits, the
 * fractional accumulator and the hug link. The derived classes supply hp(), level() and the
 * condition map, and the answers here are worked out from those virtual calls. Changes of place
 * and state go to the owning battle through place_changed and state_changed, which tell it nothing
 * while its map holds no entry for the unit. set_record swaps the record first and then calls
 * invalidate, so that caches are rebuilt from the new record.
 */
#include "battle/unit/unit.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "app/clock/clock.h"
#include "battle/logic/condition_advance.h"
#include "battle/logic/records.h"
#include "battle/logic/unit_operations.h"
#include "battle/system/system.h"
#include "core/log.h"
#include "data/bt_config.h"
#include "data/record_tables.h"

namespace sorvane::battle::unit {

// The id picks which words are used and how far they are rotated: id 9 gives 9 / 7 = 1 and 9 % 4 =
// 1, so high is words[1] rotated by 1 and low is words[1] rotated by 9. The cast to unsigned keeps
// the indexes in range for negative ids.
std::uint64_t unit_seed(const std::array<std::uint32_t, 4>& words, std::int32_t id) {
  const auto n = static_cast<std::uint32_t>(id);
  const std::uint32_t high = std::rotl(words[(n / 7) % 4], static_cast<int>((n / 7) % 32));
  const std::uint32_t low = std::rotl(words[n % 4], static_cast<int>(n % 31));
  // An xorshift stream started at zero yields nothing but zeros, so a fixed seed steps in, as for
  // a unit made with neither an owner nor seeds.
  if (high == 0 && low == 0) return (std::uint64_t{0x139408Du} << 32) | 0xCBBF7A44u;
  return (std::uint64_t{high} << 32) | low;
}

// Only a unit the battle's map holds is on its grid and in its change lists: one outside the map (made
// but not yet placed, taken off the floor, or kept past its battle) reports nothing.
void place_changed(unit_t& unit) {
  if (unit.place_book.map_entries > 0)
    if (system_t* battle = unit.owner()) battle->units.place_changed(unit);
  // Stored after the battle is told, so that during the call above place_book.area still holds the
  // previous rectangle beside the unit's new one.
  unit.place_book.area = unit.area();
}

void state_changed(unit_t& unit) {
  if (unit.place_book.map_entries > 0)
    if (system_t* battle = unit.owner()) battle->units.state_changed(unit);
}

int size_of(const data::unit_record_t& record) {
  const int size = record ? record.at<std::int32_t>(16) : 1;
  return size < 1 ? 1 : size;
}

unit_t::unit_t(const unit_make_t& make)
    : object_t(make.owner, make.id, make.record),
      size(*this, size_of(make.record)),
      x(*this, make.x),
      z(*this, make.z),
      dir(*this, make.dir),
      seeds(make.seeds ? *make.seeds
                       : unit_seed(make.owner ? make.owner->seeds : std::array<std::uint32_t, 4>{}, make.id)),
      type(*this, make.type) {
  place_book.area = area();
  // The shared pointers are copied, so both units refer to the same logic records and hug
  // afterwards; the accumulator is a separate number in each.
  if (const std::shared_ptr<unit_t>& earlier = make.replaces) {
    attachment = earlier->attachment;
    log_record = earlier->log_record;
    ai_record = earlier->ai_record;
    pc_record = earlier->pc_record;
    general = earlier->general;
    hug = earlier->hug;
  }
}

void unit_t::save(vdl::writer_t& record) const {
  object_t::save(record);
  record.put_string("x");
  record.put_int(x);
  record.put_string("z");
  record.put_int(z);
  record.put_string("dir");
  record.put_int(dir);
  record.put_string("seeds");
  // The current state is written, not the starting seed, so a unit made with this value in
  // unit_make_t::seeds goes on where the stream stopped.
  record.put_uint64(seeds.state());
  record.put_string("type");
  record.put_uint(type);
  logic::save_logic_records(record, *this);
  {
    vdl::writer_t values = record.begin_keyed_array("general");
    values.put_int(general);
  }
  // The second unit has only the weak link, so the pair is saved once, by the holder. Ids stand in
  // for the pointers, which relink_hug sets again.
  if (hug) {
    vdl::writer_t values = record.begin_keyed_array("hug");
    values.put_int(hug->first_id);
    values.put_int(hug->second_id);
    values.put_int(hug->a);
    values.put_int(hug->b);
  }
}

// Kinds 16 and 17 are open to a unit below 1 HP but still barred by condition 0x24000005; kind 22
// needs a living unit but ignores that condition.
bool unit_t::can_do(int kind) const {
  if (kind != 16 && kind != 17 && hp() < 1.0) return false;
  if (kind == 22) return true;
  return !has_condition(0x24000005);
}

std::int32_t unit_t::attack_element() const { return record_ ? record_.at<std::int32_t>(4) : -1; }

data::unit_record_t unit_t::race_record() const {
  if (!record_) return {};
  return data::find_unit_record(record_.at<std::int32_t>(4));
}

// A living unit never reports less than 1: HP 50 with cap 30 gives 30, HP 5 with cap 0.4 gives 1,
// and HP 0.5 counts as dead and gives 0.
double unit_t::hp_capped(double cap) const {
  const double h = hp();
  if (h < 1.0) return 0.0;
  const double capped = std::min(h, cap);
  return capped < 1.0 ? 1.0 : capped;
}

double unit_t::max_hp() const {
  // The parameters are computed through caches, which a const question may fill.
  const double p = const_cast<unit_t*>(this)->params()[0];
  return p < 1.0 ? 1.0 : p;
}

bool unit_t::is_dying() const {
  if (hp() < 1.0) return true;
  const double m = std::max(max_hp(), 1.0);
  // With the default 0.2, a unit with 20 of 100 HP is dying and one with 25 is not.
  return battle::bt_config_double(24, 0.2) >= hp_capped(m) / m;
}

void unit_t::reseed_by_clock() {
  static std::uint32_t counter = 0;
  // The counter is shared by all units, so back-to-back reseeds at the same clock reading skip
  // different amounts. Counter 3 at 1100 ms gives (3 + 20) % 13 = 10.
  const std::uint32_t skip = (counter++ + static_cast<std::uint32_t>(timeGetTime()) / 55u) % 13u;
  seeds.discard(skip);
}

std::int32_t unit_t::party_count_value() { return owner_ != nullptr ? owner_->party_count_value() : 0; }

basic_attack_t unit_t::basic_attack() {
  basic_attack_t out;
  std::int32_t scratch = 0;
  basic_attack_of(out, scratch);
  return out;
}

std::unique_ptr<advance_conditions_result_t> unit_t::advance_conditions() {
  return logic::advance_conditions_of(*this);
}

stats4_t unit_t::apply_param_bonus() { return param_bonus(base_stats()); }

void unit_t::replace_record(data::unit_record_t record) {
  // base_record_ is left as it is, so base_stats keeps working from it.
  record_ = record;
  state_changed(*this);
}

bool unit_t::set_record(data::unit_record_t record, bool) {
  if (record == record_) return false;
  replace_record(record);
  invalidate();
  return true;
}

bool unit_t::record_flag_2() const { return record_ && (record_.at<std::uint8_t>(70) & 0x02) != 0; }

bool unit_t::record_flag_2_strict() const {
  return record_flag_2() && base_record_ && (base_record_.at<std::uint8_t>(69) & 0x40) == 0;
}

std::int32_t unit_t::passive28_counter() { return logic::passive28_counter(*this); }

void unit_t::invalidate() {
  // Only the built lists go; the reentry counts and substitutes stay. stat_cache_ needs no reset
  // here, since base_stats checks it against level and type.
  for (skill_cache_t& cache : skill_cache_) cache.list.reset();
  attack_override_ = {};
}

std::int32_t unit_t::take_general_whole() {
  std::int32_t d = battle::bt_config_int(91, 10000);
  if (d <= 0) {
    // A divisor of 0 or less would divide by zero or flip the sign: the default serves instead.
    static bool logged = false;
    if (!logged) {
      logged = true;
      DebugPrintf("btConfig 91 (fractional HP divisor) is %d; 10000 is used", d);
    }
    d = 10000;
  }
  // Widened to 64 bits first, because the lowest 32-bit value has no positive counterpart. The
  // sign is put back on both parts: -25000 with divisor 10000 returns -2 and leaves -5000.
  const std::int64_t a = std::llabs(static_cast<std::int64_t>(general));
  if (a < d) return 0;
  const auto whole = static_cast<std::int32_t>(a / d);
  const auto rest = static_cast<std::int32_t>(a % d);
  const bool negative = general < 0;
  general = negative ? -rest : rest;
  return negative ? -whole : whole;
}

// Turns the saved ids of a hug back into links. The unit must already carry its new id, as the
// renumbered first_id is compared with id_; ids absent from the map are kept. If this unit is not
// the first or the partner is not found, the hug is dropped.
bool unit_t::relink_hug(const id_map_t& ids) {
  if (!hug || !hugged.expired()) return false;
  const auto renumber = [&ids](std::int32_t id) {
    const auto it = ids.find(id);
    return it == ids.end() ? id : it->second;
  };
  hug->first_id = renumber(hug->first_id);
  hug->second_id = renumber(hug->second_id);
  if (hug->first_id == id_ && owner_ != nullptr) {
    if (std::shared_ptr<unit_t> partner = owner_->find_unit(hug->second_id)) {
      hug->first = weak_unit();
      hug->second = partner;
      partner->hugged = hug;
      return true;
    }
  }
  hug.reset();
  return false;
}

}  // namespace sorvane::battle::unit
