// Keyboard state that core tests can press keys on (no pads, no input owner).
#pragma once

#include <cstdint>

#include "core/input.h"

namespace coretest {

struct key_source_t : sorvane::input::source_t {
  std::uint8_t bytes[256] = {};
  const std::uint8_t* keys() const override { return bytes; }
  bool pad_button_down(int) const override { return false; }
  bool has_owner() const override { return false; }
  std::uint32_t owner_flags() const override { return 0; }
};

}  // namespace coretest
