// One frame of the battle's figures: 100 puppets, each with three live motion requests besides its
// idle ones, advanced by a 1/60 s step and prepared for drawing, as the battle core and its 3D layer
// do every frame. Motions end and restart, events fire, modifiers are read. Target: median under
// 0.3 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "battle/puppet/events.h"
#include "battle/puppet/locater.h"
#include "battle/puppet/puppet.h"
#include "battle/services/field_context.h"
#include "core/scene/core.h"
#include "device/d3d/d3d_application.h"
#include "vdlc/vdl_text.h"
#include "vlib/file_source.h"

namespace {

using sorvane::string_t;
using namespace sorvane::puppet;

// A figure whose every clip lasts half a second and plays.
class bench_figure_t final : public holder_t {
 public:
  void gather(std::vector<std::shared_ptr<void>>&) override {}
  void invalidate() override {}
  bool flag() const override { return false; }
  void set_flag(bool) override {}
  std::unique_ptr<locater_t> locater(const std::shared_ptr<implement_t>&, const string_t&) override { return nullptr; }
  // Both length queries give the same half second for every clip name, so motion timing does not
  // depend on any model data.
  double directed_length(const string_t&) override { return 0.5; }
  double length(const string_t&) override { return 0.5; }
  // The assignment is also the result: the figure is marked as playing and the caller is told that
  // the clip started. Only stop() clears the mark, since advance() does not end a clip.
  bool play(const string_t&, bool) override { return playing = true; }
  bool play_from(const string_t&, double) override { return playing = true; }
  bool play_count(const string_t&, double, int) override { return playing = true; }
  void stop() override { playing = false; }
  bool fine_steps() const override { return false; }
  void advance(double seconds) override { time_ += seconds; }
  void apply(const sorvane::render::pass_context_t&, const D3DXVECTOR3& position, float, float, float,
             std::uint32_t colour) override {
    // Storing a value made from the arguments gives the call a small real effect. With x = 3 and a
    // low colour byte of 255 it keeps 258.
    last_ = position.x + static_cast<float>(colour & 0xFF);
  }
  void draw(const sorvane::render::pass_context_t&, int, const render_param_t&) override {}

 private:
  double time_ = 0;
  float last_ = 0;
};

// Hands out a new figure for every request, whatever the arguments, and the caller owns it.
class bench_maker_t final : public figure_maker_t {
 public:
  std::unique_ptr<holder_t> make(int, const string_t&, int, int, bool) override {
    return std::make_unique<bench_figure_t>();
  }
  std::unique_ptr<holder_t> make_effect(int, std::int32_t, std::uint32_t, std::uint32_t) override {
    return std::make_unique<bench_figure_t>();
  }
};

// In this raw string both backslashes reach vdlc::compile, whereas the ordinary literal passed to
// puppet_t below holds a single one.
constexpr const char* kDocument = R"(document { S: { "UNIT\\CH001": {
  stand: [[8, "STAND"]]
  run: { xA: [[8, "RUN"]], xE: [[0, 0.0, "se010"], [0, 0.2, "se010"]] }
  guard: [[9, 0.25, "GUARD"], [10, 2, "GUARD"]]
  hit: { xA: [[10, 1, "HIT"], [1, 0.2], [14, 2, 0.1, "HIT"]], xE: [[1, 0.1, 3, 1.0]] }
} } })";

void PuppetFrame(benchmark::State& state) {
  const std::vector<std::uint8_t> file = vdlc::compile(kDocument);
  // Every file name gets the same compiled document. The lambda refers to the local file, so the
  // loader must be reset before this function returns.
  vdl::set_data_file_loader([&](std::string_view) -> std::optional<std::vector<std::uint8_t>> { return file; });
  // Sound cues are accepted and dropped, so events still fire but no audio work is measured.
  set_cue_player([](const std::string&, float) {});
  bench_maker_t maker;
  // The maker is a local too, registered before the first puppet is built and unregistered once
  // they are gone.
  figure_maker().Use(&maker);

  // A camera for the projected depth and the pull toward the eye.
  D3DApplication app;
  app.viewport = {0, 0, 1280, 720, 0.0f, 1.0f};
  app.eye = D3DXVECTOR3(0, 20, -30);
  D3DXMatrixLookAtLH(&app.view, &app.eye, &app.look_at, &app.up);
  D3DXMatrixPerspectiveFovLH(&app.projection, 0.8f, 1280.0f / 720, 1.0f, 1000.0f);
  sorvane::core::core_t core;
  sorvane::render::container_t render_list;
  sorvane::Interface::field_context_t context(core, render_list);
  std::vector<std::unique_ptr<puppet_t>> puppets;
  // Holds what play, add_alpha and push_toward_eye return until the measurement is over.
  std::vector<std::shared_ptr<void>> handles;
  for (int i = 0; i < 100; ++i) {
    auto puppet = std::make_unique<puppet_t>(context, 'S', string_t::from_cstr("UNIT\\CH001"), 1.0f, false, false);
    handles.push_back(puppet->play(string_t::from_cstr("RUN"), 5, true));
    handles.push_back(puppet->play(string_t::from_cstr("GUARD"), 7, true));
    // The second argument is 10 for even puppets and 11 for odd ones, above the 5 and 7 of the
    // other two requests.
    handles.push_back(puppet->play(string_t::from_cstr("HIT"), 10 + i % 2, true));
    handles.push_back(puppet->add_alpha(0.9));
    handles.push_back(puppet->push_toward_eye(0.5f));
    // Lays the puppets out on a 10 by 10 grid: number 37 stands at x = 7, z = 3.
    puppet->body().base_position = D3DXVECTOR3(static_cast<float>(i % 10), 0, static_cast<float>(i / 10));
    puppets.push_back(std::move(puppet));
  }
  sorvane::advancer::step_t step;
  step.dt = step.running_dt = 1.0 / 60;
  step.running = true;
  for (auto _ : state) {
    // The loop names no puppet: core and render_list reach them through the context each was built
    // with. Advancing comes first so that preparation sees this step's state.
    core.advancers().advance_all(step);
    render_list.prepare_all();
  }
  // Puppets go first, while the maker, cue player and loader are still registered and the core and
  // render list still exist.
  puppets.clear();
  figure_maker().Use(nullptr);
  set_cue_player(nullptr);
  vdl::set_data_file_loader(nullptr);
}
// Only aggregates of the five repetitions are printed, among them the median that the target
// refers to.
BENCHMARK(PuppetFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
