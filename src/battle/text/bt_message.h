// A battle message: a group-2 template of the battle text table with its markup stripped, whose
// placeholders ("<unit>", "<skill>", "<item>", "<item2>", "<trap>", "<num>", "<str>", "<col>") are
// filled with names and numbers; names are wrapped in a colour tag closed by "[]". Short-lived:
// made, filled in any order, turned into text, dropped.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/basic_string.h"
#include "core/codepage.h"

namespace sorvane::data {
class item_t;
}

namespace sorvane::battle::unit {
class object_t;
class unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle {

// Placeholder kinds, in the order of their numbers.
enum bt_fill_kind_t : int {
  fill_kind_unit = 0,
  fill_kind_skill = 1,
  fill_kind_item = 2,
  fill_kind_item2 = 3,
  fill_kind_trap = 4,
  fill_kind_num = 5,
  fill_kind_str = 6,
  fill_kind_col = 7,
};

inline constexpr const char* colour_friend = "[80ffff]";
inline constexpr const char* colour_enemy = "[ff8000]";
inline constexpr const char* colour_skill = "[ff80ff]";
inline constexpr const char* colour_item = "[ffff40]";
inline constexpr const char* colour_trap = "[40ff40]";

// The template's markup stripped: "<w...>" keeps its word, one-letter display markers
// ("<d>", "<s>", "<w>", "<i>", optionally with one more character) go.
wide_string strip_markup(wide_string_view text);

class bt_message_t {
 public:
  // Variant `index` of message id of group 2 (an absent template gives an empty message).
  bt_message_t(std::int32_t id, int index = 0);

  // Replaces every placeholder of the kind by the text (inserted as it stands), wrapped in the
  // colour tag when a colour is given. Kinds of 8 and more change nothing; the second and later
  // item fills go to "<item2>".
  bt_message_t& fill(int kind, wide_string_view text, const char* colour = nullptr);
  bt_message_t& fill_wstring(int kind, std::string_view text, const char* colour = nullptr);
  bt_message_t& fill_unit_name(std::int32_t record_id, const char* colour = nullptr);
  // By the id's top byte: 0x00 unit, 0x01 trap, 0x10 and 0x12 skill, 0x02 to 0x08 item; other
  // ids leave the message unchanged.
  bt_message_t& fill_name(std::int32_t record_id);
  bt_message_t& fill_skill(std::int32_t skill_id);
  bt_message_t& fill_num(std::int32_t value);
  bt_message_t& fill_str(std::string_view text);
  bt_message_t& fill_col(wide_string_view text);
  bt_message_t& fill_unit(const unit::unit_t& unit);
  // The item placeholder with the item's name and, for a stack of other than one, its count (the
  // game data's name with count).
  bt_message_t& fill_item(const data::item_t& item);
  // A floor item by its item's name with count; any other object by its record's kind.
  bt_message_t& fill_object(const unit::object_t& object);

  const wide_string& text() const { return text_; }
  basic_string_t<char> to_string() const;

 private:
  wide_string text_;
  std::int32_t item_count_ = 0;
};

// The rules engine's way of naming a record in a message: the builder's name filler.
bt_message_t& fill_id_name(bt_message_t& message, std::int32_t record_id);

}  // namespace sorvane::battle
