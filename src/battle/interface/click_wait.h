// Waits in a core for the player's decide or cancel input (or for an optional time to run out),
// plays the matching sound and then calls its completion callback. The manual is such a wait that
// shows the operation guide until it is dismissed, F2 dismissing it too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "battle/interface/manual_draw.h"
#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/draw.h"
#include "core/scene/inputter.h"
#include "core/scene/suicider.h"

namespace sorvane::core {
class core_t;
}

namespace sorvane::Interface {

class click_wait_t : public suicider::node_t,
                     public suicider::has_on_suicide,
                     public inputter::node_t,
                     public advancer::node_t,
                     public pre_shared::enable_pre_shared_from_this<click_wait_t> {
 public:
  static constexpr std::int32_t input_priority = static_cast<std::int32_t>(0x80000003u);

  // Asked first with each input state; answering false ends the wait without on_done.
  using filter_t = std::function<bool(const inputter::state_t&)>;

  // Joins the core's advancers, inputters and suicide list; time_left ends the wait when it is no
  // longer positive. The filter may be empty.
  click_wait_t(core::core_t& core, std::function<void()> on_done, filter_t filter, double time_left);
  ~click_wait_t() override;

  // Newly pressed: Enter, keypad Enter or pad button 0; the left or fourth mouse button while the
  // input device mode bits are 0.
  virtual bool is_decide() const;
  // Newly pressed: Escape, Backspace, Space or pad button 1; the right or middle mouse button while
  // the device mode bits are 0.
  virtual bool is_cancel() const;

  // Leaving by itself: kept until the core's next advance, and on_done runs. Teardown: nothing.
  void on_suicide(bool by_teardown) override;
  void input(inputter::state_t& state) override;
  bool advance(const advancer::step_t& step) override;

  core::core_t* core;
  std::function<void()> on_done;
  filter_t filter;
  double time_left;
};

// The operation guide as a click wait: shown at full opacity until decided (also by F2) or
// cancelled; the table goes with the wait.
class manual_t final : public click_wait_t {
 public:
  static constexpr std::int32_t draw_order = 0x7fff800d;
  static constexpr std::uint8_t key_f2 = 0x3C;

  class drawer_t final : public manual_draw_t, public draw::node_t {
   public:
    drawer_t();
    void draw(draw::context_t& context) override;
  };

  manual_t(core::core_t& core, std::function<void()> on_done);

  bool is_decide() const override;

  std::shared_ptr<drawer_t> drawer;
};

}  // namespace sorvane::Interface
