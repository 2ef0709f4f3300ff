/*
 * Adds a youkon mode to the money panel. Callers receive shared handles while the panel keeps only
 * weak ones, newest first, so a mode or a previewed change ends when its holder drops the handle.
 * Pushing refreshes at once; advance notices an expired handle and refreshes again, which falls
 * back to the next live mode or to plain money.
 */
#include "camp/youkon_viewer.h"

#include <cstdlib>

#include "camp/system.h"
#include "camp/text_writers.h"
#include "core/numbers.h"
#include "data/state/game_variables.h"
#include "widget/text/text_icons.h"

namespace sorvane::camp {

namespace {

constexpr D3DCOLOR kResultColour = 0xFFFFC060;
// How far left the money amount moves while the panel shows youkon.
constexpr double kYoukonShift = 112.5;

// Drops expired handles from the front, then from the back, and puts the new one at the front.
template <class T>
void push_front_live(std::deque<std::weak_ptr<T>>& deque, const std::shared_ptr<T>& handle) {
  while (!deque.empty() && deque.front().expired()) deque.pop_front();
  while (!deque.empty() && deque.back().expired()) deque.pop_back();
  // Dead handles between live ones can remain, so readers must still lock each entry.
  deque.push_front(handle);
}

int youkon_amount() {
  const std::vector<std::int32_t>& vars = data::int_vars();
  // A variable list too short to hold the youkon entry counts as 0.
  return vars.size() > data::var::youkon ? vars[data::var::youkon] : 0;
}

}  // namespace

dynamic_youkon_viewer_t::dynamic_youkon_viewer_t(system_t& owner, int kind)
    : dynamic_money_viewer_t(owner, kind, 0.0, false), icons_(widget::make_text_icons()) {
  // No mode has been pushed yet, so this first refresh draws the plain money panel.
  refresh();
}

std::shared_ptr<std::int32_t> dynamic_youkon_viewer_t::push_mode() {
  auto mode = std::make_shared<std::int32_t>(kYoukonMode);
  push_front_live(modes_, mode);
  refresh();
  return mode;
}

std::shared_ptr<dynamic_youkon_viewer_t::modify_t> dynamic_youkon_viewer_t::push_modify(std::int32_t value) {
  auto modify = std::make_shared<modify_t>();
  modify->value = value;
  // The change owns its mode key, so one handle keeps both alive and dropping it ends both.
  modify->key = std::make_shared<std::int32_t>(kYoukonMode);
  push_front_live(modes_, modify->key);
  push_front_live(modifies_, modify);
  refresh();
  return modify;
}

void dynamic_youkon_viewer_t::refresh() {
  std::shared_ptr<std::int32_t> mode;
  while (!modes_.empty() && !(mode = modes_.front().lock())) modes_.pop_front();
  // The old rows move to a local and are released only when the method returns, after the new ones
  // are made.
  text_list_t old = std::move(youkon_texts_);
  youkon_texts_.clear();
  if (!mode || *mode == 0) {
    showing_mode_ = false;
    showing_modify_ = false;
    margin_ = 0.0;
    dynamic_money_viewer_t::refresh();
    return;
  }
  showing_mode_ = true;
  shown_mode_ = mode;
  // The margin must be set before the base refresh, which draws the money amount.
  margin_ = kYoukonShift;
  dynamic_money_viewer_t::refresh();

  const float y = 6;
  const float x = width;
  if (*mode == kYoukonMode) {
    widget::font_text_t& label =
        write_text_id_aligned(*this, youkon_texts_, static_cast<float>(round_half_even_double(x - 42)), y, 206);
    label.draw_flags |= 0x800;
    label.icons = icons_;
  }
  const int c = *mode == kYoukonMode ? youkon_amount() : 0;
  write_format_aligned(*this, youkon_texts_, x, y, {c}, "%d");

  // The newest live change of this mode; changes of other modes stay for later.
  std::shared_ptr<modify_t> shown;
  // The search runs from newest to oldest and erases dead entries up to the first match.
  for (auto it = modifies_.begin(); it != modifies_.end();) {
    std::shared_ptr<modify_t> modify = it->lock();
    if (!modify) {
      it = modifies_.erase(it);
      continue;
    }
    if (modify->key && *modify->key == *mode) {
      shown = std::move(modify);
      break;
    }
    ++it;
  }
  if (!shown) {
    showing_modify_ = false;
    return;
  }
  const std::int32_t v = shown->value;
  // Widening first keeps the lowest 32-bit value in range: -2147483648 gives 2147483648. The sign
  // is dropped here, and the colour is chosen from the signed value.
  const std::int64_t magnitude = std::llabs(static_cast<long long>(v));
  write_format_aligned(*this, youkon_texts_, x, y + kPanelLineHeight, {change_colour(v), magnitude}, "[%06x]%lld");
  // The result row adds the signed change to the pool: 100 with a change of -30 shows 30 above and
  // 70 here.
  write_format_aligned(*this, youkon_texts_, x, y + 2 * kPanelLineHeight + 8,
                       {kResultColour, static_cast<std::int64_t>(v) + c}, "[%06x]%lld");
  showing_modify_ = true;
  shown_modify_ = shown;
}

bool dynamic_youkon_viewer_t::advance(const advancer::step_t& step) {
  dynamic_money_viewer_t::advance(step);
  if (!step.running) return true;
  // Only the handles now on show are checked, and only in a running step.
  if ((showing_mode_ && shown_mode_.expired()) || (showing_modify_ && shown_modify_.expired())) refresh();
  return true;
}

}  // namespace sorvane::camp
