/*
 * Walks the bindings by table index and reports them by kind, which is looked up for each index.
 * The index ranges pick the groups: 0 to 4 primaries, 5 to 13 secondaries, 14 to 23 shortcuts.
 * Going by index matters because kind 5 stands at both 4 and 5. The direction keys lie in a
 * separate array and are numbered from 50. Walks that take a test or a visitor stop at the first
 * true.
 */
#include "battle/scene/key_table_walks.h"

namespace sorvane::battle {
namespace {

using data::KEYCFG;

constexpr std::size_t first_secondary = KEYCFG::primary_count;
constexpr std::size_t first_shortcut = 14;
constexpr int first_direction = 50;

int kind_at(std::size_t index) { return KEYCFG::binding_ids[index]; }

bool is_secondary_kind(int kind) { return kind >= 5 && kind <= 13; }
bool is_shortcut_kind(int kind) { return kind >= 100 && kind <= 109; }

// The direction keys are keyboard keys whichever device is asked.
int direction_code(const KEYCFG& table, std::size_t index) { return table.direction_keys()[index]; }

}  // namespace

// Kinds 1 to 4 and the directions are refused; 5 passes because it is also the first secondary.
bool is_bindable_kind(int kind) { return is_secondary_kind(kind) || is_shortcut_kind(kind); }

bool collect_kinds_using(const KEYCFG& table, int device, int code, std::vector<int>& out, const binding_test_t& test) {
  // Kinds are appended without looking for duplicates: with no test, a code held by both bindings
  // of kind 5 puts 5 into the list twice.
  const auto direct = [&out, code](int compared, int kind) {
    if (compared == code) out.push_back(kind);
  };
  for (std::size_t i = 0; i < first_shortcut; ++i) {
    const binding_t& binding = table.bindings()[i];
    if (i == 0 || i == first_secondary || !test)
      direct(binding.code(device), kind_at(i));
    else if (test(binding, kind_at(i), out))
      return true;
  }
  for (std::size_t i = first_shortcut; i < KEYCFG::binding_count; ++i)
    direct(table.bindings()[i].code(device), kind_at(i));
  for (std::size_t i = 0; i < table.direction_keys().size(); ++i) {
    const int kind = first_direction + static_cast<int>(i);
    if (i < 4 || !test) {
      direct(direction_code(table, i), kind);
      continue;
    }
    // A direction is a bare key code, so a temporary binding carries it into the test; the other
    // fields keep their defaults.
    binding_t direction;
    direction.key = table.direction_keys()[i];
    if (test(direction, kind, out)) return true;
  }
  return false;
}

bool any_binding(const KEYCFG& table, const std::function<bool(const binding_t&)>& test) {
  for (const binding_t& binding : table.bindings()) {
    if (test(binding)) return true;
  }
  return false;
}

bool any_primary(const KEYCFG& table, const std::function<bool(const binding_t&, int kind)>& test) {
  for (std::size_t i = 0; i < KEYCFG::primary_count; ++i) {
    if (test(table.bindings()[i], kind_at(i))) return true;
  }
  return false;
}

bool conflicts_with(const KEYCFG& table, int kind, const std::function<bool(const binding_t&)>& test) {
  std::size_t first = 0;
  std::size_t last = 0;
  // Kind 5 is treated as a secondary here, so the primary of the same kind at index 4 is not
  // tested.
  if (is_secondary_kind(kind)) {
    first = first_secondary;
    last = first_shortcut;
  } else if (is_shortcut_kind(kind)) {
    first = first_shortcut;
    last = KEYCFG::binding_count;
  } else {
    return false;
  }
  for (std::size_t i = first; i < last; ++i) {
    // The binding's own kind is skipped so that it cannot conflict with itself: kind 7 is tested
    // against 5, 6 and 8 to 13.
    if (kind_at(i) != kind && test(table.bindings()[i])) return true;
  }
  return false;
}

bool text_of(const KEYCFG& table, int kind, int device, KEYCFG::text_t& out) {
  if (table.find(kind) == nullptr) return false;
  out = table.key_text(device, kind);
  return true;
}

bool visit_bindings(KEYCFG& table, int device, const binding_visitor_t& visit) {
  if (device == 1) {
    for (std::size_t i = 0; i < table.direction_keys().size(); ++i) {
      if (visit(first_direction + static_cast<int>(i), table.direction_keys()[i])) return true;
    }
  }
  for (std::size_t i = 0; i < KEYCFG::binding_count; ++i) {
    binding_t& binding = table.bindings()[i];
    // The reference points into the table, so a visitor's change takes effect at once, even when
    // it then ends the walk. A device other than 1 or 2 visits nothing.
    std::uint8_t& code = device == 1 ? binding.key : binding.pad_button;
    if ((device == 1 || device == 2) && visit(kind_at(i), code)) return true;
  }
  return false;
}

void write_pairs(const KEYCFG& table, std::vector<kind_value_t>& out) {
  // The pairs are appended to whatever out already holds, and kind 5 appears twice.
  for (std::size_t i = 0; i < KEYCFG::binding_count; ++i) out.emplace_back(kind_at(i), table.bindings()[i].key_word());
}

void read_pairs(KEYCFG& table, const std::map<int, std::uint32_t>& values) {
  for (std::size_t i = 0; i < KEYCFG::binding_count; ++i) {
    if (const auto found = values.find(kind_at(i)); found != values.end())
      table.bindings()[i].set_key_word(found->second);
  }
}

void set_pair(KEYCFG& table, std::size_t index, std::uint32_t first, std::uint32_t second) {
  // With 24 bindings, index 22 sets the last two; index 23 has no partner, so nothing changes.
  if (index + 1 >= KEYCFG::binding_count) return;
  for (const auto& [at, word] : {std::pair{index, first}, std::pair{index + 1, second}}) {
    binding_t& binding = table.bindings()[at];
    binding.set_key_word(word);
    binding.keyboard_overlaps.clear();
    binding.pad_overlaps.clear();
  }
}

}  // namespace sorvane::battle
