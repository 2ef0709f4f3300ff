// The markers that show a spot on the field for as long as their owner keeps them (a battle figure's
// aura or a puppet's effect holder, which feed them position, size and level every frame): the
// glowing trap circle (692), rising twinkling crosses (691), a pulsing barrier dome (693) and a
// column of blue orb rings (694). None ends by itself. Also the dispatcher's default effect, a smoke
// marker that puffs until the runtime clears every effect (106, 108, 109 and ids outside 1 to 695).
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// What the markers share: the setter slots. Each setter only stores its value; the next emission
// uses it, particles already made keep theirs.
class CMarker : public CEffect {
 public:
  // Mode 1 registers the marker at once; mode 0 leaves that to its owner.
  CMarker(const D3DXVECTOR3* at, float marker_size, std::uint32_t marker_colour, int mode);
  void SetPosition(const D3DXVECTOR3* at) override;
  // The size as a float's bits (one that is not a finite number is ignored).
  void SetParam(std::uint32_t value) override;
  void SetParam2(std::uint32_t value) override;
  // The level 0 to 255 (a word outside is held to it); 0 pauses the emission of most markers.
  void SetParam3(std::uint32_t value) override;

  D3DXVECTOR3 position;
  float size;
  std::uint32_t colour;
  int level = 255;
};

// Shadows, turning rune rings, a widening halo and rising motes; a new one shows a full second of
// them before its first update.
class CCircleTrap : public CMarker {
 public:
  CCircleTrap(const D3DXVECTOR3* at, float marker_size);
  bool Update(double dt) override;

  EffectResourceList resources;
  int particle_layer = 5;
  bool flag = false;
};

// A cross every 0.2 s rising and blinking ten times over its life; only the colour's alpha is read.
class CTwinkle : public CMarker {
 public:
  CTwinkle(const D3DXVECTOR3* at, float marker_size);
  bool Update(double dt) override;

  EffectResourceList resources;
};

// Four columns of blue double orb rings at their own heights and intervals; it emits at any level and
// keeps no colour. Its owner registers it.
class CEncount : public CMarker {
 public:
  CEncount(const D3DXVECTOR3* at, float marker_size);
  void SetParam2(std::uint32_t value) override;
  bool Update(double dt) override;
};

// A barrier dome: a layer swelling and fading every 0.3 s, made in its steady state. Its owner
// registers it.
class CMagicBarrier : public CMarker {
 public:
  CMagicBarrier(const D3DXVECTOR3* at, float marker_size);
  bool Update(double dt) override;
  // One layer of the dome, born `age` seconds old.
  void EmitBarrierLayer(double age);
};

// Smoke clouds on a shell round the point drifting back toward its axis and rising, every 0.06 s
// divided by the rate.
class CSmokeTest : public CMarker {
 public:
  CSmokeTest(const D3DXVECTOR3* at, double smoke_rate, float marker_size);
  bool Update(double dt) override;

  EffectResourceList resources;
  double rate;
};

}  // namespace efEffect
