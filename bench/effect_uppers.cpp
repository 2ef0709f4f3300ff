// The upper family at its peak, on the null backend: 20 straight upper hits of id 637 and 20 rainbow
// uppers of id 85, all playing at once, against the runtime making and running the same particles
// bare. Each run builds its scene afresh (untimed) and runs it 0.1 s in, then times 8 frames of update
// and draw. The bare scene starts with as many billboards (of the same kinds and pictures) and flaring
// band models as the upper scene holds then, and in each timed frame makes through the runtime as
// many new ones as the upper scene made in that frame. The upper frames should cost at most 1.25
// times the bare ones (about 1.0 to 1.2 on the shared machine): what the catalogue adds over the
// runtime's particles. The cues are silenced in both. The pictures are the built sample game's.
#include <benchmark/benchmark.h>

#include <vector>

#include "effect/effect_command.h"
#include "effect_bare_profile.h"

namespace {

void scene() {
  std::vector<EffectCommand> commands;
  for (int id : {637, 85})
    for (int i = 0; i < 20; ++i) {
      EffectCommand& c = commands.emplace_back();
      c.scale = 1.0f;
      c.id = id;
      const float row = id == 637 ? -10.0f : 10.0f;
      c.position = D3DXVECTOR3(static_cast<float>(i % 5) * 8.0f - 16.0f, 0.0f, row + static_cast<float>(i / 5) * 4.0f);
    }
  bench::bare::start_scene(commands, 6);
}

const bool registered = bench::bare::register_scene_against_bare("BM_TwentyUpperHits637AndTwentyRainbowUppers85", scene,
                                                                 D3DXVECTOR3(0, 30, -80), D3DXVECTOR3(0, 5, 0), 8);

}  // namespace

BENCHMARK_MAIN();
