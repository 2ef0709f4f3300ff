// One number of a unit's place on the floor: the column or row of its first cell, or its size in
// cells. It reads as an int; every change of its value tells the unit, whose battle keeps its grid of
// units by cell and its lists of the units an action changed by that news alone (no other code has to
// remember to report a move).
#pragma once

namespace sorvane::battle::unit {

class unit_t;

// The unit's place changed (defined with the unit).
void place_changed(unit_t& unit);

class place_value_t {
 public:
  place_value_t(unit_t& unit, int value) : unit_(&unit), value_(value) {}
  // Copies only the number: the place belongs to its own unit.
  place_value_t(const place_value_t&) = delete;
  place_value_t& operator=(const place_value_t& other) { return *this = other.value_; }
  ~place_value_t() = default;

  operator int() const { return value_; }

  place_value_t& operator=(int value) {
    if (value != value_) {
      value_ = value;
      place_changed(*unit_);
    }
    return *this;
  }
  place_value_t& operator+=(int step) { return *this = value_ + step; }
  place_value_t& operator-=(int step) { return *this = value_ - step; }
  place_value_t& operator++() { return *this += 1; }
  place_value_t& operator--() { return *this -= 1; }
  int operator++(int) {
    const int before = value_;
    *this += 1;
    return before;
  }
  int operator--(int) {
    const int before = value_;
    *this -= 1;
    return before;
  }

 private:
  unit_t* unit_;
  int value_;
};

}  // namespace sorvane::battle::unit
