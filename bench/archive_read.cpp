// Reading game files out of a packed archive: a 50 MB archive of 12,800 small files (4 KB each,
// half text-like and half noise), made in a temporary folder. Reports MB/s for whole-file reads
// and lookups per second by name, and, as the yardstick for reads, MB/s of inflating the same
// files' deflate streams straight from memory; the last line gives reads / raw inflate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/archive/archive_set.h"
#include "app/archive/pak_writer.h"
#include "app/archive/raw_deflate.h"
#include "app/files/file_access.h"
#include "app/files/file_roots.h"

namespace {

constexpr int kFiles = 12800;
constexpr std::size_t kFileSize = 4096;

struct Fixture {
  std::filesystem::path folder;
  std::vector<std::string> names;      // as the game writes them: '\', mixed case
  std::vector<std::string> relatives;  // '/', as stored
  // Each file's data as the packer stores them: a raw deflate stream at level 9, or the bytes
  // themselves when deflating does not make them smaller (empty `packed`).
  std::vector<std::vector<std::uint8_t>> packed;
  std::vector<std::vector<std::uint8_t>> plain;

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
      auto stream = sorvane::archive::RawDeflate(bytes.data(), bytes.size(), 9).value();
      packed.push_back(stream.size() < bytes.size() ? std::move(stream) : std::vector<std::uint8_t>());
      plain.push_back(bytes);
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

// The yardstick for BM_LoadFileFromArchive: the same files unpacked from memory into a buffer
// made for each, with no name, lookup or file read.
void BM_RawInflate(benchmark::State& state) {
  Fixture& f = Data();
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t>& plain = f.plain[i];
    FileBuffer buffer(plain.size());
    const std::vector<std::uint8_t>& stream = f.packed[i];
    if (stream.empty()) {
      std::copy(plain.begin(), plain.end(), buffer.data());
    } else if (!sorvane::archive::RawInflate(stream.data(), stream.size(), buffer.data(), plain.size())) {
      state.SkipWithError("inflate failed");
    }
    bytes += plain.size();
    benchmark::DoNotOptimize(buffer.data());
    i = (i + 1) % f.packed.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_RawInflate);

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

// The console report, then reads through the game's interface as a fraction of raw inflate speed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto rate = run.counters.find("bytes_per_second");
      if (rate != run.counters.end()) rates_[run.benchmark_name()] = rate->second;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto read = rates_.find("BM_LoadFileFromArchive");
    auto raw = rates_.find("BM_RawInflate");
    if (read != rates_.end() && raw != rates_.end() && raw->second > 0)
      std::printf("archive reads / raw inflate: %.2f\n", read->second / raw->second);
  }

 private:
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
