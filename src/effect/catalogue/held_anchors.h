// What the catalogue's flying effects share: an anchor billboard that the effect owns (never handed to
// a batcher, never drawn) and advances itself, whose track carries the flight and whose current
// position is where the effect drops its smoke; the smoke head that flies the same track leaving
// after-images; the smoke puffs dropped behind; and the anchor's screen area trimmed to its core.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace sorvane::effect::catalogue {

// The step an owned piece advances by: dt, or 0 while the owner is held by the run mask.
double held_step(const CEffect& owner, double dt);
// Ages the owned billboard by the owner's step and runs its tracks: false when it has ended.
bool advance_held(CBillboard& held, const CEffect& owner, double dt);
// Advances every held billboard by the step (already held back by the run mask), emptying the entry
// of one that has ended.
void advance_all_held(std::vector<std::unique_ptr<CBillboard>>& held, double step);
// Appends the screen rectangles of the held billboards still alive, in order.
void add_held_rects(const std::vector<std::unique_ptr<CBillboard>>& held, std::vector<float>* rects);
// Appends the billboard's screen rectangle with a fifth of its width cut from the left and from the
// right and a fifth of its height from the top and from the bottom.
void add_trimmed_rect(const CBillboard& held, std::vector<float>* rects);
// An untextured square anchor on layer 5 at `from`, flying linearly to `to` over its life: owned by
// the caller, null when it cannot be made.
CBillboard* make_anchor(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float size, D3DCOLOR colour, double life);
// The smoke head over an anchor: a registered "smoke" quad of the anchor's life, square and colour on
// layer 5 with the anchor's position track, shrinking to nothing, fading in over a tenth of its life,
// leaving an after-image every 0.033 s that fades over 0.3 s; depth-tested only when asked.
CBBAfter* make_smoke_head(const CBillboard& anchor, bool depth_test);
// One smoke puff of 0.4 s dropped at the point: the colour, size × (0.7 + 0.1·u), no drift; drawn
// without depth test unless asked (the fire shot's trail is hidden behind what stands before it).
void drop_fire_smoke(const D3DXVECTOR3& at, D3DCOLOR colour, float size, bool depth_test = false);

}  // namespace sorvane::effect::catalogue
