/*
 * Builds the text that describes a worn piece. get_equip_name finds the first matching belonging,
 * takes its short or full name and, with details, adds the refinement and the property text.
 * equipment_property_text indexes the piece's passives and appends a battle text for each property
 * found, in a fixed order. Each part brings its own leading comma, so the result can follow a name
 * directly.
 */
#include "adv/data_commands/equip_name_commands.h"

#include <array>
#include <cstdio>
#include <optional>

#include "data/items/item_names.h"
#include "data/items/passive_index.h"
#include "data/object_names.h"
#include "data/state/containers.h"
#include "data/state/element_routines.h"

namespace sorvane::data::lua {

namespace {

constexpr std::uint8_t always_cursed = 0x04;  // btUnit flags byte (offset 68) bit 2
constexpr std::int32_t extra_passive_value = 0x24000014;

// The appended-value passives and the battle text entry that names each.
struct value_entry_t {
  std::int32_t value;
  int entry;
};
// The order here is the order of the texts, which is why 0x24000006 may stand before 0x24000005.
constexpr std::array<value_entry_t, 7> value_entries = {{{0x24000001, 317},
                                                         {0x24000002, 318},
                                                         {0x24000003, 319},
                                                         {0x24000004, 320},
                                                         {0x24000006, 322},
                                                         {0x24000005, 321},
                                                         {0x24000008, 323}}};

// Element e of entry n of group 0 of the battle text table, joined to the text by ",".
void append_text(std::string& text, int entry, int element) {
  // A missing entry adds nothing, not even the comma.
  if (const std::optional<std::string> part = battle_text(0, entry, element)) text += "," + *part;
}

// The text with its first "%s" replaced by the argument and "%%" read as "%". The pattern comes
// from a data file, so it is never handed to printf: other conversions stay as they stand.
std::string format_one(const std::string& pattern, const std::string& argument) {
  // With the argument "ogre", "%s: 5%% %s" becomes "ogre: 5% %s": the second "%s" is copied as it
  // stands.
  std::string out;
  bool used = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (pattern[i + 1] == 's' && !used) {
        out += argument;
        used = true;
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

// Adds up the counts of all records whose first parameter is the value, so counts of 2 and 1 give
// 3.
unsigned count_of_value(const passive_counts_t& counts, std::int32_t value) {
  unsigned n = 0;
  for (const auto& [record, count] : counts) {
    if (passive_record_t(record).param(0) == value) n += count;
  }
  return n;
}

}  // namespace

std::string to_name(std::int32_t id) { return to_lua_string(object_name(static_cast<std::uint32_t>(id))); }

std::string equipment_property_text(const item_t& item, std::int32_t unit) {
  const passive_index_t passives = item_passives(item, unit, false);
  std::string text;
  if (passives.count(21) != 0) append_text(text, 270, 1);
  if (passive_index_has_value(2, extra_passive_value, passives)) append_text(text, 316, 0);
  if (passive_index_has_value(3, extra_passive_value, passives)) append_text(text, 316, 1);
  // Kinds 2 and 3 are counted apart because they use different elements of the same entry, 0 and
  // 1. A count of 2 writes the text twice.
  passive_counts_t kind2;
  passive_counts_t kind3;
  merge_passive_counts(kind2, 2, passives);
  merge_passive_counts(kind3, 3, passives);
  for (const value_entry_t& v : value_entries) {
    for (unsigned n = count_of_value(kind2, v.value); n > 0; --n) append_text(text, v.entry, 0);
    for (unsigned n = count_of_value(kind3, v.value); n > 0; --n) append_text(text, v.entry, 1);
  }
  if (passives.count(19) != 0) append_text(text, 267, 1);
  const auto [first, last] = passives.equal_range(57);
  for (auto it = first; it != last; ++it) {
    const std::int32_t named = it->second.first.record.param(0);
    // Zero or less names no object, so the passive gets no text.
    if (named <= 0) continue;
    if (const std::optional<std::string> pattern = battle_text(0, 268, 1)) {
      text += "," + format_one(*pattern, to_name(named));
    }
  }
  if (passives.count(20) != 0) append_text(text, 269, 1);
  // The record's flag and the item's own curse are separate tests, so a piece with both gets both
  // texts.
  if (item.record() && (item.record().flags68() & always_cursed) != 0) append_text(text, 266, 1);
  if (item.is_cursed()) append_text(text, 272, 1);
  return text;
}

std::string get_equip_name(std::int32_t unit, std::int32_t kind, bool short_name, bool details) {
  // Unworn equipment has wearer 0, so without this test unit 0 would match it.
  if (unit == 0) return std::string();
  for (const item_t& item : belongings().peek().items) {
    if (!item.is_equipment() || item.wearer() != unit || !item.record() || item.record().kind() != kind) continue;
    std::string text = to_lua_string(short_name ? name_parts(item, false) : item_name(item, false));
    if (details) {
      // A refinement of 3 adds "+3" and -1 adds "-1".
      if ((kind == 7 || kind == 8) && item.refinement() != 0) {
        char refinement[16];
        std::snprintf(refinement, sizeof refinement, "%+d", item.refinement());
        text += refinement;
      }
      text += equipment_property_text(item, unit);
    }
    return text;
  }
  return std::string();
}

}  // namespace sorvane::data::lua
