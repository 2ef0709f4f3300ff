/*
 * Draws lightning as a jittered curve turned into a textured ribbon on the screen. BuildBolt lays
 * points along two joined Bézier arcs and shakes the inner ones; Draw projects them and widens the
 * stretch from first to last into strips. One derived bolt fades out over its life, another slides
 * the visible stretch along the curve, and the ball keeps firing short fading bolts and sparks
 * from its centre. Points, width, jitter and segment count must be set before BuildBolt, and Draw
 * shows nothing until the bolt has been built for the current count.
 */
#include "effect/lightning.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "effect/effect_assets.h"
#include "effect/effect_view.h"
#include "effect/random_points.h"
#include "effect/screen_ribbon.h"
#include "effect/state_guards.h"
#include "effect/toolkit_support.h"

using sorvane::effect::toolkit::random_angle;
using sorvane::effect::toolkit::u;
using sorvane::effect::toolkit::with_alpha;

namespace {

// A point of the quadratic Bézier from p0 over k to p2 at m.
D3DXVECTOR3 bezier(const D3DXVECTOR3& p0, const D3DXVECTOR3& k, const D3DXVECTOR3& p2, float m) {
  return p0 + 2.0f * m * (k - p0) + m * m * ((p2 - k) - (k - p0));
}

float distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  const D3DXVECTOR3 d = a - b;
  return D3DXVec3Length(&d);
}

}  // namespace

// A length of 100 and a width of 2 give 10 segments; a length of 9 gives 0.9, cut to 0.
int bolt_segments_for(float length, float width) {
  // A width of 0, NaN or tiny makes a quotient no int holds: one segment. A bolt shorter than five
  // widths gets 0, so that it shows nothing.
  const float q = length / width / 5.0f;
  // The test is negated so that NaN, which fails both comparisons, also ends here. It must precede
  // the cast, since converting a float outside the range of int is undefined.
  if (!(q > -2147483648.0f && q < 2147483648.0f)) return 1;
  return static_cast<int>(q);
}

CEffectThunder::CEffectThunder(const D3DXVECTOR3& start_point, const D3DXVECTOR3& middle_point,
                               const D3DXVECTOR3& end_point, float bolt_width, float bolt_jitter,
                               float interval_seconds)
    : CEffect(5, 0.0, 1),
      start(start_point),
      middle(middle_point),
      end(end_point),
      width(bolt_width),
      jitter(bolt_jitter),
      interval(interval_seconds) {}

CEffectThunder::~CEffectThunder() {
  if (texture) texture->Release();
}

void CEffectThunder::SetTexture(D3DTexture* t) {
  // The new reference is taken before the old one is dropped, so setting the same texture again
  // cannot destroy it. The caller keeps its own reference and releases it separately.
  if (t) t->AddRef();
  if (texture) texture->Release();
  texture = t;
}

// The smooth curve is computed again only when the segment count changes. Moving start, middle or
// end afterwards with the same count leaves the inner points on the old curve.
bool CEffectThunder::BuildBolt() {
  const int n = std::clamp(segment_count, 1, kMaxSegments);
  segment_count = n;
  if (n != built_count) {
    built_count = n;
    // The two control points lie a quarter of the span before and after the middle, so the arcs
    // meet there in the same direction. On a straight bolt from 0 to 8 they are at 2 and 6, and
    // four segments give points at 0, 2, 4, 6 and 8.
    const D3DXVECTOR3 quarter = (end - start) / 4.0f;
    for (int i = 0; i <= n; ++i) {
      const float s = static_cast<float>(i) / static_cast<float>(n);
      curve_points[i] = s < 0.5f ? bezier(start, middle - quarter, middle, 2.0f * s)
                                 : bezier(middle, middle + quarter, end, 2.0f * s - 1.0f);
    }
  }
  // Each shake starts from the smooth curve and not from the last shaken points, so the jitter
  // does not add up over time. The two angles give a direction of unit length.
  for (int i = 1; i < n; ++i) {
    const float r = u() * jitter;
    const float a = random_angle(), b = random_angle();
    bolt_points[i] =
        curve_points[i] + r * D3DXVECTOR3(std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b));
  }
  bolt_points[0] = start;
  bolt_points[n] = end;
  // Both edges move by the same amount, so the texture slides along the bolt without being
  // stretched.
  const float t = u();
  rect.v0 += t;
  rect.v1 += t;
  return true;
}

bool CEffectThunder::Update(double dt) {
  if (CountEffectTicks(interval, time, dt) != 0) BuildBolt();
  return true;
}

