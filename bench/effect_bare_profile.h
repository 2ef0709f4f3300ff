// What the catalogue benchmarks that weigh an effect scene against its bare particles share: the
// particles a scene holds when the timing starts and makes in each timed frame (by kind and picture,
// with the effect models), a bare scene that starts with as many of them and makes as many in each
// frame through the runtime alone, each with a flight and a fade, and the run that times either on
// the null device with the cues silenced. The pictures are the built sample game's.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "device/texture/d3d_texture.h"
#include "effect/billboard.h"
#include "effect/billboard_kinds.h"
#include "effect/effect_assets.h"
#include "effect/effect_command.h"
#include "effect/effect_model.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/toolkit_support.h"
#include "effect_bare_objects.h"
#include "effect_scene.h"

namespace bench::bare {

// A particle by its kind (a world quad or a screen-facing one) and its picture (its layer and depth
// test are not matched here: the bare particles all go on layer 5).
using particle_t = billboard_kind_t;
struct counts_t {
  std::vector<particle_t> billboards;
  int models = 0;
};

// What a scene holds when the timing starts and makes in each timed frame.
struct profile_t {
  counts_t start;
  std::vector<counts_t> made;
};

// The billboards and models alive now, each by address and a signature (a later particle at the
// same address has another life, place or angle).
using seen_t = std::set<std::pair<const void*, double>>;
struct alive_t {
  seen_t billboards;
  seen_t models;
};
inline alive_t alive() {
  alive_t out;
  for (CVertexMgr* m : vertex_managers())
    if (m)
      for (CBillboard* b : m->slots())
        if (b) out.billboards.emplace(b, b->life + b->base.position.x + b->base.position.y);
  for (CEffect* e : sorvane::effect::registry().table)
    if (auto* model = dynamic_cast<CEffectModel*>(e)) out.models.emplace(model, model->life + model->base.angle);
  return out;
}

// The billboards of `now` that were not in `before`, and the count of such models.
inline counts_t new_in(const alive_t& now, const alive_t& before) {
  counts_t made;
  for (const auto& entry : now.billboards)
    if (!before.billboards.contains(entry))
      made.billboards.push_back(kind_of(*static_cast<const CBillboard*>(entry.first)));
  for (const auto& entry : now.models)
    if (!before.models.contains(entry)) ++made.models;
  return made;
}

// The scene built (it leaves itself warmed up), then `frames` frames of update and draw watched.
inline profile_t measure(const std::function<void()>& scene, int frames) {
  scene();
  profile_t p;
  alive_t seen = alive();
  p.start = new_in(seen, alive_t{});
  for (int frame = 0; frame < frames; ++frame) {
    update_and_draw();
    alive_t now = alive();
    p.made.push_back(new_in(now, seen));
    seen = std::move(now);
  }
  return p;
}

// A bare particle of the kind and picture with a flight and a fade (a world quad standing along its
// flight), and a bare flaring band with its picture, made through the runtime.
inline void make_bare_billboard(int i, const particle_t& kind) {
  BillboardDesc d;
  InitBillboardDesc(&d, D3DXVECTOR3(static_cast<float>(i % 40) - 20.0f, 2.0f, static_cast<float>(i / 40 % 40)),
                    D3DXVECTOR2(0.3f, 0.6f), 0xC8FFFFFFu, BillboardRect{}, 0.0f);
  CBillboard* b = nullptr;
  if (kind.primitive) {
    auto* streak = new CPrimitive(0.3, d, 5);
    streak->orient = streak->face = true;
    b = streak;
  } else {
    b = new CBillboard(0.3, d, 5);
  }
  sorvane::effect::toolkit::move_to(b, d.position + D3DXVECTOR3(0.0f, 3.0f, 0.0f), ease_linear);
  sorvane::effect::toolkit::alpha_fade(b, 0.2f, 0.8f);
  sorvane::effect::toolkit::finish(b, kind.picture.c_str());
}

inline void make_bare_band(int i) {
  EffectModelDesc desc;
  desc.position = D3DXVECTOR3(static_cast<float>(i % 10) * 2.0f - 10.0f, 0.0f, static_cast<float>(i / 10) * 2.0f);
  desc.scale = D3DXVECTOR3(0.7f, 4.0f, 0.7f);
  auto* model = new CEffectModel(desc, 5, 0.3);
  model->model.BuildRing(12, 1.5f, 1.0f);
  D3DTexture* picture = nullptr;
  if (LoadEffectTexture(&picture, "effect09")) {
    model->SetTexture(picture);
    picture->Release();
  }
  const D3DXVECTOR3 flat(1.0f, 0.0f, 1.0f);
  model->SetTrack(kModelScale, tween_vec3, ease_linear, flat, 3);
}

// The bare scene of a profile: as many particles as it starts with, then in each frame as many new
// ones as it made in that frame.
class bare_scene_t {
 public:
  explicit bare_scene_t(const profile_t& profile) : profile_(profile) {}
  void scene() {
    ClearAllEffects();
    frame_ = 0;
    for (std::size_t i = 0; i < profile_.start.billboards.size(); ++i)
      make_bare_billboard(static_cast<int>(i), profile_.start.billboards[i]);
    for (int i = 0; i < profile_.start.models; ++i) make_bare_band(i);
    UpdateAllEffects(0.0);
  }
  void frame() {
    if (frame_ < profile_.made.size()) {
      const counts_t& made = profile_.made[frame_++];
      for (std::size_t i = 0; i < made.billboards.size(); ++i)
        make_bare_billboard(static_cast<int>(i), made.billboards[i]);
      for (int i = 0; i < made.models; ++i) make_bare_band(i);
    }
    update_and_draw();
  }

