// Deviltry: btDeviltry grants extra skills by the shape of the party (party size and valet count).
// The information for one shape is made on first request and cached until the record reset.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/record_layouts.h"
#include "data/records.h"

namespace sorvane::info {

struct devilinf_t {
  std::vector<sorvane::data::skill_ref_t> skills;             // by btSkill file order
  std::vector<std::pair<std::int32_t, std::int32_t>> levels;  // {deviltry value, requirement}, ascending
  std::int32_t party_size = 0;
  std::int32_t valet_count = 0;

  devilinf_t(int party_size, int valet_count);
  // The battle's party-count value: the value of the last level, 0 without levels.
  std::int32_t party_count_value() const { return levels.empty() ? 0 : levels.back().first; }
};

}  // namespace sorvane::info

namespace sorvane::data {

class deviltry_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = deviltry_fields;

  std::uint8_t requirement() const { return at<std::uint8_t>(field_offset(fields, "requirement")); }
  std::uint8_t default_flag() const { return at<std::uint8_t>(field_offset(fields, "default")); }
  const std::uint8_t* entry() const { return p_ + field_offset(fields, "skill"); }
};

// The cached information for a party shape; negative counts count as 0.
std::shared_ptr<const info::devilinf_t> deviltry_info(int party_size, int valet_count);
void clear_deviltry_cache();

}  // namespace sorvane::data