bool CEffectThunder::Draw() {
  const int count = segment_count;
  if (built_count != count || count < 1) return false;
  // Brings the window into order: first 3, last 20 and 8 segments become 3 to 8. A window that
  // lies wholly beyond the end comes out empty and draws nothing.
  first = std::max(0, std::min(first, last));
  last = std::max(first, std::min(count, last));
  if (last <= first) return false;
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return false;
  D3D_SetTexture(0, texture ? texture->texture.get() : nullptr);
  app->device->SetFVF(kScreenVertexFvf);
  D3DRenderStateGuard z;
  z.Set(D3DRS_ZENABLE, depth_test ? TRUE : FALSE);

  std::array<ribbon_point_t, kMaxSegments + 1> screen;
  project_ribbon_points(bolt_points.data(), count + 1, screen.data());
  const float w = width * current_screen_scale();
  ribbon_strip_t strip;
  float v = rect.v0;
  const float mid_u = (rect.u0 + rect.u1) / 2.0f;
  for (int i = first; i <= last; ++i) {
    const ribbon_point_t& p = screen[i];
    if (p.behind) {
      // Ends the strip at a point behind the camera, so no triangle spans the gap; the next
      // visible point starts a new one.
      strip.flush();
      continue;
    }
    const D3DCOLOR specular = ribbon_specular(p);
    // Both sides get the same vertex, which closes the ribbon to a tip in the middle of the
    // texture.
    if (pinched_ends && (i == first || i == last)) {
      const ScreenVertex at{p.x, p.y, p.z, p.rhw, end_colour, specular, mid_u, v};
      strip.add(at, at);
    } else {
      const D3DXVECTOR3 d = ribbon_direction(screen.data(), i, count);
      // The width shrinks with depth through rhw. A width of 0.5 at scale 600 and rhw 0.1 gives 30
      // pixels to each side of the centre line.
      const float h = w * p.rhw;
      strip.add(ScreenVertex{p.x - d.y * h, p.y + d.x * h, p.z, p.rhw, side_colour, specular, rect.u0, v},
                ScreenVertex{p.x + d.y * h, p.y - d.x * h, p.z, p.rhw, side_colour, specular, rect.u1, v});
    }
    // Each segment advances by the full height of the rectangle, so the picture repeats once per
    // segment.
    v += rect.v1 - rect.v0;
  }
  strip.flush();
  z.Restore();
  return true;
}

bool CLightningVolt::Update(double dt) {
  if (CountEffectTicks(interval, time, dt) != 0) BuildBolt();
  // A life that is not a number ends the bolt at once, as one past its life.
  if (!(time <= life)) return false;
  // The texture is chosen at the first update, so one set by the creator before then is kept.
  // After a failed load the next update tries again.
  if (!texture) {
    D3DTexture* t = nullptr;
    if (LoadEffectTexture(&t, layer == 6 ? "thunder_10" : "thunder_00")) {
      SetTexture(t);
      t->Release();
    }
  }
  // A bolt of life 0 (one of no length) shows its last, clear frame.
  const double x = life > 0.0 ? std::clamp(time / life, 0.0, 1.0) : 1.0;
  // Halfway through its life the bolt has alpha 127, from 127.5 cut down.
  const auto alpha = static_cast<D3DCOLOR>(static_cast<int>((1.0 - x) * 255.0)) & 0xFFu;
  side_colour = with_alpha(side_colour, alpha);
  end_colour = with_alpha(end_colour, alpha);
  if (x > 0.8) interval = 0.0;
  return true;
}

CLightningVolt* SpawnLightningVolt(double life, const D3DXVECTOR3& target, float height, float width) {
  const D3DXVECTOR3 top = target + D3DXVECTOR3(0.0f, height, 0.0f);
  const D3DXVECTOR3 middle = (top + target) / 2.0f;
  auto* volt = new (std::nothrow) CLightningVolt(top, middle, target, width, 0.0f, 0.03f);
  if (!volt) return nullptr;
  // A bolt without a slot is not in the registry, so nothing else would delete it.
  if (volt->slot < 0) {
    delete volt;
    return nullptr;
  }
  volt->life = life;
  // With the middle halfway, this is the height. A height of 20 and a width of 0.5 give a jitter
  // of 1 and 8 segments.
  const float length = distance(top, middle) + distance(target, middle);
  volt->jitter = length * width / 10.0f;
  volt->segment_count = bolt_segments_for(length, width);
  // Must come before BuildBolt, which raises a count of 0 to 1. Taken here, last stays 0 for a
  // bolt that is too short, and Draw shows nothing.
  volt->last = volt->segment_count;
  volt->BuildBolt();
  return volt;
}

