// The waits of the battle interface and the timelines of an action presentation: waits for a time
// of running core time, for an object to go, for the scenario scripts, and wait_drive, which runs a
// function once the primary driver is idle. A timeline shares one wait node per point in time
// among the sub-orders of one presentation.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "battle/interface/commands.h"

namespace sorvane::Interface {

// Ends once `remaining` seconds of running core time have passed (not while the core is paused).
class wait_time_t final : public sustained_command_t {
 public:
  wait_time_t(implement_t* impl, double seconds) : sustained_command_t(impl), remaining(seconds) {}
  double remaining;

 protected:
  void on_step(const advancer::step_t& step) override;
};

// Ends on a running sub-step once the watched object is gone.
class wait_watch_t : public sustained_command_t {
 public:
  wait_watch_t(implement_t* impl, std::weak_ptr<void> watched)
      : sustained_command_t(impl), watched(std::move(watched)) {}
  std::weak_ptr<void> watched;

 protected:
  void on_step(const advancer::step_t& step) override;
};

// A wait_watch_t that every actor join counts as a command of every actor.
class odd_t final : public wait_watch_t {
 public:
  using wait_watch_t::wait_watch_t;
};

// Ends on a front sub-step once the battle's script scope has no queued request.
class wait_adv_t final : public sustained_command_t {
 public:
  using sustained_command_t::sustained_command_t;

 protected:
  void on_step(const advancer::step_t& step) override;
};

// Runs the function once, on the first sub-step (paused or not) at which the primary driver has no
// running node; the core's suicide list owns the node until then.
std::shared_ptr<void> wait_drive(implement_t& impl, std::function<void()> function);

// The wait nodes of one timeline, one per distinct time, all behind `base`.
class timeline_t {
 public:
  timeline_t(implement_t* owner, std::shared_ptr<driver::node_t> base) : owner(owner), base(std::move(base)) {}
  // The wait node for the time (exact comparison), made behind `base` on first use. While `base`
  // has not finished, the waits start in the order of their times, so that waits ending in one
  // sub-step end in that order too.
  std::shared_ptr<driver::node_t> wait_at(double time);

  std::map<double, std::shared_ptr<driver::node_t>> cache;
  implement_t* owner;
  std::shared_ptr<driver::node_t> base;
};

// The base of a timeline in the secondary driver that begins when `start` finishes.
std::shared_ptr<driver::node_t> make_parallel_base(implement_t& impl, const std::shared_ptr<driver::node_t>& start);

// Moves both timelines on by `time` seconds (the parallel one first) and clears their caches.
void shift_timelines(timeline_t& main, timeline_t& parallel, double time, implement_t& impl);

// The release command: the held object goes when the chain reaches it.
std::shared_ptr<driver::node_t> make_discard(implement_t& impl, std::shared_ptr<void> held);
std::shared_ptr<driver::node_t> make_discard_list(implement_t& impl, std::vector<std::shared_ptr<void>> held);

}  // namespace sorvane::Interface
