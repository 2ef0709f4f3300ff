// The heaviest ice scene, on the null backend: the ice column 149 (eighteen needles, 90 crystals)
// through its shatter, with the four blizzards of id 664 blowing beside it, against the runtime
// making and running the same particles bare. Each run builds its scene afresh (untimed), then times
// the 24 frames from 0.75 s to 1.15 s in which every crystal shatters. The bare scene starts with as
// many billboards, triangles and four-sided effect models as the ice scene holds at 0.75 s, and in each
// frame makes through the runtime (registered, their picture found by name) as many new billboards
// and triangles (with the same pictures) as the ice scene made in that frame. The ice frames should cost at most 1.3
// times the bare ones: what the catalogue adds over the runtime's particles. The cues are silenced in both (the mixer
// has its own benchmark). The pictures are the built sample game's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/files/file_roots.h"
#include "core/random/xorshift.h"
#include "device/sound/sound_levels.h"
#include "device/texture/d3d_texture.h"
#include "effect/billboard.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/ice_crystal.h"
#include "effect/effect_command.h"
#include "effect/effect_model.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect/toolkit_support.h"
#include "effect_scene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kFramesToShatter = 45;  // 0.75 s: the first crystals about to break
constexpr int kTimedFrames = 24;

struct counts_t {
  int billboards = 0;
  int triangles = 0;
  int models = 0;
};

counts_t live_counts() {
  counts_t n;
  for (CVertexMgr* m : vertex_managers())
    if (m)
      for (CBillboard* b : m->slots())
        if (b) ++(dynamic_cast<CTriangle*>(b) ? n.triangles : n.billboards);
  for (CEffect* e : sorvane::effect::registry().table)
    if (dynamic_cast<CEffectModel*>(e)) ++n.models;
  return n;
}

// What the ice scene holds at the start of the timed frames and makes in each of them, with the
// pictures of the billboards, in order.
struct ice_profile_t {
  counts_t start;
  std::vector<std::string> start_pictures;
  std::vector<counts_t> made;
  std::vector<std::vector<std::string>> made_pictures;
};

std::string picture_of(const CBillboard& b) {
  return sorvane::effect::catalogue::plain_texture_name(b.texture ? b.texture->name.c_str() : nullptr);
}

// The bare scene of the profile, and the frame it has reached.
ice_profile_t profile;
std::size_t bare_frame = 0;

void update_and_draw() {
  UpdateAllEffects(kStep);
  for (int layer : {2, 3, 5, 6}) DrawEffectLayer(layer, 0xFFFFFFFFu);
}

// The column and the blizzards run to just before the shatter, with the same stream every time.
void ice_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand column;
  column.id = 149;
  if (CEffect* holder = CreateEffectFromCommand(column)) holder->Register(1);
  EffectCommand blizzards;
  blizzards.id = 664;
  blizzards.position = D3DXVECTOR3(25.0f, 0.0f, 0.0f);
  CreateEffectFromCommand(blizzards);
  UpdateAllEffects(0.0);
  for (int frame = 1; frame < kFramesToShatter; ++frame) UpdateAllEffects(kStep);
}

// What tells a particle from a later one made at the same address.
struct signature_t {
  double life;
  float x, y, z, size;
  bool operator==(const signature_t&) const = default;
};
signature_t signature(const CBillboard& b) {
  return {b.life, b.base.position.x, b.base.position.y, b.base.position.z, b.base.size.x};
}

// The ice scene's numbers: held at the start, made in each timed frame (new particles in the batchers).
ice_profile_t ice_profile() {
  ice_scene();
  ice_profile_t p;
  p.start = live_counts();
  std::unordered_map<const CBillboard*, signature_t> seen;
  for (CVertexMgr* m : vertex_managers())
    if (m)
      for (CBillboard* b : m->slots())
        if (b) {
          seen.emplace(b, signature(*b));
          if (!dynamic_cast<CTriangle*>(b)) p.start_pictures.push_back(picture_of(*b));
        }
  for (int frame = 0; frame < kTimedFrames; ++frame) {
    update_and_draw();
    counts_t made;
    std::vector<std::string> pictures;
    std::unordered_map<const CBillboard*, signature_t> now;
    for (CVertexMgr* m : vertex_managers())
      if (m)
        for (CBillboard* b : m->slots())
          if (b) {
            const signature_t sig = signature(*b);
            now.emplace(b, sig);
            const auto before = seen.find(b);
            if (before == seen.end() || !(before->second == sig)) {
              if (dynamic_cast<CTriangle*>(b)) {
                ++made.triangles;
              } else {
                ++made.billboards;
                pictures.push_back(picture_of(*b));
              }
            }
          }
    seen.swap(now);
    p.made.push_back(made);
    p.made_pictures.push_back(std::move(pictures));
  }
  return p;
}

// A bare billboard (a size track and a fade) or a flying, fading triangle, made through the runtime.
void make_bare_billboard(int i, double life, const std::string& picture) {
  BillboardDesc d;
  InitBillboardDesc(&d, D3DXVECTOR3(static_cast<float>(i % 40) - 20.0f, 5.0f, static_cast<float>(i / 40 % 40)),
                    D3DXVECTOR2(0.3f, 0.3f), 0xC8FFFFFFu, BillboardRect{}, 0.0f);
  auto* b = new CBillboard(life, d, 5);
  const float size[2] = {0.6f, 0.6f};
  b->SetTrack(kTrackSize, tween_vec2, ease_sqrt, size, 2);
  sorvane::effect::toolkit::alpha_fade(b, 0.1f, 0.9f);
  sorvane::effect::toolkit::finish(b, picture.c_str());
}

