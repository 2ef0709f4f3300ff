#include "data/row_checks.h"

#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <utility>

#include "core/little_endian.h"
#include "core/printf.h"
#include "data/record_layouts.h"

namespace sorvane::data {

void row_report_t::changed(const std::string& field, const std::string& what) {
  if (!changes_.empty()) changes_ += "; ";
  changes_ += field + " " + what;
}

void row_report_t::refuse(const std::string& reason) {
  refused_ = true;
  changed("refused:", reason);
}

std::string row_report_t::line() const {
  if (changes_.empty()) return {};
  return format("data\\%s: row %zu (id 0x%08X): %s%s", table_, row_, static_cast<unsigned>(id_), changes_.c_str(),
                refused_ ? "; the row is left out" : "");
}

namespace {

const field_def_t& field_named(std::span<const field_def_t> fields, std::string_view name) {
  for (const field_def_t& f : fields)
    if (f.name == name) return f;
  static const field_def_t none{};
  return none;
}

// The name of element i of a field ("stat[2]"; the bare name for a field of one element).
std::string element_name(const field_def_t& field, std::size_t i) {
  std::string name(field.name);
  if (field.count > 1) name += "[" + std::to_string(i) + "]";
  return name;
}

template <class T>
std::string shown(T value) {
  if constexpr (std::numeric_limits<T>::is_integer)
    return std::to_string(static_cast<long long>(value));
  else
    return format("%g", static_cast<double>(value));
}

// Element i of a field of type T is limited to [low, high]; NaN becomes `nan_to` (or stays, when
// `nan_to` is NaN itself: a field where NaN means "not given").
template <class T>
void limit_element(std::uint8_t* record, const field_def_t& field, std::size_t i, T low, T high, T nan_to,
                   row_report_t& report) {
  std::uint8_t* at = record + field.offset + i * field.stride;
  const T value = read_le<T>(at);
  T taken = value;
  if constexpr (std::numeric_limits<T>::has_quiet_NaN) {
    if (std::isnan(value)) {
      if (std::isnan(nan_to)) return;
      taken = nan_to;
    }
  }
  if (taken == value && !(value >= low && value <= high)) taken = value < low ? low : high;
  if (taken == value) return;
  write_le<T>(at, taken);
  report.changed(element_name(field, i), shown(value) + " taken as " + shown(taken));
}

// Each element of a field of type T is limited as by limit_element.
template <class T>
void limit_field(std::uint8_t* record, std::span<const field_def_t> fields, std::string_view name, T low, T high,
                 T nan_to, row_report_t& report) {
  const field_def_t& field = field_named(fields, name);
  for (std::size_t i = 0; i < field.count; ++i) limit_element<T>(record, field, i, low, high, nan_to, report);
}

constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
// World units and cells of a figure's or an effect's placement: beyond this no figure is on screen.
constexpr float kMaxPlacement = 1.0e6f;

void check_unit_row(std::uint8_t* record, row_report_t& report) {
  const std::span<const field_def_t> fields = unit_fields;
  limit_field<float>(record, fields, "stat", -kMaxStatValue, kMaxStatValue, 0.0f, report);
  // Items (kinds 6 to 11) and traps (3 to 5) read the field otherwise; a unit stands on size × size
  // cells, below 1 taken as 1 by every user.
  const auto kind = read_le<std::int32_t>(record + field_offset(unit_fields, "kind"));
  if (kind < 3 || kind > 11)
    limit_field<std::int32_t>(record, fields, "rule16", std::numeric_limits<std::int32_t>::min(), kMaxUnitSize, 0,
                              report);
}

// The kinds of effect a skill row may have; any other has no effect class to run it.
constexpr std::int32_t kMaxSkillKind = 70;
// The summoning effect: how many units one use may call, and how far from the party it calls them.
constexpr std::int32_t kSummonKind = 41;
constexpr std::int32_t kMaxSummonCount = 64;

void check_skill_row(std::uint8_t* record, row_report_t& report) {
  const std::span<const field_def_t> fields = skill_fields;
  const field_def_t& kind_field = field_named(fields, "kind");
  const auto kind = read_le<std::int32_t>(record + kind_field.offset);
  if (kind < 0 || kind > kMaxSkillKind) {
    write_le<std::int32_t>(record + kind_field.offset, 0);
    report.changed("kind", format("%d is no effect kind (0 to %d); taken as 0, no effect", kind, kMaxSkillKind));
  }
  // The summons' count sizes a roster (and twice it bounds the draws); the ring is a distance in cells.
  if (kind == kSummonKind) {
    const field_def_t& param = field_named(fields, "param");
    limit_element<std::int32_t>(record, param, 2, std::numeric_limits<std::int32_t>::min(), kMaxSummonCount, 0, report);
    limit_element<std::int32_t>(record, param, 4, -kMaxCellSpan, kMaxCellSpan, 0, report);
  }
  // NaN is an unset real parameter; infinities and runaway values are not.
  limit_field<float>(record, fields, "fparam", -kMaxStatValue, kMaxStatValue, kFloatNaN, report);
  // An action naming its own skill would run the skill inside itself without end.
  const auto id = read_le<std::int32_t>(record);
  const field_def_t& action = field_named(fields, "action");
  for (std::size_t i = 0; i < action.count; ++i) {
    std::uint8_t* at = record + action.offset + i * action.stride;
    if (read_le<std::int32_t>(at) != id || id == 0) continue;
    write_le<std::int32_t>(at, 0);
    report.changed(element_name(action, i), "names the skill itself; taken as none");
  }
}

void check_floor_row(std::uint8_t* record, row_report_t& report) {
  const std::span<const field_def_t> fields = floor_fields;
  const auto kind = read_le<std::uint8_t>(record + field_offset(floor_fields, "kind"));
  if (kind > 5) report.refuse(format("kind %u is no floor kind (0 to 5)", static_cast<unsigned>(kind)));
  limit_field<std::int32_t>(record, fields, "level", 0, kMaxFloorLevel, 0, report);
  for (const std::string_view counts : {"items", "traps", "room_stops", "corridor_stops", "enemies"})
    limit_field<std::int8_t>(record, fields, counts, 0, 127, 0, report);
  limit_field<float>(record, fields, "extra_rate", 0.0f, 100.0f, 0.0f, report);
  // The header row holds the race ids in these columns.
  if (static_cast<std::uint32_t>(read_le<std::int32_t>(record)) != 0x80000000u)
    limit_field<float>(record, fields, "races", 0.0f, kMaxStatValue, 0.0f, report);
}

void check_actor_row(std::uint8_t* record, row_report_t& report) {
  const std::span<const field_def_t> fields = actor_fields;
  limit_field<float>(record, fields, "scale", -kMaxPlacement, kMaxPlacement, 1.0f, report);
  for (const std::string_view placement :
       {"side", "shadow_size", "lift", "depth", "eye_offset", "offset_x", "offset_y"})
    limit_field<float>(record, fields, placement, -kMaxPlacement, kMaxPlacement, 0.0f, report);
  // NaN is the width or height of 5 here.
  for (const std::string_view extent : {"width", "height"})
    limit_field<float>(record, fields, extent, -kMaxPlacement, kMaxPlacement, kFloatNaN, report);
}

void check_effect_row(std::uint8_t* record, row_report_t& report) {
  const std::span<const field_def_t> fields = effect_fields;
  limit_field<float>(record, fields, "scale", -kMaxEffectScale, kMaxEffectScale, 1.0f, report);
  for (const std::string_view placement : {"y_offset", "source_angle", "source_distance", "source_height",
                                           "target_angle", "target_distance", "target_height", "number", "flag_value"})
    limit_field<float>(record, fields, placement, -kMaxPlacement, kMaxPlacement, 0.0f, report);
  limit_field<double>(record, fields, "travel", 0.0, kMaxEffectSeconds, 0.0, report);
  for (const std::string_view mark : {"time1", "time2", "time3"})
    limit_field<double>(record, fields, mark, -kMaxEffectSeconds, kMaxEffectSeconds, 0.0, report);
}

}  // namespace

row_check_t row_check_of(std::string_view table) {
  static constexpr std::pair<std::string_view, row_check_t> kChecks[] = {
      {"btUnit", check_unit_row},   {"btSkill", check_skill_row},   {"btFloor", check_floor_row},
      {"btActor", check_actor_row}, {"btEffect", check_effect_row},
  };
  for (const auto& [name, check] : kChecks)
    if (name == table) return check;
  return nullptr;
}

}  // namespace sorvane::data
