/*
 * Ends a wait on a decide or cancel press, on a filter that answers false, or when its time is
 * used up. The constructor enters the wait in the core's advancers, inputters and suicides; after
 * that, input and advance both finish it through suicide, and on_suicide is the one place that
 * calls on_done. A path that must stay silent therefore has to clear on_done before suicide. The
 * manual reuses all of this and adds a drawer, one more key and a practically endless time.
 */
#include "battle/interface/click_wait.h"

#include <array>
#include <limits>

#include "battle/interface/cockpit.h"
#include "battle/puppet/events.h"
#include "core/input.h"
#include "core/scene/core.h"
#include "device/input/di_application.h"

namespace sorvane::Interface {
namespace {

constexpr std::array<int, 2> decide_keys{0x1C, 0x9C};        // Enter, keypad Enter
constexpr std::array<int, 3> cancel_keys{0x01, 0x0E, 0x39};  // Escape, Backspace, Space
constexpr std::array<int, 2> decide_buttons{0, 3};           // left, fourth
constexpr std::array<int, 2> cancel_buttons{1, 2};           // right, middle

template <std::size_t N>
bool pressed(const std::array<int, N>& keys, int pad_button, const std::array<int, 2>& mouse_buttons) {
  const DIApplication& input = DIApplication::Instance();
  for (const int key : keys)
    if (input.KeyTrigger(key)) return true;
  if (input.PadButtonTrigger(pad_button)) return true;
  // Keys and the pad button count in every device mode, so they are tested before this exit; only
  // the mouse depends on the mode bits.
  if (input::device_mode_bits() != 0) return false;
  for (const int button : mouse_buttons)
    if (input.MouseButtonTrigger(button)) return true;
  return false;
}

}  // namespace

click_wait_t::click_wait_t(core::core_t& core, std::function<void()> on_done, filter_t filter, double time_left)
    : inputter::node_t(input_priority),
      advancer::node_t(0),
      core(&core),
      on_done(std::move(on_done)),
      filter(std::move(filter)),
      time_left(time_left) {
  const std::shared_ptr<click_wait_t> self = shared_from_this();
  core.advancers().push(std::shared_ptr<advancer::node_t>(self));
  core.inputters().push(std::shared_ptr<inputter::node_t>(self));
  core.suicides().adopt(std::shared_ptr<suicider::node_t>(self));
}

click_wait_t::~click_wait_t() = default;

bool click_wait_t::is_decide() const { return pressed(decide_keys, 0, decide_buttons); }

bool click_wait_t::is_cancel() const { return pressed(cancel_keys, 1, cancel_buttons); }

void click_wait_t::on_suicide(bool by_teardown) {
  if (by_teardown) return;
  core->defer_release(shared_from_this());
  if (on_done) on_done();
}

void click_wait_t::input(inputter::state_t& state) {
  if (!owned()) return;
  if (filter && !filter(state)) {
    on_done = nullptr;
    suicide();
    return;
  }
  // The filter has already been asked by now, even when nothing is fresh. Zeroing fresh in the
  // branches below marks the press as used.
  if (state.fresh == 0) return;
  if (is_decide()) {
    state.fresh = 0;
    puppet::play_cue("se001", 1.0f);
    core->defer_release(shared_from_this());
    suicide();
  } else if (is_cancel()) {
    state.fresh = 0;
    puppet::play_cue("se002", 1.0f);
    suicide();
  }
}

bool click_wait_t::advance(const advancer::step_t& step) {
  if (step.running) time_left -= step.dt;
  // Time runs down on running steps but is acted on only in a front step, so it may already be
  // negative here; exactly 0.0 ends the wait too.
  if (step.front && !(time_left > 0.0) && owned()) suicide();
  return true;
}

manual_t::drawer_t::drawer_t()
    : manual_draw_t(std::numeric_limits<float>::quiet_NaN(), 0.0), draw::node_t(draw_order, 1.0f) {}

void manual_t::drawer_t::draw(draw::context_t& /*context*/) { manual_draw_t::draw(); }

// Subtracting a step's time from the largest double leaves it unchanged, so only input dismisses
// the guide.
manual_t::manual_t(core::core_t& core, std::function<void()> on_done)
    : click_wait_t(core, std::move(on_done), nullptr, std::numeric_limits<double>::max()),
      drawer(std::make_shared<drawer_t>()) {
  core.draws().push(std::shared_ptr<draw::node_t>(drawer));
}

bool manual_t::is_decide() const { return click_wait_t::is_decide() || DIApplication::Instance().KeyTrigger(key_f2); }

std::weak_ptr<manual_t> cockpit_t::manual(std::function<void()> on_done) {
  return pre_shared::make_shared<manual_t>(*core, std::move(on_done));
}

}  // namespace sorvane::Interface
