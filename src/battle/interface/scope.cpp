/*
 * Darkens the viewport around an elliptical hole with one textured 4 × 4 vertex grid.
 * cockpit_t::scope creates the overlay or hands the running one another watch; advance turns the
 * state of the watches into a fade, and draw turns the fade into the alpha of a black vertex
 * colour. The centred grid is laid out once, in the constructor. A second grid, moved, comes into
 * use when the camera is not free to follow, and is laid out afresh for each draw with a non-zero
 * offset.
 */
#include "battle/interface/scope.h"

#include <algorithm>
#include <cmath>

#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/implement.h"
#include "core/numbers.h"
#include "core/scene/core.h"
#include "device/d3d/graphic_scopes.h"
#include "device/texture/file_texture.h"
#include "device/texture/texture_scope.h"

namespace sorvane::Interface {

namespace {

// The hole of each kind: its base size in layout pixels, the width and height factors of its
// ellipse and the height of its centre as a fraction of the viewport.
struct hole_size_t {
  double base;
  float width, height;
  float centre_y;
};
constexpr hole_size_t hole_sizes[] = {
    {80.0, 1.0f, 1.0f, 0.43f},      {140.0, 1.0f, 1.0f, 0.4475f}, {200.0, 1.1f, 0.966f, 0.465f},
    {260.0, 1.2f, 0.933f, 0.4825f}, {320.0, 1.3f, 0.9f, 0.5f},
};

// Rounded to the nearest pixel (halves to even), then moved onto the pixel edge.
float edge(float value) { return round_half_even(value) - 0.5f; }

}  // namespace

const std::array<std::uint16_t, 54>& scope_indices() {
  static const std::array<std::uint16_t, 54> indices = [] {
    std::array<std::uint16_t, 54> out{};
    std::size_t n = 0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        // The index of the cell's top left vertex; the row below starts 4 later. Cell r = 1, c = 2
        // has i = 6 and gives the triangles 6, 7, 11 and 11, 10, 6.
        const int i = 4 * r + c;
        for (const int v : {i, i + 1, i + 5, i + 5, i + 4, i}) out[n++] = static_cast<std::uint16_t>(v);
      }
    return out;
  }();
  return indices;
}

scope_t::scope_t(core::core_t& core, implement_t& implement, int requested, bool at_once)
    : draw::node_t(draw_order, 1.0f),
      impl(&implement),
      hole(std::make_shared<graphic::file_texture_t>(MakeFilePath(18, "%s", "battle\\hole"), 1)),
      alpha(at_once ? 1.0 : 0.0),
      kind(requested) {
  for (vertex_t& v : vertices) v = vertex_t{0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f};
  // Only the size is clamped: kind 7 gets the 320 hole but stays 7, so a later request for kind 4
  // still replaces the overlay.
  const hole_size_t& size = hole_sizes[std::clamp(requested, 0, 4)];
  const auto b = static_cast<float>(ScreenScale * size.base);
  // These are half-axes: kind 2 at a ScreenScale of 1 has rx = 220, a hole 440 pixels wide.
  rx = b * size.width;
  ry = b * size.height;
  cy_ratio = size.centre_y;
  layout(vertices, {0.0f, 0.0f});

  // This runs inside the constructor, so the object must be created with pre_shared::make_shared,
  // as cockpit_t::scope does.
  const std::shared_ptr<scope_t> self = shared_from_this();
  core.advancers().push_derived(self);
  core.draws().push_derived(self);
  core.suicides().adopt_derived(self);
}

scope_t::~scope_t() = default;

void scope_t::layout(vertices_t& out, D3DXVECTOR2 offset) const {
  const RECT view = GameRect;
  const float cx = cx_ratio * static_cast<float>(view.right - view.left) + static_cast<float>(view.left) + offset.x;
  const float cy = cy_ratio * static_cast<float>(view.bottom - view.top) + static_cast<float>(view.top) + offset.y;
  const float xl = edge(cx - rx), xr = edge(cx + rx), yt = edge(cy - ry), yb = edge(cy + ry);
  // The min and max keep the columns in order when the hole reaches past the viewport: with
  // view.left = 0 and xl = -20.5 the first column also becomes -20.5, and the cells left of the
  // hole shrink to zero width instead of folding over it.
  const float columns[4] = {std::min(static_cast<float>(view.left) - 0.5f, xl), xl, xr,
                            std::max(xr, static_cast<float>(view.right) - 0.5f)};
  const float rows[4] = {std::min(static_cast<float>(view.top) - 0.5f, yt), yt, yb,
                         std::max(yb, static_cast<float>(view.bottom) - 0.5f)};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      vertex_t& v = out[(static_cast<std::size_t>(r) * 4) + static_cast<std::size_t>(c)];
      v.x = columns[c];
      v.y = rows[r];
      v.u = c < 2 ? 0.0f : 1.0f;
      v.v = r < 2 ? 0.0f : 1.0f;
    }
}

