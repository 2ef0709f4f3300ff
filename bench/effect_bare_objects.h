// What the catalogue benchmarks that weigh one frame of an effect scene against as many bare objects
// share: the census of what a scene holds (billboards, triangles, models, bolts by their segments and
// beams by their points), the bare objects of a census made through the runtime alone, and the run
// that times either side alike. Each run builds its side afresh (untimed) and leaves it warm, its
// frames before the timed one updated and drawn as the game draws them; then one frame of update and
// draw is timed. The scene reaches the timed frame through `run_to_frame`; the bare side is made by
// `bare_twin_t` from the scene's census.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/files/file_roots.h"
#include "clock_seconds.h"
#include "core/random/xorshift.h"
#include "device/sound/sound_levels.h"
#include "device/texture/d3d_texture.h"
#include "effect/billboard.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/ice_crystal.h"
#include "effect/effect_beam.h"
#include "effect/effect_model.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect/lightning.h"
#include "effect/toolkit_support.h"
#include "effect_scene.h"

namespace bench::bare {

inline constexpr double kStep = 1.0 / 60.0;

// One frame as the battle draws the effects: every effect advanced, then the effect layers drawn.
inline void update_and_draw() { UpdateAndDrawEffects(kStep, {2, 3, 5, 6}); }

// The scene's frames from its start: the first with no time passed, then `frames` − 1 of a step,
// each drawn, so that the next frame is the scene's `frames`-th and finds it warm.
inline void run_to_frame(int frames) {
  UpdateAllEffects(0.0);
  for (int frame = 1; frame < frames; ++frame) update_and_draw();
}

// The same random stream every time.
inline void seed_the_stream() { sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4); }

// A billboard by what decides how it is written and batched: its kind (a screen-facing quad or a
// world quad, and how the world quad turns), its picture, its layer and its depth test.
struct billboard_kind_t {
  bool primitive = false;
  bool orient = false;
  bool face = false;
  std::string picture;
  int layer = 5;
  bool depth_test = true;
};

inline billboard_kind_t kind_of(const CBillboard& b) {
  billboard_kind_t k;
  if (const auto* p = dynamic_cast<const CPrimitive*>(&b)) {
    k.primitive = true;
    k.orient = p->orient;
    k.face = p->face;
  }
  k.picture = sorvane::effect::catalogue::plain_texture_name(b.texture ? b.texture->name.c_str() : nullptr);
  k.layer = b.layer;
  k.depth_test = b.depth_test;
  return k;
}

// What the effects hold now.
struct census_t {
  std::size_t billboards = 0;           // every billboard kind but the triangles
  std::vector<billboard_kind_t> kinds;  // of those billboards, in the order the layers draw them
  std::size_t triangles = 0;
  std::size_t models = 0;
  std::vector<int> bolts;  // the segments of each
  std::vector<int> beams;  // the points of each

  std::size_t objects() const { return billboards + triangles + models + bolts.size() + beams.size(); }
};

inline census_t census() {
  census_t c;
  for (CVertexMgr* m : vertex_managers())
    if (m)
      for (CBillboard* b : m->slots())
        if (b) {
          if (dynamic_cast<CTriangle*>(b)) {
            ++c.triangles;
          } else {
            ++c.billboards;
            c.kinds.push_back(kind_of(*b));
          }
        }
  for (CEffect* e : sorvane::effect::registry().table) {
    if (dynamic_cast<CEffectModel*>(e))
      ++c.models;
    else if (auto* bolt = dynamic_cast<CEffectThunder*>(e))
      c.bolts.push_back(bolt->segment_count);
    else if (auto* beam = dynamic_cast<CEffectBeam*>(e))
      c.beams.push_back(beam->newest + 1);
  }
  return c;
}

// How the bare rings are built (the models of the scene they stand for are of about that size).
struct ring_shape_t {
  unsigned segments = 16;
  float inner_radius = 0.5f;
};

// A bare billboard of each kind, in order, on a grid, each growing with a fade: made in the order of
// the scene's slots, they fall into the same batches as the scene's own billboards.
inline void make_bare_billboards(const std::vector<billboard_kind_t>& kinds) {
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const billboard_kind_t& k = kinds[i];
    BillboardDesc desc;
    InitBillboardDesc(&desc, BareGridPoint(i, 2.0f), D3DXVECTOR2(0, 0), 0xC8FFFFFFu, BillboardRect{}, 0.0f);
    CBillboard* b = nullptr;
    if (k.primitive) {
      auto* quad = new CPrimitive(1e9, desc, k.layer);
      quad->orient = k.orient;
      quad->face = k.face;
      b = quad;
    } else {
      b = new CBillboard(1e9, desc, k.layer);
    }
    GiveBareTracks(b, 1.0f);
    b->depth_test = k.depth_test;
    sorvane::effect::toolkit::finish(b, k.picture.c_str());
  }
}

