// Reading game files out of a packed archive: a 50 MB archive of 12,800 small files (4 KB each,
// half text-like and half noise, so some entries are deflated and some stored), made in a
// temporary folder. Reports MB/s for whole-file reads and lookups per second by name.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/archive/archive_set.h"
#include "app/archive/pak_writer.h"
#include "app/files/file_access.h"
#include "app/files/file_roots.h"

namespace {

constexpr int kFiles = 12800;
constexpr std::size_t kFileSize = 4096;

struct Fixture {
  std::filesystem::path folder;
  std::vector<std::string> names;      // as the game writes them: '\', mixed case
  std::vector<std::string> relatives;  // '/', as stored

  Fixture() {
    char pattern[] = "/tmp/sorvane_bench_pak_XXXXXX";
    folder = mkdtemp(pattern);
    std::filesystem::create_directories(folder / "user");
    std::mt19937 random(12345);
    sorvane::archive::PakWriter pak;
    const std::string words = "the quick brown fox jumps over the lazy dog; battle unit skill item ";
    for (int i = 0; i < kFiles; ++i) {
      std::string relative = "bmp/folder" + std::to_string(i % 64) + "/File" + std::to_string(i) + ".png";
      std::vector<std::uint8_t> bytes(kFileSize);
      for (std::size_t j = 0; j < kFileSize; ++j)
        bytes[j] = (j < kFileSize / 2) ? static_cast<std::uint8_t>(words[(j * 7 + i) % words.size()])
                                        : static_cast<std::uint8_t>(random());
      pak.Add(relative, std::move(bytes));
      std::string name = "BMP\\Folder" + std::to_string(i % 64) + "\\file" + std::to_string(i) + ".PNG";
      names.push_back(name);
      relatives.push_back(relative);
    }
    if (!pak.Write(folder / "game00.pak")) std::abort();
    sorvane::files::SetFileRoots({folder, folder / "user", folder / "user"});
    if (sorvane::archive::MountArchives(folder) != 1) std::abort();
    sorvane::archive::Archives().Find(relatives[0]);  // waits for the index
  }
  ~Fixture() {
    sorvane::archive::Archives().Clear();
    std::filesystem::remove_all(folder);
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_LoadFileFromArchive(benchmark::State& state) {
  Fixture& f = Data();
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    std::size_t size = 0;
    FileBuffer buffer = LoadFileW(f.names[i], &size);
    if (!buffer) state.SkipWithError("read failed");
    bytes += size;
    benchmark::DoNotOptimize(buffer.data());
    i = (i + 1) % f.names.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_LoadFileFromArchive);

// The game's lookup: loose file first, then the archives.
void BM_LocateFile(benchmark::State& state) {
  Fixture& f = Data();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LocateFileW(f.names[i]));
    i = (i + 1) % f.names.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocateFile);

// The archive index alone.
void BM_ArchiveLookup(benchmark::State& state) {
  Fixture& f = Data();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sorvane::archive::Archives().Find(f.names[i]));
    i = (i + 1) % f.names.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArchiveLookup);

// Reading the whole archive through the game's interface, in one pass.
void BM_ReadWholeArchive(benchmark::State& state) {
  Fixture& f = Data();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& name : f.names) bytes += LoadFileW(name).size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ReadWholeArchive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
