// The sub-orders of an action's presentation: small records that each play one step at a moment of
// the action's timeline. The timing record of a presentation holds seven moments; timing kind 0 is
// time 0, kinds 1 to 7 are the record's moments and kind 8 is kind 7's moment plus 1/30 s.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/virtual.h"

namespace sorvane::battle::act {

struct timing_record_t {
  std::array<double, 7> moments{};
};

// The moment of a timing kind (0 to 8) in the record.
double timing_moment(const timing_record_t& timing, int kind);

class suborder_t : private CNonCopyable {
 public:
  virtual ~suborder_t() = default;
  // When in the action's timeline the step plays.
  virtual double moment(const timing_record_t& timing) const = 0;
  // A line that names the sub-order and what it keeps, for the records of the tests and the log.
  virtual std::string describe() const = 0;
};

// A sub-order that plays at a timing kind fixed at construction.
class timed_suborder_t : public suborder_t {
 public:
  explicit timed_suborder_t(int kind) : kind_(kind) {}
  double moment(const timing_record_t& timing) const override { return timing_moment(timing, kind_); }
  int kind() const { return kind_; }

 private:
  int kind_;
};

}  // namespace sorvane::battle::act
