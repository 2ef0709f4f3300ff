/*
 * Builds an item's display name by joining pieces of the battle text table with font markup. The
 * public name functions differ mainly in the element indexes and switches they hand to
 * compose_name, which does the assembly. An unidentified item goes down a separate path there that
 * shows neither appended words nor refinement, unless the caller asks for the true name.
 * Descriptive text comes from special_text, which long_name also consults to pick its name
 * element. No state is kept here, so each call looks its texts up again.
 */
#include "data/items/item_names.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "data/items/appended_values.h"
#include "data/object_names.h"
#include "data/record_tables.h"

namespace sorvane::data {
namespace {

constexpr int common_group = 0;
constexpr int name_group = 1;
constexpr int unknown_text = 143;
constexpr int extra_passive_text = 301;

// Value 1 gives 300 and values 3 to 9 give 302 to 308. Value 2 would land on 301, the id of the
// extra passive's word, and like other values it yields 0, meaning no word.
int value_text_id(int value) {
  if (value == 1) return 300;
  if (value >= 3 && value <= 9) return 299 + value;
  return 0;
}

name_text_t to_text(const std::string& text) { return text.empty() ? name_text_t{} : name_text_t::create(text); }

// The format with its first "%s" replaced by the name (data text, never used as a printf format).
std::string fill_format(const std::string& format, const std::string& name) {
  // Without a placeholder the format comes back unchanged and the name is not shown.
  const std::size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + name + format.substr(at + 2);
}

std::int32_t kind_of(const item_t& item) { return item.record() ? item.record().kind() : 0; }

void write_appended_words(std::string& prefix, std::string& suffix, const item_t& item, const name_indexes_t& ix) {
  const bool weapon = kind_of(item) == 7;
  const int first = weapon ? ix.weapon_first : ix.protector_first;
  const int following = weapon ? ix.weapon_following : ix.protector_following;
  // Equal indexes mean both positions read the same element, so the hyphen before the name is
  // added here. With differing indexes the first word is put directly against the name.
  const std::string separator = first == following ? "-" : "";
  std::vector<int> ids;
  const int slots = appended_slot_count(item);
  for (int s = 0; s < slots; ++s) {
    if (const int id = value_text_id(item.appended(s)); id != 0) ids.push_back(id);
  }
  // The extra passive gets a word only while some slot has produced none, so there are never more
  // words than slots. It goes to the front and is thus the first candidate for the prefix.
  if (static_cast<int>(ids.size()) < slots && (item.flags() & item_t::extra_passive_bit) != 0) {
    ids.insert(ids.begin(), extra_passive_text);
  }
  bool first_written = false;
  // The first id whose text exists becomes the prefix; an id without text is skipped and the next
  // one tries. With item_name's indexes, a weapon with values 1 and 4 takes text 300 at element 5
  // before the name, then a hyphen and text 303 at element 3 behind it.
  for (const int id : ids) {
    if (!first_written) {
      if (auto text = battle_text(common_group, id, first)) {
        prefix = *text + separator;
        first_written = true;
      }
    } else if (auto text = battle_text(common_group, id, following)) {
      suffix += "-" + *text;
    }
  }
}

}  // namespace

int image_record_value(std::int32_t id) {
  const std::uint8_t* record = record_table(table_id::image).find(id);
  return record == nullptr ? 0 : read_le<std::int32_t>(record + 4);
}

name_text_t compose_name(const item_t& item, const name_indexes_t& ix, bool icon, bool refinement, bool true_name) {
  if (item.empty()) return {};
  const unit_record_t record = item.record();
  const std::int32_t family = record ? record.family() : 0;
  std::string out;
  bool coloured = false;
  if (icon) {
    char mark[16];
    // Eight hex digits at most, two braces and the terminator need 11 characters, so the buffer
    // holds any value.
    std::snprintf(mark, sizeof mark, "{%02x}",
                  static_cast<unsigned>(image_record_value(family != 0 ? family : item.id())));
    out += mark;
    // The colour appears only together with the icon, and only once the piece is worn or
    // identified; otherwise the name would give the curse away. The flag makes sure the markup is
    // closed at the end.
    if (item.is_cursed() && (item.wearer() != 0 || item.is_identified())) {
      out += "[ff8080]";
      coloured = true;
    }
  }
  if (!item.is_identified() && !true_name) {
    std::optional<std::string> format = battle_text(common_group, unknown_text, 4);
    std::optional<std::string> plain = battle_text(name_group, family, 0);
    // The family wording needs a usable family and both texts; if one is lacking, the general
    // unknown text stands in.
    if (family != 0 && family != 0x21FFFFFF && format && plain) {
      out += fill_format(*format, *plain);
    } else {
      out += battle_text(common_group, unknown_text, 0).value_or("");
    }
  } else {
    std::string prefix;
    std::string suffix;
    const std::int32_t kind = kind_of(item);
    if (item.is_equipment() && (kind == 7 || kind == 8)) write_appended_words(prefix, suffix, item, ix);
    out += prefix + battle_text(name_group, item.id(), ix.name).value_or("") + suffix;
    if (refinement && item.is_equipment() && item.refinement() != 0) {
      // Widened to 64 bits so that negating the lowest 32-bit value cannot overflow. A refinement
      // of 3 reads " +3", one of -2 reads " -2".
      const std::int64_t r = item.refinement();
      out += (r > 0 ? " +" : " -") + std::to_string(r > 0 ? r : -r);
    }
  }
  if (coloured) out += "[]";
  return to_text(out);
}

name_text_t name_parts(const item_t& item, bool flag) { return name_parts_with(item, flag, flag); }
name_text_t name_parts_with(const item_t& item, bool icon, bool refinement) {
  return compose_name(item, {0, 3, 8, 3, 8}, icon, refinement, false);
}
name_text_t item_name(const item_t& item, bool flag) { return item_name_with(item, flag, flag); }
name_text_t item_name_with(const item_t& item, bool icon, bool refinement) {
  return compose_name(item, {0, 5, 10, 3, 8}, icon, refinement, false);
}
std::string name_and_count(const item_t& item) {
  std::string text = item_name(item, true).str();
  // A count of 0 is also written out, as " x0".
  if (!item.is_equipment() && item.count() != 1) text += " x" + std::to_string(item.count());
  return text;
}
void item_t::name_with_count(message_slots_t& message) const {
  message.fill(message_slots_t::item_slot, name_and_count(*this), "[ffff40]");
}

// Passing true for the last argument shows the real name even of an unidentified item.
name_text_t short_name(const item_t& item) { return compose_name(item, {0, 5, 10, 3, 8}, false, false, true); }
name_text_t long_name(const item_t& item) {
  const int index = special_text(item).empty() ? 2 : 3;
  return compose_name(item, {index, 6, 11, 4, 9}, false, false, false);
}

std::string special_text(const item_t& item) {
  if (!item.is_equipment() || item.empty()) return {};
  if ((item.flags() & item_t::extra_passive_bit) != 0) {
    if (auto text = battle_text(name_group, item.id(), 5)) return *text;
  }
  // Every slot the kind has speaks, an empty one too: its element 3 is the text of a piece without
  // an appended value there.
  for (int s = 0; s < appended_slot_count(item); ++s) {
    // The sum is made in 64 bits so a huge value cannot wrap into a valid element. Value 0 reads
    // element 3, while -4 gives -1 and is skipped.
    const std::int64_t element = std::int64_t{item.appended(s)} + 3;
    if (element < 0 || element > INT32_MAX) continue;
    if (auto text = battle_text(name_group, item.id(), static_cast<int>(element))) return *text;
  }
  return {};
}

std::string text_name(const item_t& item) {
  std::string text = special_text(item);
  if (!text.empty()) return text;
  return battle_text(name_group, item.id(), 1).value_or("");
}

}  // namespace sorvane::data
