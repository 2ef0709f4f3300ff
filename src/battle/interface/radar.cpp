/*
 * Turns the actors' positions into textured quads over the floor's map and draws them in one call.
 * advance moves the clocks on; draw paints the map, asks placement where it lies, lets build
 * refill the vertex and index lists, and then render sends them to the device. Ticks and expired
 * rings are handled in build, so while the radar is off time gathers and is settled at the next
 * drawn frame.
 */
#include "battle/interface/radar.h"

#include <algorithm>
#include <cmath>

#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "battle/interface/actor.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/implement.h"
#include "core/numbers.h"
#include "core/scene/core.h"
#include "device/d3d/graphic_scopes.h"
#include "device/texture/file_texture.h"
#include "device/texture/texture_scope.h"
#include "stratum/grid.h"
#include "stratum/stratum.h"

namespace sorvane::Interface {

namespace {

constexpr int ring_cell = 0;
// Half a mark's side in cells, before the style's scale: scale 0.75 on 5-pixel cells gives 0.75 *
// 0.725 * 5, about 2.72 pixels.
constexpr float mark_factor = 0.725f;

// The floor's size in cells ({0, 0} without a floor).
horizontal_t<int> floor_size(const stratum::stratum_t* floor) {
  if (!floor || !floor->implementation()) return {0, 0};
  return {floor->implementation()->width, floor->implementation()->height};
}

// An actor without a position reports NaNs.
bool has_position(const D3DXVECTOR3& p) { return !std::isnan(p.x) && !std::isnan(p.y) && !std::isnan(p.z); }

// The alpha byte of the colour times the factor, truncated and kept to 0..255.
D3DCOLOR with_alpha(D3DCOLOR colour, double alpha) {
  // The value passed in is the finished alpha and replaces the old byte, so a caller that wants
  // the old one kept must multiply it in first. NaN becomes 0 before the cast, since converting
  // NaN to an integer is undefined.
  const double a = std::trunc(alpha);
  const auto byte = static_cast<std::uint32_t>(std::clamp(std::isnan(a) ? 0.0 : a, 0.0, 255.0));
  return (colour & 0x00FFFFFFu) | (byte << 24);
}

}  // namespace

// The index is the mark kind, so the order of the rows matters. Rings keep pointers into this
// table, which stay valid because it is static. Row 0 has cell -1, which build never uses as an
// index because it skips kind 0.
const std::array<radar_t::style_t, radar_t::kind_count>& radar_t::styles() {
  // The cells: 0 the ring (top-left), 1 top-right, 2 bottom-left, 3 bottom-right.
  static const std::array<style_t, kind_count> table{{
      {0x00000000u, 0.0f, 0, -1, false},
      {0xFF00FF00u, 1.25f, 4, 1, false},
      {0xFFFFC000u, 0.75f, 0, 2, false},
      {0xFF00FF00u, 0.75f, 0, 2, false},
      {0xFF00FF00u, 0.75f, 0, 3, false},
      {0x60FF8000u, 0.75f, 0, 1, false},
      {0xFFFF8000u, 0.75f, 0, 1, false},
      {0xFFFF0000u, 0.75f, 0, 1, false},
      {0xFFFF0000u, 0.75f, unlimited, 1, false},
      {0xFFFF0000u, 0.75f, 0, 1, false},
      {0xFFFF0000u, 2.0f, 0, 1, false},
      {0xFFFF0000u, 3.0f, 0, 1, false},
      {0xFFFFFFFFu, 0.75f, 0, 1, false},
      {0xFFFFFFFFu, 1.25f, 4, 1, true},
  }};
  return table;
}

const std::array<std::array<D3DXVECTOR2, 4>, 4>& radar_t::cell_corners() {
  // The picture is 64 x 64 pixels of four 32 x 32 cells.
  static const std::array<std::array<D3DXVECTOR2, 4>, 4> table = [] {
    std::array<std::array<D3DXVECTOR2, 4>, 4> out{};
    constexpr float size = 64.0f, cell = 32.0f;
    for (int i = 0; i < 4; ++i) {
      // Cell 1 has c = 1 and r = 0, so it spans u 0.5 to 1 and v 0 to 0.5.
      const float c = static_cast<float>(i % 2), r = static_cast<float>(i / 2);
      const float u0 = cell * c / size, u1 = cell * (c + 1.0f) / size;
      const float v0 = cell * r / size, v1 = cell * (r + 1.0f) / size;
      out[static_cast<std::size_t>(i)] = {D3DXVECTOR2{u0, v0}, D3DXVECTOR2{u1, v0}, D3DXVECTOR2{u0, v1},
                                          D3DXVECTOR2{u1, v1}};
    }
    return out;
  }();
  return table;
}

// The implement and the floor are kept as plain pointers and must outlive the radar. Starting one
// revision behind makes the first refresh_actors build the list.
radar_t::radar_t(implement_t& impl)
    : draw::node_t(draw_order, 1.0f),
      implementation(&impl),
      floor(impl.floor),
      mark_image(std::make_shared<graphic::file_texture_t>(MakeFilePath(18, "%s", "battle\\radar"), 4)),
      actors_seen(impl.actors_revision - 1) {}

radar_t::~radar_t() = default;

void radar_t::set_mode(int requested) {
  const int next = requested == 0 ? small : requested;
  if (next == mode) return;
  const int previous = mode;
  mode = next;
  if (next == small) {
    cell_size = default_cell_size;
  } else if (next == large) {
    const horizontal_t<int> size = floor_size(floor);
    const int longest = std::max(size.x, size.y);
    // The longest side fills at most three quarters of 720 units, with cells capped at 8: 80 cells
    // give 6.75, rounded to 7, while 40 cells give 13.5, cut to 8.
    const float fit = longest > 0 ? 0.75f * 720.0f / static_cast<float>(longest) : 8.0f;
    cell_size = round_half_even(std::min(fit, 8.0f));
  }
  if (previous == off && floor && floor->implementation()) floor->implementation()->map->RedrawOpenMap();
}

bool radar_t::advance(const advancer::step_t& step) {
  // Freezing stops the ticks, rings and blinking together.
  if (frozen || !step.running) return true;
  tick_timer += step.dt;
  for (ring_t& ring : rings) ring.elapsed += step.dt;
  blink_clock += step.dt;
  return true;
}

void radar_t::refresh_actors() {
  if (implementation->actors_revision == actors_seen) return;
  actors_seen = implementation->actors_revision;
  actors.clear();
  actors.reserve(implementation->actors.size());
  for (const auto& entry : implementation->actors) actors.push_back(entry.second);
  const auto kind_of = [](const std::weak_ptr<actor_t>& a) {
    const std::shared_ptr<actor_t> actor = a.lock();
    return actor ? actor->marker.kind : 0;
  };
  // Quads drawn later cover earlier ones, so ascending kinds put the higher on top. The order is
  // taken at the rebuild: a kind that changes afterwards moves its mark only once actors_revision
  // changes. Expired actors count as kind 0 and are skipped in build.
  std::sort(actors.begin(), actors.end(),
            [&](const std::weak_ptr<actor_t>& a, const std::weak_ptr<actor_t>& b) { return kind_of(a) < kind_of(b); });
}

radar_t::placement_t radar_t::placement() const {
  if (floor) {
    const stratum::stratum_t::radar_placement_t p = floor->radar_placement();
    if (p.cell_size > 0.0) return {p.x, p.y, p.cell_size};
  }
  // A floor without map textures: the marks lie where the map would be.
  const horizontal_t<int> size = floor_size(floor);
  const double cell = static_cast<double>(cell_size) * ScreenScale;
  const RECT area = GameRect;
  // Dividing the free space by 2 centres the map, by 1 pushes it to the bottom-right corner. In an
  // area 1280 wide from 0, at screen scale 1, 40 cells of 5 pixels start at x = 1080 when small;
  // 40 cells of 8 start at 480 when large.
  const double d = mode == large ? 2.0 : 1.0;
  return {(area.right - area.left - size.x * cell) / d + area.left,
          (area.bottom - area.top - size.y * cell) / d + area.top, cell};
}

void radar_t::append_quad(float left, float top, float right, float bottom, D3DCOLOR colour, int cell) {
  // Taken before the four vertices are added, so the second quad gets indices 4, 5, 7, 4, 6, 7.
  // The two triangles wind in opposite directions, which is why render turns culling off. With
  // 16-bit indices one frame can address 16384 quads.
  const auto base = static_cast<std::uint16_t>(vertices.size());
  for (const int i : {0, 1, 3, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(base + i));
  const std::array<D3DXVECTOR2, 4>& uv = cell_corners()[static_cast<std::size_t>(cell)];
  vertices.push_back({left, top, 0.0f, 1.0f, colour, uv[0].x, uv[0].y});
  vertices.push_back({right, top, 0.0f, 1.0f, colour, uv[1].x, uv[1].y});
  vertices.push_back({left, bottom, 0.0f, 1.0f, colour, uv[2].x, uv[2].y});
  vertices.push_back({right, bottom, 0.0f, 1.0f, colour, uv[3].x, uv[3].y});
}

void radar_t::append_mark(const D3DXVECTOR3& position, float h, D3DCOLOR colour, int cell, const placement_t& at) {
  const horizontal_t<float> g = stratum::world_to_grid(position);
  const auto cell_px = static_cast<float>(at.cell);
  // The half cell moves the mark to the middle of its cell: grid x 3 with 5-pixel cells and the
  // map at 1080 gives 1097.5.
  const float cx = (g.x + 0.5f) * cell_px + static_cast<float>(at.x);
  const float cy = (g.y + 0.5f) * cell_px + static_cast<float>(at.y);
  float left = cx - h, top = cy - h, right = cx + h, bottom = cy + h;
  // Large marks are rounded outward and never shrink; small ones have all edges rounded down. With
  // a centre of 1097.5 and h 2.72 the edges are 1094 and 1101 when large, 1094 and 1100 when
  // small.
  if (mode == large) {
    left = std::floor(left);
    top = std::floor(top);
    right = std::ceil(right);
    bottom = std::ceil(bottom);
  } else {
    left = std::floor(left);
    top = std::floor(top);
    right = std::floor(right);
    bottom = std::floor(bottom);
  }
  // Direct3D 9 has pixel centres at whole coordinates, so half a pixel is taken off to line texels
  // up with pixels.
  append_quad(left - 0.5f, top - 0.5f, right - 0.5f, bottom - 0.5f, colour, cell);
}

void radar_t::build(const placement_t& at) {
  refresh_actors();
  const bool tick = tick_timer >= 1.0;
  // Set to 0 without carrying the rest over, so a long gap yields one tick, not several. The timer
  // starts at 10, which makes the first drawn frame a tick.
  if (tick) tick_timer = 0.0;
  vertices.clear();
  indices.clear();
  const auto cell_px = static_cast<float>(at.cell);
  for (const std::weak_ptr<actor_t>& weak : actors) {
    const std::shared_ptr<actor_t> actor = weak.lock();
    if (!actor || !actor->marker.shown || !actor->marker.radar_free()) continue;
    const D3DXVECTOR3 position = actor->position();
    if (!has_position(position)) continue;
    const int kind = actor->marker.kind;
    if (kind <= 0 || kind >= kind_count) continue;
    const style_t& style = styles()[static_cast<std::size_t>(kind)];
    // The alpha follows |cos(3t)|: full at 0, gone at about 0.52 seconds and full again at about
    // 1.05.
    const D3DCOLOR colour =
        style.blink ? with_alpha(style.colour, (style.colour >> 24) * std::fabs(std::cos(3.0 * blink_clock)))
                    : style.colour;
    append_mark(position, style.scale * mark_factor * cell_px, colour, style.cell, at);
    // The count belongs to the kind, not the actor, and is not reset here: two shown actors of
    // kind 1, limit 4, use it up in two ticks.
    int& sent = ring_counts[static_cast<std::size_t>(kind)];
    if (tick && style.ring_limit != 0 && sent < style.ring_limit) {
      if (style.ring_limit != unlimited) ++sent;
      rings.push_back({actor, 0.0, position, &style});
    }
  }
  // Runs after the marks, so rings lie over them and a ring sent in this pass is already drawn.
  for (auto ring = rings.begin(); ring != rings.end();) {
    if (ring->elapsed >= 1.0) {
      ring = rings.erase(ring);
      continue;
    }
    const double p = ring->elapsed;
    if (const std::shared_ptr<actor_t> actor = ring->actor.lock()) {
      // An actor that lost its position leaves the ring where it was.
      const D3DXVECTOR3 now = actor->position();
      if (has_position(now)) ring->position = now;
    }
    const D3DCOLOR colour = with_alpha(ring->style->colour, 192.0 - 160.0 * p * p);
    // Over its second a ring of scale 1.25 on 5-pixel cells grows from a half size of 3.4 to 14.1
    // pixels, while its alpha falls from 192 to 32.
    const auto h = static_cast<float>(0.5 * ring->style->scale * (1.1 + 3.4 * p) * cell_px);
    append_mark(ring->position, h, colour, ring_cell, at);
    ++ring;
  }
}

void radar_t::draw(draw::context_t&) {
  if (frozen || mode == off) return;
  if (floor) {
    // One pass over the other: the translucent map reads better doubled.
    floor->draw_radar(cell_size, mode == large);
    floor->draw_radar(cell_size, mode == large);
  }
  build(placement());
  render();
}

void radar_t::render() const {
  IDirect3DDevice9* device = graphic::current_device();
  if (!device || indices.empty()) return;
  // The state holders are named locals so that they last past the draw call; unnamed temporaries
  // would end before it.
  const graphic::fvf_keeper_t format(vertex_format);
  const graphic::filter_scope_t linear(D3DTEXF_LINEAR);
  const graphic::render_state_scope_t alpha_test(D3DRS_ALPHATESTENABLE, FALSE);
  const graphic::render_state_scope_t blending(D3DRS_ALPHABLENDENABLE, TRUE);
  const graphic::render_state_scope_t culling(D3DRS_CULLMODE, D3DCULL_NONE);
  const graphic::sampler_state_keeper_t mip(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  const graphic::sampler_state_keeper_t clamp_u(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  const graphic::texture_scope_t bound(mark_image, 0);
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                 static_cast<UINT>(indices.size() / 3), indices.data(), D3DFMT_INDEX16, vertices.data(),
                                 sizeof(vertex_t));
}

std::shared_ptr<radar_t> cockpit_t::make_radar() {
  // Registered just once, when made; later calls return the same radar.
  if (!radar) {
    radar = std::make_shared<radar_t>(*implement);
    core->advancers().push_derived(radar);
    core->draws().push_derived(radar);
  }
  return radar;
}

// Creates the radar even when the requested mode is off.
void cockpit_t::set_radar(int mode) { make_radar()->set_mode(mode); }

}  // namespace sorvane::Interface
