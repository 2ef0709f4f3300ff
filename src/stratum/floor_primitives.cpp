// The line and box primitives: projection and culling in prepare, the two passes in draw.
#include "stratum/floor_primitives.h"

#include <algorithm>
#include <cmath>

#include "core/shared_view.h"

namespace sorvane::stratum {

namespace {

// Draws line and quad shapes in two stages. In prepare a primitive projects its borrowed vertices
// with the shared view and collects the groups that touch the screen. Its drawer nodes then submit
// that collected list in draw, so prepare has to run before them. The primitive and its drawers
// share data through a raw pointer back to the primitive, which owns the drawers. The vertex array
// behind `source` must outlive the primitive, since it is never copied as a whole. The box drawers
// also carry an animated alpha.
D3DCOLOR with_alpha(D3DCOLOR colour, std::uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }

// The drawing rectangle of the device, or the design area without one.
RECT screen_rect(floor_device_t* device) { return device ? device->client_rect() : RECT{0, 0, 1280, 720}; }

// Projects `count` vertices with the shared view into `out`; false (nothing done) when the view has
// not changed since `stamp`, which then takes the view's counter.
bool project(int& stamp, const D3DXVECTOR3* source, int count, std::vector<D3DXVECTOR3>& out) {
  const auto& view = graphic::shared_view();
  // An empty primitive leaves its stamp untouched. Callers treat false as "keep the lists built
  // last time".
  if (count == 0 || view.counter() == stamp) return false;
  stamp = view.counter();
  // The combined matrix goes in the world slot, with the projection and view slots null, so D3DX
  // applies just this one matrix. `out` must already hold `count` elements, because the call
  // writes through the raw pointer and cannot grow the vector.
  D3DXVec3ProjectArray(out.data(), sizeof(D3DXVECTOR3), source, sizeof(D3DXVECTOR3), &view.viewport(), nullptr, nullptr,
                       &view.view_projection(), static_cast<UINT>(count));
  return true;
}

// Whether any of the n projected points from `first` is on the screen.
bool any_on_screen(const D3DXVECTOR3* first, int n, const RECT& rect) {
  return std::any_of(first, first + n, [&rect](const D3DXVECTOR3& p) { return on_screen(p, rect); });
}

}  // namespace

// Integer arithmetic truncates: alpha 128 becomes 128 * 191 / 255 = 95 here and 128 * 64 / 255 =
// 32 in far_colour.
D3DCOLOR near_colour(D3DCOLOR colour) { return with_alpha(colour, (colour >> 24) * 191 / 255); }
D3DCOLOR far_colour(D3DCOLOR colour) { return with_alpha(colour, (colour >> 24) * 64 / 255); }

D3DCOLOR pulsed_colour(D3DCOLOR colour, double pulse) {
  const double alpha = std::nearbyint(static_cast<double>(colour >> 24) * pulse);
  // NaN is replaced before the clamp, which would let it through to a cast with undefined
  // behaviour. Alpha 191 with pulse 0.5 gives 95.5, which rounds to 96.
  return with_alpha(colour, static_cast<std::uint32_t>(std::clamp(std::isnan(alpha) ? 0.0 : alpha, 0.0, 255.0)));
}

// A NaN coordinate fails these comparisons and so counts as off screen.
bool on_screen(const D3DXVECTOR3& p, const RECT& rect) {
  return static_cast<float>(rect.left) <= p.x && p.x < static_cast<float>(rect.right) &&
         static_cast<float>(rect.top) <= p.y && p.y < static_cast<float>(rect.bottom);
}

// ---- lines

implement_t::base_line_t<0>::base_line_t(implement_t& floor, const D3DXVECTOR3* geometry, int count, int per,
                                         D3DCOLOR shape_colour, int priority_offset, bool single)
    : draw::node_t(single ? kSinglePriority : kNearPriority + priority_offset, 1.0f),
      per_line(per),
      source(geometry),
      vertex_count(per * count),
      colour(shape_colour),
      device_(floor.device) {
  // Without a device `line` stays null, and the passes then return before drawing.
  if (device_) {
    line = device_->create_line();
    if (line) line->set_width(static_cast<float>(device_->display_scale()));
  }
  // `projected` needs its full size now because project writes into it directly; `visible` only
  // reserves the worst case, so prepare can refill it without reallocating.
  projected.resize(static_cast<std::size_t>(vertex_count));
  visible.reserve(static_cast<std::size_t>(vertex_count));
  // Sharing itself from inside the constructor relies on the pre_shared base;
  // std::enable_shared_from_this would throw here, as no shared_ptr owns the object yet.
  if (floor.drawers) floor.drawers->push(shared_from_this());
  // A single-pass line keeps its full colour and depth test, ignores priority_offset and leaves
  // far_drawer null.
  if (single) {
    near_drawer = std::make_shared<drawer_t>(this, device_, kSinglePriority, colour, false);
  } else {
    near_drawer =
        std::make_shared<drawer_t>(this, device_, kNearPriority + priority_offset, near_colour(colour), false);
    far_drawer = std::make_shared<drawer_t>(this, device_, kFarPriority + priority_offset, far_colour(colour), true);
  }
  if (floor.drawers) {
    floor.drawers->push(near_drawer);
    if (far_drawer) floor.drawers->push(far_drawer);
  }
  if (device_) device_->add_reset_listener(&device_callback, this);
}

implement_t::base_line_t<0>::~base_line_t() {
  // The listener was registered with a raw `this`, so it must go before the object does, using the
  // same callback and pointer pair.
  if (device_) device_->remove_reset_listener(&device_callback, this);
}

void implement_t::base_line_t<0>::device_callback(int phase, BOOL /*ok*/, void* user) {
  // The cast is valid because the constructor registers `this` as a base_line_t<0>*, also when a
  // derived base_line_t<N> is being built.
  auto* self = static_cast<base_line_t<0>*>(user);
  if (!self->line) return;
  if (phase == 0) {
    self->line->on_lost_device();
  } else {
    self->line->on_reset_device();
  }
}

void implement_t::base_line_t<0>::prepare(draw::context_t& /*context*/) {
  if (!project(camera_stamp, source, vertex_count, projected)) return;
  const RECT rect = screen_rect(device_);
  visible.clear();
  for (int first = 0; first + per_line <= vertex_count; first += per_line) {
    if (any_on_screen(projected.data() + first, per_line, rect)) {
      // The world-space source vertices are kept, not the projected ones: the line object applies
      // the view matrix itself, and the projection serves only the screen test.
      visible.insert(visible.end(), source + first, source + first + per_line);
    }
  }
}

// Empty because the drawer nodes do the drawing; this node takes part for its prepare.
void implement_t::base_line_t<0>::draw(draw::context_t& /*context*/) {}

implement_t::base_line_t<0>::drawer_t::drawer_t(const base_line_t<0>* owner, floor_device_t* device,
                                                draw::priority_id priority, D3DCOLOR pass_colour, bool far)
    : draw::node_t(priority, 1.0f), colour(pass_colour), depth_test(!far), source_(owner), device_(device) {}

void implement_t::base_line_t<0>::drawer_t::draw(draw::context_t& /*context*/) {
  if (!source_->line || !device_) return;
  floor_state_scope_t z_write(*device_, D3DRS_ZWRITEENABLE, FALSE);
  floor_state_scope_t z_enable(*device_, D3DRS_ZENABLE, depth_test ? TRUE : FALSE);
  const D3DXMATRIX& transform = graphic::shared_view().view_projection();
  device_line_t& line = *source_->line;
  line.begin();
  const auto n = static_cast<std::size_t>(source_->per_line);
  // Each polyline is submitted separately, or the end of one would be joined to the start of the
  // next. With per_line 5 and 15 visible vertices, the calls start at 0, 5 and 10.
  for (std::size_t first = 0; first + n <= source_->visible.size(); first += n) {
    line.draw_transform(std::span<const D3DXVECTOR3>(source_->visible).subspan(first, n), transform, colour);
  }
  line.end();
}

// ---- boxes

implement_t::base_box_n::base_box_n(implement_t& floor, const D3DXVECTOR3* geometry, int count, D3DCOLOR colour)
    : draw::node_t(kNearPriority, 1.0f),
      source(geometry),
      vertex_count(4 * count),
      colours{near_colour(colour), far_colour(colour)},
      device_(floor.device) {
  if (floor.drawers) floor.drawers->push(shared_from_this());
  near_drawer = std::make_shared<drawer_t>(this, device_, kNearPriority, 0, false);
  far_drawer = std::make_shared<drawer_t>(this, device_, kFarPriority, 1, true);
  // Each drawer is also an advancer and keeps its own phase; both start at 0, so equal steps keep
  // the two passes pulsing together.
  for (const auto& d : {near_drawer, far_drawer}) {
    if (floor.drawers) floor.drawers->push(d);
    if (floor.advancers) floor.advancers->push_derived(d);
  }
  projected.resize(static_cast<std::size_t>(vertex_count));
  screen_vertices.reserve(static_cast<std::size_t>(vertex_count));
}

void implement_t::base_box_n::prepare(draw::context_t& /*context*/) {
  if (!project(camera_stamp, source, vertex_count, projected)) return;
  const RECT rect = screen_rect(device_);
  screen_vertices.clear();
  for (int first = 0; first + 4 <= vertex_count; first += 4) {
    if (!any_on_screen(projected.data() + first, 4, rect)) continue;
    for (int i = first; i < first + 4; ++i) {
      const D3DXVECTOR3& p = projected[static_cast<std::size_t>(i)];
      // z keeps the projected depth for the depth-tested pass. The colour is a placeholder that
      // each pass overwrites before it draws.
      screen_vertices.push_back({p.x, p.y, p.z, 1.0f, 0});
    }
  }
  const std::size_t boxes = screen_vertices.size() / 4;
  // The index pattern depends only on a box's position in the list, so a shorter list is just cut
  // and an equal one kept. Box 1 uses 4, 5, 6, 6, 7, 4; going from 3 boxes to 2 trims 18 indices
  // to 12.
  if (indices.size() < 6 * boxes) {
    indices.clear();
    for (std::uint32_t k = 0; k < boxes; ++k) {
      for (const std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(k * 4 + i);
    }
  } else if (indices.size() > 6 * boxes) {
    indices.resize(6 * boxes);
  }
}

void implement_t::base_box_n::draw(draw::context_t& /*context*/) {}

implement_t::base_box_n::drawer_t::drawer_t(base_box_n* owner, floor_device_t* device, draw::priority_id priority,
                                            int index, bool far)
    : draw::node_t(priority, 1.0f), colour_index(index), depth_test(!far), source_(owner), device_(device) {}

bool implement_t::base_box_n::drawer_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  phase += 2.0 * step.dt;
  // The absolute cosine repeats every pi radians, so alpha fades out and back once per pi / 2
  // units of dt. While not running, phase and pulse hold their values.
  pulse = std::fabs(std::cos(phase));
  return true;
}

void implement_t::base_box_n::drawer_t::draw(draw::context_t& /*context*/) {
  if (source_->indices.empty() || !device_) return;
  const D3DCOLOR colour = pulsed_colour(source_->colours[colour_index], pulse);
  // Both passes share one vertex array, so each must write its own colour immediately before its
  // draw call.
  for (auto& v : source_->screen_vertices) v.colour = colour;
  floor_texture_scope_t texture(*device_, 0, nullptr);
  floor_fvf_scope_t fvf(*device_, D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  // Alpha testing could reject the faint pixels of a low pulse.
  floor_state_scope_t alpha_test(*device_, D3DRS_ALPHATESTENABLE, FALSE);
  floor_state_scope_t z_write(*device_, D3DRS_ZWRITEENABLE, FALSE);
  floor_state_scope_t z_enable(*device_, D3DRS_ZENABLE, depth_test ? TRUE : FALSE);
  // The winding of a quad on the screen depends on the side it is seen from, so neither side is
  // culled.
  floor_state_scope_t cull(*device_, D3DRS_CULLMODE, D3DCULL_NONE);
  device_->draw_indexed_triangles(static_cast<UINT>(source_->screen_vertices.size()),
                                  static_cast<UINT>(source_->indices.size() / 3), source_->indices.data(),
                                  D3DFMT_INDEX32, source_->screen_vertices.data(), sizeof(screen_vertex_t));
}

}  // namespace sorvane::stratum
