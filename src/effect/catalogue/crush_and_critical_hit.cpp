/*
 * Plays a rock breaking out of the ground and a two-slash critical hit, both built from
 * short-lived particles. CCrush splits its work: the constructor makes the dust, Draw moves the
 * mesh and sets off both bursts, and Update plays the first cues, advances the break animation and
 * ends the effect. The flag set by the second burst in Draw is what lets Update start that
 * animation clock. CCriticalHit works from Update alone, each slash adding its star marks and
 * sparks. The factories at the end load the mesh or play the cues, and the crush needs its mesh
 * before its first Update.
 */
#include "effect/catalogue/crush_and_critical_hit.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/cone_rings.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/particle_toolkit.h"
#include "effect/random_points.h"
#include "effect/state_guards.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kCrushPi = 3.14159265f;
constexpr float kDegree = kCrushPi / 180.0f;

double unit_double() { return sorvane::Xorshift::shared_uniform_double(0.0, 1.0); }

void crush_cues(std::initializer_list<const char*> names) {
  for (const char* name : names) PlayEffectSound(name, 100, 0.0);
}

// One debris ball of the crush: a "ball_02" glow at the base thrown up by the velocity, falling under
// gravity and fading after 70 % of its life.
struct debris_t {
  D3DXVECTOR3 at;
  float size;
  D3DCOLOR colour;
  double life;
};
debris_t debris_base(const D3DXVECTOR3& centre, float a) {
  // The radius is not square-rooted, so the balls crowd toward the centre instead of covering the
  // disc evenly.
  const float r = u() * a;
  const float phi = random_angle();
  debris_t d;
  d.at = centre + D3DXVECTOR3(r * std::cos(phi), 1.0f, r * std::sin(phi));
  // Size follows the rock's width: for a width of 2 the balls measure 0.3 to 1.0. Alpha runs from
  // 140 to 254 and life from 0.8 to 1.2 s, whatever the width.
  d.size = (0.15f + 0.35f * u()) * a;
  d.colour = with_alpha(0xC86432u, 140u + sorvane::Xorshift::shared_next() % 115u);
  d.life = 0.8 + 0.4 * unit_double();
  return d;
}
void throw_debris(CBillboard* ball, const D3DXVECTOR3& velocity) {
  // The bursts pass on the result of their allocation untested, so a ball that found no memory is
  // dropped here.
  if (!ball) return;
  ballistic(ball, velocity, D3DXVECTOR3(0.0f, -30.0f, 0.0f), ease_linear);
  alpha_fade(ball, 0.0f, 0.7f);
  finish(ball, "ball_02");
}

// Sets every mesh container's alpha.
int give_crush_alpha(D3DObject*, D3DXFRAME*, D3DMesh* container, void* value) {
  // The value must point to an int that lives through the whole walk; render_mesh passes its own
  // local.
  container->SetAlpha(*static_cast<int*>(value));
  return 1;
}

// One flash disc of the crush lying on the ground.
void crush_disc(const char* texture, const D3DXVECTOR3& at, float size, D3DCOLOR colour, double life) {
  MakeEffectPrimitive(texture, at, size, colour, 5, life);
}

}  // namespace

namespace sorvane::effect::catalogue {

void spawn_star_marks(const D3DXVECTOR3& at, D3DCOLOR colour, float scale) {
  struct mark_t {
    int layer;
    double life;
    D3DCOLOR colour;
    BillboardRect rect;
    float size;
  };
  // The first and last marks show the same quarter of the texture and the middle one another
  // quarter, for a shorter life. Only the last ignores the given colour.
  const mark_t marks[3] = {{5, 0.4, colour, {0.5f, 0.5f, 1.0f, 1.0f}, 7.5f * scale},
                           {5, 0.28, colour, {0.0f, 0.5f, 0.5f, 1.0f}, 12.0f * scale},
                           {6, 0.4, 0x3CFFFFFFu, {0.5f, 0.5f, 1.0f, 1.0f}, 12.0f * scale}};
  for (const mark_t& m : marks) {
    BillboardDesc d = square(at, 0.0f, m.colour);
    d.rect = m.rect;
    auto* mark = new (std::nothrow) CBillboard(m.life, d, m.layer);
    if (!mark) continue;
    size_to(mark, m.size, m.size, ease_sqrt);
    alpha_fade(mark, 0.0f, 0.7f);
    // Without the depth test the marks show even where scene geometry stands in front of the hit.
    mark->depth_test = false;
    finish(mark, "recite_0");
  }
}

}  // namespace sorvane::effect::catalogue

