/*
 * Makes lightning strikes, singly or as storms, from pinched volts, ground circles and electric
 * balls. A delay is a clock set below zero: each part is built at once and waits for its clock to
 * reach 0, while sounds are given the delay directly. CThunder scatters undelayed strikes over a
 * grid as its ticks pass. CThunderVolt builds one strike in its constructor and remembers the
 * parts until its first Update, so that hold_back can postpone them. The last spawner relies on
 * this to stagger sixteen volts laid out from a fixed random seed.
 */
#include "effect/catalogue/thunder_storm_and_volts.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_assets.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

// Returns null when no bolt could be made. The caller may still change the bolt through the
// pointer, as CThunderVolt does to postpone it, but must not keep it once effects are being
// updated, since the bolt may end by itself.
CLightningVolt* spawn_pinched_volt(const D3DXVECTOR3& at, float height, float width, bool blue, double delay) {
  CLightningVolt* bolt = SpawnLightningVolt(1.0, at, height, width);
  if (!bolt) return nullptr;
  bolt->pinched_ends = true;
  bolt->time = -delay;
  // A blue bolt keeps the picture it came with; the others swap in "thunder_04", or keep theirs
  // too if that can't be loaded.
  if (blue) return bolt;
  D3DTexture* picture = nullptr;
  if (LoadEffectTexture(&picture, "thunder_04")) {
    bolt->SetTexture(picture);
    picture->Release();
  }
  return bolt;
}

namespace {

// A whole word of the shared stream's non-negative 32-bit integers, reduced modulo 6.
int grid_draw() { return sorvane::Xorshift::shared_uniform_int(0, std::numeric_limits<std::int32_t>::max()) % 6; }

// Keeps the shared stream's state and puts it back when it leaves, also on a throw.
class saved_stream_t {
 public:
  saved_stream_t() : saved_(sorvane::Xorshift::shared_state()) {}
  saved_stream_t(const saved_stream_t&) = delete;
  saved_stream_t& operator=(const saved_stream_t&) = delete;
  ~saved_stream_t() { sorvane::Xorshift::shared_state() = saved_; }

 private:
  // Held by value, since the shared state is overwritten while this object lives. Copying is
  // deleted so that the state is put back just once.
  sorvane::Xorshift::xorshift_t<128> saved_;
};

// The strike's delay from the command's number: a value that is not a finite number (a strike that would
// never come, or never end) counts 0, with a line.
double strike_delay(std::uint32_t value) {
  // The command's number carries the bits of a float, not an integer count: 0x3F800000 means a
  // delay of 1 s.
  return sorvane::effect::catalogue::finite_or_zero(std::bit_cast<float>(value), "a strike delay");
}

// The index of cell (r, c) of the grid: c + 6·r.
std::size_t cell_index(int r, int c) { return static_cast<std::size_t>(c) + 6 * static_cast<std::size_t>(r); }

CEffect* thunder_storm(const D3DXVECTOR3& at, float a, float b) {
  return new (std::nothrow) efEffect::CThunder(at, a, b, 40.0f);
}

}  // namespace

CBillboard* SpawnThunderCircle(const D3DXVECTOR3& position, double life, float size, D3DCOLOR colour) {
  auto* circle = new (std::nothrow) CBillboard(life, square(position, 0.0f, colour), 5);
  if (!circle) return nullptr;
  size_to(circle, size, size, ease_sqrt);
  alpha_fade(circle, 0.0f, 0.7f);
  circle->depth_test = false;
  return finish(circle, "circle_11");
}

