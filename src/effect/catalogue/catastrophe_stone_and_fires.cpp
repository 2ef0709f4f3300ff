/*
 * Supplies the rising stone, the rain of fire and the bursts and blasts that other spells reuse.
 * The rain is a timeline: it launches fireballs that fly on their own and, once the first have had
 * time to land, sets off blasts and explosion sprites near the landing line without tracking
 * single hits. A blast combines a flash, a circle and either sparks or stones, and the stones come
 * from the general textured burst. The free functions start their pieces and keep no hold on them.
 */
#include "effect/catalogue/catastrophe_stone_and_fires.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "device/d3d/d3d_application.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue/fire_projectiles.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/mesh_placement.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using namespace sorvane::effect::catalogue;

namespace {

constexpr float kTwoPi = 6.28318548f;

void cue(const char* name) { PlayEffectSound(name, 100, 0.0); }

std::uint32_t word() { return sorvane::Xorshift::shared_next(); }

// The direction of a thrown piece: (cos α·cos β, sin α, sin β·cos α) with α and β drawn in turn.
D3DXVECTOR3 thrown_direction() {
  // The result has length 1, since cos²α·(cos²β + sin²β) + sin²α = 1, so callers may scale it
  // directly. Drawing the angles in separate statements fixes their order in the random stream.
  const float alpha = random_angle();
  const float beta = random_angle();
  return D3DXVECTOR3(std::cos(alpha) * std::cos(beta), std::sin(alpha), std::sin(beta) * std::cos(alpha));
}

}  // namespace

namespace efEffect {

// Size and position are copied, so the pointers need to last only for the call, but neither may be
// null. The turn is the whole rotation over the life, added to a random starting angle.
CCatasStone::CCatasStone(const char* mesh_name, const D3DXVECTOR3* size, const D3DXVECTOR3* position, float k,
                         float turn, double life_time)
    : CEffect(16, 0.0, 1),
      life(life_time),
      start(*position),
      current(*position),
      scale(*size),
      fall_k(k),
      start_angle(u() * kTwoPi),
      current_angle(start_angle),
      spin(turn) {
  loaded = mesh.Load(mesh_name, 21, false);
  // Invisible until the first update.
  if (loaded) place_effect_mesh(mesh, D3DXVECTOR3(0.0f, 0.0f, 0.0f), start_angle, start);
}

bool CCatasStone::Update(double) {
  if (!loaded) return false;
  const double t = time / life;
  // Written as a negation so that a NaN also ends the stone, as when time and life are both 0.
  if (!(t < 1.0)) return false;
  const auto f = static_cast<float>(t);
  // Angle and height are worked out afresh from the starting values, so no error builds up over
  // the frames. The square makes the stone speed up: a rise of 135 has covered 33.75 at half its
  // life.
  current_angle = spin * f + start_angle;
  current = start;
  current.y = start.y + fall_k * f * f;
  place_effect_mesh(mesh, scale, current_angle, current);
  return true;
}

CSpFire::CSpFire(const D3DXVECTOR3* end_position, float a, double life_time, float distance, float ball_size)
    : CEffect(16, 0.0, 1), life(life_time), end(*end_position - D3DXVECTOR3(0.0f, 0.0f, 1.0f)), size(ball_size) {
  // The angle is measured from straight up, and the start lies back along it from the end. For a =
  // −0.4712389 (−27°) and a distance of 30, the ball starts about 13.6 towards negative x and 26.7
  // above its end.
  D3DXVECTOR3 direction(std::sin(a), std::cos(a), 0.0f);
  D3DXVec3Normalize(&direction, &direction);
  start = end + direction * distance;
  head.reset(make_anchor(start, end, size, colour, life));
  if (head) make_smoke_head(*head, false);
  cue("ef064");
  cue("ef063");
}

// The head may be null if it could not be made, and is passed on as it is.
bool CSpFire::Update(double dt) { return UpdateFireProjectile(*this, head.get(), colour, size, dt); }

CSpecialFire::CSpecialFire(D3DXVECTOR3 at, float rain_scale, float a)
    : CEffect(16, 0.0, 1), position(at), scale(rain_scale), heading(a) {
  // This billboard only gives the screen area. Without it the first update ends the rain.
  frame.reset(new (std::nothrow) CBillboard(1.0, square(at, 100.0f, 0xFFFFFFFFu), 5));
  resources.PreloadTexture("explo_16");
  cue("ef147");
  cue("ef148");
}

CSpecialFire::~CSpecialFire() {
  frame.reset();
  MakeFieldFade(1.0, 1.0f, 0.0);
}

bool CSpecialFire::Update(double dt) {
  if (!frame) return false;
  // The result is not used: the frame is made with a life of 1 s, while the rain ends by its own
  // clock at 3.2 s.
  advance_held(*frame, *this, dt);
  const double e = time;
  if (e < 1.6) {
    const std::uint32_t n = CountEffectTicks(0.015, e, dt);
    for (std::uint32_t i = 0; i < n; ++i) {
      const D3DXVECTOR3 end(position.x + (60.0f * u() - 30.0f), position.y, position.z);
      new (std::nothrow) CSpFire(&end, heading, 0.8, 30.0f, 4.0f);
    }
  }
  // The first fireballs need 0.8 s to come down, so the blasts wait that long.
  if (e >= 0.8 && e < 2.0) {
    const std::uint32_t n = CountEffectTicks(0.05, e, dt);
    for (std::uint32_t i = 0; i < n; ++i) {
      const float r = 30.0f * u();
      const float phi = random_angle();
      const D3DXVECTOR3 blast(position.x + r * std::cos(phi), position.y, position.z + r * std::sin(phi) + 9.0f);
      const float blast_size = 30.0f * (0.2f + 0.2f * u());
      const float beam = 30.0f * (0.4f + 0.4f * u());
      // The low bit of the count alternates spark and stone blasts, so it must be raised once per
      // blast.
      SpawnImpactBlast(&blast, blasts_made & 1, blast_size, beam, false, 0.5 + 0.2 * u());
      // The square root spreads the sprites evenly over a disc of radius 36, while the plain draw
      // for the blasts crowds them towards the middle of theirs.
      const float q = 36.0f * std::sqrt(u());
      const float psi = random_angle();
      const D3DXVECTOR3 sprite(position.x + q * std::cos(psi), position.y, position.z + q * std::sin(psi) + 9.0f);
      const float sprite_size = 30.0f * (0.2f + 0.2f * u());
      SpawnExplosionSprite(&sprite, false, sprite_size, 0.6 + 0.1 * u(), 0.0);
      ++blasts_made;
      cue(word() % 2 == 0 ? "ef061" : "ef803");
    }
  }
  if (e - dt < 2.2 && CountEffectTicks(2.0, e, dt) > 0) cue("ef077b");
  return e < 3.2;
}

void CSpecialFire::AddScreenRects(std::vector<float>* rects) {
  if (!frame || !rects) return;
  float r[4];
  frame->GetScreenRect(r);
  rects->insert(rects->end(), r, r + 4);
}

}  // namespace efEffect

