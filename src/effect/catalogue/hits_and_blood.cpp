/*
 * Composes one-shot hit, slash and blood marks out of toolkit particles and sound cues. Each
 * spawner starts its parts and returns null, because the parts run on by themselves and no effect
 * object is left to steer. Spawners that differ only in colour, size or extra parts share the
 * helpers at the top. Those that take a command read its words as float bits, usually a variant
 * that hit_variant turns into a row of a colour table. Delays are given either as an argument to
 * the toolkit call or as a negative starting age.
 */
#include "effect/catalogue/hits_and_blood.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"
#include "field/vector_math.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159274f;
// The pieces one directed flash makes: its spike, two glows and streak, and its delayed cue.
constexpr std::int64_t kFlashPieces = 5;

// Rows 1 to 6 of a colour table, then the row of every other variant.
template <class Row>
Row table_row(const Row (&rows)[7], int variant) {
  // Variant 1 reads row 0 and variant 6 row 5; 0, 7 or a negative variant falls to row 6, so no
  // variant can index outside the table.
  return rows[variant >= 1 && variant <= 6 ? variant - 1 : 6];
}

void cue(const char* name, double delay = 0.0) { PlayEffectSound(name, 100, delay); }

// A streak burst, two shine flashes and the hit streaks (ids 18, 163, 606 and the green twin).
void streak_burst_hit(const D3DXVECTOR3& p, float s, std::uint32_t burst, std::uint32_t flash, std::uint32_t target,
                      std::uint32_t streaks) {
  // The burst and streak colours carry an alpha in their top byte, while the callers here pass
  // flash and target with that byte at zero. Keep the two kinds apart when adding a colouring.
  SpawnHitStreakBurst(p, burst, 0.1f, s, 1.0, 0.0);
  SpawnShineFlash(p, flash, 1.5f * s, target, 0.2, 0.0);
  SpawnShineFlash(p, flash, 2.0f * s, target, 0.2, 0.0);
  SpawnHitStreaks(p, streaks, 1.2f * s, 12, 1.0f, 0.8, 0.0);
}

// A shine burst with streaks along the ground (ids 505, 506).
void shine_hit(const D3DXVECTOR3& p, float s, std::uint32_t colour) {
  SpawnShineBurst(p, colour, s, 0.0);
  SpawnHitStreaksDelayed(p, colour, s, 12, 1.0f, 1.0, 0.0);
  cue("sb005");
}

// The angled flashes of ids 166 and 167 (with streaks) and of 170 (with fewer, smaller sparks).
void orange_flash(const D3DXVECTOR3& p, float s, float a) {
  // The two long colours share their RGB and differ only in alpha, 0xA0 against 0xDC. The angle
  // goes to the flash alone; the sparks take none.
  SpawnHitFlash(p, 0xA0C85032u, s, a, 0xDCC85032u, 1.2f, true, 0.0);
  SpawnBallSparks(p, 0x8CC86432u, 0.15f, 1.1f * s, 8, 0.6, 0.0);
}
void pink_flash(const D3DXVECTOR3& p, float s, float a) {
  SpawnHitFlash(p, 0x78DC4669u, s, a, 0xC8DC4669u, 2.0f, false, 0.0);
  SpawnBallSparks(p, 0x8CC86496u, 0.3f, 1.1f * s, 6, 0.6, 0.0);
}
void blue_flash(const D3DXVECTOR3& p, float s, float a) {
  SpawnHitFlash(p, 0x8C5A5AE6u, s, a, 0xC85A5AE6u, 1.0f, true, 0.0);
}
void thin_streaks(const D3DXVECTOR3& p, float s, std::uint32_t colour) {
  SpawnHitStreaks(p, colour, 1.2f * s, 12, 0.5f, 0.8, 0.0);
}

// The aimed flash of ids 292 and 293: the angle in degrees, mirrored by the direction.
hit_colours_t aimed_flash(const EffectCommand& c) {
  // The variant comes from flag here because number already carries the angle. The circle and
  // spark hits read their variant from number instead, so the two kinds of command are not
  // interchangeable.
  const hit_colours_t colours = HitColourSet(hit_variant(c.flag));
  const float a = MirroredAngle(std::bit_cast<float>(c.number), c.direction.x);
  SpawnHitFlash(c.position, colours.glow, c.scale, a, colours.main, 1.2f, true, 0.0);
  SpawnBallSparks(c.position, colours.sparks, 0.15f, 1.1f * c.scale, 8, 0.6, 0.0);
  return colours;
}

