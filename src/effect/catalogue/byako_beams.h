// The Byako strike of id 400: flashes at the attacker, then two light beams that race to the target in
// a given travel time, each with a glowing head shedding falling sparks, and an explosion at the target
// as they arrive. Id 401 is a ground strike: twelve hit spots spreading outward from a point in three
// rings. Other catalogues throw Byako beams of their own through this header.
#pragma once

#include <cstdint>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "effect/effect_beam.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// One beam, registered on layer 16. Its first update makes the trail (a "beam_00" beam of its own in
// the registry, which outlives it) with a "par01" head glow that the beam carries; each update moves
// the head a step along the line, lays a trail point and, in a frame that passes a 1/45 s boundary,
// drops one falling spark. It ends in the frame of its arrival, when the head starts to fade over the
// tail time. Schemes: 1 red, 4 yellow, 5 violet, 7 blue, any other green.
class CByako : public CEffect {
 public:
  // A travel time below 0 or not finite counts 0: the beam arrives on its first update.
  CByako(const D3DXVECTOR3& start, const D3DXVECTOR3& end, int scheme, double travel_time, float size);
  bool Update(double dt) override;

  // The beam, head and spark colours of the scheme.
  struct colours_t {
    std::uint32_t beam, head, sparks;
  };

  bool arrived = false;
  double tail = 0.3;
  double travel;  // D
  D3DXVECTOR3 head_point;
  D3DXVECTOR3 from;
  D3DXVECTOR3 to;
  float size;
  int scheme;
  CEffectBeam* beam = nullptr;  // the registry's, null until the first update
  CBillboard* head = nullptr;   // the beam's
  const colours_t* colours;

 private:
  bool make_trail();
  void spark() const;
};

}  // namespace efEffect

namespace sorvane::effect::catalogue {

// A glowing trail as the beams and drains leave it: a registered "beam_00" beam of the colour (v range
// 0 to 0.25, made in fade mode and switched out of it once its first point, the start, is laid)
// carrying a "par01" head glow of the head size and colour that lives until its owner gives it an
// end. Null when the beam could not be made; the head is null when it could not be.
struct beam_trail_t {
  CEffectBeam* beam = nullptr;
  CBillboard* head = nullptr;
};
beam_trail_t make_beam_trail(std::uint32_t colour, double point_life, float width, const D3DXVECTOR3& start,
                             float head_size, std::uint32_t head_colour, bool depth_test);

}  // namespace sorvane::effect::catalogue
