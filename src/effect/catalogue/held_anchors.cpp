/*
 * Steps, measures and builds billboards that an effect keeps for itself, so their ages move only
 * when the owner calls in here. make_anchor gives a billboard its flight, and make_smoke_head
 * takes over that same position track so that the smoke follows it. The owner then steps the
 * pieces with advance_held, or with held_step and advance_all_held. The rectangle helpers append
 * four floats per billboard and do nothing for a null vector.
 */
#include "effect/catalogue/held_anchors.h"

#include <new>

#include "effect/effect_registry.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace sorvane::effect::catalogue {

double held_step(const CEffect& owner, double dt) { return (owner.update_mask & registry().run_mask) != 0 ? dt : 0.0; }

bool advance_held(CBillboard& held, const CEffect& owner, double dt) {
  // While the owner is held, Update still runs, with a step of 0, so the age stands still.
  const double step = held_step(owner, dt);
  held.age += step;
  return held.Update(step);
}

void advance_all_held(std::vector<std::unique_ptr<CBillboard>>& held, double step) {
  for (std::unique_ptr<CBillboard>& b : held)
    if (b) {
      b->age += step;
      // An ended entry is emptied, not erased, so the loop stays valid and the other entries keep
      // their indices.
      if (!b->Update(step)) b.reset();
    }
}

void add_held_rects(const std::vector<std::unique_ptr<CBillboard>>& held, std::vector<float>* rects) {
  if (!rects) return;
  for (const std::unique_ptr<CBillboard>& b : held)
    if (b) {
      float r[4];
      b->GetScreenRect(r);
      rects->insert(rects->end(), r, r + 4);
    }
}

void add_trimmed_rect(const CBillboard& held, std::vector<float>* rects) {
  if (!rects) return;
  float r[4];
  held.GetScreenRect(r);
  // A rectangle from 100 to 200 gives w = 20 and becomes 120 to 180: three fifths of each side
  // remain.
  const float w = 0.2f * (r[2] - r[0]), h = 0.2f * (r[3] - r[1]);
  rects->insert(rects->end(), {r[0] + w, r[1] + h, r[2] - w, r[3] - h});
}

CBillboard* make_anchor(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float size, D3DCOLOR colour, double life) {
  auto* anchor = new (std::nothrow) CBillboard(life, square(from, size, colour), 5);
  if (anchor) move_to(anchor, to, ease_linear);
  return anchor;
}

CBBAfter* make_smoke_head(const CBillboard& anchor, bool depth_test) {
  auto* head = new (std::nothrow) CBBAfter(anchor.life, anchor.base, 5);
  if (!head) return nullptr;
  // The anchor must already have its move, as make_anchor gives it.
  head->tracks[kTrackPosition] = anchor.tracks[kTrackPosition];
  size_to(head, 0.0f, 0.0f, ease_linear);
  alpha_fade(head, 0.1f, 1.0f);
  head->interval = 0.033;
  head->image_life = 0.3;
  head->depth_test = depth_test;
  return finish(head, "smoke");
}

void drop_fire_smoke(const D3DXVECTOR3& at, D3DCOLOR colour, float size, bool depth_test) {
  const float s = size * (0.7f + 0.1f * u());
  if (CBillboard* puff = SpawnSmokeTrail(at, colour, s, nullptr, 0.4)) puff->depth_test = depth_test;
}

}  // namespace sorvane::effect::catalogue
