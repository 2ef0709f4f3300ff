// One plain attack through perform_action on the one enemy ahead of the attacker, on a floor of one
// room with the sample game's units: confusion, targets, the effect object, the attack value and
// its application, costs and hand-over. The enemy's HP is set back after each use. Target: a median
// under 20 microseconds a use.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "battle/act/action.h"
#include "battle/logic/context.h"
#include "battle/logic/perform_action.h"
#include "battle/logic/range_table.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "core/little_endian.h"
#include "data/record_tables.h"
#include "stratum/stratum.h"
#include "vdlc/vdl_text.h"
#include "vlib/file_source.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;

constexpr std::int32_t strike = 0x22000100;  // the plain attack (type 1); its damage row is 0x22800100

// The btSkill table of the plain attack: its main row and its damage row of a fixed 5 (the sample
// slime has 12 HP and survives it).
bytes_t strike_table() {
  bytes_t main(84, 0);
  sorvane::write_le<std::int32_t>(main.data(), strike);
  sorvane::write_le<std::int32_t>(main.data() + 12, 0x22000001);  // the cell ahead
  sorvane::write_le<std::int32_t>(main.data() + 16, 0x220000f1);  // the aimed cell
  sorvane::write_le<std::int32_t>(main.data() + 28, 1);
  main[80] = 0x20;  // opponents
  bytes_t row(84, 0);
  sorvane::write_le<std::int32_t>(row.data(), strike | 0x800000);
  sorvane::write_le<std::int32_t>(row.data() + 28, 2);
  row[32] = 0x10 | 0x01;  // fixed base, class bit 0
  sorvane::write_le<float>(row.data() + 52, 1.0f);
  sorvane::write_le<float>(row.data() + 56, 5.0f);
  sorvane::write_le<float>(row.data() + 60, 1.0f);
  sorvane::write_le<std::int32_t>(row.data() + 68, -1);
  // An FLD1 file: magic, total size, record size, record count, the records.
  bytes_t file = {'F', 'L', 'D', '1'};
  sorvane::append_le<std::uint32_t>(file, 16 + 2 * 84);
  sorvane::append_le<std::uint32_t>(file, 84);
  sorvane::append_le<std::uint32_t>(file, 2);
  file.insert(file.end(), main.begin(), main.end());
  file.insert(file.end(), row.begin(), row.end());
  return file;
}

void BM_PlainAttack(benchmark::State& state) {
  const std::string folder = std::string(SORVANE_BINARY_DIR) + "/game/data/";
  const bytes_t skills = strike_table();
  const bytes_t ranges = vdlc::compile(R"(document {
    "570425345": { "1": [0, [0,-1], [1,-1]] }
    "570425585": { "1": [0, [0,0]] }
  })");
  vdl::set_data_file_loader([&](std::string_view name) -> std::optional<bytes_t> {
    if (name == "btSkill") return skills;
    if (name == "btRange") return ranges;
    std::ifstream in(folder + std::string(name) + ".dat", std::ios::binary);
    if (!in) return std::nullopt;
    return bytes_t(std::istreambuf_iterator<char>(in), {});
  });
  sorvane::data::reset_record_tables();
  sorvane::data::reset_range_table();
  {
    const auto battle = sorvane::battle::make_battle(false, false);
    battle->stratum = std::make_unique<sorvane::stratum::stratum_t>();
    battle->stratum->make_single_room_floor({5, 5}, nullptr, nullptr);
    sorvane::horizontal_t<int> cell{0, 0};
    for (int n = 0; n < 32 * 32 && battle->stratum->room_of_cell(sorvane::stratum::to_grid_no(cell)) < 0; ++n)
      cell = {n % 32, n / 32};
    const auto place = [&](std::uint32_t type, int z) {
      sorvane::battle::unit::unit_make_t make;
      make.owner = battle.get();
      make.id = battle->next_object_id();
      make.record = sorvane::data::find_unit_record(0x01000100);
      make.type = type;
      make.x = cell.x;
      make.z = z;
      make.dir = 0;
      auto unit = std::make_shared<sorvane::battle::unit::enemy_unit_t>(make);
      battle->insert_unit(unit);
      return unit;
    };
    const auto foe = place(0x100u, cell.y);
    const auto attacker = place(0x1u, cell.y + 1);
    const sorvane::data::skill_record_t main = sorvane::data::find_skill_record_by_id(strike);
    const double full = foe->max_hp();
    sorvane::battle::logic::use_request_t request;
    request.flags = 0x3;
    std::size_t hit = 0;
    for (auto _ : state) {
      sorvane::battle::logic::context_t context =
          sorvane::battle::logic::context_t::make_plain(&main, 0, nullptr, false);
      sorvane::battle::act::order_list orders;
      std::shared_ptr<sorvane::battle::act::action_t> made;
      sorvane::battle::logic::perform_action(orders, made, *attacker, context, request);
      hit = made ? made->targets.size() : 0;
      foe->set_hp(full, false);
      benchmark::DoNotOptimize(orders.data());
    }
    state.counters["units hit"] = static_cast<double>(hit);
  }
  vdl::set_data_file_loader(nullptr);
}
BENCHMARK(BM_PlainAttack)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