// The circle hits 297 to 302: which parts each composes, in order, and its cues.
struct circle_hit_t {
  // True picks CircleHitColourSet2, false CircleHitColourSet.
  bool second_set;
  float flash_scale;  // 0: no flash
  bool streaks;
  // Multiplies the command's scale, as flash_scale does.
  float circle_scale;
  // A null entry is skipped, so a hit with one cue leaves the second slot null.
  const char* cues[2];
};

void circle_hit(const EffectCommand& c, const circle_hit_t& hit) {
  // The variant is resolved once, so all parts of one hit take their colours from the same row.
  const int v = hit_variant(c.number);
  const circle_hit_colours_t colours = hit.second_set ? CircleHitColourSet2(v) : CircleHitColourSet(v);
  const D3DXVECTOR3& p = c.position;
  const float s = c.scale;
  if (hit.flash_scale > 0.0f) SpawnHitFlash2(p, colours.flash, hit.flash_scale * s, 0.0);
  SpawnBallSparks(p, colours.sparks, 0.15f, 1.1f * s, 8, 0.6, 0.0);
  if (hit.streaks) thin_streaks(p, s, colours.streaks);
  SpawnCircleFlash(p, colours.circle, hit.circle_scale * s, 0.0);
  for (const char* name : hit.cues)
    if (name) cue(name);
}

// The spark hit of ids 290 and 294 to 296; its colours.
hit_flash_colours_t spark_hit(const EffectCommand& c) {
  // The colours are returned so that ids 295 and 296 can give their added streaks and rings the
  // same main colour as the sparks.
  const hit_flash_colours_t colours = HitFlashTargetColour(hit_variant(c.number));
  SpawnHitSparkBurst(c.position, colours.main, c.scale, colours.flash, colours.target);
  return colours;
}

// One blood drop (or the central splash) of "blood_00": a cell of 4 × 4 stepping through four cells
// from `first`, growing to twice its side.
CBBSprite* blood_sprite(const D3DXVECTOR3& p, float side, float angle, std::uint32_t first, double delay) {
  FrameAnimation cells;
  cells.mode = 2;
  cells.duration = 0.5;
  // A cell is a quarter of the texture each way, so first = 12 starts on the fourth row of cells,
  // 4 on the second and 0 on the first.
  cells.cell_width = cells.cell_height = 0.25f;
  cells.columns = 4;
  cells.count = 4;
  cells.first = first;
  auto* drop = new (std::nothrow) CBBSprite(cells, square(p, side, 0xFFFFFFFFu, angle), 2, 0.5);
  if (!drop) return nullptr;
  // A negative age is the delay: the drop has to age up to 0 before its life of 0.5 s begins.
  drop->age = -delay;
  drop->depth_test = false;
  size_to(drop, 2.0f * side, 2.0f * side, ease_linear);
  alpha_fade(drop, 0.1f, 0.8f);
  return drop;
}

// Twelve drops sliding outward along their angles; `second_row` picks, by the drop's index, the
// cells 4 to 7 instead of 12 to 15.
void blood(const D3DXVECTOR3& p, float s, bool (*second_row)(int)) {
  for (int i = 0; i < 12; ++i) {
    // Side and angle are drawn in separate statements. As arguments of one call, their order of
    // drawing from the random sequence would be unspecified.
    const float side = (0.3f + 0.3f * u()) * s;
    const float angle = random_angle();
    // The drops start 0.005 s apart, so the twelfth, with i = 11, starts 0.055 s after the first.
    CBBSprite* drop = blood_sprite(p, side, angle, second_row(i) ? 4u : 12u, 0.005 * i);
    if (!drop) continue;
    // Setting the pivot in both base and current makes the two agree before the track first runs.
    drop->base.pivot = drop->current.pivot = D3DXVECTOR2(0.0f, 0.9f);
    // The pivot slides from 0.9 to 1.1 of the drop's side. Since the side doubles meanwhile, the
    // drop moves outward by more than the pivot alone would give.
    const float to[2] = {0.0f, 1.1f};
    drop->SetTrack(kTrackPivot, tween_vec2, ease_linear, to, 2);
    finish(drop, "blood_00");
  }
}

}  // namespace

