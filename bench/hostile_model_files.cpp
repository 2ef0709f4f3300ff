// The hostile Live2D and SpriteStudio files of the fuzz regressions read as the game reads them: a
// JSON object of 80,000 keys, model data of 100,000 distinct IDs and of nested lists each claiming
// the rest of the file, and an animation pack whose 3,000 parts hang in one chain (its part states
// built and evaluated). Each once took minutes; bounded, each is read in well under a second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "live2d/json/json.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"
#include "sprite/ss/part_block.h"
#include "sprite/ss/project_cache.h"
#include "sprite/ss/ss_loader.h"

namespace {

std::vector<char> Regression(const char* name) {
  std::ifstream in(std::string(SORVANE_SOURCE_DIR "/fuzz/regressions/") + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void BM_JsonObjectOf80000Keys(benchmark::State& state) {
  live2d::Live2D::init(nullptr);
  const std::vector<char> text = Regression("l2d_json/object-of-80000-keys");
  if (text.empty()) state.SkipWithError("the regression input is missing");
  for (auto _ : state) {
    live2d::Json* json = live2d::Json::parse(text.data(), static_cast<int>(text.size()));
    benchmark::DoNotOptimize(json);
    delete json;
  }
  live2d::Live2D::dispose();
}
BENCHMARK(BM_JsonObjectOf80000Keys)->Unit(benchmark::kMillisecond);

// Model data loaded (a damaged file ends with a logged error and no model).
void BM_ModelData(benchmark::State& state, const char* name) {
  live2d::Live2D::init(nullptr);
  const std::vector<char> bytes = Regression(name);
  if (bytes.empty()) state.SkipWithError("the regression input is missing");
  for (auto _ : state) {
    live2d::Live2DModelD3D* model = live2d::Live2DModelD3D::loadModel(bytes.data(), static_cast<int>(bytes.size()));
    benchmark::DoNotOptimize(model);
    delete model;
  }
  live2d::Live2D::dispose();
}
BENCHMARK_CAPTURE(BM_ModelData, 100000_distinct_ids, "l2d_model_data/100000-distinct-ids")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelData, nested_lists_claiming_the_rest, "l2d_model_data/nested-lists-claiming-the-rest")
    ->Unit(benchmark::kMillisecond);

void BM_AnimePackChainOf3000Parts(benchmark::State& state) {
  const std::vector<char> text = Regression("ss_anime_pack/chain-of-3000-parts");
  if (text.empty()) state.SkipWithError("the regression input is missing");
  for (auto _ : state) {
    auto pack = ParseSsAnimePack(text.data(), text.size());
    if (!pack) {
      state.SkipWithError("the pack did not parse");
      break;
    }
    articulated::shared::CompletePack(*pack, {});
    static const SsCellMap no_cells;
    pack->cellMaps.assign(pack->cellmapNames.size() + 1, &no_cells);
    for (const auto& animation : pack->animeList) {
      articulated::PartBlock block;
      block.BuildStates(animation.get());
      block.Evaluate(*pack, *animation, 0);
      benchmark::DoNotOptimize(block);
    }
  }
}
BENCHMARK(BM_AnimePackChainOf3000Parts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
