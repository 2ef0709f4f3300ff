/*
 * Turns a template of the battle text table into a finished message. The constructor fetches the
 * template and strips its markup once; after that a fill searches the current text for one
 * placeholder and rebuilds the text around the insertion. The specialised fills choose the kind,
 * the colour tag and the source of the name, then hand over to the general fill, while an item
 * writes its name through an adapter it is given. Since stripping comes before the first fill,
 * markup inside inserted names is left alone.
 */
#include "battle/text/bt_message.h"

#include <array>
#include <cstdio>

#include "battle/text/bt_text.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"
#include "data/state/item.h"

namespace sorvane::battle {
namespace {

constexpr std::array<std::u16string_view, 8> placeholders{u"<unit>", u"<skill>", u"<item>", u"<item2>",
                                                          u"<trap>", u"<num>",   u"<str>",  u"<col>"};

bool is_display_letter(char16_t c) { return c == u'd' || c == u's' || c == u'w' || c == u'i'; }

// "<w([^>]+)>" replaced by its word, scanning left to right over the original text.
wide_string keep_wrapped_words(wide_string_view text) {
  wide_string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // The word needs at least one character: "<wFire>" gives "Fire", while "<w>" is left for
    // drop_display_markers. Without a closing ">" the "<w" is copied as ordinary text.
    if (text[i] == u'<' && i + 2 < text.size() && text[i + 1] == u'w' && text[i + 2] != u'>') {
      const std::size_t close = text.find(u'>', i + 2);
      if (close != wide_string_view::npos) {
        out.append(text.substr(i + 2, close - i - 2));
        i = close + 1;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

// "<[dswi][^>]?>" removed.
wide_string drop_display_markers(wide_string_view text) {
  wide_string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // A marker has to close at its third or fourth character. That spares the placeholders:
    // "<str>" starts like a marker, but its fourth character is "r", not ">".
    if (text[i] == u'<' && i + 2 < text.size() && is_display_letter(text[i + 1])) {
      if (text[i + 2] == u'>') {
        i += 3;
        continue;
      }
      if (i + 3 < text.size() && text[i + 3] == u'>') {
        i += 4;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

// The game data's item names, put into a battle message's placeholders.
class message_slots_of_t final : public data::message_slots_t {
 public:
  explicit message_slots_of_t(bt_message_t& message) : message_(message) {}
  void fill(int slot, std::string_view text, std::string_view colour) override {
    // The copy supplies the terminating null that a string_view does not promise. An empty tag
    // becomes a null pointer, because fill would still append the closing "[]" to a name given an
    // empty tag.
    const std::string tag(colour);
    message_.fill_wstring(slot, text, tag.empty() ? nullptr : tag.c_str());
  }

 private:
  bt_message_t& message_;
};

}  // namespace

// The order matters: "<wA>" has to become "A" first, or the second pass would remove it whole as a
// marker with one extra character.
wide_string strip_markup(wide_string_view text) { return drop_display_markers(keep_wrapped_words(text)); }

bt_message_t::bt_message_t(std::int32_t id, int index)
    : text_(strip_markup(string_cast_wide(bt_text_at(2, id, index)))) {}

bt_message_t& bt_message_t::fill(int kind, wide_string_view text, const char* colour) {
  if (kind < 0 || kind >= static_cast<int>(placeholders.size())) return *this;
  wide_string inserted;
  if (colour != nullptr) {
    inserted = string_cast_wide(std::string_view(colour));
    inserted.append(text);
    inserted.append(u"[]");
  } else {
    inserted = wide_string(text);
  }
  // The counter advances even if the template has no "<item>"; other kinds, item2 passed directly
  // included, leave it alone.
  if (kind == fill_kind_item && item_count_++ != 0) kind = fill_kind_item2;
  // Every match is replaced by the text as it stands ("$" in a name is not an escape).
  const std::u16string_view placeholder = placeholders[static_cast<std::size_t>(kind)];
  wide_string out;
  std::size_t from = 0;
  // The search runs over the old text and resumes behind each match, so inserted text is not
  // searched again in this call.
  for (std::size_t at = text_.find(placeholder); at != wide_string::npos; at = text_.find(placeholder, from)) {
    out.append(text_, from, at - from);
    out.append(inserted);
    from = at + placeholder.size();
  }
  out.append(text_, from, wide_string::npos);
  text_ = std::move(out);
  return *this;
}

bt_message_t& bt_message_t::fill_wstring(int kind, std::string_view text, const char* colour) {
  return fill(kind, string_cast_wide(text), colour);
}

bt_message_t& bt_message_t::fill_unit_name(std::int32_t record_id, const char* colour) {
  return fill(fill_kind_unit, string_cast_wide(bt_text(1, record_id)), colour);
}

bt_message_t& fill_id_name(bt_message_t& message, std::int32_t record_id) { return message.fill_name(record_id); }

bt_message_t& bt_message_t::fill_name(std::int32_t record_id) {
  // The unsigned cast keeps ids with the top bit set from dividing as negative numbers: 0x12000005
  // gives 0x12, a skill, and -1 gives 0xFF, which matches no kind.
  const std::uint32_t top = static_cast<std::uint32_t>(record_id) / 0x1000000u;
  int kind;
  const char* colour = nullptr;
  if (top == 0x00) {
    kind = fill_kind_unit;
  } else if (top == 0x01) {
    kind = fill_kind_trap, colour = colour_trap;
  } else if (top == 0x10 || top == 0x12) {
    kind = fill_kind_skill, colour = colour_skill;
  } else if (top >= 0x02 && top <= 0x08) {
    kind = fill_kind_item, colour = colour_item;
  } else {
    return *this;
  }
  return fill(kind, string_cast_wide(bt_text(1, record_id)), colour);
}

bt_message_t& bt_message_t::fill_skill(std::int32_t skill_id) {
  return fill(fill_kind_skill, string_cast_wide(bt_text(1, skill_id)), colour_skill);
}

bt_message_t& bt_message_t::fill_num(std::int32_t value) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", value);
  return fill_wstring(fill_kind_num, number);
}

bt_message_t& bt_message_t::fill_str(std::string_view text) { return fill_wstring(fill_kind_str, text); }

bt_message_t& bt_message_t::fill_col(wide_string_view text) { return fill(fill_kind_col, text); }

bt_message_t& bt_message_t::fill_unit(const unit::unit_t& unit) {
  const char* colour = "[]";
  // The low byte is tested first, so it decides when both bytes are set; with neither, the name
  // stands between two "[]".
  if ((unit.type & 0xFFu) != 0)
    colour = colour_friend;
  else if ((unit.type & 0xFF00u) != 0)
    colour = colour_enemy;
  return fill_wstring(fill_kind_unit, unit.short_name(), colour);
}

bt_message_t& bt_message_t::fill_item(const data::item_t& item) {
  message_slots_of_t slots(*this);
  item.name_with_count(slots);
  return *this;
}

bt_message_t& bt_message_t::fill_object(const unit::object_t& object) {
  if (const auto* floor_item = dynamic_cast<const unit::litem_t*>(&object)) return fill_item(floor_item->item);
  // A missing record counts as kind 0 and so, like the kinds outside 3 to 11, fills "<unit>"
  // without a colour.
  const std::int32_t record_kind = object.record() ? object.record().kind() : 0;
  if (record_kind >= 6 && record_kind <= 11) return fill_wstring(fill_kind_item, object.short_name(), colour_item);
  if (record_kind >= 3 && record_kind <= 5) return fill_wstring(fill_kind_trap, object.short_name(), colour_trap);
  return fill_wstring(fill_kind_unit, object.short_name());
}

basic_string_t<char> bt_message_t::to_string() const { return string_cast_narrow(text_); }

}  // namespace sorvane::battle