// The word holds float bits, not an integer: 0x40400000 is 3.0 and gives variant 3. Reading it as
// a plain integer would send nearly every command to the last row.
int hit_variant(std::uint32_t word) { return saturating_cast<int>(std::bit_cast<float>(word)); }

// In each row main has alpha 0xC8, while flash and target leave the top byte at zero, as the shine
// flashes elsewhere here do.
hit_flash_colours_t HitFlashTargetColour(int variant) {
  static constexpr hit_flash_colours_t kRows[7] = {
      {0xC8C85032u, 0xC85032u, 0xC83232u}, {0xC86464C8u, 0x6464C8u, 0x3232C8u}, {0xC832C832u, 0x32C832u, 0x145014u},
      {0xC8969632u, 0x969632u, 0x969632u}, {0xC8643296u, 0xC86496u, 0x28143Cu}, {0xC8C86432u, 0xC86432u, 0xC86432u},
      {0xC8C86432u, 0xC86432u, 0xC85032u}};
  return table_row(kRows, variant);
}

// The last row is blue here, so an unknown variant gives a blue hit, whereas HitFlashTargetColour
// answers it with orange.
hit_colours_t HitColourSet(int variant) {
  static constexpr hit_colours_t kRows[7] = {
      {0xB4C83232u, 0xFFC83232u, 0xA0C85032u, 0xF0C83232u}, {0xB43232C8u, 0xFF3232C8u, 0xA06464C8u, 0xF03232C8u},
      {0x7864F064u, 0xC864F064u, 0x8C32C832u, 0xF064F064u}, {0x64969632u, 0xC8969632u, 0x8CC86432u, 0xF0969632u},
      {0xA0643296u, 0xF0643296u, 0x8CC86496u, 0xF0643296u}, {0x6EC86432u, 0xDCC86432u, 0x8C502814u, 0xF0502814u},
      {0x8C6464C8u, 0xC86464C8u, 0xB43232C8u, 0xC86464C8u}};
  return table_row(kRows, variant);
}

// Sparks and streaks match CircleHitColourSet row for row. For variants 1 to 6 the circle has the
// same RGB but a higher alpha here, such as 0xFF against 0x78 for variant 1. A change to a shared
// colour has to be made in both tables.
circle_hit_colours_t CircleHitColourSet2(int variant) {
  static constexpr circle_hit_colours_t kRows[7] = {
      {0xB4C83232u, 0xFFC83232u, 0xDCC85032u, 0xF0C83232u}, {0xB43232C8u, 0xFF3232C8u, 0xC86464C8u, 0xF03232C8u},
      {0x7864F064u, 0xC864F064u, 0xC832C832u, 0xF064F064u}, {0x64969632u, 0xC8969632u, 0xC8C86432u, 0xF0969632u},
      {0xA0643296u, 0xDC643296u, 0xDCC86496u, 0xF0643296u}, {0x6EC86432u, 0xDCC86432u, 0x8C502814u, 0xF0502814u},
      {0x8CC86432u, 0xC8C86432u, 0xDCC85032u, 0xF0C85032u}};
  return table_row(kRows, variant);
}

// Besides the circle's alpha, two entries depart from the second set: variant 6 has a stronger
// flash, 0xDC against 0x8C, and the last row has a blue circle among orange parts.
circle_hit_colours_t CircleHitColourSet(int variant) {
  static constexpr circle_hit_colours_t kRows[7] = {
      {0xB4C83232u, 0x78C83232u, 0xDCC85032u, 0xF0C83232u}, {0xB43232C8u, 0x783232C8u, 0xC86464C8u, 0xF03232C8u},
      {0x7864F064u, 0x5A64F064u, 0xC832C832u, 0xF064F064u}, {0x64969632u, 0x5A969632u, 0xC8C86432u, 0xF0969632u},
      {0xA0643296u, 0x6E643296u, 0xDCC86496u, 0xF0643296u}, {0x6EC86432u, 0x64C86432u, 0xDC502814u, 0xF0502814u},
      {0x8CC86432u, 0x506464C8u, 0xDCC85032u, 0xF0C85032u}};
  return table_row(kRows, variant);
}

