/*
 * Moves each text into a ring shared under one lock, where the oldest slot is overwritten first.
 */
#include "script/keep_c_str.h"

#include <array>

#include "core/critical_section.h"

namespace sorvane::lua {

namespace {

constexpr unsigned kSlotCount = 32;

struct kept_ring_t {
  std::array<std::string, kSlotCount> slots;
  unsigned next = 0;
};

CCriticalSection& ring_lock() {
  static CCriticalSection lock;
  return lock;
}

}  // namespace

const char* keep_c_str(std::string&& text) {
  if (text.empty()) return "";
  CCriticalSection::CLock lock(ring_lock());
  static kept_ring_t ring;
  if (ring.next >= kSlotCount) ring.next = 0;
  std::string& slot = ring.slots[ring.next++];
  slot = std::move(text);
  // A moved-from string has unspecified contents, so clearing it makes the promised empty state
  // certain.
  text.clear();
  return slot.c_str();
}

}  // namespace sorvane::lua