namespace efEffect {

CThunder::CThunder(const D3DXVECTOR3& at, float width_unit, float circle_unit, float bolt_height)
    : CEffect(16, 0.0, 1), centre(at), bolt_width(width_unit), circle_size(circle_unit), height(bolt_height) {
  // One cell is marked as taken from the start and counted in struck, so the storm ends after
  // kCells − 1 new cells have been hit.
  cells[kNeverStruck] = true;
  struck = 1;
}

// Each 0.01 s tick makes one strike, on a free cell if the draws find one. The effect ends with
// the strike that brings struck to kCells, and any ticks left in that step are dropped.
bool CThunder::Update(double dt) {
  const std::uint32_t k = CountEffectTicks(0.01, time, dt);
  for (std::uint32_t tick = 0; tick < k; ++tick) {
    int r = 0, c = 0;
    bool free_cell = false;
    // Retries until a free cell turns up. The limit keeps a nearly full grid from stalling the
    // frame; past it the strike falls at a random spot instead.
    for (int draw = 0; draw < 10000 && !free_cell; ++draw) {
      r = grid_draw();
      c = grid_draw();
      free_cell = !cells[cell_index(r, c)];
    }
    D3DXVECTOR3 offset;
    if (free_cell) {
      cells[cell_index(r, c)] = true;
      ++struck;
      // Subtracting 2.5 centres the six rows on the point: r = 0 gives −15 and r = 5 gives 15. r
      // moves along x and c along z.
      offset = D3DXVECTOR3((static_cast<float>(r) - 2.5f) * 6.0f, 0.0f, (static_cast<float>(c) - 2.5f) * 6.0f);
    } else {
      // The square root spreads strikes evenly over a disc of radius 18. This branch leaves struck
      // alone, so such a strike does not bring the end nearer.
      const float rho = 18.0f * std::sqrt(u());
      const float theta = random_angle();
      offset = D3DXVECTOR3(rho * std::cos(theta), 0.0f, rho * std::sin(theta));
    }
    const D3DXVECTOR3 s = centre + offset;
    for (int n = 0; n < 3; ++n) spawn_pinched_volt(s, height, bolt_width * (n == 0 ? 1.2f : 0.6f), blue, 0.0);
    // struck is 2 after the first new cell and 3 after the second, so every other new cell gets a
    // ground circle.
    if (struck % 2 == 1) SpawnThunderCircle(s, 0.7, 13.0f * circle_size, 0x646464C8u);
    new (std::nothrow) CThunderBall(s, blue, 1.1, 6.0f * bolt_width, 1.2f);
    if (struck >= kCells) return false;
  }
  return true;
}

// Builds the whole strike at once with its parts' clocks set to −delay. The two lists hold plain
// pointers to parts that run on their own, and serve hold_back alone; the area is owned here and
// stays out of them.
CThunderVolt::CThunderVolt(const D3DXVECTOR3& at, bool blue_strike, double strike_delay, double start_time,
                           float strike_size)
    : CEffect(5, start_time, 1), position(at), size(strike_size), blue(blue_strike), delay(strike_delay) {
  const float z = size;
  const double d = delay;
  BillboardDesc desc = quad(at, 0.5f * z, 40.0f, 0xFFFFFFFFu);
  desc.pivot = D3DXVECTOR2(0.0f, 1.0f);
  area.reset(new (std::nothrow) CBillboard(1.0, desc, 5));
  if (area) area->age = -d;
  for (int n = 0; n < 3; ++n)
    if (CLightningVolt* bolt = spawn_pinched_volt(at, 40.0f, (n == 0 ? 0.5f : 0.25f) * z, blue, d))
      made_effects_.push_back(bolt);
  if (CBillboard* circle = MakeEffectBillboard("circle_11", at, 6.5f * z, blue ? 0x806464C8u : 0x50C8C88Cu, 5, 0.7)) {
    circle->age = -d;
    made_billboards_.push_back(circle);
  }
  if (auto* ball = new (std::nothrow) CThunderBall(at, blue, 1.0, 4.0f * z, 0.35f * z)) {
    ball->time = -d;
    made_effects_.push_back(ball);
  }
  // A delayed strike gets a marker on the ground that shows during the wait, which is why its age
  // is not set back. Its fade points are fractions of its life: a delay of 1 s gives a life of 2,
  // with d / l = 0.5, the moment of the strike, and 0.75, half a second before the end.
  if (d > 0.0) {
    const double l = d + 1.0;
    auto* marker = new (std::nothrow) CPrimitive(l, square(at, 2.0f * z, blue ? 0xFF6464C8u : 0xFFC86432u), 5);
    if (marker) {
      marker->axis = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
      alpha_fade(marker, static_cast<float>(d / l), static_cast<float>((l - 0.5) / l));
      // The marker is recorded only if finish hands it back, so hold_back never meets a null
      // pointer.
      if (finish(marker, "ball_02")) made_billboards_.push_back(marker);
    }
  }
  PlayEffectSound("ef153", 100, d);
  PlayEffectSound("ef931", 100, d);
}

// Must be called before the first Update, which empties the lists; the parts would no longer move
// with the volt. The lists are emptied here as well, so a second call would shift this volt's
// clock alone. Cues already requested keep their times, and a caller that wants later sounds has
// to ask for them.
void CThunderVolt::hold_back(double seconds) {
  time -= seconds;
  for (CEffect* e : made_effects_) e->time -= seconds;
  for (CBillboard* b : made_billboards_) b->age -= seconds;
  made_effects_.clear();
  made_billboards_.clear();
}

bool CThunderVolt::Update(double dt) {
  // What the constructor made runs by itself from now on, and may end before this volt.
  made_effects_.clear();
  made_billboards_.clear();
  if (!area) return false;
  const double step = sorvane::effect::catalogue::held_step(*this, dt);
  area->age += step;
  // While the area is still waiting the volt stays alive without updating it; afterwards the
  // area's own Update decides when the volt ends.
  if (area->age < 0.0) return true;
  return area->Update(step);
}

void CThunderVolt::AddScreenRects(std::vector<float>* rects) {
  if (!rects || !area || area->age < 0.0) return;
  float r[4];
  area->GetScreenRect(r);
  // Adds half the width on each side, doubling it, and leaves the height alone: 100 to 140 becomes
  // 80 to 160. Nothing is reported while the strike still waits.
  const float half = 0.5f * (r[2] - r[0]);
  const float widened[4] = {r[0] - half, r[1], r[2] + half, r[3]};
  rects->insert(rects->end(), widened, widened + 4);
}

}  // namespace efEffect

