// The lasting marker on a trap's cell (ids 469 to 479, kept by their owner): a dark shadow, slowly
// turning coloured rings, and either spreading waves with rising sparks or two glowing domes; five
// kinds add twinkling crosses. It never ends by itself.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

// One frame of a marker's particles at P: each kind by its own interval over the step from e − dt to
// e, so the rates do not depend on the frame rate and nothing comes while dt is 0.
void EmitTrapMarker(const D3DXVECTOR3& position, D3DCOLOR colour, float scale, int opacity, int marker_layer,
                    bool crosses, bool domes, double elapsed, double dt);

namespace efEffect {

class CTrap : public CEffect {
 public:
  CTrap(const D3DXVECTOR3& at, D3DCOLOR marker_colour, bool with_crosses, bool with_domes, float marker_scale);
  void SetPosition(const D3DXVECTOR3* at) override;
  // The scale as a float's bits.
  void SetParam(std::uint32_t value) override;
  // The colour, as it stands (a black one is not turned white again).
  void SetParam2(std::uint32_t value) override;
  // The opacity 0 to 255 (a word outside is held to it); 0 suspends the marker.
  void SetParam3(std::uint32_t value) override;
  bool Update(double dt) override;

  EffectResourceList resources;
  D3DXVECTOR3 position;
  float scale;
  D3DCOLOR colour;
  int opacity = 255;
  int marker_layer = 5;
  bool crosses;
  bool domes;
};

}  // namespace efEffect
