// The trap and field ids as the dispatcher serves them, each run to its end: a persistent one ended
// and, when it is not in the registry, run and deleted as its owner would; afterwards nothing of it is
// left in the registry, in a batcher or in a layer's live count.
#include <gtest/gtest.h>

#include "effect/catalogue_fixture.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_sound.h"
#include "effect/vertex_mgr.h"

namespace {

class TrapAndFieldIds : public effect_fixture::CatalogueEnv {};

TEST_F(TrapAndFieldIds, EveryIdRunsToItsEndAndLeavesNothingBehind) {
  const double step = 1.0 / 30.0;
  for (int id :
       {35, 36, 38, 39, 40, 93, 278, 279, 280, 282, 283, 355, 356, 357, 358, 359, 388, 391, 394, 396, 402, 633, 643}) {
    CEffect* kept = Play(id, D3DXVECTOR3(0, 0, 0), 1.5f, 0x3F800000u);  // 280: a duration of 1 s
    const bool persistent = id == 278 || id == 282 || id == 283 || id == 402;
    EXPECT_EQ(kept != nullptr, persistent) << id;
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 30; ++frame) {
      UpdateAllEffects(step);
      if (kept && !(kept->flags & CEffect::kRegistered)) {
        kept->time += step;
        if (!kept->Update(step)) {
          delete kept;
          kept = nullptr;
        }
      }
    }
    if (kept) {
      kept->SetParam3(0);  // the owner's opacity falls to 0
      kept->flags |= CEffect::kOwnerKept;
    }
    for (int frame = 0; frame < 30 * 8; ++frame) {
      UpdateAllEffects(step);
      if (kept && !(kept->flags & CEffect::kRegistered)) {
        if (kept->slot < 0 && kept->Update(step)) continue;
        delete kept;
        kept = nullptr;
      }
    }
    EXPECT_EQ(kept, nullptr) << id;
    delete kept;
    ExpectNothingLeft(id);
    ClearAllEffects();
  }
}

}  // namespace
