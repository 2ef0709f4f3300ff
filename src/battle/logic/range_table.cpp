/*
 * Turns the "btRange" document into offset lists keyed by group and user size, and works out which
 * offsets a shape covers in a facing. load_range_table parses the file at first use: direct lists
 * go into the table at once, then references are resolved into entries that share or copy the
 * shape they name. find_range picks an entry for an action and a size, and range_offsets or
 * range_offsets_all filters, turns and sorts its lists. Turned lists are kept in mutable members
 * of otherwise constant entries, so a pointer from find_range must not be used after
 * reset_range_table empties the table.
 */
#include "battle/logic/range_table.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include "battle/unit/unit.h"
#include "core/log.h"
#include "data/state/containers.h"
#include "data/state/game_state.h"
#include "vlib/file_source.h"
#include "vlib/vdl_node.h"

namespace sorvane::battle::logic {
namespace {

using offsets_t = rangeinf_t::offsets_t;

// The largest offset (either sign) and footprint size the table takes: beyond every floor, and small
// enough that turning or mirroring a shape stays within int (the line sentinel, -32768, included).
constexpr std::int32_t kMaxRangeSpan = 32768;

// Starts a warning and hands back the stream; the caller adds the text and ends it with endl_crlf.
std::ostream& warning_line(int line) { return logstream() << "battle\\btRange(" << line << "): warning: "; }

// The leading decimal number of a member name (0 when it has none).
std::int32_t leading_int(std::string_view name) {
  std::int32_t value = 0;
  const char* first = name.data();
  const char* last = name.data() + name.size();
  // std::from_chars accepts a minus sign but no plus, so a plus is stepped over first: "+12" and
  // "12b" both give 12. A number too large for the type leaves value at 0.
  if (first != last && *first == '+') ++first;
  std::from_chars(first, last, value);
  return value;
}

// Whether an offset or a footprint size can mean a cell of a floor: no floor is wider than this, so
// a value beyond it is damage (and would overflow when a shape is turned or mirrored).
bool within_floor(std::int64_t value) { return value >= -kMaxRangeSpan && value <= kMaxRangeSpan; }

// Pairs x, y of an array of integers. A pair with an element that is not an integer is dropped (it
// would stand for an offset no turning can handle), and so is an odd last element; a pair beyond any
// floor is dropped and counted in `beyond`.
offset_list_t read_cells(const vdl::node_t& node, int& beyond) {
  offset_list_t cells;
  if (!node.is_array()) return cells;
  const auto elements = node.elements();
  // Comparing i + 1 with the size, rather than i with size - 1, keeps an empty array from wrapping
  // the unsigned subtraction.
  for (std::size_t i = 0; i + 1 < elements.size(); i += 2) {
    const std::optional<std::int32_t> x = vdl::as_int(elements[i].value());
    const std::optional<std::int32_t> y = vdl::as_int(elements[i + 1].value());
    if (!x || !y) continue;
    if (!within_floor(*x) || !within_floor(*y)) {
      ++beyond;
      continue;
    }
    cells.push_back({*x, *y});
  }
  return cells;
}

// Needs an array node. Element 0 is the option word. With exactly one list after it, that list
// serves every direction and fills both merged slots; with two or more, the first two become the
// north and north-east lists and further ones are ignored. Both lists add to the same count in
// `beyond`, so the parser prints one warning per entry.
std::shared_ptr<rangeinf_t> read_direct(const vdl::node_t& node, int& beyond) {
  auto entry = std::make_shared<rangeinf_t>();
  auto shape = std::make_shared<offsets_t>();
  const auto elements = node.elements();
  if (!elements.empty()) entry->option = vdl::as_uint(elements[0].value()).value_or(0);
  if (elements.size() == 2) {
    shape->merged[0] = read_cells(elements[1], beyond);
    shape->merged[1] = shape->merged[0];
  } else if (elements.size() >= 3) {
    shape->per_dir = std::make_unique<std::array<offset_list_t, 8>>();
    (*shape->per_dir)[0] = read_cells(elements[1], beyond);
    (*shape->per_dir)[1] = read_cells(elements[2], beyond);
  }
  entry->offsets = std::move(shape);
  return entry;
}

struct reference_t {
  std::int32_t id = 0;
  std::int32_t volume = 1;
  std::uint32_t option = 0;
};

// A missing member and one that is not an integer end the same way: id 0, volume 1, option 0.
reference_t read_reference(const vdl::node_t& node) {
  reference_t ref;
  if (const vdl::node_t* id = node.find("id")) ref.id = vdl::as_int(id->value()).value_or(0);
  if (const vdl::node_t* volume = node.find("volume")) ref.volume = vdl::as_int(volume->value()).value_or(1);
  if (const vdl::node_t* option = node.find("option")) ref.option = vdl::as_uint(option->value()).value_or(0);
  return ref;
}

// Removes the square the user stands on: size 2 drops (0, 0), (1, 0), (0, 1) and (1, 1), while (2,
// 0) and (-1, 0) stay.
void drop_footprint(offset_list_t& list, std::int32_t size) {
  std::erase_if(list, [size](const horizontal_t<int>& p) { return p.x >= 0 && p.x < size && p.y >= 0 && p.y < size; });
}

// Makes a deep copy, because the source shape may be shared by other entries and must stay as
// loaded.
std::shared_ptr<const offsets_t> copy_shape(const offsets_t& from, bool without_user, std::int32_t size) {
  auto shape = std::make_shared<offsets_t>();
  if (from.per_dir) shape->per_dir = std::make_unique<std::array<offset_list_t, 8>>(*from.per_dir);
  shape->merged = from.merged;
  if (without_user) {
    if (shape->per_dir)
      for (offset_list_t& list : *shape->per_dir) drop_footprint(list, size);
    for (offset_list_t& list : shape->merged) drop_footprint(list, size);
  }
  return shape;
}

// Measured from the user's first cell: (0, 3) and (2, -2) are on a line, (2, 1) is not.
bool on_line(const horizontal_t<int>& p) { return p.x == 0 || p.y == 0 || std::abs(p.x) == std::abs(p.y); }

std::shared_ptr<const offsets_t> line_shape(const offsets_t& from) {
  auto shape = std::make_shared<offsets_t>();
  // Takes the list by value, so filtering never touches the shared source shape.
  const auto keep_lines = [](offset_list_t list) {
    std::erase_if(list, [](const horizontal_t<int>& p) { return !on_line(p); });
    return list;
  };
  if (from.per_dir) {
    shape->per_dir = std::make_unique<std::array<offset_list_t, 8>>();
    for (std::size_t i = 0; i < 8; ++i) (*shape->per_dir)[i] = keep_lines((*from.per_dir)[i]);
  }
  shape->merged[0] = from.merged[0];
  shape->merged[1] = keep_lines(from.merged[1]);
  // Tells a list that lost all its offsets from one that had none. range_offsets passes this
  // sentinel on as its single offset.
  if (!from.merged[1].empty() && shape->merged[1].empty()) shape->merged[1] = {no_line_offset};
  return shape;
}

// A stored north or north-east list turned (or mirrored) to the direction for a footprint of size d.
offset_list_t transform(offset_list_t list, int dir, std::uint32_t option, std::int32_t d) {
  // A mirrored shape flips its north-east list for the odd directions instead of rotating it;
  // direction 1 leaves it unchanged. With d = 2, the offset (2, -1) becomes (2, 2) in direction 3,
  // as y turns into 2 - 1 + 1.
  if ((option & range_mirrored) != 0 && (dir & 1) != 0) {
    for (horizontal_t<int>& p : list) {
      if (dir == 3 || dir == 5) p.y = d - 1 - p.y;
      if (dir == 5 || dir == 7) p.x = d - 1 - p.x;
    }
    return list;
  }
  const int k = dir / 2;
  // Offsets count from the footprint's first cell, so a plain rotation would swing the shape
  // around that corner. The shift moves it back against the footprint: with d = 2, one quarter
  // turn takes (0, -1) to (2, 0), just past columns 0 and 1. With d = 1 it is 0 and (0, -1)
  // becomes (1, 0).
  const int shift = d > 1 ? d - 1 : 0;
  for (horizontal_t<int>& p : list) {
    switch (k) {
      case 1:
        p = {-p.y + shift, p.x};
        break;
      case 2:
        p = {-p.x + shift, -p.y + shift};
        break;
      case 3:
        p = {p.y, -p.x + shift};
        break;
      default:
        break;
    }
  }
  return list;
}

// Builds the line subset on first request and keeps it in the entry, which is why `lines` is
// mutable.
const offsets_t& working_shape(const rangeinf_t& entry, bool lines_only) {
  if (!lines_only) return *entry.offsets;
  if (!entry.lines) entry.lines = line_shape(*entry.offsets);
  return *entry.lines;
}

// Step 2 without the sort.
const offset_list_t& direction_list(const rangeinf_t& entry, bool lines_only, int dir) {
  const offsets_t& shape = working_shape(entry, lines_only);
  // Without direction lists the shape is the same in every facing, so nothing is turned.
  if (!shape.per_dir) return shape.merged[lines_only ? 1 : 0];
  if (dir < 2) return (*shape.per_dir)[static_cast<std::size_t>(dir)];
  // Needs dir in 2..7. Even directions turn the north list and odd ones the north-east list;
  // direction 6, for instance, is slot 0 turned three quarters. The result is kept per entry and
  // not in the shared shape, since the shift depends on the entry's size.
  std::optional<offset_list_t>& slot = entry.turned[lines_only ? 1 : 0][static_cast<std::size_t>(dir)];
  if (!slot) slot = transform((*shape.per_dir)[static_cast<std::size_t>(dir & 1)], dir, entry.option, entry.size);
  return *slot;
}

// Falls back to smaller footprints: a user of size 3 tries 3, then 2, then 1. The entry found
// keeps its own size, and turning uses that one. A size below 1 finds nothing.
const rangeinf_t* lookup(const range_table_t& table, std::int32_t id, std::int32_t size) {
  for (; size > 0; --size) {
    const auto found = table.find({id, size});
    if (found != table.end()) return found->second.get();
  }
  return nullptr;
}

std::optional<range_table_t>& process_table() {
  static std::optional<range_table_t> table;
  return table;
}

// The process table's largest reach, found once per load of the table.
std::optional<std::int32_t>& process_reach() {
  static std::optional<std::int32_t> reach;
  return reach;
}

// An upper bound rather than an exact reach: in an entry of size 2, the offset (3, 0) counts as 3
// + 1 = 4. The sentinel is skipped, as it would otherwise swamp every real offset.
std::int32_t reach_of(const rangeinf_t& entry) {
  // Turning adds up to size - 1 to a coordinate's magnitude, and so does mirroring.
  const std::int32_t turn = std::max(entry.size - 1, 0);
  std::int32_t reach = 0;
  const auto take = [&](const offset_list_t& list) {
    for (const horizontal_t<int>& p : list)
      if (p != no_line_offset) reach = std::max({reach, std::abs(p.x) + turn, std::abs(p.y) + turn});
  };
  if (!entry.offsets) return 0;
  if (entry.offsets->per_dir)
    for (const offset_list_t& list : *entry.offsets->per_dir) take(list);
  for (const offset_list_t& list : entry.offsets->merged) take(list);
  return reach;
}

}  // namespace

// The sort puts equal cells side by side, which std::unique needs to remove them all.
void sort_rows_unique(offset_list_t& cells) {
  std::sort(cells.begin(), cells.end(),
            [](const horizontal_t<int>& a, const horizontal_t<int>& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

// Counts modifiers by the address of their record, so the same passive held twice gives a count of
// 2. The key holds these addresses without owning the records.
range_key_t key_of(const unit::basic_attack_t& attack) {
  range_key_t key;
  key.id = attack.action;
  for (const data::passive_record_t& entry : attack.passive86) ++key.modifiers[entry.data()];
  key.fixed = attack.second_flag;
  return key;
}

range_table_t parse_range_table(const std::vector<std::uint8_t>* file) {
  range_table_t table;
  if (file == nullptr) {
    warning_line(__LINE__) << "btRange load error." << endl_crlf;
    return table;
  }
  vdl::node_t root;
  vdl::parse(root, file->data(), file->size());
  if (!root.is_object()) {
    warning_line(__LINE__) << "btRange unknown root type." << endl_crlf;
    return table;
  }
  // References wait here until all direct lists are read, because one may name an entry that
  // stands later in the document.
  std::map<std::pair<std::int32_t, std::int32_t>, reference_t> pending;
  for (const vdl::member_t& group : root.members()) {
    if (!group.node.is_object()) continue;
    const std::int32_t group_id = leading_int(group.name);
    for (const vdl::member_t& sized : group.node.members()) {
      const std::pair<std::int32_t, std::int32_t> key{group_id, leading_int(sized.name)};
      // The lower limit also catches size names without a number, which read as 0. Members that
      // are neither arrays nor objects are passed over without a warning.
      if ((sized.node.is_array() || sized.node.is_object()) && (key.second < 1 || key.second > kMaxRangeSpan)) {
        warning_line(__LINE__) << "range " << key.first << " for size " << key.second << ": a size outside 1 to "
                               << kMaxRangeSpan << "; the entry is left out." << endl_crlf;
        continue;
      }
      if (sized.node.is_array()) {
        int beyond = 0;
        std::shared_ptr<rangeinf_t> entry = read_direct(sized.node, beyond);
        if (beyond > 0)
          warning_line(__LINE__) << "range " << key.first << " for size " << key.second << ": " << beyond
                                 << " offsets beyond " << kMaxRangeSpan << " cells are left out." << endl_crlf;
        entry->group = key.first;
        entry->size = key.second;
        table[key] = std::move(entry);
      } else if (sized.node.is_object()) {
        pending[key] = read_reference(sized.node);
      }
    }
  }
  // References may name references: resolve in passes until one resolves nothing.
  std::map<std::tuple<std::int32_t, std::int32_t, std::uint32_t>, std::shared_ptr<const offsets_t>> shapes;
  // Each pass that goes on has removed at least one reference, so the loop ends. References in a
  // circle, or to a missing entry, stay in pending and get no entry of their own.
  for (bool progress = true; progress && !pending.empty();) {
    progress = false;
    for (auto it = pending.begin(); it != pending.end();) {
      const reference_t& ref = it->second;
      const auto target = table.find({ref.id, ref.volume});
      if (target == table.end()) {
        ++it;
        continue;
      }
      const rangeinf_t& from = *target->second;
      const std::uint32_t low = ref.option & 0xFFu;
      // References to the same target with the same low option byte share one shape. When that
      // byte is 0 they share the target's own shape and nothing is copied.
      std::shared_ptr<const offsets_t>& shape = shapes[{ref.id, ref.volume, low}];
      if (!shape)
        shape = low == 0 ? from.offsets : copy_shape(*from.offsets, (low & range_without_user) != 0, ref.volume);
      auto entry = std::make_shared<rangeinf_t>();
      entry->group = it->first.first;
      entry->size = it->first.second;
      // The high bits come from the target alone, while range_carried is set if either side has
      // it. range_without_user is not passed on, as the shape has already lost those cells. A
      // target option of 0x100 with a reference option of 0x3 gives 0x102.
      entry->option = (from.option & ~0xFFu) | ((from.option | ref.option) & range_carried);
      entry->offsets = shape;
      table[it->first] = std::move(entry);
      it = pending.erase(it);
      progress = true;
    }
  }
  return table;
}

// Scans the whole table once and keeps the result until reset_range_table; an empty table gives 0.
std::int32_t largest_range_reach() {
  std::optional<std::int32_t>& reach = process_reach();
  if (!reach) {
    std::int32_t largest = 0;
    for (const auto& [key, entry] : data::load_range_table())
      if (entry) largest = std::max(largest, reach_of(*entry));
    reach = largest;
  }
  return *reach;
}

// Looks up the id at the best size, then lets the entry's own option bits move the choice to a
// neighbouring id. The inner calls pass no modifiers, so a shifted entry is not shifted again. The
// pointer belongs to the table.
const rangeinf_t* find_range(const range_key_t& key, std::int32_t size) {
  const range_table_t& table = data::load_range_table();
  const rangeinf_t* entry = lookup(table, key.id, size);
  if (entry == nullptr) return nullptr;
  if ((entry->option & range_by_party) != 0) {
    const auto n = static_cast<std::int32_t>(data::active_valets().get().size());
    if (n != 1) {
      // With no valets the id moves by 2, the same as with three; with two it moves by 1; with one
      // it stays. The base entry remains when the moved id has none.
      const rangeinf_t* party = find_range({key.id + (n != 0 ? n : 3) - 1, {}, false}, size);
      if (party != nullptr) entry = party;
    }
  }
  if ((entry->option & range_modified) != 0 && !key.modifiers.empty()) {
    // Sums parameter 0 of each record times its count, in 64 bits. A sum of 2 tries id + 2, then
    // id + 1, then keeps the entry already chosen; a sum of 0 or less tries nothing. The shift
    // starts from key.id even when the party step changed the entry.
    std::int64_t s = 0;
    for (const auto& [record, count] : key.modifiers)
      s += static_cast<std::int64_t>(data::passive_record_t(record).param(0)) * count;
    for (std::int64_t t = s; t >= 1; --t) {
      const rangeinf_t* shifted = find_range({static_cast<std::int32_t>(key.id + t), {}, false}, size);
      if (shifted != nullptr) return shifted;
    }
  }
  return entry;
}

// Sorts a copy, so the cached list keeps its order.
offset_list_t range_offsets(const rangeinf_t* entry, bool lines_only, int dir) {
  if (entry == nullptr || dir < 0 || dir > 7) return {};
  offset_list_t list = direction_list(*entry, lines_only, dir);
  sort_rows_unique(list);
  return list;
}

// A non-empty merged list of the entry's shape is the union as it stands; otherwise the eight
// facings are gathered. An empty union is cached as the sentinel and given back as an empty list.
offset_list_t range_offsets_all(const rangeinf_t* entry, bool lines_only) {
  if (entry == nullptr) return {};
  std::optional<offset_list_t>& cached = entry->unions[lines_only ? 1 : 0];
  if (!cached) {
    offset_list_t list = entry->offsets->merged[lines_only ? 1 : 0];
    if (list.empty()) {
      for (int dir = 0; dir < 8; ++dir) {
        const offset_list_t& part = direction_list(*entry, lines_only, dir);
        list.insert(list.end(), part.begin(), part.end());
      }
    }
    if (list.empty())
      list = {no_line_offset};
    else
      sort_rows_unique(list);
    cached = std::move(list);
  }
  if (cached->size() == 1 && cached->front() == no_line_offset) return {};
  return *cached;
}

// Takes the size 1 entry whatever the user's size. A fixed key overrides lines_only and keeps the
// whole shape.
offset_list_t range_offsets_of(const range_key_t& key, bool lines_only, int dir) {
  return range_offsets(find_range(key, 1), lines_only && !key.fixed, dir);
}

offset_list_t range_offsets_all_of(const range_key_t& key, std::int32_t size, bool lines_only) {
  return range_offsets_all(find_range(key, size), lines_only && !key.fixed);
}

// Leaves the list alone and returns false when the id has no offsets. The joined list is not
// sorted again and may hold duplicates.
bool append_range_offsets(offset_list_t& list, std::int32_t range_id, int dir) {
  offset_list_t offsets = range_offsets_of({range_id, {}, false}, false, dir);
  if (offsets.empty()) return false;
  if (list.empty())
    list = std::move(offsets);
  else
    list.insert(list.end(), offsets.begin(), offsets.end());
  return true;
}

}  // namespace sorvane::battle::logic

namespace sorvane::data {

const battle::logic::range_table_t& load_range_table() {
  std::optional<battle::logic::range_table_t>& table = battle::logic::process_table();
  if (!table) {
    // A reset of the game data drops the table, so that an edited file is read at the next use.
    add_reset_hook_once(reset_step::drop_caches, reset_range_table);
    // A missing file still stores an empty table, so loading is not tried again before the next
    // reset.
    const std::optional<std::vector<std::uint8_t>> file = vdl::load_data_file("btRange");
    table = battle::logic::parse_range_table(file ? &*file : nullptr);
  }
  return *table;
}

// The reach is derived from the table, so both must go together or the old reach would outlive its
// data.
void reset_range_table() {
  battle::logic::process_table().reset();
  battle::logic::process_reach().reset();
}

}  // namespace sorvane::data
