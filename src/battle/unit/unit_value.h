// Numbers of a unit that its battle follows: the column or row of its first cell and its size in cells
// (its place), its facing and its type bits (its state). They read as plain numbers; every change of a
// value tells the unit, whose battle keeps its grid of units by cell and its lists of the units an
// action changed by that news alone (no other code has to remember to report a move or a turn).
#pragma once

#include <cstdint>

namespace sorvane::battle::unit {

class unit_t;

// The unit's place changed; something else the battle's turns read of it changed (defined with the
// unit).
void place_changed(unit_t& unit);
void state_changed(unit_t& unit);

template <class T, void (*Changed)(unit_t&)>
class unit_value_t {
 public:
  unit_value_t(unit_t& unit, T value) : unit_(&unit), value_(value) {}
  // Copies only the number: the value belongs to its own unit.
  unit_value_t(const unit_value_t&) = delete;
  unit_value_t& operator=(const unit_value_t& other) { return *this = other.value_; }
  ~unit_value_t() = default;

  operator T() const { return value_; }

  unit_value_t& operator=(T value) {
    if (value != value_) {
      value_ = value;
      Changed(*unit_);
    }
    return *this;
  }
  unit_value_t& operator+=(T step) { return *this = static_cast<T>(value_ + step); }
  unit_value_t& operator-=(T step) { return *this = static_cast<T>(value_ - step); }
  unit_value_t& operator|=(T bits) { return *this = static_cast<T>(value_ | bits); }
  unit_value_t& operator&=(T bits) { return *this = static_cast<T>(value_ & bits); }
  unit_value_t& operator++() { return *this += 1; }
  unit_value_t& operator--() { return *this -= 1; }
  T operator++(int) {
    const T before = value_;
    *this += 1;
    return before;
  }
  T operator--(int) {
    const T before = value_;
    *this -= 1;
    return before;
  }

 private:
  unit_t* unit_;
  T value_;
};

using place_value_t = unit_value_t<int, place_changed>;
using facing_value_t = unit_value_t<int, state_changed>;
using type_value_t = unit_value_t<std::uint32_t, state_changed>;

}  // namespace sorvane::battle::unit
