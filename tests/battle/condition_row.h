// A btCondition row made in a test: its id, rule and kind flags, the length ranges of rows 0 to 5,
// the cancelled conditions and the side bonuses.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "battle/logic/condition_rules.h"

namespace battle_test {

struct condition_row_t {
  std::array<std::uint8_t, 46> bytes{};
  explicit condition_row_t(std::int32_t id, std::uint8_t rules = 0, std::uint8_t kinds = 0) {
    std::memcpy(bytes.data(), &id, 4);
    bytes[42] = rules;
    bytes[43] = kinds;
  }
  condition_row_t& range(int row, std::int16_t low, std::int16_t high) {
    std::memcpy(bytes.data() + 16 + 4 * row, &low, 2);
    std::memcpy(bytes.data() + 18 + 4 * row, &high, 2);
    return *this;
  }
  condition_row_t& cancels(int index, std::int32_t id) {
    std::memcpy(bytes.data() + 4 + 4 * index, &id, 4);
    return *this;
  }
  condition_row_t& bonuses(std::int8_t same, std::int8_t other) {
    bytes[40] = static_cast<std::uint8_t>(same);
    bytes[41] = static_cast<std::uint8_t>(other);
    return *this;
  }
  sorvane::battle::logic::condition_view_t view() const { return {sorvane::data::condition_record_t(bytes.data())}; }
};

}  // namespace battle_test