void SpawnHitBurstGreen(const D3DXVECTOR3& position, float scale) {
  streak_burst_hit(position, scale, 0xC864FA14u, 0x64FA14u, 0x32C832u, 0xF032C832u);
}

CEffect* SpawnEffect12(const D3DXVECTOR3& position, float scale) {
  SpawnBallSparks2(position, 0xC8C86432u, scale);
  SpawnImpactRings(position, 0xF0C83232u, scale, 2, 1.4f, 0.0);
  SpawnHitStreaks(position, 0xF0C83232u, 1.2f * scale, 12, 1.0f, 0.8, 0.0);
  return nullptr;
}

CEffect* SpawnEffect18(const D3DXVECTOR3& position, float scale) {
  streak_burst_hit(position, scale, 0xC8C86432u, 0xC86432u, 0xC83232u, 0xF0C83232u);
  return nullptr;
}

// The blue twin of id 18: same parts and sizes, other colours.
CEffect* SpawnEffect606(const D3DXVECTOR3& position, float scale) {
  streak_burst_hit(position, scale, 0xC86464C8u, 0x6464C8u, 0x3232C8u, 0xF03232C8u);
  return nullptr;
}

CEffect* SpawnEffect160(const D3DXVECTOR3& position, float scale) {
  SpawnBallSparks2(position, 0xC8C86432u, 1.5f * scale);
  SpawnImpactRings(position, 0xF0C85032u, scale, 1, 1.4f, 0.0);
  return nullptr;
}

// Built like streak_burst_hit, but with a wider and shorter burst, 1.4 scales over 0.6 against 1
// scale over 1.0, and without the closing hit streaks.
CEffect* SpawnEffect162(const D3DXVECTOR3& position, float scale) {
  SpawnHitStreakBurst(position, 0xC8C83232u, 0.15f, 1.4f * scale, 0.6, 0.0);
  SpawnShineFlash(position, 0xC86432u, 1.5f * scale, 0xC83232u, 0.2, 0.0);
  SpawnShineFlash(position, 0xC86432u, 2.0f * scale, 0xC83232u, 0.2, 0.0);
  return nullptr;
}

CEffect* SpawnEffect165(const D3DXVECTOR3& position, float scale) {
  SpawnHitStreakBurst(position, 0xC8C86432u, 0.1f, scale, 1.0, 0.0);
  SpawnImpactRings(position, 0xF0C85032u, scale, 2, 1.0f, 0.0);
  SpawnHitStreaks(position, 0xF0C85032u, 1.2f * scale, 12, 1.0f, 0.8, 0.0);
  return nullptr;
}

CEffect* SpawnEffect166(const D3DXVECTOR3& position, float scale, float value) {
  orange_flash(position, scale, value);
  return nullptr;
}

// Id 166 with streaks added; value is the flash's angle in both.
CEffect* SpawnEffect167(const D3DXVECTOR3& position, float scale, float value) {
  orange_flash(position, scale, value);
  thin_streaks(position, scale, 0xF0C85032u);
  return nullptr;
}

CEffect* SpawnEffect169(const D3DXVECTOR3& position, float scale, float value) {
  pink_flash(position, scale, value);
  thin_streaks(position, scale, 0xF0C83232u);
  return nullptr;
}

CEffect* SpawnEffect170(const D3DXVECTOR3& position, float scale, float value) {
  blue_flash(position, scale, value);
  SpawnBallSparks(position, 0x8C6464C8u, 0.15f, 0.8f * scale, 4, 0.6, 0.0);
  return nullptr;
}

// Compared with id 170, this has eight sparks instead of four, larger ones, and adds streaks.
CEffect* SpawnEffect171(const D3DXVECTOR3& position, float scale, float value) {
  blue_flash(position, scale, value);
  SpawnBallSparks(position, 0x8C6464C8u, 0.15f, 1.1f * scale, 8, 0.6, 0.0);
  thin_streaks(position, scale, 0xF03232C8u);
  return nullptr;
}

CEffect* SpawnEffect505(const D3DXVECTOR3& position, float scale) {
  shine_hit(position, scale, 0xC8C86432u);
  return nullptr;
}

CEffect* SpawnEffect506(const D3DXVECTOR3& position, float scale) {
  shine_hit(position, scale, 0xC86464C8u);
  return nullptr;
}

