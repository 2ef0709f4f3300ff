// The sub-orders of an action's presentation: small records that each play one step at a moment of
// the action's timeline. The composer executes them once the action's timing is known; a timing
// sub-order takes the wait node of its timing kind from the stage's parallel timeline (one node per
// distinct time) and acts behind it. The timing record of a presentation as the tests and the log
// describe it holds the seven moments of kinds 1 to 7.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "battle/act/timing.h"
#include "core/virtual.h"

namespace sorvane::driver {
class node_t;
}

namespace sorvane::Interface {
class interface_t;
}

namespace sorvane::battle::act {

class stage_t;

struct timing_record_t {
  std::array<double, 7> moments{};
};

// The moment of a timing kind in the record, resolved as timing_t resolves it.
double timing_moment(const timing_record_t& timing, int kind);

class suborder_t : private CNonCopyable {
 public:
  virtual ~suborder_t() = default;
  // Pushes the step's commands at its moment of the action's stage. Until the sub-orders are
  // presented, the step plays nothing and that is noted once.
  virtual void execute(Interface::interface_t& ui, stage_t& stage, const timing_t& timing);
  // When in the action's timeline the step plays.
  virtual double moment(const timing_record_t& timing) const = 0;
  // A line that names the sub-order and what it keeps, for the records of the tests and the log.
  virtual std::string describe() const = 0;
};

template <int Variant>
class timing_suborder_t;

// A sub-order that acts at the time of one timing kind (0 to 8), fixed by its class.
template <>
class timing_suborder_t<0> : public suborder_t {
 public:
  explicit timing_suborder_t(int timing_kind) : kind(timing_kind) {}
  // Resolves the kind's time, takes the parallel timeline's wait node for it and acts behind it.
  void execute(Interface::interface_t& ui, stage_t& stage, const timing_t& timing) final;
  // Pushes the step's commands behind `at`. Until the sub-orders are presented, the step plays
  // nothing and that is noted once.
  virtual void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at);
  double moment(const timing_record_t& timing) const override { return timing_moment(timing, kind); }

  std::int32_t kind;
};

using timed_suborder_t = timing_suborder_t<0>;

}  // namespace sorvane::battle::act
