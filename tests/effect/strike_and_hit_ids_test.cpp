// The strike, column, hit and bubble ids as the dispatcher serves them, each run to its end on the
// null backend: none hands an effect back, and afterwards nothing of it is left in the registry, in a
// batcher or in a layer's live count. The pieces of the catalogue still pending make nothing.
#include <gtest/gtest.h>

#include <bit>

#include "effect/catalogue_fixture.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_sound.h"

namespace {

class StrikeAndHitIds : public effect_fixture::CatalogueEnv {};

TEST_F(StrikeAndHitIds, EveryIdRunsToItsEndAndLeavesNothingBehind) {
  const double step = 1.0 / 30.0;
  for (int id : {5,   6,   9,   10,  13,  14,  15,  16,  17,  62,  66,  188, 192, 193, 207, 229, 230, 234, 235, 236,
                 246, 247, 258, 262, 263, 284, 287, 377, 378, 389, 454, 455, 461, 464, 554, 589, 605, 608, 634, 635}) {
    // Kind 3 for the element-coloured ids; two slashes 0.1 s apart for the flurries read from words.
    const int kind = 3;
    EXPECT_EQ(Play(id, D3DXVECTOR3(0, 0, 0), 1.5f, std::bit_cast<std::uint32_t>(2.0f),
                   std::bit_cast<std::uint32_t>(0.1f), kind, 0.7f),
              nullptr)
        << id;
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 30 * 4; ++frame) UpdateAllEffects(step);
    ExpectNothingLeft(id);
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

}  // namespace
