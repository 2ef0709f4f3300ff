/*
 * Builds and refreshes the gauge of deviltry points. rebuild turns the distinct level thresholds
 * into adjoining gauge segments and replaces the widgets when the layout changes; update_loss then
 * gives the current widgets their opacity and value. advance steps the rolling value and calls
 * update_loss when that step reports true.
 */
#include "battle/interface/dp_drawer.h"

#include <algorithm>
#include <set>

#include "battle/interface/hud_widgets.h"
#include "data/bt_config.h"
#include "data/deviltry.h"

namespace sorvane::Interface {
namespace {

constexpr std::int32_t frame_with_skills = 1107;
constexpr std::int32_t frame_without_skills = 1108;
// The segment index is added to this, giving 1200 to 1202.
constexpr std::int32_t segment_frame_base = 1200;
// The segment images of one, two and three segments.
const std::vector<std::int32_t> segment_images[3] = {{1203}, {1204, 1205}, {1206, 1207, 1208}};
const D3DXVECTOR2 bar_position{65.0f, 16.0f};
// The btConfig entry of the percentage base.
constexpr unsigned percent_base_entry = 40;

}  // namespace

dp_drawer_t::dp_drawer_t(core::core_t& core, double hud_alpha) : movable_widgets_drawer_t(core, {-300.0f, 50.0f}) {
  loss_alpha = hud_alpha;
}

bool dp_drawer_t::rebuild(const info::devilinf_t& information) {
  std::set<std::int32_t> distinct;
  for (const auto& level : information.levels) distinct.insert(level.first);
  const std::vector<std::int32_t> thresholds(distinct.begin(), distinct.end());
  const int n = static_cast<int>(thresholds.size());
  // An index into segment_images, not a count: no threshold or one gives 0, and three or more give
  // 2, so thresholds past the third lowest are not used.
  const std::int32_t k = std::clamp(n, 1, 3) - 1;
  const std::int32_t s = n > 0 ? 1 : -1;
  // sign starts at 0, which matches neither case, so the first call makes a frame.
  if (s != sign) {
    frame = hud_image(s == 1 ? frame_with_skills : frame_without_skills, {0.0f, 0.0f}, 0.0);
    add_child(frame);
  }
  if (k == segment_count && s == sign) return false;
  segment_count = k;
  sign = s;
  segment_frame = hud_image(segment_frame_base + k, bar_position, 0.0);
  add_child(segment_frame);
  segments.clear();
  if (s == -1) {
    cap = 0;
    percent.reset();
    return true;
  }
  // Each segment starts where the one before it ended. Thresholds 100, 200 and 300 give the ranges
  // 0 to 100, 100 to 200 and 200 to 300, and cap becomes 300.
  std::int32_t low = 0;
  for (std::size_t i = 0; i < segment_images[k].size(); ++i) {
    auto segment = hud_gauge(segment_images[k][i], bar_position, 0.0);
    const std::int32_t high = static_cast<int>(i) < n ? thresholds[i] : 0;
    segment->set_range(low, high);
    add_child(segment);
    segments.push_back(segment);
    low = high;
  }
  cap = low;
  percent = hud_number(2, {100.0f, 15.0f}, 1.0, 1);
  percent->set_scale(0.8f).set_suffix_10();
  add_child(percent);
  return true;
}

std::int32_t dp_drawer_t::percent_of(std::int32_t shown) {
  const std::int64_t base = battle::bt_config_int(percent_base_entry, 100);
  if (base == 0) return 0;
  // The product is taken in 64 bits because shown * 100 can overflow 32. The division drops the
  // fraction, so 57 on a base of 200 gives 28, and negative results become 0.
  return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{shown} * 100 / base));
}

void dp_drawer_t::update_loss() {
  if (frame) frame->set_alpha(loss_alpha);
  if (segment_frame) segment_frame->set_alpha(loss_alpha);
  for (const auto& segment : segments) segment->set_alpha(loss_alpha).set_value(value.whole());
  if (percent) {
    percent->set_alpha(loss_alpha);
    show_number(*percent, percent_of(value.whole()));
  }
}

bool dp_drawer_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  if (value.step(step.dt)) update_loss();
  return movable_widgets_drawer_t::advance(step);
}

}  // namespace sorvane::Interface
