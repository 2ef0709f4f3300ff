/*
 * Puts objects on the floor for four effects. The three trap layers work in global_before_compute:
 * they pick cells, draw from a copy of a random stream, choose a kind and place it with put_lower
 * under one handle shared by the whole use. They differ in where the cells come from: add_trap_t
 * scans rings around the user, while the other two empty the shuffled list of collect_room_cells
 * through place_one. The zone runs per target instead, with is_hit deciding whether compute lays
 * it or reports what lies in the way.
 */
#include "battle/actions/trap_effects.h"

#include <array>
#include <cmath>
#include <string>

#include "battle/act/action.h"
#include "battle/act/unit_records.h"
#include "battle/actions/floor_marks.h"
#include "battle/logic/records.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_message.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "data/bt_config.h"
#include "data/param_table.h"
#include "data/record_tables.h"

namespace sorvane::battle::logic {
namespace {

constexpr unsigned first_trap_kind = 180;
constexpr int ring_count = 4;
constexpr std::int32_t zone_blocked_message = 127;
constexpr std::int32_t zone_laid_message = 128;

// The unit record of the id when the table holds that very id, else a null view.
data::unit_record_t record_named(std::int32_t id) {
  // A row whose own id differs from the one asked for counts as missing, so callers need only test
  // the view.
  const data::unit_record_t found = data::find_unit_record(id);
  return found && found.id() == id ? found : data::unit_record_t();
}

// The draw of the trap layers: one step, the low word over 2^32.
double next_unit(Xorshift::xorshift_t<64>& generator) { return generator.next_unit(); }

// The sign is tested first because n indexes the grid.
bool is_floor_cell(const stratum::stratum_t& grid, stratum::grid_no n) { return n >= 0 && grid.cell(n).floor != 0; }

// Half to even, as the default rounding mode does it.
std::int64_t round_even(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

}  // namespace

// Reads the entries in pairs, the unit id at an even index and its weight right after it: 180 with
// 181, then 182 with 183. A missing entry or an id of 0 ends the list, while an id without a
// record is only skipped.
weighted_list_t<data::unit_record_t> config_trap_kinds() {
  weighted_list_t<data::unit_record_t> kinds;
  bt_config_t& config = bt_config_t::instance();
  for (unsigned index = first_trap_kind;; index += 2) {
    if (config.find(index) == nullptr) break;
    const std::int32_t id = bt_config_int(index, 0);
    if (id == 0) break;
    const data::unit_record_t record = record_named(id);
    if (!record) continue;
    const double weight = config.find(index + 1) != nullptr ? bt_config_double(index + 1, 0.0) : 0.0;
    kinds.emplace_back(weight, record);
  }
  return kinds;
}

add_trap_b_t::room_cells_t add_trap_b_t::collect_room_cells(Xorshift::xorshift_t<64>& generator) {
  room_cells_t out;
  if (system == nullptr || !system->stratum || !system->stratum->has_floor()) return out;
  const stratum::stratum_t& grid = system->grid();
  // Stays -1 when there is no player; no floor cell has that number, so nothing is left out then.
  stratum::grid_no player_cell = -1;
  if (const std::shared_ptr<unit::player_unit_t> player = battle::player(*system)) {
    const stratum::cell_rect_t area = player->area();
    player_cell = stratum::to_grid_no({area.x0, area.y0});
  }
  const int rooms = grid.implementation()->room_count;
  for (int room = 0; room < rooms; ++room) {
    const stratum::cell_rect_t rect = grid.room_rect(room);
    for (int y = rect.y0; y < rect.y1; ++y) {
      for (int x = rect.x0; x < rect.x1; ++x) {
        const stratum::grid_no n = stratum::to_grid_no({x, y});
        // The room's rectangle can hold cells that are not its own; asking for the room number
        // keeps a cell from being counted for two rooms.
        if (!is_floor_cell(grid, n) || grid.room_of_cell(n) != room) continue;
        // Counted before the test for occupants, so count can exceed the length of the list.
        ++out.count;
        if (n != player_cell && !system->lowers.any_at(n)) out.cells.push_back(n);
      }
    }
  }
  generator.shuffle(out.cells.begin(), out.cells.end());
  return out;
}

void add_trap_b_t::place_one(std::vector<std::int32_t>& cells, const data::unit_record_t& trap,
                             const std::shared_ptr<void>& handle, bool ignite) {
  if (cells.empty() || system == nullptr) return;
  const std::int32_t n = cells.back();
  const stratum::floor_size_t size = stratum::floor_size();
  horizontal_t<int> cell{unset_int, unset_int};
  // Splits the grid number into column and row: at a width of 64, cell 130 is column 2 of row 2. A
  // number outside the floor leaves the cell unset.
  if (size.width > 0 && n >= 0 && n < size.cell_count) cell = {n % size.width, n / size.width};
  put_lower(*system, trap, cell, 0, ignite ? 1 : 0, watch_t{handle, 0.0}, true);
  // The cell goes whatever put_lower did with it, so a caller looping until the list is empty
  // comes to an end.
  cells.pop_back();
}

// Sorts the cells around the user into rings, thins each ring by its rate, cuts it to its count
// and then places a drawn kind on what remains. It returns true even when nothing is laid.
bool add_trap_t::global_before_compute(target_list& /*targets*/) {
  unit::unit_t& unit = user->unit();
  if (!is_npc_unit(unit) || system == nullptr || !system->stratum) return true;
  const stratum::stratum_t& grid = system->grid();
  std::array<std::int32_t, ring_count> counts{};
  std::array<float, ring_count> rates{};
  for (int k = 0; k < ring_count; ++k) {
    // Signed bytes: 128 and above are negative counts.
    const std::int32_t count = record.at<std::uint8_t>(36 + static_cast<std::size_t>(k));
    counts[static_cast<std::size_t>(k)] = count >= 128 ? count - 256 : count;
    rates[static_cast<std::size_t>(k)] = record.fparam(k);
  }

  const stratum::cell_rect_t area = unit.area();
  std::array<std::vector<horizontal_t<int>>, ring_count> rings;
  for (int y = area.y0 - ring_count; y < area.y1 + ring_count; ++y) {
    for (int x = area.x0 - ring_count; x < area.x1 + ring_count; ++x) {
      if (x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1) continue;
      // A cell goes to the innermost ring that is open and reaches it. With counts 0 and 3, a cell
      // right beside the user is passed over by ring 1 and joins ring 2. The break keeps it out of
      // the wider rings, even if it was unusable.
      for (int k = 1; k <= ring_count; ++k) {
        if (counts[static_cast<std::size_t>(k - 1)] <= 0) continue;
        if (x < area.x0 - k || x >= area.x1 + k || y < area.y0 - k || y >= area.y1 + k) continue;
        const stratum::grid_no n = stratum::to_grid_no({x, y});
        if (is_floor_cell(grid, n) && !system->lowers.any_at(n))
          rings[static_cast<std::size_t>(k - 1)].push_back({x, y});
        break;
      }
    }
  }

  // The AI's stream is copied: the stored state stays as it was.
  Xorshift::xorshift_t<64> generator = gauge_stream_of(unit);
  for (std::size_t k = 0; k < rings.size(); ++k) {
    std::vector<horizontal_t<int>>& ring = rings[k];
    const float rate = rates[k];
    // A rate of 1 or more keeps the ring and a rate of 0 or less empties it, both without a draw;
    // in between, each cell costs one draw. The number of draws matters because the shuffles and
    // kinds below continue the same stream.
    if (rate < 1.0f) {
      std::vector<horizontal_t<int>> kept;
      if (rate > 0.0f) {
        for (const horizontal_t<int>& cell : ring)
          if (static_cast<double>(rate) > next_unit(generator)) kept.push_back(cell);
      }
      ring = std::move(kept);
    }
    const auto n = static_cast<std::size_t>(std::max(counts[k], 0));
    // Shuffled only when cells must go, so that the cut is random; a ring within its count keeps
    // its scan order.
    if (n < ring.size()) {
      generator.shuffle(ring.begin(), ring.end());
      ring.resize(n);
    }
  }

  const weighted_list_t<data::unit_record_t> kinds = config_trap_kinds();
  // Must come before the placing, which dereferences a pick from this list.
  if (kinds.empty()) return true;
  act::keep_made_object_with_message(
      *order,
      [&] {
        auto handle = std::make_shared<std::int32_t>(0);
        for (const auto& ring : rings)
          for (const horizontal_t<int>& cell : ring)
            put_lower(*system, *weighted_pick_64(generator, kinds), cell, 0, 0, watch_t{handle, 0.0}, false);
        return handle;
      },
      record.at<std::int16_t>(34));
  return true;
}

// Lays two shares of the room cells, first plain traps and then ignited ones, all of the one kind
// named by the record.
bool add_trap_fr_t::global_before_compute(target_list& /*targets*/) {
  unit::unit_t& unit = user->unit();
  const data::unit_record_t trap = record_named(record.param(0));
  if (!is_npc_unit(unit) || !trap || system == nullptr) return true;
  // All draws come from the copy, and the stored stream moves on by exactly one step, however many
  // cells are shuffled.
  Xorshift::xorshift_t<64> generator = system->rtrap;
  system->rtrap.discard(1);
  room_cells_t cells = collect_room_cells(generator);
  // The shares are taken from all floor cells, occupied ones included: 10 cells at a rate of 0.25
  // give 2.5, rounded to 2.
  const auto k = static_cast<float>(cells.count);
  const std::int64_t plain = round_even(k * record.fparam(1));
  const std::int64_t ignited = round_even(k * record.fparam(0));
  act::keep_made_object_with_message(
      *order,
      [&] {
        auto handle = std::make_shared<std::int32_t>(0);
        for (std::int64_t i = 0; i < plain && !cells.cells.empty(); ++i) place_one(cells.cells, trap, handle, false);
        // Ignited traps get what the plain ones left: with 12 free cells, 10 plain and 4 ignited
        // wanted, only 2 ignited are laid.
        for (std::int64_t i = 0; i < ignited && !cells.cells.empty(); ++i) place_one(cells.cells, trap, handle, true);
        return handle;
      },
      record.param(1));
  return true;
}

// Returns false whenever nothing can be laid, unlike the two layers above.
bool add_trap_ex_t::global_before_compute(target_list& /*targets*/) {
  unit::unit_t& unit = user->unit();
  if ((ally_flags(unit) & 0x1) != 0 || !is_npc_unit(unit) || system == nullptr) return false;
  ai_t& ai = ai_of(unit);
  // The count before this use selects the deliverable list, so the first use asks for list 0. It
  // rises even if the use then fails for want of kinds.
  const std::uint32_t uses = ai.traps_laid;
  ai.traps_laid = uses + 1;
  // Clearing this bit makes ids that differ only in it share one entry.
  const vdl::node_t& param = data::find_param(record.id() & ~0x800000);
  const data::weighted_list_t listed = data::param_deliverable(param, static_cast<int>(uses));
  weighted_list_t<data::unit_record_t> kinds;
  for (const data::weighted_entry_t& entry : listed.entries) {
    const data::unit_record_t trap = record_named(entry.id);
    if (trap) kinds.emplace_back(entry.weight, trap);
  }
  if (kinds.empty()) return false;

  Xorshift::xorshift_t<64> generator = system->rtrap;
  system->rtrap.discard(1);
  const double ratio = data::param_double(param, "area-ratio", 0.25);
  room_cells_t cells = collect_room_cells(generator);
  const auto listed_cells = static_cast<double>(cells.cells.size());
  // Here the share is of the free cells only: 30 at 0.25 give 7.5, rounded to 8. A negative ratio
  // gives 0, and one above 1 keeps the whole list.
  const std::int64_t share = std::max<std::int64_t>(round_even(listed_cells * ratio), 0);
  if (static_cast<std::size_t>(share) < cells.cells.size()) cells.cells.resize(static_cast<std::size_t>(share));
  if (cells.cells.empty()) return false;

  act::keep_made_object(*order, [&] {
    auto handle = std::make_shared<std::int32_t>(0);
    while (!cells.cells.empty()) place_one(cells.cells, *weighted_pick_64(generator, kinds), handle, false);
    return handle;
  });
  return true;
}

// A floor object in the user's area makes a miss, which is not remembered; otherwise the hit is.
bool add_zone_t::is_hit(target_t& target) {
  return hit_memo(
             target.unit(),
             [this]() -> std::optional<std::int32_t> {
               if (system != nullptr && system->lowers.any_in(user->unit().area())) return 1;
               return std::nullopt;
             },
             [] { return 0; }) == 0;
}

bool add_zone_t::compute(act::subject_t& subject, target_t& target) {
  const unit::unit_t& unit = user->unit();
  if (system == nullptr) return false;
  const stratum::cell_rect_t area = unit.area();
  const data::unit_record_t zone = record_named(record.param(0));
  // A failed test here, or a refusal by put_lower, falls through to the message about the blocking
  // object.
  if (subject.hit > 1 && is_hit(target) && zone) {
    auto handle = std::make_shared<std::int32_t>(0);
    if (put_lower(*system, zone, {area.x0, area.y0}, 0, 0, watch_t{handle, 0.0}, false)) {
      order->push_discard_object3(std::move(handle));
      order->push_show_log4_copy(bt_message_t(zone_laid_message).fill_unit(unit).fill_col(u"[]").to_string().str());
      return true;
    }
  }
  // The line is pushed from inside the callback, so with no object in the area nothing is shown.
  system->lowers.any_match_once(area, [this](const unit::lower_t& object) {
    order->push_show_log4_copy(
        bt_message_t(zone_blocked_message).fill_object(object).fill_col(u"[]").to_string().str());
    return true;
  });
  return false;
}

}  // namespace sorvane::battle::logic
