// Lightning: a jagged ribbon along two quadratic Bézier halves through a start, a middle and an end
// point, cut into 1 to 32 segments whose inner points are pushed off the curve at random and pushed
// again at a fixed interval so that the bolt flickers. It is built on the screen each frame, so it
// keeps its world width whatever the view. A volt fades the bolt over its life, a run shows a window
// of it running from start to end, and the thunder ball fires short volts and sparks out of a point.
#pragma once

#include <array>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

class D3DTexture;

class CEffectThunder : public CEffect {
 public:
  static constexpr int kMaxSegments = 32;

  // Registered with a free slot on layer 5; no bolt is made until the first tick of its interval.
  CEffectThunder(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end, float width, float jitter,
                 float interval);
  ~CEffectThunder() override;

  // Clamps the segment count to 1..32, recomputes the curve when the count changed, pushes the inner
  // points off it anew and moves the texture to a new strip. Always true.
  bool BuildBolt();
  // Rebuilds at each interval boundary; never ends by itself (its owner deletes it).
  bool Update(double dt) override;
  // The points first..last as one strip, split where a point lies behind the camera.
  bool Draw() override;
  // Takes a reference of the texture (null: untextured), releasing the old one.
  void SetTexture(D3DTexture* t);

  int built_count = -1;
  std::array<D3DXVECTOR3, kMaxSegments + 1> curve_points{};
  std::array<D3DXVECTOR3, kMaxSegments + 1> bolt_points{};
  D3DTexture* texture = nullptr;  // one counted reference
  D3DXVECTOR3 start, middle, end;
  float width = 0.0f;
  float jitter = 0.0f;
  int segment_count = 0;
  double interval = 0.0;
  D3DCOLOR side_colour = 0xFFFFA0FFu;
  BillboardRect rect{0.0f, 0.0f, 0.25f, 0.25f};
  int first = 0;
  int last = 0;
  bool pinched_ends = false;
  D3DCOLOR end_colour = 0xFF603EFAu;
  bool depth_test = true;
};

// A bolt that fades out over its life and holds still for its last fifth.
class CLightningVolt : public CEffectThunder {
 public:
  using CEffectThunder::CEffectThunder;
  bool Update(double dt) override;

  double life = 0.0;
};

// A bolt of which only a window of `tail` of its length shows, entering at the start and leaving at
// the end over its life.
class CLightningRun : public CEffectThunder {
 public:
  // An empty bolt at the origin; Init finishes it.
  CLightningRun();
  // The bolt from start over middle to end with its picture and pinched ends; a jitter or segment
  // count of 0 is derived from the bolt's length and width.
  void Init(const char* texture, const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end,
            float width, float jitter, int segments, double life, float tail);
  bool Update(double dt) override;

  double life = 0.0;
  float tail = 0.0f;
};

// Short volts and sparks out of one point, one volt each 0.015 s, until life·35 volts are fired.
class CThunderBall : public CEffect {
 public:
  CThunderBall(const D3DXVECTOR3& centre, bool blue, double life, float size, float width_factor);
  bool Update(double dt) override;

  double life = 0.0;
  D3DXVECTOR3 centre;
  float size = 0.0f;
  float width_factor = 0.0f;
  float step = 0.0f;
  int bolts_fired = 0;
  int sparks_on = 1;
  bool blue = false;
};

// The segment count trunc(length / width / 5), 0 for a bolt shorter than five widths; 1 when the
// quotient is not a number or beyond int (a width of 0 or tiny).
int bolt_segments_for(float length, float width);

// A volt of the given life striking down onto the target from `height` above it; null when it could
// not be made.
CLightningVolt* SpawnLightningVolt(double life, const D3DXVECTOR3& target, float height, float width);
