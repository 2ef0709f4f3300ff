// The chooser's views of its passive entries.
#include "battle/ai/ai_passives.h"

#include <cmath>

#include "battle/actions/effect_record.h"

namespace sorvane::battle::logic {
namespace {

// With i = 3 this reads offset 28, the same four bytes that replacement_rule_of takes as two int16
// values.
std::int32_t key(const data::passive_record_t& e, int i) {
  return e.at<std::int32_t>(16 + 4 * static_cast<std::size_t>(i));
}
float value(const data::passive_record_t& e, int i) { return e.at<float>(32 + 4 * static_cast<std::size_t>(i)); }

}  // namespace

replacement_rule_t replacement_rule_of(const data::passive_record_t& entry) {
  // Truncated toward zero, so a value a little below 0 still selects 0; what is not 0 to 3 (a
  // negative or a NaN among them) never applies.
  const double selector = std::trunc(static_cast<double>(value(entry, 0)) + 0.1);
  // A NaN fails both comparisons and keeps 4, so the cast only meets 0 to 3. A stored 1.95 becomes
  // 2.05 and selects 2, while 3.95 becomes 4.05 and never applies.
  int chosen = 4;
  if (selector >= 0.0 && selector <= 3.0) chosen = static_cast<int>(selector);
  return {key(entry, 0),  key(entry, 1), key(entry, 2), chosen, entry.at<std::int16_t>(28), entry.at<std::int16_t>(30),
          value(entry, 1)};
}

skill_chance_t skill_chance_of(const data::passive_record_t& entry) { return {key(entry, 0), value(entry, 0)}; }

hp_band_t hp_band_of(const data::passive_record_t& entry) { return {key(entry, 0), value(entry, 0), value(entry, 1)}; }

condition_skill_t condition_skill_of(const data::passive_record_t& entry) {
  // An unset key2 makes both flags false, whatever bits unset_param itself has.
  const std::int32_t flags = key(entry, 2);
  return {key(entry, 0), key(entry, 1), (flags & 0x1) != 0 && flags != unset_param,
          (flags & 0x2) != 0 && flags != unset_param};
}

struck_skill_t struck_skill_of(const data::passive_record_t& entry) {
  const std::int32_t flags = key(entry, 1);
  return {key(entry, 0), (flags & 0x1) != 0 && flags != unset_param, (flags & 0x2) != 0 && flags != unset_param,
          value(entry, 0)};
}

double side_rule_t::distance_factor(int distance) const {
  // With near at 3, distance 3 takes near_factor and 4 takes far_factor; an unset near makes
  // near_factor hold at any distance.
  const float factor = near == unset_param || distance <= near ? near_factor : far_factor;
  return std::isnan(factor) ? 0.0 : factor;
}

side_rule_t side_rule_of(const data::passive_record_t& entry) {
  // The int16 pair at 20 and 22 lies where key1 would, and both stay in ten-thousandths: a stored
  // 2500 is kept as 2500.0, not 0.25.
  return {key(entry, 0),
          static_cast<double>(entry.at<std::int16_t>(20)),
          static_cast<double>(entry.at<std::int16_t>(22)),
          key(entry, 2),
          value(entry, 0),
          value(entry, 1)};
}

condition_factor_t condition_factor_of(const data::passive_record_t& entry) {
  return {key(entry, 0), value(entry, 0), value(entry, 1)};
}

spared_ids_t spared_ids_of(const data::passive_record_t& entry) {
  spared_ids_t out{key(entry, 3), {}};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int32_t id = key(entry, static_cast<int>(i));
    out.ids[i] = id == unset_param ? 0 : id;
    const float real = value(entry, static_cast<int>(i));
    // The range test comes before the cast because a float outside int32 has no defined
    // conversion. Fractions are cut, so 12.9 gives 12.
    out.ids[i + 3] = std::isfinite(real) && std::fabs(real) < 2147483648.0f ? static_cast<std::int32_t>(real) : 0;
  }
  return out;
}

// Equal rates compare false both ways, as a sort requires of its comparison.
bool candidate_before(const data::skill_entry_t& a, const data::skill_entry_t& b) { return a.rate > b.rate; }

float record_fparam(const data::skill_record_t& record, int index) {
  return record.at<float>(52 + 4 * static_cast<std::size_t>(index));
}

}  // namespace sorvane::battle::logic