// `count` bare triangles on a grid, each drifting with a fade.
inline void make_bare_triangles(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    BillboardDesc d;
    InitBillboardDesc(
        &d, D3DXVECTOR3(static_cast<float>(i % 100) * 2.0f - 100.0f, 3.0f, static_cast<float>(i / 100) * 2.0f),
        D3DXVECTOR2(1, 1), 0xC8FFFFFFu, BillboardRect{}, 0.0f);
    auto* t = new CTriangle(1e9, d, 5);
    t->corners[1] = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    t->corners[2] = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    const D3DXVECTOR3 drift(0.0f, 2.0f, 1.0f);
    t->SetTrack(kTrackPosition, tween_vec3_offset, ease_sqrt, drift, 3);
    const float fade[2] = {0.0f, 0.7f};
    t->SetTrack(kTrackAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
    RegisterBillboard(t);
  }
}

// A bare bolt of each segment count, standing on a grid, flickering at its interval. Their clocks
// are spread over one interval, as the bolts of a running scene are, so that a timed frame sees as
// large a share of them flicker as a frame of the scene does (none would, were all started at 0).
inline void make_bare_bolts(const std::vector<int>& segments) {
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const D3DXVECTOR3 at(static_cast<float>(i % 20) * 8.0f - 80.0f, 0.0f, static_cast<float>(i / 20) * 8.0f);
    const D3DXVECTOR3 top = at + D3DXVECTOR3(0.0f, 40.0f, 0.0f);
    auto* bolt = new CLightningVolt(at, (at + top) / 2.0f, top, 0.8f, 4.0f, 0.03f);
    bolt->life = 1e9;
    bolt->segment_count = segments[i];
    bolt->last = segments[i];
    bolt->time = bolt->interval * std::fmod(static_cast<double>(i + 1) * 0.6180339887498949, 1.0);
    bolt->BuildBolt();
  }
}

// A bare beam of each point count, standing in a row.
inline void make_bare_beams(const std::vector<int>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto* beam = new CEffectBeam(0xC8B428B4u, false, 1e9, 1.0f, 1.0f);
    for (int k = 0; k < points[i]; ++k)
      beam->AddPoint(D3DXVECTOR3(static_cast<float>(i) * 6.0f - 20.0f, static_cast<float>(k) * 0.2f, 0.0f));
  }
}

// Everything cleared, then the census made bare: billboards of the scene's kinds, pictures and layers
// with a size track and a fade, triangles
// drifting with a fade, ring models with a scale track and a fade, flickering bolts and beams.
inline void make_bare_objects(const census_t& c, const ring_shape_t& rings) {
  ClearAllEffects();
  seed_the_stream();
  make_bare_billboards(c.kinds);
  make_bare_triangles(c.triangles);
  MakeBareRings(c.models, rings.segments, rings.inner_radius);
  make_bare_bolts(c.bolts);
  make_bare_beams(c.beams);
}

// The bare side of a scene: each call runs the scene to the timed frame (its census taken the first
// time), then makes the census bare in its place, so that the bare objects take their memory from the
// particle pool as the scene left it, as the scene's own objects do, and warms them with one frame
// drawn with no time passed: the timed frame is their first step (the bolts not yet at their first
// flicker).
class bare_twin_t {
 public:
  bare_twin_t(std::function<void()> scene, ring_shape_t rings) : scene_(std::move(scene)), rings_(rings) {}
  void operator()() {
    scene_();
    if (!census_) census_ = census();
    make_bare_objects(*census_, rings_);
    UpdateAllEffects(0.0);
    UpdateAndDrawEffects(0.0, {2, 3, 5, 6});
  }

 private:
  std::function<void()> scene_;
  ring_shape_t rings_;
  std::optional<census_t> census_;
};

