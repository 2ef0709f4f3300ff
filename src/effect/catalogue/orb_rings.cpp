/*
 * Scatters orbs round a circle and gives each its whole motion when it is made, so nothing here
 * has to be updated later. The named rings choose colours and layers and pass them through
 * orb_look_t to ring(), which picks the points and calls orb() for each one. orb() can also be
 * called directly for a single orb.
 */
#include "effect/catalogue/orb_rings.h"

#include <cmath>
#include <new>

#include "core/log.h"
#include "effect/billboard.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kTwoPi = 6.28318548f;

// The orbs at each point of a ring: a colour turning to a target colour on a layer.
struct orb_look_t {
  std::uint32_t colour;
  std::uint32_t target;
  int layer;
};

// Ten orbs (or pairs) at random points of the circle of the radius, `height` above the position.
void ring(const D3DXVECTOR3& position, float radius, float height, float size, const orb_look_t& first,
          const orb_look_t* second) {
  for (int i = 0; i < 10; ++i) {
    // The angles are drawn independently, not spaced evenly, so orbs may bunch together.
    const float theta = kTwoPi * u();
    const D3DXVECTOR3 point = position + D3DXVECTOR3(radius * std::cos(theta), height, radius * std::sin(theta));
    sorvane::effect::orb(point, size, first.colour, first.target, first.layer, 1.0);
    // The pair shares its starting point, but each orb draws its own size, drift and turn, so the
    // two move apart.
    if (second) sorvane::effect::orb(point, size, second->colour, second->target, second->layer, 1.0);
  }
}

}  // namespace

namespace sorvane::effect {

CBillboard* orb(const D3DXVECTOR3& position, float size, std::uint32_t colour, std::uint32_t target_colour, int layer,
                double life) {
  u();  // drawn and not used
  // Up to a fifth smaller than asked. The drift and rise below use the plain size, so they do not
  // depend on this draw.
  const float s = (0.8f + 0.2f * u()) * size;
  const float phi = kTwoPi * u();
  auto* b = new (std::nothrow) CBillboard(life, square(position, s, colour, phi), layer);
  if (!b) return nullptr;
  const float r = 5.0f * u();
  const float theta = kTwoPi * u();
  // The sideways drift, in a random direction and up to five sizes long.
  const D3DXVECTOR3 o(std::cos(theta) * r * size, 0.0f, std::sin(theta) * r * size);
  // Negative, so the sideways acceleration works against the drift and draws the orb back in.
  const float k = -(1.3f + 0.3f * u());
  const auto t = static_cast<float>(life);
  // Dividing by the life and by its square keeps the path's shape for any life: with a drift of 4,
  // a life of 1 s starts at speed 4 and a life of 2 s at speed 2. The upward terms are both
  // positive, so the climb gets faster.
  ballistic(b, D3DXVECTOR3(o.x, size, o.z) / t, D3DXVECTOR3(k * o.x, (7.5f + 4.5f * u()) * size, k * o.z) / (t * t),
            ease_linear);
  size_to(b, 1.6f * s, 1.6f * s, ease_linear);
  float target[4];
  UnpackColor(target_colour, target);
  b->SetTrack(kTrackColour, tween_vec4, ease_linear, target, 4);
  alpha_fade(b, 0.2f, 0.6f);
  return finish(b, "ball_02");
}

void orb_ring_of(const D3DXVECTOR3& position, float radius, float size, std::uint32_t colour, int layer) {
  // A target of 0 is black with no alpha, so the orbs fade to nothing as their colour turns.
  const orb_look_t look{colour, 0u, layer};
  ring(position, radius, 0.0f, size, look, nullptr);
}

void orb_ring_red(const D3DXVECTOR3& position, float radius, float size) {
  orb_ring_of(position, radius, size, 0x3CC85032u, 5);
}

void orb_ring_blue(const D3DXVECTOR3& position, float radius, float size) {
  orb_ring_of(position, radius, size, 0x506464C8u, 5);
}

void orb_ring_blue_double(const D3DXVECTOR3& position, float radius, float size) {
  // The dark orbs lie on layer 2 and turn toward a half-faded black, the light ones on layer 5
  // toward nothing.
  const orb_look_t dark{0x646464C8u, 0x32000000u, 2}, light{0x1E6464C8u, 0u, 5};
  ring(position, radius, 0.6f, size, dark, &light);
}

void orb_ring_571(const D3DXVECTOR3& position, float radius, float size) {
  const orb_look_t dark{0x643232C8u, 0x32000000u, 2}, light{0x1E3232C8u, 0u, 5};
  ring(position, radius, 0.6f, size, dark, &light);
}

void orb_ring_colored(const D3DXVECTOR3& position, int colour_index, float radius, float size) {
  static constexpr orb_look_t kTable[8] = {{0x00000000u, 0u, 5}, {0xB43232C8u, 0u, 5}, {0x64C86432u, 0u, 5},
                                           {0x78643296u, 0u, 5}, {0x6432C832u, 0u, 5}, {0x64000000u, 0u, 2},
                                           {0x64969632u, 0u, 5}, {0x78C85032u, 0u, 5}};
  // The index goes straight into the table of eight, so this test has to stay ahead of the lookup.
  if (colour_index < 0 || colour_index > 7) {
    DebugPrintf("orb ring: colour %d is not one of 0 to 7; no ring", colour_index);
    return;
  }
  ring(position, radius, 0.0f, size, kTable[colour_index], nullptr);
}

}  // namespace sorvane::effect
