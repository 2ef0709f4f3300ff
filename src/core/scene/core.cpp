/*
 * Drives one scene through its frames. advance() cleans up the frame time and cuts it into equal
 * sub-steps. Within a sub-step the same pause test feeds the input frame, which goes to the
 * inputters, and the step record, which then goes to the advancers; removed nodes are freed after
 * both. Nodes steer the loop through the shared state (holds, input freezes) and the repeat flag.
 * draw() works separately on the draw nodes and reports whether the scene still has a live node.
 */
#include "core/scene/core.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/log.h"
#include "core/scene/core_stack.h"
#include "core/scene/debugdraw.h"

namespace sorvane::core {

namespace {
host_t g_default_host;
host_t* g_host = nullptr;
}  // namespace

host_t& host() { return g_host ? *g_host : g_default_host; }
// Expired entries count as no entry here, because front() skips them; a stack of dead cores
// therefore leaves every core in front.
bool host_t::is_front(const core_t& core) const { return !core_stack().front() || core_stack().is_front(core); }
void host_t::attach_debug(core_t& core) { debugdraw::debug_t::attach(core); }
void set_host(host_t* h) { g_host = h; }

// ---------------------------------------------------------------------------------------------
// state_t

void core_t::state_t::stack_push(std::weak_ptr<void> node) {
  // Trims dead entries at both ends only: [dead, A, dead, B, dead] becomes [A, dead, B, node].
  // With the front trimmed, hold_front_alive() sees the oldest live holder.
  while (!hold_stack.empty() && hold_stack.back().expired()) {
    hold_stack.pop_back();
  }
  auto first_live =
      std::find_if(hold_stack.begin(), hold_stack.end(), [](const std::weak_ptr<void>& w) { return !w.expired(); });
  hold_stack.erase(hold_stack.begin(), first_live);
  hold_stack.push_back(std::move(node));
}

// ---------------------------------------------------------------------------------------------
// The booster: an advancer that counts a delay down and then leaves.

class core_t::advance_booster_t : public advancer::node_t,
                                  public suicider::node_t,
                                  public std::enable_shared_from_this<advance_booster_t> {
 public:
  advance_booster_t(core_t& core, double delay) : advancer::node_t(0), core_(core), left_(delay) {}

  bool advance(const advancer::step_t& step) override {
    if (finished_) {
      return false;
    }
    // Counts step.dt rather than running_dt, so the delay also runs down while the core is paused.
    left_ -= step.dt;
    if (left_ <= 0.0) {
      finished_ = true;
      // Hands a shared reference to the core before suicide(), so the object outlives this call
      // and goes at the start of the next advance.
      core_.defer_release(shared_from_this());
      suicide();
    }
    return true;
  }

  bool finished() const { return finished_; }
  double left() const { return left_; }
  void raise(double delay) {
    // Only lengthens: with 0.5 s left, raise(0.2) changes nothing and raise(1.0) leaves 1.0 s, not
    // 1.5.
    if (delay > 0.0 && delay > left_) {
      left_ = delay;
    }
  }

 private:
  core_t& core_;
  double left_;
  bool finished_ = false;
};

void core_t::boost_advance(core_t& core, double seconds) {
  std::shared_ptr<advance_booster_t> booster = core.booster_.lock();
  // A finished booster can still be locked while the deferred list keeps it, so finished() is
  // tested as well; raising that one would have no effect.
  if (!booster || booster->finished()) {
    booster = std::make_shared<advance_booster_t>(core, seconds);
    core.advancers_.push_derived(booster);
    core.suicides_.adopt_derived(booster);
    core.booster_ = booster;
    return;
  }
  booster->raise(seconds);
}

bool core_t::boosting() const {
  std::shared_ptr<advance_booster_t> booster = booster_.lock();
  return booster && !booster->finished();
}

// ---------------------------------------------------------------------------------------------
// core_t

core_t::core_t(std::weak_ptr<void> owner, void* owner_object, std::uint32_t flags)
    : owner_(std::move(owner)), owner_object_(owner_object), flags_(flags) {
  host().add_system_menu_core_hook(*this);
}

core_t::~core_t() {
  // Unhooks first, so the system menu cannot call into a core whose nodes are being torn down.
  host().remove_system_menu_core_hook(*this);
  release_nodes();
}

void core_t::release_nodes() {
  suicides_.clear();
  suicides_.release_removed();
  deferred_.clear();
}

bool core_t::runs_now() const {
  host_t& h = host();
  if (!menu_active_ || resume_delay_left_ > 0.0) {
    return false;
  }
  if (h.pause_when_inactive() && !h.window_active()) {
    return false;
  }
  return h.owner_enabled(*this);
}

void core_t::advance(double dt) {
  // The first advance skips this, so objects handed over while the scene was being built last
  // through its first frame.
  if (advanced_once_) {
    // Cleared before the new frame's work; objects handed over during it survive until the next.
    std::vector<std::shared_ptr<void>> released = std::move(deferred_);
    // The old objects die at the end of this block; whatever their destructors pass to
    // defer_release() lands in the emptied list and waits for the next advance.
    deferred_.clear();
  }
  advanced_once_ = true;

  if (!std::isfinite(dt) || dt < 0.0) {
    dt = 0.0;
  }
  // Uses the real frame time, before the zero step and the speed-up. A delay of 0.25 s with dt 0.3
  // reaches 0 here, and this same frame already runs.
  if (resume_delay_left_ > 0.0) {
    resume_delay_left_ = std::max(0.0, resume_delay_left_ - dt);
  }
  if (state_->zero_step && dt > 0.0) {
    state_->zero_step = 0;
    dt = 0.0;
  }
  if (dt > 0.0 && input::is_skip_held() && host().is_top(*this) && !state_->hold_front_alive()) {
    dt *= factor();
  }

  int count = 1;
  // A dt of 0 still gets one sub-step, so input and advancers run. For dt 0.05, 0.05 * 59 = 2.95
  // gives 3 sub-steps of about 0.0167 s. The limit is compared as a double because a huge value
  // would not fit the int cast.
  if (dt > 0.0) {
    const double wanted = std::ceil(dt / max_sub_step);
    count = wanted >= max_sub_steps ? max_sub_steps : std::max(static_cast<int>(wanted), 1);
  }
  const double sub = dt / count;
  repeat = false;
  for (int i = 0; i < count; ++i) {
    sub_step(sub, i == 0);
  }
  int repeats = 0;
  // The flag is cleared before each extra sub-step, so a node must set it again to get another.
  // DBL_MIN is above 0, so tests for dt > 0 still pass while practically no time goes by.
  while (repeat) {
    if (repeats++ >= max_repeats) {
      DebugPrintf("core: repeat flag still set after %d extra sub-steps; stopped for this frame", max_repeats);
      repeat = false;
      break;
    }
    repeat = false;
    sub_step(DBL_MIN, false);
  }
}

void core_t::build_input(inputter::state_t& input, double dt, bool first) {
  host_t& h = host();
  input.active = h.window_active();
  input.top = h.is_top(*this);
  input.accepting = input.top && !state_->hold_front_alive();
  input.cursor = h.cursor();
  if (input.cursor.direction.direction < 0) input.cursor.direction = input::key_direction();
  const bool frozen = state_->input_hold_switch;
  input.step = frozen ? 0.0 : dt;
  input.first_sub_step = first;
  // A modal node only stops the nodes below it from accepting: the press stays fresh, so the modal
  // node itself (a question box, the log viewer in this core) can take it.
  bool fresh = !frozen && input.active && input.top && runs_now();
  // Consumed by a single sub-step; later sub-steps of the same frame can be fresh again.
  if (state_->input_reset) {
    state_->input_reset = false;
    fresh = false;
  }
  // The sub-step that brings the hold to 0 is still not fresh: with 0.01 s left and dt 0.016,
  // input becomes fresh one sub-step later.
  if (state_->input_hold > 0.0) {
    state_->input_hold = std::max(0.0, state_->input_hold - dt);
    fresh = false;
  }
  input.fresh = fresh ? 1 : 0;
}

void core_t::sub_step(double dt, bool first) {
  advancer::step_t step;
  step.dt = dt;
  // Sampled before the inputters run, so a pause they cause reaches the advancers only in the next
  // sub-step.
  step.running = runs_now();
  step.running_dt = step.running ? dt : 0.0;
  step.front = step.running && host().is_front(*this);

  struct step_scope_t {
    suicider::list_t& list;
    explicit step_scope_t(suicider::list_t& l) : list(l) { list.begin_step(); }
    ~step_scope_t() { list.end_step(); }
  };
  {
    step_scope_t scope(suicides_);
    inputter::state_t input;
    build_input(input, dt, first);
    // Points at a local, valid for both the input and the advance pass; the scope object resets it
    // to null on exit, even on an exception.
    state_->current_input = &input;
    struct input_scope_t {
      state_t& state;
      ~input_scope_t() { state.current_input = nullptr; }
    } input_scope{*state_};
    inputters_.input_all(input);

    advancers_.advance_all(step);
  }
  // Must follow end_step(), when both walks are over, so that freeing a node cannot disturb a
  // container being walked.
  suicides_.release_removed();
}

bool core_t::draw() {
  host_t& h = host();
  // The scene below has to be drawn first; clear(false) then drops its depth but keeps its
  // picture.
  if (draw_scene_below && h.is_top(*this)) {
    h.draw_process_below(*this);
    h.clear(false);
  } else {
    h.clear(true);
  }
  draw::context_t context;
  draws_.prepare_all(context);
  draws_.draw_all(context);
  return has_live_nodes();
}

void core_t::register_node(std::weak_ptr<void> node) {
  while (!registry_.empty() && registry_.back().expired()) {
    registry_.pop_back();
  }
  registry_.push_back(std::move(node));
  // Sweeps rarely to keep registering cheap: the ninth entry triggers the first sweep, and if all
  // 9 are alive the next one comes at 42 entries.
  if (registry_.size() > registry_threshold_) {
    std::erase_if(registry_, [](const std::weak_ptr<void>& w) { return w.expired(); });
    registry_threshold_ = registry_.size() + 32;
  }
}

bool core_t::has_live_nodes() const {
  return std::any_of(registry_.begin(), registry_.end(), [](const std::weak_ptr<void>& w) { return !w.expired(); });
}

void core_t::on_activate() {
  host().attach_debug(*this);
  host().refresh_input();
}

void core_t::on_deactivate() { running = false; }

void core_t::on_system_menu_open() { menu_active_ = false; }

// menu_active_ is true while the menu does not block the core. The delay is set, not added, and
// counts down in advance().
void core_t::on_system_menu_close() {
  menu_active_ = true;
  resume_delay_left_ = resume_delay;
}

stepping::core_t::core_t(std::weak_ptr<void> self, has_3d_t* layer_3d, has_adv_t* scope)
    : sorvane::core::core_t(std::move(self)), layer_3d_(layer_3d), scope_(scope) {}

}  // namespace sorvane::core
