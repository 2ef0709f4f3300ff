// The shop's two trades of a huge count through the game data: buying n pieces of an item whose
// stack holds 2^31 - 1 into empty belongings, and selling n pieces of such a stack, for n = 10, 10^4,
// 10^7 and 2^31 - 1, and the most a full purse buys. A trade goes a stack at a time, so that its time
// does not grow with n. Target: median under 50 µs for every n.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "camp/shop_trades.h"
#include "core/little_endian.h"
#include "data/query/data_io.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "vlib/file_source.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;

constexpr std::int32_t kStone = 0x21000101;
constexpr std::int64_t kStackMost = 0x7fffffff;

// btUnit of one stackable item (kind 6) at a price unit of 1 (10 in the shop) whose stack holds
// 2^31 - 1 pieces.
void install_stone() {
  bytes_t record(76, 0);
  sorvane::write_le<std::int32_t>(record.data(), kStone);
  sorvane::write_le<std::int32_t>(record.data() + 12, 6);
  sorvane::write_le<std::int32_t>(record.data() + 20, 1);
  sorvane::write_le<std::int32_t>(record.data() + 24, static_cast<std::int32_t>(kStackMost));
  bytes_t file = {'F', 'L', 'D', '1'};
  sorvane::append_le<std::uint32_t>(file, static_cast<std::uint32_t>(16 + record.size()));
  sorvane::append_le<std::uint32_t>(file, static_cast<std::uint32_t>(record.size()));
  sorvane::append_le<std::uint32_t>(file, 1);
  file.insert(file.end(), record.begin(), record.end());
  vdl::set_data_file_loader([file](std::string_view name) -> std::optional<bytes_t> {
    if (name == "btUnit") return file;
    return std::nullopt;
  });
  sorvane::data::reset_record_tables();
}

void BuyPieces(benchmark::State& state) {
  install_stone();
  sorvane::data::io_t io;
  const sorvane::data::item_t stone(sorvane::data::find_unit_record(kStone), 2);
  const std::int64_t n = state.range(0);
  std::int64_t taken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sorvane::data::belongings().get_mutable().items.clear();
    state.ResumeTiming();
    taken = sorvane::camp::buy_pieces(io, stone, n, n * 10, 10).taken;
    benchmark::DoNotOptimize(taken);
  }
  if (taken != n) state.SkipWithError("not every piece was bought");
  vdl::set_data_file_loader(nullptr);
}

void SellPieces(benchmark::State& state) {
  install_stone();
  sorvane::data::io_t io;
  sorvane::data::item_t stack(sorvane::data::find_unit_record(kStone), 2);
  stack.set_owner(static_cast<std::int32_t>(kStackMost));
  const std::int64_t n = state.range(0);
  sorvane::data::lazy_items_t& belongings = sorvane::data::belongings();
  std::int64_t sold = 0;
  for (auto _ : state) {
    state.PauseTiming();
    belongings.get_mutable().items = {stack};
    state.ResumeTiming();
    sold = sorvane::camp::sell_pieces(io, belongings, 0, stack, n, 0, 1, INT64_MAX / 2).sold;
    benchmark::DoNotOptimize(sold);
  }
  if (sold != n) state.SkipWithError("not every piece was sold");
  vdl::set_data_file_loader(nullptr);
}

// The most the quantity list offers a full purse: 2,147,483,647 at 10 a piece buys 214,748,364 pieces
// into one stack of 2^31 - 1. Target: median under 50 µs, as the trades above.
void BuyTheMostThePurseAllows(benchmark::State& state) {
  install_stone();
  sorvane::data::io_t io;
  const sorvane::data::item_t stone(sorvane::data::find_unit_record(kStone), 2);
  constexpr std::int64_t kPurse = 2147483647, kPrice = 10, kMost = kPurse / kPrice;
  std::int64_t taken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sorvane::data::belongings().get_mutable().items.clear();
    state.ResumeTiming();
    taken = sorvane::camp::buy_pieces(io, stone, kMost, kPurse, kPrice).taken;
    benchmark::DoNotOptimize(taken);
  }
  if (taken != kMost || sorvane::data::belongings().peek().items.size() != 1)
    state.SkipWithError("not every piece was bought into one stack");
  vdl::set_data_file_loader(nullptr);
}
BENCHMARK(BuyTheMostThePurseAllows)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The counts traded, and how each is reported.
void counts(benchmark::internal::Benchmark* b) {
  for (const std::int64_t n : {std::int64_t{10}, std::int64_t{10000}, std::int64_t{10000000}, kStackMost}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BuyPieces)->Apply(counts);
BENCHMARK(SellPieces)->Apply(counts);

}  // namespace

BENCHMARK_MAIN();
