// A typed, read-only view of one record inside a loaded table: a pointer that may be null, with
// readers at the offsets of the record's layout (data/record_layouts.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/little_endian.h"

namespace sorvane::data {

class record_view_t {
 public:
  record_view_t() = default;
  explicit record_view_t(const std::uint8_t* record) : p_(record) {}

  explicit operator bool() const { return p_ != nullptr; }
  const std::uint8_t* data() const { return p_; }
  std::int32_t id() const { return at<std::int32_t>(0); }

  template <class T>
  T at(std::size_t offset) const {
    return read_le<T>(p_ + offset);
  }

  friend bool operator==(const record_view_t& a, const record_view_t& b) { return a.p_ == b.p_; }

 protected:
  const std::uint8_t* p_ = nullptr;
};

}  // namespace sorvane::data
