// The sword spirals and the fire storms at their peak, on the null backend: ten of sword skill 05's
// family with its rotate attack and shock rings (id 198) and ten fire storms (id 47), all at scale 6 and
// playing at once, against the runtime making and running the same particles bare. Each run builds its
// scene afresh (untimed) and runs it 0.3 s in, as the storms' swirls have climbed their columns and
// their fountains throw sparks while the spirals' puffs pile up, then times 8 frames of update and
// draw. The bare scene starts with as many billboards (of the same kinds and pictures) and models as
// the scene holds then, and in each timed frame makes as many new ones as the scene made in that frame.
// The scene's frames should cost at most 1.25 times the bare ones: what the catalogue and its
// particles' further tracks add over the runtime's particles.
#include <benchmark/benchmark.h>

#include <vector>

#include "effect/effect_command.h"
#include "effect_bare_profile.h"

namespace {

void scene() {
  std::vector<EffectCommand> commands(20);
  for (int i = 0; i < 20; ++i) {
    commands[i].scale = 6.0f;
    commands[i].id = i < 10 ? 198 : 47;
    commands[i].position =
        D3DXVECTOR3(static_cast<float>(i % 5) * 30.0f - 60.0f, 0.0f, static_cast<float>(i / 5) * 30.0f);
  }
  bench::bare::start_scene(commands, 18);
}

const bool registered = bench::bare::register_scene_against_bare("BM_TenSwordSpiralsAndTenFireStormsAtTheirPeak", scene,
                                                                 D3DXVECTOR3(0, 80, -200), D3DXVECTOR3(0, 10, 40), 8);

}  // namespace

BENCHMARK_MAIN();