CEffect* SpawnEffect537(const D3DXVECTOR3& position) {
  PlayEffectSound("ef153", 100, 0.0);
  PlayEffectSound("ef931", 100, 0.0);
  return thunder_storm(position, 0.65f, 0.65f);
}

CEffect* SpawnEffect538(const D3DXVECTOR3& position) {
  for (const char* cue : {"ef153", "ef931", "ef930"}) PlayEffectSound(cue, 100, 0.0);
  return thunder_storm(position, 0.9f, 0.95f);
}

CEffect* SpawnEffect539(const D3DXVECTOR3& position) {
  for (const char* cue : {"ef153", "ef931", "ef930", "ef803"}) PlayEffectSound(cue, 100, 0.0);
  return thunder_storm(position, 1.25f, 1.35f);
}

CEffect* SpawnEffect509(const D3DXVECTOR3& position, float scale) {
  PlayEffectSound("ef153", 100, 0.0);
  // The size has a fixed part, so small scales still show: scale 0 gives 5.5 and scale 1 gives 7.
  return new (std::nothrow) CThunderBall(position, true, 0.5, 1.5f * scale + 5.5f, 0.7f);
}

CEffect* SpawnEffect102(const EffectCommand& command) {
  const D3DXVECTOR3 at(command.position.x, 0.3f, command.position.z - 1.0f);
  return new (std::nothrow)
      efEffect::CThunderVolt(at, false, strike_delay(command.number), command.start_time, command.scale);
}

CEffect* SpawnEffect127(const EffectCommand& command) {
  const D3DXVECTOR3 at(command.position.x, 0.3f, command.position.z - 1.0f);
  return new (std::nothrow)
      efEffect::CThunderVolt(at, true, strike_delay(command.number), command.start_time, command.scale);
}

namespace {

// Takes two thirds of the command's scale as the strike's size, so scale 3 gives 2. The delay
// arrives already decoded, which lets 343 use one value for all its parts.
void volt_342(const EffectCommand& command, double delay) {
  new (std::nothrow)
      efEffect::CThunderVolt(command.position, false, delay, command.start_time, 2.0f * command.scale / 3.0f);
}

}  // namespace

CEffect* SpawnEffect342(const EffectCommand& command) {
  volt_342(command, strike_delay(command.number));
  return nullptr;
}

CEffect* SpawnEffect343(const EffectCommand& command) {
  // At scale 3, k is 5, so the sparks get 5.5 and the circle flash 4. All the parts and cues share
  // d and so arrive together.
  const float k = 5.0f * command.scale / 3.0f;
  const double d = strike_delay(command.number);
  SpawnHitFlash2(command.position, 0xC8C86432u, k, d);
  SpawnBallSparks(command.position, 0x64969632u, 0.15f, 1.1f * k, 8, 0.6, d);
  SpawnCircleFlash(command.position, 0xC8969632u, 0.8f * k, d);
  PlayEffectSound("ef933", 100, d);
  PlayEffectSound("ef931", 100, d);
  volt_342(command, d);
  return nullptr;
}

CEffect* SpawnEffect659(const D3DXVECTOR3& position, float scale, float word) {
  const double value = sorvane::effect::catalogue::finite_or_zero(word, "a strike delay");
  // Has to come before the reseeding below, or it would save the fixed seed. It puts the caller's
  // stream back on return, so this effect does not disturb later random draws.
  const saved_stream_t saved;
  // The fixed seed gives the same sixteen places and waits each time, as long as the draws in the
  // loop, including those made by what it calls, keep their number and order.
  sorvane::Xorshift::shared_state() =
      sorvane::Xorshift::xorshift_t<128>(0xFAD6A65Au, 0x63F57762u, 0x9E769A2Eu, 0x74C68950u);
  const float r = 5.0f * scale;
  for (int i = 0; i < 16; ++i) {
    // The square root spreads the strikes evenly over a disc of radius 5 · scale.
    const float rho = std::sqrt(u());
    const float theta = random_angle();
    const D3DXVECTOR3 q = position + r * rho * D3DXVECTOR3(std::cos(theta), 0.0f, std::sin(theta));
    // The volt's own cues ("ef153", "ef931") come at the delay, with the storm's "ef930": the
    // sixteen of each sound as one, the recent-cue block keeping them from stacking.
    auto* volt = new (std::nothrow) efEffect::CThunderVolt(q, false, value, 0.0, 2.0f * scale / 3.0f);
    // Each strike waits up to 1.2 s more before its delay starts: all it made waits with it, and
    // its crackle ("ef933", "ef931") comes as it shows.
    const double wait = 1.2 * sorvane::Xorshift::shared_uniform_double(0.0, 1.0);
    if (volt) volt->hold_back(wait);
    // hold_back does not move sounds, so the wait is added here by hand: a delay of 1 s and a wait
    // of 0.6 s play these at 1.6 s.
    for (const char* cue : {"ef933", "ef931"}) PlayEffectSound(cue, 100, value + wait);
  }
  PlayEffectSound("ef930", 100, value);
  return nullptr;
}
