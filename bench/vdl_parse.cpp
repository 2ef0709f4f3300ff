// Parsing speed of a data-language document of several megabytes, shaped like the game's saved
// state: many keyed records with numbers, flags, short strings and nested arrays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace {

// Measures how fast vdl::parse turns a document into a node tree. The document is written once,
// before the timed loop, by writers nested from root to array to record to history, and each pass
// parses the same bytes into a new root.
std::vector<std::uint8_t> make_document(int records) {
  vdl::writer_t w;
  w.put_string("version");
  w.put_int(1);
  auto units = w.begin_keyed_array("units");
  for (int i = 0; i < records; ++i) {
    auto u = units.begin_object();
    u.put_string("id");
    u.put_uint(static_cast<std::uint32_t>(i));
    u.put_string("name");
    u.put_string("unit_" + std::to_string(i));
    u.put_string("level");
    u.put_int(i % 99);
    u.put_string("hp");
    u.put_double(1000.5 + i);
    u.put_string("alive");
    u.put_tag(i % 3 ? 3 : 2);
    u.put_string("seed");
    u.put_uint64(0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(i + 1));
    auto history = u.begin_keyed_array("history");
    // The first three values are negative before the cast and wrap to the top of the unsigned
    // range: k = 0 gives -100, stored as 4294967196, while k = 3 gives 11.
    for (int k = 0; k < 12; ++k) history.put_uint_signed_range(static_cast<std::uint32_t>(k * 37 - 100));
  }
  units.close();
  return w.close();
}

void BM_VdlParse(benchmark::State& state) {
  const std::vector<std::uint8_t> doc = make_document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Declared inside the loop, so building and destroying the tree count towards the measured
    // time.
    vdl::node_t root;
    const bool ok = vdl::parse(root, doc.data(), doc.size());
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(doc.size()));
  state.counters["doc_MB"] = static_cast<double>(doc.size()) / 1e6;
}

BENCHMARK(BM_VdlParse)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
