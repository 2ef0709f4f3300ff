/*
 * Builds a beam that its holder, not the effect registry, keeps alive and moves on.
 * make_owned_trail takes the beam out of the registry and hangs its glows on it; from then on the
 * holder calls advance_trail each step and may drop the beam once trail_spent is true.
 */
#include "effect/catalogue/owned_trail.h"

#include <new>

#include "effect/effect_assets.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace sorvane::effect::catalogue {

namespace {

// Gives the billboard or the trail the picture, when it loads.
template <class Piece>
void give_picture(Piece& piece, const char* name) {
  D3DTexture* picture = nullptr;
  if (!LoadEffectTexture(&picture, name)) return;
  piece.SetTexture(picture);
  // Gives back the reference the load handed over, and only after SetTexture has had the picture.
  picture->Release();
}

}  // namespace

std::unique_ptr<CEffectBeam> make_owned_trail(const D3DXVECTOR3& at, const trail_look_t& look) {
  std::unique_ptr<CEffectBeam> trail(new (std::nothrow)
                                         CEffectBeam(0x96FFFFFFu, look.fade_mode, look.point_life, look.width, -20.0f));
  if (!trail) return nullptr;
  trail->flags |= CEffect::kOwnerKept;
  // Without this the registry would go on handling a beam that the unique_ptr deletes.
  trail->Unregister();
  give_picture(*trail, look.blue ? "beam_00" : "beam_02");
  trail->u0 = look.u0;
  trail->u1 = look.u1;
  trail->depth_test = false;
  const D3DCOLOR glow = look.blue ? 0xFF6464C8u : 0xFF969632u;
  for (const char* picture : {"shine_00", "ball_02"}) {
    auto* head = new (std::nothrow) CBillboard(look.glow_life, square(at, look.glow_size, glow), 5);
    if (!head) continue;
    alpha_fade(head, 0.1f, 0.8f);
    head->depth_test = false;
    give_picture(*head, picture);
    trail->heads.push_back(head);
  }
  return trail;
}

bool trail_spent(const CEffectBeam& trail) { return trail.all_expired && trail.heads.empty(); }

void advance_trail(CEffectBeam& trail, double dt) {
  if (trail_spent(trail)) return;
  // The time moves first, because Update expects it to include the step.
  trail.time += dt;
  trail.Update(dt);
}

}  // namespace sorvane::effect::catalogue
