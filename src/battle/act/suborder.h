// The sub-orders of an action's presentation: small records that each play one step at a moment of
// the action's timeline. The composer executes them in list order once the action's timing is
// known; a sub-order picks its moment from the timing record, takes the wait node of that moment
// from one of the stage's two timelines (one node per distinct time) and pushes its commands behind
// it. A timing sub-order acts at the time of one timing kind, fixed by its class.
#pragma once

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

class suborder_t : private CNonCopyable {
 public:
  virtual ~suborder_t() = default;
  // Pushes the step's commands behind the wait node of its moment on the parallel timeline (the
  // main one for a step that says so). Executed once; what the step held for the presentation is
  // moved into the pushed commands.
  virtual void execute(Interface::interface_t& ui, stage_t& stage, const timing_t& timing);
  // Pushes the step's commands behind `at`, the wait node of its moment.
  virtual void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) = 0;
  // When in the action's timeline the step plays, in seconds from the action's start.
  virtual double moment(const timing_t& timing) const = 0;
  // A line that names the sub-order and what it keeps, for the records of the tests and the log.
  virtual std::string describe() const = 0;

 protected:
  // True for a step that waits on the main timeline, the action's own chain.
  virtual bool on_main() const { return false; }
};

template <int Variant>
class timing_suborder_t;

// A sub-order that acts at the time of one timing kind (0 to 8) on the parallel timeline.
template <>
class timing_suborder_t<0> : public suborder_t {
 public:
  explicit timing_suborder_t(int timing_kind) : kind(timing_kind) {}
  // Resolves the kind's time, takes the parallel timeline's wait node for it and acts behind it.
  void execute(Interface::interface_t& ui, stage_t& stage, const timing_t& timing) final;
  double moment(const timing_t& timing) const final { return timing.time_of(kind); }

  std::int32_t kind;
};

using timed_suborder_t = timing_suborder_t<0>;

// The time one step nearer to zero than t: a wait node of its own that the timeline orders just
// before the one of t itself.
double just_before(double t);

}  // namespace sorvane::battle::act
