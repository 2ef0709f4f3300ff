// The display names of items, composed from the battle text table in the font drawer's markup: an
// icon "{%02x}", a colour for cursed pieces, the words of the appended values around the kind's
// name, and the refinement.
#pragma once

#include <string>

#include "core/basic_string.h"
#include "data/state/item.h"

namespace sorvane::data {

using name_text_t = sorvane::basic_string_t<char>;

struct name_indexes_t {
  int name = 0;  // element of the kind's name entry (0 the plain entry)
  int weapon_first = 0;
  int protector_first = 0;
  int weapon_following = 0;
  int protector_following = 0;
};

// The composed name; null for the empty item or an empty result.
name_text_t compose_name(const item_t& item, const name_indexes_t& indexes, bool icon, bool refinement, bool true_name);
name_text_t name_parts(const item_t& item, bool flag);
name_text_t name_parts_with(const item_t& item, bool icon, bool refinement);
name_text_t item_name(const item_t& item, bool flag);
name_text_t item_name_with(const item_t& item, bool icon, bool refinement);
name_text_t short_name(const item_t& item);
name_text_t long_name(const item_t& item);
// The display name with " xN" behind it for a stack of other than one piece.
std::string name_and_count(const item_t& item);

// For equipment: the text of the extra appended passive, else the first text of the kind's slots in
// order (element value + 3 of the item's entry, element 3 for an empty slot); empty for other items.
std::string special_text(const item_t& item);
// special_text, else element 1 of the kind's entry, else empty.
std::string text_name(const item_t& item);

// The icon number of a btImage id (the record's second field), 0 without a record.
int image_record_value(std::int32_t id);

}  // namespace sorvane::data