CEffect* SpawnEffect290(const EffectCommand& command) {
  spark_hit(command);
  return nullptr;
}

CEffect* SpawnEffect295(const EffectCommand& command) {
  const hit_flash_colours_t colours = spark_hit(command);
  SpawnHitStreaksDelayed(command.position, colours.main, command.scale, 12, 1.0f, 1.0, 0.0);
  cue("sb005");
  return nullptr;
}

CEffect* SpawnEffect296(const EffectCommand& command) {
  const hit_flash_colours_t colours = spark_hit(command);
  const D3DXVECTOR3& p = command.position;
  SpawnHitStreaksDelayed(p, colours.main, 1.2f * command.scale, 12, 1.0f, 1.0, 0.0);
  cue("sb006");
  // Two equal rings, the second with age -0.05, so it follows 0.05 s behind. Each is checked on
  // its own, as either may fail to be made.
  for (int i = 0; i < 2; ++i)
    if (CBillboard* ring =
            MakeEffectBillboard("circle_11", p, 1.5f * command.scale, alpha_halved(colours.main), 5, 0.4))
      ring->age = -0.05 * i;
  return nullptr;
}

CEffect* SpawnEffect291(const EffectCommand& command) {
  SpawnDirectedHitFlash(command, 0.0);
  cue("sb024");
  return nullptr;
}

CEffect* SpawnEffect292(const EffectCommand& command) {
  aimed_flash(command);
  cue("sb020");
  return nullptr;
}

// Id 292 with streaks in the colours that aimed_flash returned, and its own cue.
CEffect* SpawnEffect293(const EffectCommand& command) {
  const hit_colours_t colours = aimed_flash(command);
  thin_streaks(command.position, command.scale, colours.streaks);
  cue("sb021");
  return nullptr;
}

// The values follow the field order of circle_hit_t: colour set, flash factor, streaks, circle
// factor, cues. The flash factor 0 leaves the flash out.
CEffect* SpawnEffect297(const EffectCommand& command) {
  circle_hit(command, {true, 0.0f, false, 0.8f, {"sb024", nullptr}});
  return nullptr;
}
CEffect* SpawnEffect298(const EffectCommand& command) {
  circle_hit(command, {true, 1.0f, false, 0.8f, {"sb024", "sb023"}});
  return nullptr;
}
CEffect* SpawnEffect299(const EffectCommand& command) {
  circle_hit(command, {true, 1.0f, true, 0.8f, {"sb021", "sb023"}});
  return nullptr;
}
// From here to id 302 the first colour set is used, with its fainter circle at the full scale
// instead of 0.8. Unlike id 297, this one keeps a flash, at half size.
CEffect* SpawnEffect300(const EffectCommand& command) {
  circle_hit(command, {false, 0.5f, false, 1.0f, {"sb024", nullptr}});
  return nullptr;
}
CEffect* SpawnEffect301(const EffectCommand& command) {
  circle_hit(command, {false, 1.0f, false, 1.0f, {"sb024", "sb023"}});
  return nullptr;
}
CEffect* SpawnEffect302(const EffectCommand& command) {
  circle_hit(command, {false, 1.0f, true, 1.0f, {"sb021", "sb023"}});
  return nullptr;
}

CEffect* SpawnEffect373(const EffectCommand& command) {
  const D3DXVECTOR3& p = command.position;
  SpawnHitStreaksDelayed(p, 0xC8FFFFFFu, 0.6f * command.scale, 12, 1.0f, 0.8, 0.0);
  cue("sc015");
  for (int i = 0; i < 2; ++i)
    if (CBillboard* ring = MakeEffectBillboard("circle_30", p, 1.8f * command.scale, 0x64FFFFFFu, 5, 0.32))
      ring->age = -0.04 * i;
  return nullptr;
}

