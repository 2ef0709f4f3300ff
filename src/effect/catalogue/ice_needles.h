// Ice needles: a row of needles raised one after another along the world x axis, each a fan of five
// ice crystals shooting out of the ground with two glows and wind swirls at its foot; every crystal
// shatters at the end of its life into triangles and, when large enough, sparkles and ice shards. The
// ice column stacks eighteen one-needle rows into six falling rows and is held by an invisible holder
// of its screen area. Rows and holders are persistent: their maker's caller registers them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Makes needle i of `count` on its first update and every 0.18 s after, 1.5·step·size further along
// x and sized scale·(count + i + 1)/(2·count); ends with the last needle's 0.8 s. Each needle holds an
// undrawn billboard that gives its screen area. Registered at once only when asked.
class CIceNeedle : public CEffect {
 public:
  CIceNeedle(const D3DXVECTOR3& origin, std::int64_t count, bool register_now, double start_time, float step,
             float scale);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  double needle_life = 0.8;
  double interval = 0.18;
  EffectResourceList resources;
  D3DXVECTOR3 origin;
  float step;
  D3DXVECTOR3 direction;
  float scale;
  std::int64_t made = 0;
  std::int64_t count;
  // One per needle made; an entry is null once its billboard has ended.
  std::vector<std::unique_ptr<CBillboard>> held;
};

// The ice column's holder: an undrawn billboard hanging from the column's top that gives its screen
// area for 1.2 s. Never registered by itself.
class CIceSpecial : public CEffect {
 public:
  CIceSpecial(const D3DXVECTOR3& position, double start_time, float column_height, float column_width);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  double life = 1.2;
  D3DXVECTOR3 top;
  float height;
  float width;
  std::vector<std::unique_ptr<CBillboard>> held;
};

}  // namespace efEffect

// The end of a needle's crystal: triangles, then for a crystal carrying w > 0 two sparkles and four
// "ice_01" shards flying as far as w; always false (the crystal ends).
bool IceCrystalShatter(CEffectModel* crystal);
