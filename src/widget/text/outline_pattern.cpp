/*
 * Supplies the offsets and opacity for drawing a text's outline behind it. outline_pattern picks a
 * static pattern, whose draw derives the pass alpha from the text's alpha, scales the offsets to
 * the font's cell height and passes them all to the font in a single call. The patterns are shared
 * by all callers, and each keeps its own cache of scaled offsets, which grows as new sizes appear.
 */
#include "widget/text/outline_pattern.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/numbers.h"
#include "device/font/d3d_font.h"

namespace sorvane::widget {

offset_list_t outline_rings() {
  offset_list_t points;
  float step = 1.308997f;
  // The radii 5/3, 7/3, 3 and 11/3 get 8, 10, 12 and 13 points, 43 in all. The limit of 4 lies
  // between the last radius and the next, so float rounding cannot change the number of rings.
  for (float r = 5.0f / 3.0f; r <= 4.0f; r += 2.0f / 3.0f, step *= 1.1f) {
    const int n = static_cast<int>(round_half_even(2.0f * std::numbers::pi_v<float> * r / step));
    for (int k = 0; k < n; ++k) {
      // Each ring starts half a step before angle 0, at -22.5 degrees for the ring of 8.
      const float angle = -std::numbers::pi_v<float> / static_cast<float>(n) +
                          static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
      points.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
  }
  return points;
}

// The exponent reads the member offsets_, which is declared first and so already filled; the
// parameter has been moved from by then. Eight offsets give about 1.68, sixteen give 2.
outline_pattern_t::outline_pattern_t(offset_list_t offsets, float weight)
    : offsets_(std::move(offsets)), weight_(weight), exponent_(std::pow(static_cast<float>(offsets_.size()), 0.25f)) {}

int outline_pattern_t::size_key(int cell_height) {
  const float h = static_cast<float>(std::max(1, cell_height));
  // Height 24 gives key 20 and height 48 gives 40. The lower bound of 1 on the height keeps the
  // key at 1 or more, so it never equals the -1 of an empty recent slot.
  return static_cast<int>(round_half_even(h / 24.0f * 20.0f));
}

const offset_list_t& outline_pattern_t::offsets_for(int cell_height) {
  const int key = size_key(cell_height);
  if (recent_[0].first == key) return *recent_[0].second;
  if (recent_[1].first == key) {
    std::swap(recent_[0], recent_[1]);
    return *recent_[0].second;
  }
  auto it = scaled_.find(key);
  if (it == scaled_.end()) {
    const float h = static_cast<float>(std::max(1, cell_height));
    // Small cells get wider offsets: b is 2 up to height 20 and falls to 1 at 24. Above that the
    // key takes over, so height 48 gives a factor of 40 / 20 = 2.
    const float b = std::clamp(2.0f - (h - 20.0f) * 0.25f, 1.0f, 2.0f);
    const float factor = std::max(b, static_cast<float>(key) / 20.0f);
    offset_list_t scaled = offsets_;
    for (D3DXVECTOR2& o : scaled) o = D3DXVECTOR2(o.x * factor, o.y * factor);
    it = scaled_.emplace(key, std::move(scaled)).first;
  }
  recent_[1] = recent_[0];
  // The pointer stays valid as the cache grows, because a std::map does not move its elements.
  recent_[0] = {key, &it->second};
  return it->second;
}

int outline_pattern_t::pass_alpha(unsigned text_alpha) const {
  const double a = text_alpha;
  // The outline fades faster than its text: with eight offsets and weight 0.53, a text alpha of
  // 255 gives 135, but 128 gives only 21.
  const double f = text_alpha > 254 ? 1.0 : std::pow(a / 255.0, static_cast<double>(exponent_));
  return std::clamp(static_cast<int>(std::trunc(a * f * weight_)), 0, 255);
}

void outline_pattern_t::draw(D3DFont& font, float x, float y, D3DCOLOR text_color, D3DCOLOR outline_color, DWORD flags,
                             const char* begin, const char* end) {
  const int a = pass_alpha(text_color >> 24);
  if (a == 0) return;
  const int cell = font.Shared() ? font.Shared()->CellHeight() : 0;
  const offset_list_t& offsets = offsets_for(cell);
  const DWORD pass_flags = (flags & ~DWORD{7}) | 0x300u;
  // Only the colour part of outline_color is used; its own alpha byte is dropped.
  const D3DCOLOR pass_color = (static_cast<D3DCOLOR>(a) << 24) | (outline_color & 0xFFFFFFu);
  D3DFont::Draw(x, y, offsets.data(), static_cast<int>(offsets.size()), begin, end, nullptr, &font, pass_flags,
                pass_color, font.scale.x, font.scale.y, nullptr);
}

outline_pattern_t* outline_pattern(int kind, int cell_height) {
  static const float kUnit = 0.71f;
  // With 0.71 on both axes the diagonal points lie about 1 away, as far as the straight ones.
  static const offset_list_t small_outline = {{0, -1},          {0, 1},          {-1, 0},         {1, 0},
                                              {-kUnit, -kUnit}, {kUnit, -kUnit}, {-kUnit, kUnit}, {kUnit, kUnit}};
  if (kind == 1) {
    static outline_pattern_t shadow({{-0.75f, -0.75f}, {0.9f, 0.45f}, {0.45f, 0.9f}, {0.9f, 0.9f}, {1.5f, 1.5f}},
                                    1.0f / std::sqrt(5.0f));
    return &shadow;
  }
  if (kind == 2) {
    static outline_pattern_t small(small_outline, 1.5f / std::sqrt(8.0f));
    static outline_pattern_t large({{-0.92f, -0.38f},
                                    {0.92f, -0.38f},
                                    {-0.92f, 0.38f},
                                    {0.92f, 0.38f},
                                    {-0.38f, -0.92f},
                                    {0.38f, -0.92f},
                                    {-0.38f, 0.92f},
                                    {0.38f, 0.92f}},
                                   1.0f / std::sqrt(8.0f));
    return cell_height <= 24 ? &small : &large;
  }
  if (kind == 3) {
    static outline_pattern_t small = [] {
      offset_list_t o = small_outline;
      const offset_list_t outer = {{-1.61f, -0.665f}, {1.61f, -0.665f}, {-1.61f, 0.665f}, {1.61f, 0.665f},
                                   {-0.665f, -1.61f}, {0.665f, -1.61f}, {-0.665f, 1.61f}, {0.665f, 1.61f}};
      o.insert(o.end(), outer.begin(), outer.end());
      return outline_pattern_t(std::move(o), 1.5f / std::sqrt(16.0f));
    }();
    // The 43 in the weight is the point count of outline_rings and must change with it.
    static outline_pattern_t large(outline_rings(), 1.0f / std::sqrt(43.0f));
    return cell_height <= 24 ? &small : &large;
  }
  return nullptr;
}

}  // namespace sorvane::widget
