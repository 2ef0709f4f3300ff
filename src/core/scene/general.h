// Holders that keep objects alive on a core until a condition is met, then release them and leave
// the core: watcher_1_t until a watched object is gone, unsell_t for a number of seconds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/scene/core.h"

namespace sorvane::general {

namespace detail {

// An advancer on the core's suicide list that keeps its objects until done() says so.
class base_holder_t : public advancer::node_t, public suicider::node_t {
 public:
  explicit base_holder_t(std::int32_t priority = 0) : advancer::node_t(priority) {}

  void hold(std::shared_ptr<void> object) { held_.push_back(std::move(object)); }
  std::size_t held_count() const { return held_.size(); }

  bool advance(const advancer::step_t& step) override {
    if (!owned()) {
      return false;
    }
    if (done(step)) {
      release();
    }
    return true;
  }

  // Drops the objects and leaves the core.
  void release() {
    std::vector<std::shared_ptr<void>> held = std::move(held_);
    held_.clear();
    suicide();
  }

 protected:
  virtual bool done(const advancer::step_t& step) = 0;

 private:
  std::vector<std::shared_ptr<void>> held_;
};

// Keeps its objects until it is released or the core is torn down.
class holder_t : public base_holder_t {
 protected:
  bool done(const advancer::step_t&) override { return false; }
};

}  // namespace detail

// Registers a holder on the core's advancers and suicide list; returns it.
template <class H>
std::shared_ptr<H> attach(core::core_t& core, std::shared_ptr<H> holder) {
  core.advancers().push_derived(holder);
  core.suicides().adopt_derived(holder);
  return holder;
}

// Releases its objects once the watched object no longer exists.
class watcher_1_t : public detail::base_holder_t {
 public:
  explicit watcher_1_t(std::weak_ptr<void> watched) : watched_(std::move(watched)) {}

 protected:
  bool done(const advancer::step_t&) override { return watched_.expired(); }

 private:
  std::weak_ptr<void> watched_;
};

// Releases its objects after a number of seconds.
class unsell_t : public detail::base_holder_t {
 public:
  explicit unsell_t(double seconds) : left_(seconds) {}

 protected:
  bool done(const advancer::step_t& step) override {
    left_ -= step.dt;
    return left_ <= 0.0;
  }

 private:
  double left_;
};

}  // namespace sorvane::general
