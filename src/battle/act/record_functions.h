// Small record functions that live beside the orders and serve the rules engine, the battle scene
// and the data loader: a vector's length, two flag bits of a unit read as a number, a pointer holder
// with its test, empty and move operations, the keyed set the battle scene and the target
// collection start from, and the payload of a tagged value of kind 1.
#pragma once

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::act {

// The length √(x² + y²) of the vector.
inline float vector_length(float x, float y) { return std::sqrt(x * x + y * y); }

// Bits 0x10 (ones) and 0x20 (twos) of the unit's flag byte (the low byte of its side word): 0 to 3.
std::int32_t unit_flag_pair(const unit::unit_t& unit);

// A holder of one pointer that it does not own: made empty, moved by taking the source's pointer
// and emptying the source.
template <class T>
struct pointer_holder_t {
  pointer_holder_t() = default;
  explicit pointer_holder_t(T* held) : pointer(held) {}
  pointer_holder_t(pointer_holder_t&& source) noexcept : pointer(std::exchange(source.pointer, nullptr)) {}
  pointer_holder_t& operator=(pointer_holder_t&& source) noexcept {
    pointer = std::exchange(source.pointer, nullptr);
    return *this;
  }
  pointer_holder_t(const pointer_holder_t&) = delete;
  pointer_holder_t& operator=(const pointer_holder_t&) = delete;
  ~pointer_holder_t() = default;

  T* pointer = nullptr;
};

template <class T>
bool is_set(const pointer_holder_t<T>& holder) {
  return holder.pointer != nullptr;
}

// A key with an ordered set of ids, and a flag: made with key 0, or with the first word of a record.
struct keyed_set_t {
  keyed_set_t() = default;
  explicit keyed_set_t(const std::int32_t* record) : key(record[0]) {}

  std::int32_t key = 0;
  std::set<std::int32_t> ids;
  bool flag = false;
};

// A value tagged with its kind.
struct tagged_value_t {
  const void* payload = nullptr;
  std::int32_t kind = 0;
};

// The payload when the kind is 1, else null.
inline const void* value_if_kind1(const tagged_value_t& value) { return value.kind == 1 ? value.payload : nullptr; }

}  // namespace sorvane::battle::act
