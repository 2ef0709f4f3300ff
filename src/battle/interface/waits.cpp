/*
 * Builds waits as nodes that test a condition on each sub-step and end themselves, and chains them
 * in the drivers. Releases and watches work as a pair: a discard command drops a held object, and
 * a wait_watch_t ends once its last holder is gone, which lets one chain start another in a
 * different driver. A timeline_t hangs its waits on one base, and shift_timelines moves that base.
 */
#include "battle/interface/waits.h"

#include "battle/interface/implement.h"
#include "core/scene/core.h"
#include "core/scene/has_adv.h"
#include "core/scene/suicider.h"

namespace sorvane::Interface {

void wait_time_t::on_step(const advancer::step_t& step) {
  if (!step.running) return;
  // Whole sub-steps are counted: 0.05 seconds at 0.02 a step ends on the third.
  remaining -= step.running_dt;
  // Written so that a NaN ends the wait too.
  if (!(remaining > 0.0)) end();
}

void wait_watch_t::on_step(const advancer::step_t& step) {
  if (step.running && watched.expired()) end();
}

void wait_adv_t::on_step(const advancer::step_t& step) {
  if (step.front && !impl->scripts.has_queued_script()) end();
}

namespace {

class wait_drive_t final : public suicider::node_t, public advancer::node_t {
 public:
  wait_drive_t(implement_t& impl, std::function<void()> function)
      : advancer::node_t(driver::priority::wait_drive), impl_(&impl), function_(std::move(function)) {}

  bool advance(const advancer::step_t&) override {
    if (!owned() || impl_->primary->running_count() != 0) return true;
    // Taken out of the member before the call, so that coming back here from inside the function
    // cannot run it twice.
    std::function<void()> function = std::move(function_);
    function_ = nullptr;
    if (function) function();
    suicide();
    return true;
  }

 private:
  implement_t* impl_;
  std::function<void()> function_;
};

}  // namespace

std::shared_ptr<void> wait_drive(implement_t& impl, std::function<void()> function) {
  auto node = std::make_shared<wait_drive_t>(impl, std::move(function));
  impl.core.advancers().push(std::shared_ptr<advancer::node_t>(node));
  impl.core.suicides().add(std::shared_ptr<suicider::node_t>(node));
  impl.core.register_node(node);
  return node;
}

std::shared_ptr<driver::node_t> timeline_t::wait_at(double time) {
  std::shared_ptr<driver::node_t>& node = cache[time];
  if (node) return node;
  // Waits that end in the same sub-step end in the order they started: a wait queued before the
  // base finished starts before the waits of later times, so a time just below another comes first.
  auto wait = std::make_shared<wait_time_t>(owner, time);
  // Each wait counts from the base, not from its neighbour. With 0.5 and 1.0 cached, a wait for
  // 0.8 goes in before the one for 1.0.
  const auto later = cache.upper_bound(time);
  node = later != cache.end() && base ? base->push_before(later->second, std::move(wait))
                                      : driver::push(base, std::move(wait));
  return node;
}

std::shared_ptr<driver::node_t> make_discard(implement_t& impl, std::shared_ptr<void> held) {
  // The reset happens when the command runs, so the object does not linger until the node itself
  // is destroyed.
  return std::make_shared<callback_t>(&impl, [held = std::move(held)]() mutable { held.reset(); });
}

std::shared_ptr<driver::node_t> make_discard_list(implement_t& impl, std::vector<std::shared_ptr<void>> held) {
  return std::make_shared<callback_t>(&impl, [held = std::move(held)]() mutable {
    // Released one by one from the front, which fixes the order in which the objects go.
    for (std::shared_ptr<void>& each : held) each.reset();
    held.clear();
  });
}

std::shared_ptr<driver::node_t> make_parallel_base(implement_t& impl, const std::shared_ptr<driver::node_t>& start) {
  // After the return only the discard command holds the token, so the watch ends when that command
  // runs or is itself dropped.
  auto token = std::make_shared<int>(0);
  driver::push(start, make_discard(impl, token));
  return driver::push_into(impl.secondary, std::make_shared<wait_watch_t>(&impl, std::weak_ptr<void>(token)));
}

void shift_timelines(timeline_t& main, timeline_t& parallel, double time, implement_t& impl) {
  for (timeline_t* line : {&parallel, &main})
    line->base = driver::push(line->base, std::make_shared<wait_time_t>(&impl, time));
  // Cached waits count from the old base and must not be handed out again: after a shift by 2,
  // wait_at(0.5) means 2.5 seconds from the old base.
  parallel.cache.clear();
  main.cache.clear();
}

}  // namespace sorvane::Interface
