// The rising strip of the battle log at the bottom of the screen: at most five lines, the newest at
// the bottom row. A line is held for two seconds after it arrives (or while its watched object
// lives); then the lines rise one row per second, the one that passes above row 1 fades out within
// a second and goes, and the strip, its dark background included, fades out after its last line.
// It removes itself when it has no line left; the next line makes a new one.
#pragma once

#include <deque>
#include <memory>

#include "core/basic_string.h"
#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/draw.h"
#include "core/scene/suicider.h"

namespace sorvane::core {
class core_t;
}
namespace sorvane::widget {
class font_text_t;
class gradation_box_t;
}  // namespace sorvane::widget

namespace sorvane::Interface {

class dynamic_log_t final : public suicider::node_t,
                            public advancer::node_t,
                            public draw::has_children_t,
                            public pre_shared::enable_pre_shared_from_this<dynamic_log_t> {
 public:
  static constexpr draw::priority_id draw_order = 0x7fff8006;
  static constexpr int font_size = 20;
  static constexpr float row_height = 24.0f;
  static constexpr double hold_time = 2.0;
  static constexpr std::size_t max_lines = 5;

  struct line_t {
    std::weak_ptr<void> watch;
    double hold = hold_time;
    // Row 5 is the bottom row of the screen, row 0 the sixth above it.
    double row = 5.0;
    std::shared_ptr<widget::font_text_t> text;
  };

  // Registers itself with the core's advancer, draw and suicide containers.
  explicit dynamic_log_t(core::core_t& core);
  ~dynamic_log_t() override;

  void add_line(const basic_string_t<char>& text, const std::weak_ptr<void>& watch);
  bool advance(const advancer::step_t& step) override;

  const std::deque<line_t>& lines() const { return lines_; }
  const std::shared_ptr<widget::gradation_box_t>& background() const { return background_; }

 private:
  void set_row(line_t& line, double row);

  std::deque<line_t> lines_;
  std::shared_ptr<widget::gradation_box_t> background_;
  core::core_t* core_;
};

}  // namespace sorvane::Interface
