// An attack row of the battle tests: type 2, fixed base, class bit 0, scales 1, no element; the
// bytes may be changed field by field.
#pragma once

#include <cstdint>
#include <cstring>

#include "battle/actions/effect_record.h"

namespace battle_test {

struct attack_row_t {
  sorvane::battle::logic::effect_row_t bytes{};

  explicit attack_row_t(float base) {
    put<std::int32_t>(0, 0x13000001);
    put<std::int32_t>(28, 2);
    bytes[32] = 0x10 | 0x01;  // fixed base, class bit 0
    put<float>(52, 1.0f);
    put<float>(56, base);
    put<float>(60, 1.0f);
    put<std::int32_t>(68, -1);
  }
  template <class T>
  attack_row_t& put(std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return *this;
  }
  attack_row_t& flag(std::size_t byte, std::uint8_t bits) {
    bytes[byte] |= bits;
    return *this;
  }
  sorvane::battle::logic::effect_record_t view() const { return sorvane::battle::logic::effect_record_t(bytes.data()); }
};

}  // namespace battle_test
