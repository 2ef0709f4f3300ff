// Two horizontal lightning attacks: the railgun (104, kept by its caller; 384 the same, not kept) fires
// a long streaming beam sideways while fans of running bolts crackle round the muzzle and rings flash
// along the beam's axis until nine tenths of its life; the lightning run (103) throws a fan of running
// bolts and one long bolt in the facing direction. Each keeps an undrawn screen-area billboard that
// gives its screen area and its end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

class CLightningRun;

// The pieces one volley of a railgun holds: eight running bolts and their quads.
inline constexpr std::int64_t kRailgunVolleyPieces = 40;

// A running bolt from start over middle to end, drawn over everything, its clock started `delay` late
// (null when it could not be made).
CLightningRun* spawn_running_bolt(const char* texture, const D3DXVECTOR3& start, const D3DXVECTOR3& middle,
                                  const D3DXVECTOR3& end, float width, float jitter, int segments, double life,
                                  float tail, double delay);

namespace efEffect {

class CRailgun : public CEffect {
 public:
  CRailgun(const D3DXVECTOR3& at, float beam_width, bool blue_beam, double beam_life, float beam_side,
           float beam_length);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  std::unique_ptr<CBillboard> area;
  double life;
  D3DXVECTOR3 position;
  float side;
  float length;
  float width;
  bool blue;
};

// Not the runtime's fading bolt of the same name: the lightning run's long bolt and its screen area.
class CLightningVolt : public CEffect {
 public:
  CLightningVolt(const D3DXVECTOR3& at, float bolt_width, bool register_now, double start_time, float angle,
                 float bolt_length);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  std::unique_ptr<CBillboard> area;
  bool registered_by_maker;
};

}  // namespace efEffect