// Throws count pieces outwards from points around the position. g sets the starting distance, v
// the upward speed and the pull back down, and b the size of a piece. A piece that can't be
// allocated is skipped and the rest still follow.
bool SpawnTexturedBurst(const char* texture, const D3DXVECTOR3* position, float g, float v, float b,
                        std::uint32_t colour, int layer, int count, bool depth_test, double delay) {
  for (int i = 0; i < count; ++i) {
    const D3DXVECTOR3 q = thrown_direction();
    // The piece starts between 0.2 and 1 times g from the centre, and this r also sets its outward
    // speed, so those that start further out fly faster.
    const float r = g * (1.0f - 0.8f * u());
    const D3DXVECTOR3 from = *position + q * r;
    const double life = 0.8 + 0.4 * u();
    const float side = b * (0.3f + 1.2f * u());
    const float angle = random_angle();
    // The alpha varies by 0.7 to 1.3 and must be capped to fit a byte: 200 at 0.7 gives 140, while
    // 255 at 1.3 would be 331 and becomes 255.
    const float a = (0.7f + 0.6f * u()) * static_cast<float>(colour >> 24);
    const auto alpha = static_cast<std::uint32_t>(std::min(255.0f, std::trunc(a)));
    auto* p = new (std::nothrow) CBillboard(life, square(from, side, with_alpha(colour, alpha), angle), layer);
    if (!p) continue;
    // Two declarators are evaluated in order, whereas draws placed inside the constructor call
    // below would have no fixed order.
    const float w = u(), w2 = u();
    ballistic(p, D3DXVECTOR3(q.x * r * (1.0f + w), v * (1.0f + w2) + q.y * r, q.z * r * (1.0f + w)),
              D3DXVECTOR3(0.0f, -2.0f * v, 0.0f), ease_linear);
    alpha_fade(p, 0.0f, 0.7f);
    p->depth_test = depth_test;
    // A negative age holds the piece back until the delay has passed.
    p->age = -delay;
    finish(p, texture);
  }
  return true;
}

