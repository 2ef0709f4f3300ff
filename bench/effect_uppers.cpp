// The upper family at its peak, on the null backend: 20 straight upper hits of id 637 and 20 rainbow
// uppers of id 85, all playing at once, against the runtime making and running the same particles
// bare. Each run builds its scene afresh (untimed) and runs it 0.1 s in, then times 8 frames of update
// and draw. The bare scene starts with as many billboards (of the same kinds and pictures) and flaring
// band models as the upper scene holds then, and in each timed frame makes through the runtime as
// many new ones as the upper scene made in that frame. The upper frames should cost at most 1.25
// times the bare ones (about 1.0 to 1.2 on the shared machine): what the catalogue adds over the
// runtime's particles. The cues are silenced in both. The pictures are the built sample game's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/files/file_roots.h"
#include "core/random/xorshift.h"
#include "device/sound/sound_levels.h"
#include "device/texture/d3d_texture.h"
#include "effect/billboard.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/ice_crystal.h"
#include "effect/effect_assets.h"
#include "effect/effect_command.h"
#include "effect/effect_model.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect/toolkit_support.h"
#include "effect_scene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kWarmFrames = 6;
constexpr int kTimedFrames = 8;

// A particle by its kind (a world quad or a screen-facing one) and its picture.
struct particle_t {
  bool primitive;
  std::string picture;
};
struct counts_t {
  std::vector<particle_t> billboards;
  int models = 0;
};

// What the upper scene holds when the timing starts and makes in each timed frame.
struct upper_profile_t {
  counts_t start;
  std::vector<counts_t> made;
};

particle_t particle_of(const CBillboard& b) {
  return {dynamic_cast<const CPrimitive*>(&b) != nullptr,
          sorvane::effect::catalogue::plain_texture_name(b.texture ? b.texture->name.c_str() : nullptr)};
}
upper_profile_t profile;
std::size_t bare_frame = 0;

void update_and_draw() {
  UpdateAllEffects(kStep);
  for (int layer : {2, 3, 5, 6}) DrawEffectLayer(layer, 0xFFFFFFFFu);
}

// The billboards and models alive now, each by address and a signature (a later particle at the
// same address has another life, place or angle).
using seen_t = std::set<std::pair<const void*, double>>;
struct alive_t {
  seen_t billboards;
  seen_t models;
};
alive_t alive() {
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
counts_t new_in(const alive_t& now, const alive_t& before) {
  counts_t made;
  for (const auto& entry : now.billboards)
    if (!before.billboards.contains(entry))
      made.billboards.push_back(particle_of(*static_cast<const CBillboard*>(entry.first)));
  for (const auto& entry : now.models)
    if (!before.models.contains(entry)) ++made.models;
  return made;
}

void upper_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 1.0f;
  for (int id : {637, 85})
    for (int i = 0; i < 20; ++i) {
      c.id = id;
      const float row = id == 637 ? -10.0f : 10.0f;
      c.position = D3DXVECTOR3(static_cast<float>(i % 5) * 8.0f - 16.0f, 0.0f, row + static_cast<float>(i / 5) * 4.0f);
      CreateEffectFromCommand(c);
    }
  UpdateAllEffects(0.0);
  for (int frame = 0; frame < kWarmFrames; ++frame) UpdateAllEffects(kStep);
}

upper_profile_t upper_profile() {
  upper_scene();
  upper_profile_t p;
  alive_t seen = alive();
  p.start = new_in(seen, alive_t{});
  for (int frame = 0; frame < kTimedFrames; ++frame) {
    update_and_draw();
    alive_t now = alive();
    p.made.push_back(new_in(now, seen));
    seen = std::move(now);
  }
  return p;
}

// A bare particle of the kind and picture with a flight and a fade (a world quad standing along its
// flight), and a bare flaring band with its picture, made through the runtime.
void make_bare_billboard(int i, const particle_t& kind) {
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

void make_bare_band(int i) {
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

void bare_scene() {
  ClearAllEffects();
  bare_frame = 0;
  for (std::size_t i = 0; i < profile.start.billboards.size(); ++i)
    make_bare_billboard(static_cast<int>(i), profile.start.billboards[i]);
  for (int i = 0; i < profile.start.models; ++i) make_bare_band(i);
  UpdateAllEffects(0.0);
}

void upper_frame() { update_and_draw(); }

void bare_frame_step() {
  if (bare_frame < profile.made.size()) {
    const counts_t& made = profile.made[bare_frame++];
    for (std::size_t i = 0; i < made.billboards.size(); ++i)
      make_bare_billboard(static_cast<int>(i), made.billboards[i]);
    for (int i = 0; i < made.models; ++i) make_bare_band(i);
  }
  update_and_draw();
}

template <class Scene, class Frame>
void run(benchmark::State& state, Scene&& scene, Frame&& frame) {
  D3DApplication app;
  if (!bench::OpenEffectView(app, D3DXVECTOR3(0, 30, -80), D3DXVECTOR3(0, 5, 0))) {
    state.SkipWithError("no null device");
    return;
  }
  sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
  const int saved_level = SeVolumeLevel;
  SeVolumeLevel = 0;
  StartEffects();
  if (profile.made.empty()) profile = upper_profile();
  for (auto _ : state) {
    state.PauseTiming();
    scene();
    state.ResumeTiming();
    for (int f = 0; f < kTimedFrames; ++f) frame();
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
  StopEffects();
  SeVolumeLevel = saved_level;
}

}  // namespace

static void BM_TwentyUpperHits637AndTwentyRainbowUppers85(benchmark::State& state) {
  run(state, upper_scene, upper_frame);
}
BENCHMARK(BM_TwentyUpperHits637AndTwentyRainbowUppers85)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

static void BM_TheSameParticlesMadeBare(benchmark::State& state) { run(state, bare_scene, bare_frame_step); }
BENCHMARK(BM_TheSameParticlesMadeBare)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
