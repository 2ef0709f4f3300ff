// The strong shear explosions and the knife rings at their peak, on the null backend: twenty strong
// explosions (id 386, with their streaks, gatherings, explosion sprite balls and fire explosions) and
// twenty knife rings (id 159, with their two knife bursts each), all at scale 4 and playing at once,
// against the runtime making and running the same particles bare. Each run builds its scene afresh
// (untimed) and runs it 0.1 s in, as the explosions' puffs and sprites and the knives' glows and
// streaks are all out, then times 8 frames of update and draw. The bare scene starts with as many billboards (of the
// same kinds and pictures) and models as the scene holds then, and in each timed frame makes as many new ones as the
// scene made in that frame. The scene's frames should cost at most 1.25 times the bare ones: what the catalogue and its
// particles' further tracks add over the runtime's particles.
#include <benchmark/benchmark.h>

#include <vector>

#include "effect/effect_command.h"
#include "effect_bare_profile.h"

namespace {

void scene() {
  std::vector<EffectCommand> commands(40);
  for (int i = 0; i < 40; ++i) {
    commands[i].scale = 4.0f;
    commands[i].id = i < 20 ? 386 : 159;
    commands[i].position =
        D3DXVECTOR3(static_cast<float>(i % 8) * 20.0f - 70.0f, 0.0f, static_cast<float>(i / 8) * 20.0f);
  }
  bench::bare::start_scene(commands, 6);
}

const bool registered =
    bench::bare::register_scene_against_bare("BM_TwentyStrongExplosionsAndTwentyKnifeRingsAtTheirPeak", scene,
                                             D3DXVECTOR3(0, 80, -200), D3DXVECTOR3(0, 10, 40), 8);

}  // namespace

BENCHMARK_MAIN();
