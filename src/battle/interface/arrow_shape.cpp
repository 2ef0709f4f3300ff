/*
 * Computes the arrow's ribbon, outline and colours as plain geometry, without touching the device.
 * A parabola gives the centre line; at each sample the direction of travel is measured on the
 * screen, the two sides are set off at right angles to it, and both are unprojected into the
 * world. The resulting cross-sections, ordered from tail to tip, then feed the vertices, the
 * triangles and the closed outline, so their order must not change between these steps.
 */
#include "battle/interface/arrow_shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "battle/interface/parabola.h"

namespace sorvane::Interface {
namespace {

constexpr int samples = arrow_shape_t::samples;
constexpr float half_width = 10.0f;  // layout pixels at width factor 1

bool finite(const D3DXVECTOR3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The width factors of sample i: the shaft widens from 0.05 to 1 at K, where the head starts at 3
// and narrows to 0.05 at the tip; sample K has both cross-sections.
std::vector<float> width_factors(int i, int head) {
  const auto fi = static_cast<float>(i);
  const auto fk = static_cast<float>(head);
  if (i < head) return {0.05f + 0.95f * fi / fk};
  if (i == head) return {1.0f, 3.0f};
  // With the head at sample 20, sample 25 gets 0.05 + 2.95 * (-5 / -10) = 1.525, halfway down the
  // head.
  return {0.05f + 2.95f * (fi - static_cast<float>(samples)) / (fk - static_cast<float>(samples))};
}

}  // namespace

D3DCOLOR arrow_front_colour(D3DCOLOR colour) { return (colour & 0x00FFFFFFu) | ((colour >> 1) & 0x7F000000u); }

// The mask drops the bit that the shift pushes into the next component: 0xFFFF0000 shifted is
// 0x7FFF8000, whose 0x8000 would otherwise show up as green.
D3DCOLOR arrow_back_colour(D3DCOLOR colour) { return ((colour >> 1) & 0x007F7F7Fu) | 0xFF000000u; }

// For length 10 and no end rise, m is 2500 / 10 / 30 = 8.33, so the head starts at sample 22. At
// length 500 m truncates to 0 and the head still gets one sample, starting at 29. The rise must
// not be negative, since its angle goes under a square root.
int arrow_head_sample(float length, float end_rise) {
  const float theta = std::atan2(end_rise, 0.2f);
  float m = 2500.0f / (1.0f + std::sqrt(theta)) / length / static_cast<float>(samples);
  // A short arrow gives a huge (or infinite) m: clamped first, it still truncates to an int.
  if (!(m < static_cast<float>(samples))) m = static_cast<float>(samples);
  const int shaft = samples - std::max(static_cast<int>(m), 1);
  return std::max(shaft, 1);
}

std::optional<arrow_shape_t> build_arrow_shape(D3DCOLOR colour, const D3DXVECTOR3& from, const D3DXVECTOR3& to,
                                               float height, const arrow_view_t& view) {
  const D3DXVECTOR3 d = to - from;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
  const bool along_z = std::fabs(d.z) > 3.0f * std::fabs(d.x);
  const bool forward = d.z > 0.0f;

  // The arc is measured from the start point: it begins at 0, passes the middle at half the height
  // difference plus the arch, and ends at the full difference.
  const std::optional<parabola_t> fit = fit_parabola(0.0f, 0.0f, length / 2.0f, d.y / 2.0f + height, length, d.y);
  if (!fit) return std::nullopt;
  const auto arc = [&](float x) {
    const float u = x + fit->d;
    return fit->a * u * u + fit->b * u + fit->c;
  };
  const auto point = [&](float t) { return D3DXVECTOR3(from.x + t * d.x, from.y + arc(t * length), from.z + t * d.z); };

  arrow_shape_t shape;
  // The rise is taken over 0.2 of a sample around the tip, which matches the 0.2 run in
  // arrow_head_sample.
  const float end_rise = std::fabs(arc(length * 30.1f / 30.0f) - arc(length * 29.9f / 30.0f));
  shape.head = arrow_head_sample(length, end_rise);

  const D3DCOLOR front = arrow_front_colour(colour);
  const auto fs = static_cast<float>(samples);
  const auto pixels = static_cast<float>(half_width * view.scale);
  std::vector<std::array<D3DXVECTOR3, 2>> sections;
  for (int i = 0; i <= samples; ++i) {
    const auto fi = static_cast<float>(i);
    // The neighbours a tenth of a sample either side give the direction on screen; at the two ends
    // they lie just beyond the arc, which the parabola also covers.
    const std::array<D3DXVECTOR3, 3> world{point((fi - 0.1f) / fs), point(fi / fs), point((fi + 0.1f) / fs)};
    std::array<D3DXVECTOR3, 3> screen{};
    D3DXVec3ProjectArray(screen.data(), sizeof(D3DXVECTOR3), world.data(), sizeof(D3DXVECTOR3), &view.viewport,
                         &view.view_projection, nullptr, nullptr, 3);
    const float phi = std::atan2(screen[2].y - screen[0].y, screen[2].x - screen[0].x);
    // A quarter turn from the direction of travel: for an arrow heading right on the screen, the
    // first side lies above the centre and the second below it.
    const float psi = phi - std::numbers::pi_v<float> / 2.0f;
    const D3DXVECTOR3& centre = screen[1];

    std::vector<D3DXVECTOR3> across;
    for (const float w : width_factors(i, shape.head)) {
      const float r = w * pixels;
      // The zero z keeps both sides at the centre's screen depth, which the unprojection needs to
      // find their world points.
      const D3DXVECTOR3 offset(std::cos(psi) * r, std::sin(psi) * r, 0.0f);
      across.push_back(centre + offset);
      across.push_back(centre - offset);
    }
    std::vector<D3DXVECTOR3> back_in_world(across.size());
    if (!D3DXVec3UnprojectArray(back_in_world.data(), sizeof(D3DXVECTOR3), across.data(), sizeof(D3DXVECTOR3),
                                &view.viewport, &view.view_projection, nullptr, nullptr,
                                static_cast<UINT>(across.size())))
      return std::nullopt;
    for (std::size_t k = 0; k < back_in_world.size(); k += 2) {
      std::array<D3DXVECTOR3, 2> pair{back_in_world[k], back_in_world[k + 1]};
      if (!finite(pair[0]) || !finite(pair[1])) return std::nullopt;
      // Along z the sides follow the world, not the camera: by x, ascending when heading to +z.
      if (along_z && ((pair[0].x > pair[1].x) == forward)) std::swap(pair[0], pair[1]);
      sections.push_back(pair);
    }
  }

  for (const auto& [first, second] : sections) {
    shape.fill.push_back({first.x, first.y, first.z, front});
    shape.fill.push_back({second.x, second.y, second.z, front});
  }
  const D3DCOLOR back = arrow_back_colour(colour);
  shape.back = shape.fill;
  for (arrow_vertex_t& v : shape.back) v.diffuse = back;

  // Quads between neighbouring cross-sections, none across the step from the shaft to the head.
  for (int j = 0; j + 1 < static_cast<int>(sections.size()); ++j) {
    // Sections head and head + 1 both belong to sample head, the narrow one first. After them
    // section numbers run one ahead of sample numbers, giving 32 sections and 30 quads.
    if (j == shape.head) continue;
    const auto v = static_cast<std::uint16_t>(2 * j);
    for (const int k : {0, 2, 1, 1, 2, 3}) shape.indices.push_back(static_cast<std::uint16_t>(v + k));
  }

  // Down the second side and up the first; the step in width at the head is included and draws its
  // shoulders.
  for (auto it = sections.rbegin(); it != sections.rend(); ++it) shape.outline.push_back((*it)[1]);
  for (const auto& section : sections) shape.outline.push_back(section[0]);
  shape.outline.push_back(shape.outline.front());
  return shape;
}

}  // namespace sorvane::Interface