// The null device looking from `eye` at `look_at`, over the built sample game, with the effects
// started and the cues silenced, for as long as it lives (the mixer has its own benchmark); without a
// device the run is skipped and `open()` is false.
class effect_stage_t {
 public:
  effect_stage_t(benchmark::State& state, const D3DXVECTOR3& eye, const D3DXVECTOR3& look_at) {
    if (!OpenEffectView(app_, eye, look_at)) {
      state.SkipWithError("no null device");
      return;
    }
    sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
    saved_level_ = SeVolumeLevel;
    SeVolumeLevel = 0;
    StartEffects();
    open_ = true;
  }
  effect_stage_t(const effect_stage_t&) = delete;
  effect_stage_t& operator=(const effect_stage_t&) = delete;
  ~effect_stage_t() {
    if (!open_) return;
    StopEffects();
    SeVolumeLevel = saved_level_;
  }
  bool open() const { return open_; }

 private:
  D3DApplication app_;
  int saved_level_ = 0;
  bool open_ = false;
};

// Times one frame of update and draw after each `scene()` (untimed, leaving its side warm) on the
// stage; the counters give the objects alive when the frame starts and the time per object. A first
// scene and frame, untimed, warm what the stage's opening left cold (the pictures just loaded, the
// particle pool and the device's buffers), so that the first timed frame is like the others.
inline void time_warm_frame(benchmark::State& state, const D3DXVECTOR3& eye, const D3DXVECTOR3& look_at,
                            const std::function<void()>& scene) {
  const effect_stage_t stage(state, eye, look_at);
  if (!stage.open()) return;
  scene();
  update_and_draw();
  std::size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene();
    objects = census().objects();
    state.ResumeTiming();
    update_and_draw();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["per_object"] = benchmark::Counter(
      static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Sums the CPU time of the two sides' timed runs, taken in turn, and reports them with their ratio.
class paired_times_t {
 public:
  template <class Run>
  void time_scene(Run run) {
    scene_ += timed(run);
  }
  template <class Run>
  void time_bare(Run run) {
    bare_ += timed(run);
  }
  // The iteration's time is both sides' (a manual time); the counters give each side's mean per
  // iteration and the scene's time over the bare side's.
  void report(benchmark::State& state) const {
    state.counters["scene_ms"] = benchmark::Counter(scene_ * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["bare_ms"] = benchmark::Counter(bare_ * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bare_ > 0.0 ? scene_ / bare_ : 0.0;
  }
  double last() const { return last_; }

 private:
  template <class Run>
  double timed(Run run) {
    // This thread's CPU time, as the benchmarks' CPU column counts it.
    const double start = Seconds(CLOCK_THREAD_CPUTIME_ID);
    run();
    last_ = Seconds(CLOCK_THREAD_CPUTIME_ID) - start;
    return last_;
  }
  double scene_ = 0.0, bare_ = 0.0, last_ = 0.0;
};

// The timed loop of a scene against its bare side: each iteration builds the scene (untimed), times
// its run, then the same for the bare side; the iteration's manual time is both runs', and the
// counters are paired_times_t's.
inline void time_pairs(benchmark::State& state, const std::function<void()>& scene,
                       const std::function<void()>& scene_run, const std::function<void()>& bare,
                       const std::function<void()>& bare_run) {
  paired_times_t times;
  for (auto _ : state) {
    scene();
    times.time_scene(scene_run);
    const double scene_seconds = times.last();
    bare();
    times.time_bare(bare_run);
    state.SetIterationTime(scene_seconds + times.last());
  }
  times.report(state);
}

// The scene and its bare side in turn on one stage: each iteration builds the scene (untimed), times
// its frame, builds the bare side (untimed) and times its frame, so that the two frames of a pair see
// the machine alike and a spell of load weighs on both; the counters give each side's time and
// their ratio, the figure to read (see paired_times_t). A first pair, untimed, warms both.
inline void time_warm_frames_in_turn(benchmark::State& state, const D3DXVECTOR3& eye, const D3DXVECTOR3& look_at,
                                     const std::function<void()>& scene, const std::function<void()>& bare) {
  const effect_stage_t stage(state, eye, look_at);
  if (!stage.open()) return;
  scene();
  update_and_draw();
  bare();
  update_and_draw();
  time_pairs(state, scene, update_and_draw, bare, update_and_draw);
}

// The main of the benchmarks that weigh a scene against its bare side: the repetitions of the two run
// in a random order, interleaved, rather than all of one and then all of the other, so that a spell
// of load on the machine weighs on both sides alike (a flag given on the command line still wins).
inline int run_interleaved(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench::bare
