// Reading the settings file: the time per byte stays flat as the file grows (bytes_per_second is
// the measure to compare across the sizes), whether it holds many value names in one section or
// many sections, each named twice. Once the values outgrow the caches each costs a little more, as
// any table of that size does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/settings/settings_store.h"

namespace {

std::string ManyValues(int names) {
  std::string text = "[main]\n";
  for (int i = 0; i < names; ++i) text += "Value" + std::to_string(i) + "=dword:" + std::to_string(i) + "\n";
  return text;
}

// Each section comes back after all the others, so its second half of values joins its first.
std::string ManySections(int sections) {
  std::string text;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < sections; ++i)
      text += "[Section" + std::to_string(i) + "]\nValue" + std::to_string(round) + "=hex:0a0b0c0d\n";
  return text;
}

void Read(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    sorvane::settings::SettingsStore store;
    const auto report = store.Parse(text);
    benchmark::DoNotOptimize(report);
    benchmark::DoNotOptimize(store);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_SettingsManyValues(benchmark::State& state) { Read(state, ManyValues(static_cast<int>(state.range(0)))); }
void BM_SettingsManySections(benchmark::State& state) { Read(state, ManySections(static_cast<int>(state.range(0)))); }

// 30,000 and 100,000 value names: a reader that looked each name up among all the earlier ones took
// 24 s and over a minute there.
BENCHMARK(BM_SettingsManyValues)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsManySections)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
