// The texts the balloon's help composes for an item: its bonuses and resistances, the effects of an
// equipment piece's passives (T 264 before the first, T 265 before the others) and the percent
// texts of the kind-8 passives; and the patterns the help texts run over text from data.
#pragma once

#include <array>
#include <regex>
#include <string>
#include <utility>

#include "core/basic_string.h"
#include "data/items/passive_index.h"
#include "data/state/item.h"

namespace sorvane::camp {

// A pattern compiled from a text of data; invalid (told once, with what it is) when it is none.
struct pattern_t {
  bool valid = false;
  std::wregex regex;
};
pattern_t compile_pattern(const basic_string_t<char>& source, const char* what);
// Every match replaced; the text unchanged by an invalid pattern.
basic_string_t<char> replace_all(const pattern_t& pattern, const basic_string_t<char>& text, const wchar_t* with);
// The colour tags of the font markup with something between the brackets.
const pattern_t& colour_tag_pattern();

// The resistances per element of the kind-5 passives whose target kind is 1, in percent.
std::array<int, 3> resistance_sum(const data::passive_index_t& passives);
// The stats the item's record adds (per stat: name, rate in percent, amount) and its resistances.
std::string bonus_text(const data::item_t& item);
// The kind-8 percent texts {plus, minus} of a passive (empty when none).
std::pair<std::string, std::string> percent_texts(const data::passive_record_t& record);
// The effects line of an equipment piece over its passives; empty when it has none.
std::string effect_texts(const data::item_t& item, const data::passive_index_t& passives);

}  // namespace sorvane::camp