CEffect* SpawnEffect154(const EffectCommand& command) {
  // Here number is a float count of flashes. It is bounded with the five pieces of each flash in
  // mind, so that a huge request cannot flood the particle system.
  const std::int64_t n = sorvane::effect::catalogue::bounded_pieces(
      static_cast<double>(std::bit_cast<float>(command.number)), kFlashPieces, "a flash count");
  // The copy overwrites the count in number with 90 and sets flag to 3, both as float bits, so
  // that the flash does not read the count as a parameter of its own. The caller's command stays
  // unchanged.
  EffectCommand copy = command;
  copy.number = std::bit_cast<std::uint32_t>(90.0f);
  copy.flag = std::bit_cast<std::uint32_t>(3.0f);
  SpawnDirectedHitFlash(copy, 0.0);
  cue("sb024");
  const float s = command.scale;
  // The first flash was made above whatever the count, so the loop starts at 1. A count of 3 adds
  // flashes at 0.05 s and 0.10 s, each with its cue at the same delay.
  for (std::int64_t k = 1; k < n; ++k) {
    // The offsets fill a box twice as tall as wide: y within one scale either way, x within half a
    // scale.
    const float y = (2.0f * u() - 1.0f) * s;
    const float x = (u() - 0.5f) * s;
    // Each offset starts from the command's own position, not from the last copy, so the flashes
    // do not wander away.
    copy.position = command.position + D3DXVECTOR3(x, y, 0.0f);
    SpawnDirectedHitFlash(copy, 0.05 * static_cast<double>(k));
    cue("sb024", 0.05 * static_cast<double>(k));
  }
  return nullptr;
}

CEffect* SpawnEffect595(const D3DXVECTOR3& position, float scale, float value) {
  // The camera's direction as it is now: the effect view's copy is refreshed only when effects are
  // drawn, so it may still face where the camera looked before it turned to the strike.
  D3DXVECTOR3 forward = camera_view_direction();
  // Without its height the direction turns the marks only about the vertical, so they stay upright
  // when the camera looks up or down.
  forward.y = 0.0f;
  D3DXVec3Normalize(&forward, &forward);
  // The starting axis and the zero turn already form a valid rotation, the identity, should the
  // call below find no axis to set.
  D3DXVECTOR3 axis(0.0f, 1.0f, 0.0f);
  float turn = 0.0f;
  axis_angle_between(&axis, &turn, D3DXVECTOR3(0.0f, 0.0f, 1.0f), forward);
  D3DXMATRIX rotation;
  D3DXMatrixRotationAxis(&rotation, &axis, turn);
  // The line on which the marks are spaced lies 0.4 pi, or 72 degrees, back from the slash angle.
  // For value 0 it is about (-0.95, 0.31, 0) before it is turned to the camera.
  const D3DXVECTOR3 across(std::sin(value - 0.4f * kPi), std::cos(value - 0.4f * kPi), 0.0f);
  D3DXVECTOR3 d;
  D3DXVec3TransformNormal(&d, &across, &rotation);
  // The outer two marks stand 0.6 scales to either side of the middle one.
  d *= 0.6f * scale;
  // Two opposite angles at three points make six streak pairs.
  for (const float angle : {value, value + kPi})
    for (const D3DXVECTOR3& at : {position - d, position, position + d})
      SpawnSlashStreakPair(at, scale, angle, 1.2f, 0.2);
  SpawnBallSparks(position, 0x8CC86432u, 0.15f, 1.1f * scale, 8, 0.6, 0.2);
  SpawnImpactRings(position, 0xDCC85032u, scale, 1, 1.1f, 0.2);
  for (const D3DXVECTOR3& at : {position - d, position + d}) {
    // The two sizes are 1.1 times the 1.5 and 2.0 scales of the usual flash pair, and only the
    // outer points get them.
    SpawnShineFlash(at, 0xC86432u, 1.65f * scale, 0xC83232u, 0.2, 0.2);
    SpawnShineFlash(at, 0xC86432u, 2.2f * scale, 0xC83232u, 0.2, 0.2);
  }
  return nullptr;
}

CEffect* SpawnEffect173(const D3DXVECTOR3& position, float scale) {
  // Drops 0, 4 and 8 use cells 4 to 7; the other nine use 12 to 15.
  blood(position, scale, [](int i) { return i % 4 == 0; });
  return nullptr;
}

CEffect* SpawnEffect174(const D3DXVECTOR3& position, float scale) {
  // Every second drop uses cells 4 to 7, which splits the twelve evenly.
  blood(position, scale, [](int i) { return i % 2 == 0; });
  // The central splash uses cells 0 to 3, has no angle and no slide, and grows from 0.9 to 1.8
  // scales.
  finish(blood_sprite(position, 0.9f * scale, 0.0f, 0u, 0.0), "blood_00");
  return nullptr;
}