CLightningRun::CLightningRun() : CEffectThunder({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.0f, 0.0f, 0.03f) {}

void CLightningRun::Init(const char* name, const D3DXVECTOR3& start_point, const D3DXVECTOR3& middle_point,
                         const D3DXVECTOR3& end_point, float bolt_width, float bolt_jitter, int segments,
                         double life_seconds, float tail_fraction) {
  start = start_point;
  middle = middle_point;
  end = end_point;
  width = bolt_width;
  interval = 0.03f;
  life = life_seconds;
  tail = tail_fraction;
  const float length = distance(start, middle) + distance(end, middle);
  // Zero means "work it out" for the jitter as for the segment count below, so a perfectly smooth
  // run cannot be asked for this way.
  jitter = bolt_jitter != 0.0f ? bolt_jitter : length * width / 10.0f;
  segment_count = segments != 0 ? segments : bolt_segments_for(length, width);
  last = segment_count;
  BuildBolt();
  D3DTexture* t = nullptr;
  if (LoadEffectTexture(&t, name)) {
    SetTexture(t);
    t->Release();
  }
  pinched_ends = true;
}

bool CLightningRun::Update(double dt) {
  if (!(time <= life)) return false;
  // A run of life 0 (one of no length) has gone through its whole window at once.
  const double through = life > 0.0 ? time / life : 1.0;
  // f runs from 0 to 1 + tail, so the tail also leaves the far end. With 10 segments and a tail of
  // 0.5, half the life gives f = 0.75 and a window from 2 to 7; at the end both indexes are 10 and
  // nothing shows.
  const auto f = static_cast<float>(through * (tail + 1.0f));
  const float count = static_cast<float>(segment_count);
  // An index that is not a number (a tail that is not) takes the start.
  auto clamp_index = [this](float x) {
    // The float is limited before the cast, so even an infinite value converts to a valid int.
    return std::isnan(x) ? 0 : std::clamp(static_cast<int>(std::clamp(x, -1.0f, 64.0f)), 0, segment_count);
  };
  first = clamp_index((f - tail) * count);
  last = clamp_index(count * f);
  if (CountEffectTicks(interval, time, dt) != 0) BuildBolt();
  return true;
}

CThunderBall::CThunderBall(const D3DXVECTOR3& centre_point, bool is_blue, double life_seconds, float ball_size,
                           float width)
    : CEffect(16, 0.0, 1),
      life(life_seconds),
      centre(centre_point),
      size(ball_size),
      width_factor(width),
      step(ball_size / 18.0f),
      blue(is_blue) {}

namespace {

// One spark of the ball: a glow flying out from the centre and flickering at random.
void ball_spark(const D3DXVECTOR3& centre, float step, bool blue) {
  const float s = (u() * 1.6f + 0.8f) * step;
  const float d = (u() * 16.0f + 1.0f) * step;
  const D3DCOLOR colour = blue ? 0xFF6464C8u : 0xFFC86432u;
  const double life = u() * 0.3 + 0.5;
  auto* b = new (std::nothrow) CBillboard(life, sorvane::effect::toolkit::square(centre, s, colour), 5);
  if (!b) return;
  b->depth_test = false;
  const float a = random_angle(), c = random_angle();
  sorvane::effect::toolkit::move_to(b, centre + d * sorvane::effect::toolkit::random_direction(a, c), ease_sqrt);
  const float attack = 0.0f, release = 1.0f;
  b->SetTrack(kTrackAlpha, tween_float_attack_release, random_drop_curve, &attack, 1, &release);
  sorvane::effect::toolkit::finish(b, "ball_02");
}

}  // namespace

bool CThunderBall::Update(double dt) {
  const std::uint32_t n = CountEffectTicks(0.015, time, dt);
  for (std::uint32_t k = 0; k < n; ++k) {
    const float bolt_width = (u() * 0.4f + 0.6f) * step * width_factor;
    const float bolt_jitter = (u() * 0.4f + 1.8f) * step;
    const int segments = 5 + sorvane::global_rand() % 4;
    // The fourth root makes the ball swell fast and then slow down: a sixteenth of the half life
    // already gives half of the radius reached at the half life.
    const double p = std::pow((time - dt + 0.03 * k) / (life * 0.5), 0.25);
    const float r = size * step * static_cast<float>(p);
    const float a = random_angle(), b = random_angle();
    const D3DXVECTOR3 bolt_end = centre + r * sorvane::effect::toolkit::random_direction(a, b);
    const D3DXVECTOR3 bolt_middle = (centre + bolt_end) / 2.0f;
    auto* volt = new (std::nothrow) CLightningVolt(centre, bolt_middle, bolt_end, bolt_width, 0.0f, 0.03f);
    if (volt && volt->slot < 0) {
      delete volt;
    } else if (volt) {
      volt->life = 0.7f;
      volt->jitter = bolt_jitter;
      // Count, last and jitter are set before BuildBolt, which uses the first and the last of
      // them, so the bolt can be drawn before its first update.
      volt->segment_count = segments;
      volt->last = segments;
      volt->BuildBolt();
      volt->pinched_ends = true;
      volt->depth_test = false;
      // A blue ball's bolts get no texture here and load their own at their first update.
      if (!blue) {
        D3DTexture* t = nullptr;
        if (LoadEffectTexture(&t, "thunder_04")) {
          volt->SetTexture(t);
          t->Release();
        }
      }
    }
    if (sparks_on) {
      ball_spark(centre, step, blue);
      ball_spark(centre, step, blue);
    }
    ++bolts_fired;
    // life·35 bolts in all, rounded; a life that is not a number ends the ball after its first.
    if (!(static_cast<double>(bolts_fired) < std::round(life * 35.0))) return false;
  }
  return true;
}
