// Taking a screen image into an "ss" folder that holds many files: the image's name is looked up,
// not found by listing the folder, so the time per image stays flat as the folder grows. A writer
// that read the whole folder took 0.47 s per image beside 300,000 files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/files/file_roots.h"
#include "device/screenshot/screen_image_file.h"

namespace {

namespace fs = std::filesystem;

void BM_ScreenImageBesideManyFiles(benchmark::State& state) {
  char pattern[] = "/tmp/sorvane_bench_ss_XXXXXX";
  const fs::path base = ::mkdtemp(pattern);
  fs::create_directories(base / "user" / "ss");
  for (std::int64_t i = 0; i < state.range(0); ++i)
    std::ofstream(base / "user" / "ss" / ("holiday" + std::to_string(i) + ".jpg")) << 'x';
  sorvane::files::SetFileRoots({base / "game", base / "user", base / "config"});
  const std::vector<std::uint8_t> picture(4096, 0x5A);
  for (auto _ : state) {
    const std::string path = WriteScreenImageFile(picture, ".png", 1700000000);
    state.PauseTiming();
    std::error_code ec;
    fs::remove(path, ec);
    state.ResumeTiming();
    benchmark::DoNotOptimize(path);
  }
  state.counters["files_in_ss"] = static_cast<double>(state.range(0));
  sorvane::files::SetFileRoots({});
  std::error_code ec;
  fs::remove_all(base, ec);
}

BENCHMARK(BM_ScreenImageBesideManyFiles)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
