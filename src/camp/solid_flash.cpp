/*
 * Covers the screen with one untextured quad whose alpha falls as time advances. The constructor
 * hands the object to the core's advancers and suicides; advance adds up the elapsed time,
 * draw_toplevel draws with the colour current_colour derives from it, and suicide() ends the flash
 * once the duration is reached.
 */
#include "camp/solid_flash.h"

#include <algorithm>
#include <cmath>

#include "app/shell/screen_geometry.h"
#include "core/scene/core.h"
#include "device/d3d/graphic_scopes.h"
#include "device/texture/texture_scope.h"

namespace sorvane::camp {

namespace {

// A pre-transformed vertex with a colour (XYZRHW | DIFFUSE).
struct flash_vertex_t {
  float x, y, z, rhw;
  D3DCOLOR colour;
};
// DrawPrimitiveUP takes this size as its stride, so padding between the fields would break the
// vertex layout.
static_assert(sizeof(flash_vertex_t) == 20);

}  // namespace

solid_flash_t::solid_flash_t(core::core_t& core, int) {
  std::shared_ptr<solid_flash_t> self = shared_from_this();
  core.advancers().push_derived(self);
  core.suicides().adopt_derived(self);
}

bool solid_flash_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  elapsed += step.dt;
  if (elapsed >= duration) suicide();
  return true;
}

D3DCOLOR solid_flash_t::current_colour() const {
  const double left = duration > 0.0 ? 1.0 - elapsed / duration : 0.0;
  // After 0.25 of 0.5 seconds, 255 * 0.5 = 127.5 is cut to an alpha of 127. Past the end `left` is
  // negative, and the clamp holds the alpha at 0.
  const double alpha = std::clamp(std::trunc(static_cast<double>(colour >> 24) * left), 0.0, 255.0);
  return (colour & 0xFFFFFFu) | (static_cast<D3DCOLOR>(alpha) << 24);
}

void solid_flash_t::draw_toplevel() {
  IDirect3DDevice9* device = graphic::current_device();
  if (!device) return;
  const D3DCOLOR c = current_colour();
  const auto w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
  const flash_vertex_t quad[4] = {{0, 0, 0, 1, c}, {w, 0, 0, 1, c}, {w, h, 0, 1, c}, {0, h, 0, 1, c}};
  graphic::scope_2d_t states;
  graphic::render_state_scope_t alpha_test(D3DRS_ALPHATESTENABLE, FALSE);
  graphic::render_state_scope_t stencil(D3DRS_STENCILENABLE, FALSE);
  graphic::render_state_scope_t scissor(D3DRS_SCISSORTESTENABLE, FALSE);
  const graphic::texture_scope_t untextured(nullptr, 0);
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(flash_vertex_t));
}

}  // namespace sorvane::camp