void SpawnSparkBurst(const D3DXVECTOR3& position, D3DCOLOR colour, float spread) {
  for (int i = 0; i < 24; ++i) {
    const double life = 0.3 + 0.2 * u();
    // Sparks measure 0.21 to 0.49 whatever the spread; the spread changes only how far they fly.
    const float size = (0.3f + 0.4f * u()) * 0.7f;
    const std::uint32_t alpha = 128u + sorvane::Xorshift::shared_next() % 127u;
    auto* spark = new (std::nothrow) CBillboard(life, square(position, size, with_alpha(colour, alpha)), 5);
    const float a = random_angle();
    const float b = random_angle();
    const float d = (0.6f + 0.6f * u()) * 1.5f * spread;
    // Tested after the random draws, so a spark that found no memory uses up as many random
    // numbers as one that was made.
    if (!spark) continue;
    // The vector built from the two angles has length 1, so d is the exact distance flown. For a
    // spread of 8 that is 7.2 to 14.4. Even angles crowd the directions toward straight up and
    // straight down.
    move_to(spark, position + d * D3DXVECTOR3(std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b)),
            ease_sqrt);
    alpha_fade(spark, 0.2f, 0.8f);
    spark->depth_test = false;
    finish(spark, "ball_03");
  }
}

namespace efEffect {

CCrush::CCrush(const D3DXVECTOR3& at, const D3DXVECTOR3& size)
    : CEffect(0, 0.0, 1), position(at), dimensions(size), turn(random_angle()), sink(-2.0f * size.y) {
  const float a = dimensions.x;
  const D3DXVECTOR3 above = position + D3DXVECTOR3(0.0f, 1.0f, 0.0f);
  crush_disc("circle_18", above, 5.0f * a, 0xF0C86432u, 1.5);
  for (int i = 0; i < 3; ++i) {
    // The factor is 1, 0.8 and 0.6 for the three crowns, which makes each lower than the one
    // before. For a width of 2 they start 18, 14.4 and 10.8 high with no width, and sink to half
    // that height as they spread.
    const float f = static_cast<float>(5 - i) / 5.0f;
    sorvane::effect::catalogue::ring_model_t r;
    r.desc.position = above;
    r.desc.scale = D3DXVECTOR3(0.0f, 9.0f * a * f, 0.0f);
    r.desc.angle = random_angle();
    r.desc.inner_colour = r.desc.outer_colour = 0x64C85032u;
    r.desc.rect = BillboardRect{0.0f, 0.0f, 4.0f, 1.0f};
    r.life = 1.5;
    r.segments = 12;
    r.inner_radius = 1.3f + static_cast<float>(i) / 15.0f;
    r.outer_radius = 1.0f;
    r.texture = "effect09";
    CEffectModel* crown = sorvane::effect::catalogue::make_ring_model(r);
    if (!crown) continue;
    // With culling off the inside of the far wall is drawn as well as the outside of the near one.
    crown->cull = false;
    const D3DXVECTOR3 wide(3.0f * a, 4.5f * a * f, 3.0f * a);
    crown->SetTrack(kModelScale, tween_vec3, ease_sqrt2, wide, 3);
    // The angle track takes an end value and not a change, so the random start is added in; the
    // crown turns by 9 degrees over its life.
    const float turned = r.desc.angle + kCrushPi / 20.0f;
    crown->SetTrack(kModelAngle, tween_float, ease_linear, &turned, 1);
    const float fade[2] = {0.2f, 0.6f};
    crown->SetTrack(kModelAlpha, tween_float_attack_release, ease_square, fade, 1, fade + 1);
    sorvane::effect::catalogue::set_ring_alphas(*crown, 0, 0x64);
  }
}

bool CCrush::Update(double dt) {
  if (time >= 0.01 && time - dt < 0.01) crush_cues({"ef073", "ef060"});
  // The break animation runs on its own clock, which stands at 0 until Draw has made the second
  // burst.
  if (mesh.get() && second_burst) mesh_clock += dt;
  // A crush that is never drawn lets its mesh go by the clock all the same.
  if (time >= kGone) mesh.Release();
  return mesh.get() != nullptr;
}

D3DXVECTOR3 CCrush::mesh_position() const {
  const double k = std::min(time / kRise, 1.0);
  const float b = dimensions.y;
  // The rise speeds up until it stops at 0.15 s. For a height of 5 the sink is -10: the mesh
  // stands 13 below the point at time 0, 10.5 below at 0.075 s, where k * k is 0.25, and 3 below
  // from 0.15 s on.
  return D3DXVECTOR3(position.x, position.y - 0.6f * b + sink * static_cast<float>(1.0 - k * k), position.z);
}

int CCrush::mesh_alpha() const {
  if (time < kFade) return 255;
  // The alpha falls to 0 in half a second, just as the mesh is let go. At 2.2 s the factor is 1 -
  // 2 * 0.25 = 0.5, which gives 127.
  return static_cast<int>(std::floor(255.0 * std::clamp(1.0 - 2.0 * (time - kFade), 0.0, 1.0)));
}

bool CCrush::Draw() {
  if (time >= kGone) {
    mesh.Release();
    return false;
  }
  D3DObject* object = mesh.get();
  if (object) {
    object->SetPosition(mesh_position());
    object->SetScale(1.2f * dimensions);
    object->SetTurn(turn);
  }
  if (!first_burst && time >= kRise) make_first_burst();
  // A late draw can make both bursts in one call, first before second, and the flags keep either
  // from repeating. The mesh still shows animation time 0 in this draw, since its clock moves only
  // in the next Update.
  if (!second_burst && time >= kBreak) make_second_burst();
  if (object) render_mesh(*object);
  return true;
}

void CCrush::make_first_burst() {
  first_burst = true;
  const float a = dimensions.x;
  for (int i = 0; i < 24; ++i) {
    const debris_t d = debris_base(position, a);
    const float psi = random_angle();
    // The start is pushed out by 1.6 widths in a second random direction, so these balls come up
    // around the rock and not under its middle.
    auto* ball = new (std::nothrow) CBillboard(
        d.life, square(d.at + D3DXVECTOR3(1.6f * a * std::cos(psi), 0.0f, 1.6f * a * std::sin(psi)), d.size, d.colour),
        5);
    D3DXVECTOR3 p;
    RandomPointInShell(&p, 1.8f, 0.4f);
    const float m = 1.0f + u();
    const float up = 6.0f + 6.0f * u() + p.y;
    throw_debris(ball, a * D3DXVECTOR3(m * p.x, up, m * p.z));
  }
}

void CCrush::make_second_burst() {
  second_burst = true;
  const float a = dimensions.x;
  crush_disc("circle_11", position + D3DXVECTOR3(0.0f, 1.0f, 0.0f), 8.0f * a, 0xC8C86432u, 0.7);
  for (int i = 0; i < 12; ++i) {
    const debris_t d = debris_base(position, a);
    auto* ball = new (std::nothrow) CBillboard(d.life, square(d.at, d.size, d.colour), 5);
    const float v = 1.8f - 1.4f * u();
    const float alpha = random_angle();
    const float beta = random_angle();
    const D3DXVECTOR3 dir =
        v * D3DXVECTOR3(std::cos(alpha) * std::cos(beta), std::sin(alpha), std::cos(alpha) * std::sin(beta));
    const float m = 1.0f + u();
    // The upward part is at least 8 and dir.y no lower than -1.8, so the balls all start upward,
    // at 6.2 widths a second or more.
    const float up = 8.0f + 8.0f * u() + dir.y;
    throw_debris(ball, a * D3DXVECTOR3(m * dir.x, up, m * dir.z));
  }
  crush_cues({"ef060", "ef061"});
}

void CCrush::render_mesh(D3DObject& object) {
  object.SetAnimation(0, 0.0);
  // The animation is set to 0 anew in every draw, so this gets the whole time since the break and
  // not the step of one frame.
  object.Update(second_burst ? mesh_clock : 0.0);
  int alpha = mesh_alpha();
  object.ForEachMeshContainer(give_crush_alpha, &alpha);
  // Until the fade the alpha is 255 and the mesh renders with the device states as they stand.
  if (time < kFade) {
    object.Render();
    return;
  }
  // Blending makes the falling alpha visible, the alpha test is off so that it cannot reject faint
  // pixels, and depth writes are off so that the fading rock does not hide what is drawn behind it
  // later. The states are put back before returning, or later draws would inherit them.
  D3DRenderStateGuard blend, test, source, destination, z_write;
  blend.Set(D3DRS_ALPHABLENDENABLE, TRUE);
  test.Set(D3DRS_ALPHATESTENABLE, FALSE);
  source.Set(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  destination.Set(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  z_write.Set(D3DRS_ZWRITEENABLE, FALSE);
  object.Render();
  z_write.Restore();
  destination.Restore();
  source.Restore();
  test.Restore();
  blend.Restore();
}

CCriticalHit::CCriticalHit(const D3DXVECTOR3& at, float size, D3DCOLOR slash, D3DCOLOR mark)
    : CEffect(16, 0.0, 1), position(at), scale(size), slash_colour(slash), mark_colour(mark) {
  D3DTexture* held = nullptr;
  if (LoadEffectTextureAs(&held, "recite_0")) resources.textures.push_back(held);
  // The light gathers into the point of the hit.
  if (auto* gather = new (std::nothrow) CConcentrate(position, 40.0f * scale, 0.2f, 0x786464C8u, 0u, 5, 0.15, 0.005))
    gather->inward = true;
}

bool CCriticalHit::Update(double dt) {
  // With steps of 0.04 the first slash comes at 0.04 s and the second at 0.16 s. With a step of
  // 0.2 both flags are true at once: one slash is made now, and the time test alone lets the next
  // update make the other.
  const bool first = time >= 0.01 && time - dt < 0.01;
  const bool second = time >= 0.15 && time - dt < 0.15;
  // One slash an update; a step that passed both times leaves the second to the next update.
  if ((slashes == 0 && (first || second)) || (slashes == 1 && time >= 0.15)) slash();
  return slashes < 2;
}

void CCriticalHit::slash() {
  const int n = slashes;
  // The first slash tilts by -30 to -20 degrees and the second by -20 to -10.
  const float tilt = (n == 0 ? -25.0f : -15.0f) * kDegree + (2.0f * u() - 1.0f) * 5.0f * kDegree;
  float roll = 0.0f;
  // A coin toss picks the side. With the spread added below, the first slash rolls 30 to 60
  // degrees either way and the second stays within 15 degrees of level.
  if (n == 0) roll = (sorvane::Xorshift::shared_next() & 1u) ? 45.0f * kDegree : -45.0f * kDegree;
  roll += (2.0f * u() - 1.0f) * 15.0f * kDegree;
  // The slash normal: up turned by the roll about z, by the camera's yaw about the vertical, then by
  // its pitch and the tilt about its side axis.
  const EffectView& view = effect_view();
  const D3DXVECTOR3 z_axis(0.0f, 0.0f, 1.0f);
  const D3DXVECTOR3 vertical(0.0f, 1.0f, 0.0f);
  D3DXVECTOR3 side = view.side;
  // A zero side vector has no direction to normalise, so the x axis stands in. Written as a
  // negation, the test also catches a length that is not a number.
  if (!(D3DXVec3LengthSq(&side) > 0.0f)) side = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
  D3DXVec3Normalize(&side, &side);
  D3DXMATRIX rolled, yawed, pitched, turn;
  D3DXMatrixRotationAxis(&rolled, &z_axis, roll);
  D3DXMatrixRotationAxis(&yawed, &vertical, view.yaw);
  D3DXMatrixRotationAxis(&pitched, &side, view.pitch + tilt);
  // D3DX transforms row vectors, so the leftmost matrix acts first; swapping the factors would
  // roll the slash about a different axis.
  D3DXMatrixMultiply(&turn, &rolled, &yawed);
  D3DXMatrixMultiply(&turn, &turn, &pitched);
  D3DXVECTOR3 normal;
  D3DXVec3TransformNormal(&normal, &vertical, &turn);

  // At scale 1 the first slash is 40.5 to 49.5 across and the second 48.6 to 59.4.
  const float sigma = (0.9f + 0.2f * u()) * 45.0f * scale * (n == 1 ? 1.2f : 1.0f);
  struct face_t {
    const char* texture;
    BillboardRect rect;
    float size;
  };
  for (const face_t& f :
       {face_t{"recite_0", {0.6f, 0.1f, 0.9f, 0.4f}, sigma}, face_t{"circle_01", {0, 0, 1, 1}, 0.87f * sigma}}) {
    BillboardDesc d = square(position, 0.0f, slash_colour);
    d.rect = f.rect;
    auto* stroke = new (std::nothrow) CPrimitive(0.5, d, 5);
    if (!stroke) continue;
    stroke->axis = normal;
    stroke->orient = true;
    size_to(stroke, f.size, f.size, ease_sqrt2);
    alpha_fade(stroke, 0.0f, 0.7f);
    stroke->depth_test = false;
    finish(stroke, f.texture);
  }
  SpawnMarks();
  SpawnSparkBurst(position, 0xFFC86432u, 8.0f * scale);
  ++slashes;
}

void CCriticalHit::SpawnMarks() { sorvane::effect::catalogue::spawn_star_marks(position, mark_colour, scale); }

}  // namespace efEffect

CEffect* efEffect::NewCCrush(const D3DXVECTOR3& position, const D3DXVECTOR3& dimensions) {
  auto* rock = new (std::nothrow) CCrush(position, dimensions);
  if (!rock) return nullptr;
  D3DObject* loaded = nullptr;
  // If the mesh does not load, the rock is still returned and its first Update ends it; the disc
  // and crowns made by the constructor are effects of their own.
  if (LoadEffectMesh(&loaded, "crush_break", "crush_break")) rock->mesh = D3DObjectPtr(loaded);
  return rock;
}

CEffect* SpawnEffect507(const D3DXVECTOR3& position) {
  // Tested before anything is built, because the constructor already starts the gathering light at
  // this position.
  if (!sorvane::effect::catalogue::finite_request(position, 1.0f)) return nullptr;
  auto* hit = new (std::nothrow) efEffect::CCriticalHit(position, 1.0f, 0x7864B4DCu, 0xA06464C8u);
  crush_cues({"ef933"});
  return hit;
}

CEffect* SpawnEffect508(const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, 1.0f)) return nullptr;
  auto* hit = new (std::nothrow) efEffect::CCriticalHit(position, 1.0f, 0x78C83232u, 0xA0C83232u);
  crush_cues({"sb023", "sb024"});
  return hit;
}