bool SpawnExplosionSprite(const D3DXVECTOR3* position, bool depth_test, float size, double life, double initial_age) {
  FrameAnimation cells;
  cells.mode = 2;
  // The 16 cells are spread over the sprite's own life, so a longer life plays the explosion more
  // slowly.
  cells.duration = life;
  cells.cell_width = cells.cell_height = 0.25f;
  cells.columns = 4;
  cells.rows = 4;
  cells.count = 16;
  const struct {
    int layer;
    // The copies overlap on two layers with different fades: the first is full after a fifth of
    // its life and fades from 0.7, the second is full at once and fades from the middle.
    float attack, release;
  } copies[2] = {{2, 0.2f, 0.7f}, {5, 0.0f, 0.5f}};
  for (const auto& copy : copies) {
    auto* sprite = new (std::nothrow) CBBSprite(cells, square(*position, size, 0xA0FFFFFFu), copy.layer, life);
    if (!sprite) continue;
    alpha_fade(sprite, copy.attack, copy.release);
    sprite->depth_test = depth_test;
    sprite->age = initial_age;
    finish(sprite, "explo_16");
  }
  return true;
}

bool SpawnImpactBlast(const D3DXVECTOR3* position, int mode, float s, float h, bool depth_test, double life) {
  // The flash begins flat and 2·s wide, then narrows to nothing as it grows to the height h. With
  // s = 7 and h = 14 it goes from 14 wide and 0 high to 0 wide and 14 high.
  BillboardDesc flash_desc = quad(*position, 2.0f * s, 0.0f, 0x64C86432u);
  flash_desc.pivot = D3DXVECTOR2(0.0f, 1.0f);
  if (auto* flash = new (std::nothrow) CBillboard(life, flash_desc, 5)) {
    size_to(flash, 0.0f, h, ease_sqrt2);
    alpha_fade(flash, 0.0f, 0.7f);
    flash->depth_test = depth_test;
    finish(flash, "ball_05");
  }
  // The circle lives twice as long as the flash, so it remains on the ground after it.
  if (CPrimitive* circle = MakeEffectPrimitive("circle_02", *position, 1.7f * s, 0xFFC89664u, 5, 2.0 * life))
    circle->depth_test = depth_test;
  // A nonzero mode throws two bursts of 8 stones with an explosion and returns here; the sparks
  // and the second circle below belong to mode 0.
  if (mode != 0) {
    for (int i = 0; i < 2; ++i)
      SpawnTexturedBurst("stone_01", position, s, 2.5f * h, 0.1f * s, 0xFFC86432u, 2, 8, depth_test, 0.0);
    new (std::nothrow)
        efEffect::CExplode(*position, 0.6f * s, 1.3f * s, 3.0f * s, false, 0x00C85032u, 0xFFFFFFFFu, depth_test, 1.0);
    return true;
  }
  for (int i = 0; i < 8; ++i) {
    const double spark_life = 0.8 + 0.4 * u();
    const float side = (0.1f + 0.4f * u()) * s;
    // The range is 140 to 254, which fits the alpha byte.
    const std::uint32_t alpha = 140u + word() % 115u;
    auto* spark = new (std::nothrow) CBillboard(spark_life, square(*position, side, with_alpha(0xC86432u, alpha)), 5);
    if (!spark) continue;
    const float m = 5.0f - 4.0f * u();
    const D3DXVECTOR3 q = thrown_direction();
    const float w = u();
    // A height of 18 is the reference: it gives an upward speed of 20 to 40, and 9 gives half
    // that. The pull of −30 stays the same, so lower blasts also come down sooner.
    const float up = (20.0f + 20.0f * u()) * h / 18.0f;
    ballistic(spark, D3DXVECTOR3(q.x * m * (1.0f + w) * h / 18.0f, up + q.y * m, q.z * m * (1.0f + w) * h / 18.0f),
              D3DXVECTOR3(0.0f, -30.0f, 0.0f), ease_linear);
    alpha_fade(spark, 0.0f, 0.7f);
    spark->depth_test = depth_test;
    finish(spark, "ball_02");
  }
  if (CPrimitive* circle = MakeEffectPrimitive("circle_10", *position, 2.2f * s, 0x64C89664u, 5, 0.7))
    circle->depth_test = depth_test;
  return true;
}

CEffect* SpawnEffect648(const D3DXVECTOR3& position, float scale, float value) {
  // The value becomes the heading, the angle in radians from straight up along which the fire
  // comes in.
  return new (std::nothrow) efEffect::CSpecialFire(position, scale, value);
}

CEffect* SpawnEffect98(const EffectCommand& command) {
  // Centred under the camera's look-at point, whatever the command's x and y.
  const D3DApplication* app = D3DApplication::Instance();
  // Without an application the origin stands in for the look-at point, so the rain still plays.
  const D3DXVECTOR3 look = app ? app->look_at : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  const D3DXVECTOR3 at(look.x, look.y - 6.0f, command.position.z - 1.0f);
  return new (std::nothrow) efEffect::CSpecialFire(at, command.scale / 10.0f, -0.4712389f);
}