 private:
  const profile_t& profile_;
  std::size_t frame_ = 0;
};

// Times `frames` frames after each `scene()` (untimed) on the stage looking from `eye` at `look_at`;
// `profile` is measured once (from `scene`) when it is still empty, and its counts are reported. A
// first scene and its frames, untimed, warm what the stage's opening left cold, so that the first
// timed run is like the others.
inline void run(benchmark::State& state, const D3DXVECTOR3& eye, const D3DXVECTOR3& look_at,
                const std::function<void()>& scene, const std::function<void()>& frame,
                const std::function<void()>& profiled_scene, int frames, profile_t& profile) {
  const effect_stage_t stage(state, eye, look_at);
  if (!stage.open()) return;
  if (profile.made.empty()) profile = measure(profiled_scene, frames);
  scene();
  for (int f = 0; f < frames; ++f) frame();
  for (auto _ : state) {
    state.PauseTiming();
    scene();
    state.ResumeTiming();
    for (int f = 0; f < frames; ++f) frame();
  }
  std::size_t made_billboards = 0;
  int made_models = 0;
  for (const counts_t& m : profile.made) {
    made_billboards += m.billboards.size();
    made_models += m.models;
  }
  state.counters["held_billboards"] = static_cast<double>(profile.start.billboards.size());
  state.counters["held_models"] = profile.start.models;
  state.counters["made_billboards"] = static_cast<double>(made_billboards);
  state.counters["made_models"] = made_models;
}

// A side of `run_in_turn`: how its scene is built and how its frame runs.
struct side_t {
  std::function<void()> scene;
  std::function<void()> frame;
};

// The scene and its bare side in turn on one stage: each iteration builds the scene (untimed), times
// its `frames` frames, then does the same for the bare side, so that a spell of load weighs on both;
// the counters give each side's time and their ratio, the figure to read. `profile` is measured as
// `run` measures it; a first pair, untimed, warms both.
inline void run_in_turn(benchmark::State& state, const D3DXVECTOR3& eye, const D3DXVECTOR3& look_at,
                        const side_t& scene, const side_t& bare, const std::function<void()>& profiled_scene,
                        int frames, profile_t& profile) {
  const effect_stage_t stage(state, eye, look_at);
  if (!stage.open()) return;
  if (profile.made.empty()) profile = measure(profiled_scene, frames);
  const auto run_frames = [frames](const side_t& side) {
    return [&side, frames] {
      for (int f = 0; f < frames; ++f) side.frame();
    };
  };
  for (const side_t* side : {&scene, &bare}) {
    side->scene();
    run_frames (*side)();
  }
  time_pairs(state, scene.scene, run_frames(scene), bare.scene, run_frames(bare));
}

// Starts a scene afresh: the effects cleared, the random stream seeded, each command played, the
// first update with no time passed, then `warm_frames` steps (undrawn) to the scene's peak.
inline void start_scene(const std::vector<EffectCommand>& commands, int warm_frames) {
  ClearAllEffects();
  seed_the_stream();
  for (const EffectCommand& c : commands) CreateEffectFromCommand(c);
  UpdateAllEffects(0.0);
  for (int frame = 0; frame < warm_frames; ++frame) UpdateAllEffects(kStep);
}

// Registers the pair each of these benches holds: the scene as `scene_name`, and
// "BM_TheSameParticlesMadeBare", its particles made bare from the scene's profile; both time
// `frames` frames from `eye` at `look_at`.
inline bool register_scene_against_bare(const char* scene_name, const std::function<void()>& scene,
                                        const D3DXVECTOR3& eye, const D3DXVECTOR3& look_at, int frames) {
  struct shared_t {
    profile_t profile;
    bare_scene_t bare{profile};
  };
  const auto shared = std::make_shared<shared_t>();
  const auto add = [&](const char* name, std::function<void()> side, std::function<void()> frame) {
    benchmark::RegisterBenchmark(
        name, [=](benchmark::State& state) { run(state, eye, look_at, side, frame, scene, frames, shared->profile); })
        ->Iterations(20)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  };
  add(scene_name, scene, update_and_draw);
  add(
      "BM_TheSameParticlesMadeBare", [shared] { shared->bare.scene(); }, [shared] { shared->bare.frame(); });
  return true;
}

}  // namespace bench::bare
