/*
 * Builds the rows a use adds by itself and picks the id an action shows. Each built-in row is a
 * function-local static, filled on the first call, so the views returned keep pointing at valid
 * bytes in later uses.
 */
#include "battle/actions/effect_record.h"

#include <algorithm>

#include "core/little_endian.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::uint32_t no_display_id = 0x23FFFFFFu;
constexpr std::size_t flags80_at = 80;

effect_row_t strong_row(std::int32_t type) {
  effect_row_t row{};
  make_builtin_record(row, type, true);
  return row;
}

}  // namespace

std::int32_t effect_record_t::shown_id() const {
  return display_id() == no_display_id ? id() : static_cast<std::int32_t>(display_id());
}

void make_builtin_record(effect_row_t& row, std::int32_t type, bool strong) {
  std::fill(row.begin(), row.begin() + effect_record_t::header_end, std::uint8_t{0});
  std::fill(row.begin() + effect_record_t::trailer_at, row.end(), std::uint8_t{0});
  write_le<std::int32_t>(row.data() + effect_record_t::type_at, type);
  // Must follow the trailer fill, which clears byte 80. Bit 0x20 is the one action_t::reflected
  // requires, so only a strong row can turn back.
  row[flags80_at] |= strong ? 0x20 : 0x10;
  write_le<std::int32_t>(row.data() + effect_record_t::param_at, 0);
  // Starts at param1, offset 36. With the real parameters from 52 to 67, the two loops close the
  // gap between header and trailer.
  for (std::size_t i = 1; i < 5; ++i)
    write_le<std::int32_t>(row.data() + effect_record_t::param_at + 4 * i, unset_param);
  for (std::size_t i = 0; i < 4; ++i)
    write_le<std::uint32_t>(row.data() + effect_record_t::fparam_at + 4 * i, unset_fparam_bits);
}

effect_record_t builtin_inflict_record() {
  static const effect_row_t row = strong_row(28);
  return effect_record_t(row.data());
}

effect_record_t builtin_bad_condition_record() {
  static const effect_row_t row = strong_row(60);
  return effect_record_t(row.data());
}

effect_record_t builtin_hug_record() {
  static const effect_row_t row = strong_row(64);
  return effect_record_t(row.data());
}

}  // namespace sorvane::battle::logic
