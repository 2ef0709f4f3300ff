// Loading the sample character's model data and building its model context (the load of a Live2D
// character in the scenario): the data compiled once from its source in content/ by l2dc's writer.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "l2dc/model_source.h"
#include "l2dc/model_writer.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"

namespace {

std::vector<std::uint8_t> SampleData() {
  std::ifstream in(SORVANE_SOURCE_DIR "/content/model/sample/sample.l2d");
  std::stringstream text;
  text << in.rdbuf();
  l2dc::model_t model;
  std::string error;
  if (!l2dc::parse_model_source(text.str(), model, error)) return {};
  return l2dc::write_model(model);
}

void BM_SampleModelLoadAndBuild(benchmark::State& state) {
  live2d::Live2D::init(nullptr);
  const std::vector<std::uint8_t> bytes = SampleData();
  if (bytes.empty()) state.SkipWithError("the sample's source did not compile");
  for (auto _ : state) {
    live2d::Live2DModelD3D* model = live2d::Live2DModelD3D::loadModel(bytes.data(), static_cast<int>(bytes.size()));
    if (!model) {
      state.SkipWithError("the sample did not load");
      break;
    }
    benchmark::DoNotOptimize(model);
    delete model;
  }
  live2d::Live2D::dispose();
}
BENCHMARK(BM_SampleModelLoadAndBuild)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