void make_bare_triangle(int i, double life) {
  BillboardDesc d;
  InitBillboardDesc(&d, D3DXVECTOR3(static_cast<float>(i % 30) - 15.0f, 10.0f, static_cast<float>(i / 30 % 30)),
                    D3DXVECTOR2(1, 1), 0xFFFFFFFFu, BillboardRect{}, 0.0f);
  auto* t = new CTriangle(life, d, 5);
  t->corners[1] = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
  t->corners[2] = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
  const D3DXVECTOR3 drift(0.0f, 2.0f, 1.0f);
  t->SetTrack(kTrackPosition, tween_vec3_offset, ease_sqrt, drift, 3);
  sorvane::effect::toolkit::alpha_fade(t, 0.0f, 0.7f);
  sorvane::effect::toolkit::finish(t, "ice_00");
}

// The profile's starting numbers, made directly and living through the frames.
void bare_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  bare_frame = 0;
  // Those held at the start are half way through their lives.
  for (int i = 0; i < profile.start.billboards; ++i)
    make_bare_billboard(i, 0.3, profile.start_pictures[static_cast<std::size_t>(i)]);
  for (int i = 0; i < profile.start.triangles; ++i) make_bare_triangle(i, 1.0);
  const D3DXVECTOR3 grown(1.0f, 6.0f, 1.0f);
  for (int i = 0; i < profile.start.models; ++i) {
    EffectModelDesc desc;
    desc.position = D3DXVECTOR3(static_cast<float>(i % 10) * 2.0f - 10.0f, 0.0f, static_cast<float>(i / 10) * 2.0f);
    desc.scale = D3DXVECTOR3(1.0f, 0.0f, 1.0f);
    auto* model = new CEffectModel(desc, 5, 5.0);
    model->model.BuildSphere(4, 2, 0.0f, 3.14159265f);
    model->SetTrack(kModelScale, tween_vec3, ease_sqrt, grown, 3);
  }
  UpdateAllEffects(0.0);
}

// A frame of the ice scene: it makes its own particles.
void ice_frame() { update_and_draw(); }

// A frame of the bare scene: the particles the ice scene made in the same frame, then the runtime.
void bare_frame_step() {
  if (bare_frame < profile.made.size()) {
    const counts_t& made = profile.made[bare_frame];
    const std::vector<std::string>& pictures = profile.made_pictures[bare_frame++];
    // The streaks, flakes, sparkles and shards live 0.3 to 1.1 s: a bare one lives their mean.
    for (int i = 0; i < made.billboards; ++i) make_bare_billboard(i, 0.45, pictures[static_cast<std::size_t>(i)]);
    for (int i = 0; i < made.triangles; ++i) make_bare_triangle(i, 1.0);
  }
  update_and_draw();
}

template <class Scene, class Frame>
void run(benchmark::State& state, Scene&& scene, Frame&& frame) {
  D3DApplication app;
  if (!bench::OpenEffectView(app, D3DXVECTOR3(0, 30, -90), D3DXVECTOR3(0, 15, 0))) {
    state.SkipWithError("no null device");
    return;
  }
  sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
  const int saved_level = SeVolumeLevel;
  SeVolumeLevel = 0;
  StartEffects();
  for (auto _ : state) {
    state.PauseTiming();
    scene();
    state.ResumeTiming();
    for (int f = 0; f < kTimedFrames; ++f) frame();
  }
  const counts_t end = live_counts();
  state.counters["billboards_at_end"] = end.billboards;
  state.counters["triangles_at_end"] = end.triangles;
  StopEffects();
  SeVolumeLevel = saved_level;
}

}  // namespace

static void BM_IceColumn149ThroughItsShatterWithFourBlizzards(benchmark::State& state) {
  run(state, ice_scene, ice_frame);
}
BENCHMARK(BM_IceColumn149ThroughItsShatterWithFourBlizzards)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

static void BM_TheSameParticlesMadeBare(benchmark::State& state) {
  {
    D3DApplication app;
    if (bench::OpenEffectView(app, D3DXVECTOR3(0, 30, -90), D3DXVECTOR3(0, 15, 0))) {
      sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
      const int saved_level = SeVolumeLevel;
      SeVolumeLevel = 0;
      StartEffects();
      profile = ice_profile();
      StopEffects();
      SeVolumeLevel = saved_level;
    }
  }
  counts_t made;
  for (const counts_t& m : profile.made) {
    made.billboards += m.billboards;
    made.triangles += m.triangles;
  }
  state.counters["held_billboards"] = profile.start.billboards;
  state.counters["held_triangles"] = profile.start.triangles;
  state.counters["held_models"] = profile.start.models;
  state.counters["made_billboards"] = made.billboards;
  state.counters["made_triangles"] = made.triangles;
  run(state, bare_scene, bare_frame_step);
}
BENCHMARK(BM_TheSameParticlesMadeBare)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
