#include "battle/interface/dynamic_log.h"

#include <algorithm>

#include "core/scene/core.h"
#include "widget/box/gradation_box.h"
#include "widget/text/font_text.h"

namespace sorvane::Interface {

namespace {

constexpr float screen_width = 1280.0f;
constexpr float screen_height = 720.0f;
// The background reaches at least six rows up, and two rows above the highest line.
constexpr float background_top = -144.0f;
constexpr float background_margin = 48.0f;

// A line stands on its row's grid line: row 5 is the screen's bottom edge, each row 24 px above the next.
float text_y(double row) { return static_cast<float>((row - 5.0) * dynamic_log_t::row_height); }

}  // namespace

dynamic_log_t::dynamic_log_t(core::core_t& core) : has_children_t(draw_order, 0.0f), core_(&core) {
  opacity = 0.0;
  transform = draw::make_translation(0.0f, screen_height);
  widget::readable_rect_t rect;
  rect.left = 0.0f;
  rect.top = background_top;
  rect.right = screen_width;
  rect.bottom = 0.0f;
  background_ =
      std::make_shared<widget::gradation_box_t>(rect, widget::dir_up, 0x80000000, 0x00000000, 1.0, row_height);
  add_child(background_);
  const std::shared_ptr<dynamic_log_t> self = shared_from_this();
  core.advancers().push_derived(self);
  core.draws().push_derived(self);
  core.suicides().adopt_derived(self);
}

dynamic_log_t::~dynamic_log_t() = default;

void dynamic_log_t::set_row(line_t& line, double row) {
  if (line.row == row) return;
  line.row = row;
  line.text->set_position({0.0f, text_y(row)});
}

void dynamic_log_t::add_line(const basic_string_t<char>& text, const std::weak_ptr<void>& watch) {
  // The lines already shown make room: each at most one row above the one after it, and those
  // still held are held anew.
  double limit = 4.0;
  for (auto line = lines_.rbegin(); line != lines_.rend(); ++line, limit -= 1.0) {
    set_row(*line, std::min(line->row, limit));
    if (line->hold > 0.0) line->hold = hold_time;
  }
  while (lines_.size() >= max_lines) lines_.pop_front();

  line_t line;
  line.watch = watch;
  line.text = widget::make_font_text(font_size, D3DXVECTOR2{0.0f, text_y(line.row)});
  line.text->set_align(-1, 2);
  line.text->set_text(text);
  add_child(line.text);
  lines_.push_back(std::move(line));
}

bool dynamic_log_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  if (lines_.empty()) {
    suicide();
    return true;
  }
  const double dt = step.dt;
  if (dt > 0.0)
    for (line_t& line : lines_) line.hold -= dt;

  double k = 0.0;  // the row a released line rises to when nothing holds the lines above it
  double anchor = 1.0;
  bool anchored = false;
  double target_opacity = 0.0;
  float top = 0.0f;
  for (auto line = lines_.begin(); line != lines_.end();) {
    float offset = 0.0f;
    if (line->hold > 0.0 || !line->watch.expired()) {
      anchor = line->row;
      anchored = true;
      target_opacity = 1.0;
    } else {
      set_row(*line, std::max(anchored ? anchor : k, line->row - dt));
      if (line->row < 1.0) {
        const double alpha = std::min(1.0, line->text->alpha - dt);
        if (alpha <= 0.0) {
          line = lines_.erase(line);
          continue;
        }
        line->text->set_alpha(alpha);
        target_opacity = std::max(target_opacity, std::min(2.0 * alpha, 1.0));
        offset = static_cast<float>((1.0 - alpha) * row_height);
      } else {
        target_opacity = 1.0;
      }
    }
    top = std::min(top, text_y(line->row) + offset);
    k += 1.0;
    if (anchored) anchor += 1.0;
    ++line;
  }
  if (lines_.empty()) {
    suicide();
    return true;
  }

  if (opacity < target_opacity)
    opacity = std::min(target_opacity, opacity + 5.0 * dt);
  else if (opacity > target_opacity)
    opacity = std::max(target_opacity, opacity - 2.0 * dt);

  const float background = std::min(top - background_margin, background_top);
  if (background_->top != background) background_->set_rect(0.0f, background, screen_width, 0.0f);
  return true;
}

}  // namespace sorvane::Interface