bool scope_t::advance(const advancer::step_t& step) {
  // A step that is not running changes neither the watches nor the fade, so the overlay cannot end
  // during it.
  if (!step.running) return true;
  while (!watches.empty() && watches.back().expired()) watches.pop_back();
  // Expired watches are dropped from the back only. One lying under a live watch may stay, which
  // does no harm: the list gets empty only when no live watch is left.
  if (watches.empty()) {
    alpha -= 3.0 * step.dt;
    if (alpha <= 0.0) suicide();
  } else if (alpha < 1.0) {
    alpha = std::min(1.0, alpha + 3.0 * step.dt);
  }
  return true;
}

// Black with an alpha of at most 0x60 for x up to 1: x = 0.5 gives 48, that is 0x30000000. NaN
// counts as 0, and anything below 1/96 truncates to 0, which makes draw skip the overlay.
D3DCOLOR scope_t::colour_at(double x) {
  if (x == 1.0) return 0x60000000;
  const double scaled = std::trunc(x * 96.0);
  const auto byte = static_cast<std::uint32_t>(std::clamp(std::isnan(scaled) ? 0.0 : scaled, 0.0, 255.0));
  return byte << 24;
}

void scope_t::draw(draw::context_t& context) {
  const D3DCOLOR colour = colour_at(context.alpha * alpha);
  if ((colour >> 24) == 0) return;
  IDirect3DDevice9* device = graphic::current_device();
  if (!device) return;
  const graphic::filter_scope_t linear(D3DTEXF_LINEAR);
  const graphic::blend_scope_t blend(graphic::default_blend_ex);
  const graphic::fvf_keeper_t format(vertex_format);
  const graphic::texture_scope_t bound(hole, 0);

  // While the camera follows the regarded actor the hole stays centred; otherwise it follows the
  // scope target's place on the screen.
  const bool following = impl->regard_free();
  if (following && !moved) {
    draw_array(vertices, colour);
    return;
  }
  // Once made, the moved grid stays in use even when the camera is free again, until the offset is
  // exactly zero. The hole thus travels back with the view instead of jumping to the centre.
  if (!moved) moved = std::make_unique<vertices_t>(vertices);
  const D3DXVECTOR2 offset = impl->scope_target_offset();
  if (offset.x == 0.0f && offset.y == 0.0f) {
    // Dropping the grid brings back the short path above, which does not ask for an offset.
    if (following) moved.reset();
    draw_array(vertices, colour);
    return;
  }
  layout(*moved, offset);
  draw_array(*moved, colour);
}

// The colour is written into all 16 vertices first, because layout sets only positions and texture
// coordinates. A current device must exist; draw checks for it before calling.
void scope_t::draw_array(vertices_t& array, D3DCOLOR colour) const {
  for (vertex_t& v : array) v.diffuse = colour;
  IDirect3DDevice9* device = graphic::current_device();
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 16, 18, scope_indices().data(), D3DFMT_INDEX16, array.data(),
                                 sizeof(vertex_t));
}

// A request for the same kind while the overlay is fading out revives it: the new watch makes
// advance raise alpha again from where it stands.
void cockpit_t::scope(int kind, const std::weak_ptr<void>& watch, bool at_once) {
  std::shared_ptr<scope_t> current = scope_overlay.lock();
  if (current && current->kind != kind) {
    // The old hole fades out by itself while the new one fades in.
    current->watches.clear();
    // Both handles are let go so that the block below makes a new overlay; the old one fades on in
    // the core's containers until its suicide.
    current.reset();
    scope_overlay.reset();
  }
  if (!current) {
    current = pre_shared::make_shared<scope_t>(*core, *implement, kind, at_once);
    scope_overlay = current;
  }
  current->watches.push_back(watch);
}

}  // namespace sorvane::Interface
