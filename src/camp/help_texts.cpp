/*
 * Turns an item's record and passives into the lines of the help balloon. effect_texts walks the
 * passives kind by kind in a fixed order and collects texts in an effect_list_t, which groups
 * repeats and puts the separators in when joined. bonus_text adds up the record's stat slots and
 * appends the sums from resistance_sum. The wording comes from the text tables by id, and the
 * regex helpers convert such text to wide characters and back to change its colour tags.
 */
#include "camp/help_texts.h"

#include <cmath>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "battle/interface/pad_names.h"
#include "camp/text_formats.h"
#include "core/log.h"
#include "core/numbers.h"
#include "data/items/item_names.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/containers.h"

namespace sorvane::camp {

namespace {

using text_t = basic_string_t<char>;

constexpr std::int32_t kTalismanClass = 0x21000062;

// "+" before a value of 0 or more; a negative value carries its own sign.
std::string sign_of(double value) { return value >= 0 ? "+" : ""; }

}  // namespace

// A source that is no valid regex is logged and gives a pattern with valid still false, which
// replace_all takes as "change nothing"; callers need no check of their own.
pattern_t compile_pattern(const text_t& source, const char* what) {
  pattern_t pattern;
  try {
    pattern.regex = std::wregex(Interface::to_regex_text(source), std::regex::ECMAScript);
    pattern.valid = true;
  } catch (const std::regex_error& error) {
    ErrorPrintf("camp: %s \"%s\" is no pattern (%s); texts are left as they are\n", what, source.c_str(), error.what());
  }
  return pattern;
}

// The usual format rules of regex_replace apply to `with`: $& stands for the match and $1 for the
// first group, so a literal dollar has to be written as $$.
text_t replace_all(const pattern_t& pattern, const text_t& text, const wchar_t* with) {
  if (!pattern.valid) return text;
  return Interface::from_regex_text(std::regex_replace(Interface::to_regex_text(text), pattern.regex, with));
}

const pattern_t& colour_tag_pattern() {
  // Compiled on the first call and kept. The + demands at least one character between the
  // brackets, so an empty pair "[]" is not matched.
  static const pattern_t pattern = compile_pattern(text_t::from_cstr("\\[[^\\]]+\\]"), "the colour tag pattern");
  return pattern;
}

namespace {

// The effects of an equipment piece: texts in the order added, a repeated text counted.
class effect_list_t {
 public:
  // A repeat raises the count of the first entry instead of making a new one, so equal texts end
  // up side by side: adding A, B, A joins as A, A, B. Empty texts are dropped here, since they
  // would otherwise leave a bare separator in the line.
  void add(const std::string& text) {
    if (text.empty()) return;
    for (auto& entry : entries_)
      if (entry.first == text) {
        ++entry.second;
        return;
      }
    entries_.emplace_back(text, 1);
  }
  void add(const text_t& text) { add(text.str()); }
  // T 264 before the first piece, T 265 before every later one, each piece as often as counted.
  std::string joined() const {
    std::string out;
    bool first = true;
    for (const auto& [text, count] : entries_)
      for (int i = 0; i < count; ++i) {
        out += (first ? text_id(264) : text_id(265)).view();
        out += text;
        first = false;
      }
    return out;
  }

 private:
  std::vector<std::pair<std::string, int>> entries_;
};

// Halves away from zero.
int rounded_away(double x) { return static_cast<int>(x >= 0 ? x + 0.5 : x - 0.5); }

// The entries of a kind, each once per unit of its count.
template <class Fn>
void each_passive(std::int32_t kind, const data::passive_index_t& passives, Fn&& fn) {
  // The callback answers false each time so that the search does not end at the first entry.
  data::any_passive(kind, passives, [&](const data::passive_record_t& record) {
    fn(record);
    return false;
  });
}

}  // namespace

// The sign of the percentage picks the side, and the amount does so only when the percentage is 0.
// The text on the minus side has its sign turned round, because the caller puts it into a wording
// of its own: mul 0.25 with add 0 gives {"25%", ""}, and mul -0.25 gives {"", "25%"}.
std::pair<std::string, std::string> percent_texts(const data::passive_record_t& record) {
  // Rounding absorbs the error of the float: 0.29f times 100 is just under 29 and would be cut to
  // 28 without it.
  const int d = rounded_away(static_cast<double>(record.mul()) * 100);
  const int a = rounded_away(record.add());
  std::pair<std::string, std::string> out;
  if (d == 0 && a == 0) return out;
  auto both = [](int percent, int amount) {
    return amount != 0 ? format("%d%%%-d", percent, amount) : format("%d%%", percent);
  };
  if (d >= 1) out.first = both(d, a);
  if (d < 0) out.second = both(-d, -a);
  if (d == 0) {
    if (a > 0) out.first = format("%d%%", a);
    if (a < 0) out.second = format("%d%%", -a);
  }
  return out;
}

namespace {

// The table of rows 2 to 4: passive target id to the btText entry of its words.
constexpr std::pair<std::int32_t, int> kListedSkills[] = {
    {0x24000014, 301}, {0x24000001, 302}, {0x24000002, 303}, {0x24000003, 304}, {0x24000004, 305}, {0x24000006, 306},
    {0x24000005, 307}, {0x24000008, 308}, {0x2400000B, 309}, {0x2400000D, 310}, {0x2400000F, 311}};

void add_listed_skills(effect_list_t& list, std::int32_t kind, const data::passive_index_t& passives, int element,
                       bool recolour) {
  if (!data::is_listed_skill_kind(kind)) return;
  // The outer loop runs over the table, so the texts follow the table's order and not that of the
  // passives.
  for (const std::pair<std::int32_t, int>& listed : kListedSkills) {
    if (!data::passive_index_has_value(kind, listed.first, passives)) continue;
    each_passive(kind, passives, [&](const data::passive_record_t& record) {
      if (record.param(0) != listed.first) return;
      const text_t& words = text_id_at(listed.second, element);
      // Recolouring swaps the opening tag and leaves an empty closing one: "[00ff00]word[]"
      // becomes "[ff0000]word[]".
      list.add(recolour ? replace_all(colour_tag_pattern(), words, L"[ff0000]") : words);
    });
  }
}

}  // namespace

// The order of the blocks below is the order of the texts in the line. Kinds tested with present()
// add one text however many passives there are, while those run through each_passive add one per
// unit of count. `item` itself matters only for the last two checks.
std::string effect_texts(const data::item_t& item, const data::passive_index_t& passives) {
  effect_list_t list;
  auto present = [&](std::int32_t kind) { return passives.count(kind) != 0; };
  each_passive(21, passives, [&](const data::passive_record_t&) { list.add(text_id(270)); });
  add_listed_skills(list, 2, passives, 7, false);
  add_listed_skills(list, 62, passives, 7, true);
  add_listed_skills(list, 3, passives, 12, false);
  if (present(19)) list.add(text_id(267));
  data::passive_counts_t merged;
  data::merge_passive_counts(merged, 57, passives);
  // `count` is not used: an entry of the merged kind 57 adds its text once, however large its
  // count.
  for (const auto& [record_bytes, count] : merged) {
    const data::passive_record_t record(record_bytes);
    if (record.add() > 0 || record.mul() > 0) list.add(text_id_format(268, {name_of(record.param(0)).view()}));
  }
  if (present(64)) list.add(text_id(299));
  if (present(20)) list.add(text_id_at(269, 0));
  each_passive(8, passives, [&](const data::passive_record_t& record) {
    if (record.param(1) != 1) return;
    const auto [plus, minus] = percent_texts(record);
    if (!plus.empty()) list.add(text_id_format(281, {std::string_view(plus)}));
    if (!minus.empty()) list.add(text_id_format(282, {std::string_view(minus)}));
  });
  each_passive(97, passives, [&](const data::passive_record_t& r) {
    if (r.add() == 0 && r.mul() == 0) return;
    const text_t& n = r.param(0) == 1 ? name_of(kTalismanClass) : text_id(263);
    // Rise and fall are tested separately, so a passive whose add and mul have opposite signs adds
    // both texts.
    if (r.add() > 0 || r.mul() > 0) list.add(text_id_format(281, {n.view()}));
    if (r.add() < 0 || r.mul() < 0) list.add(text_id_format(282, {n.view()}));
  });
  each_passive(9, passives, [&](const data::passive_record_t& r) {
    if (r.mul() > 0) list.add(text_id(283));
    if (r.mul() < 0) list.add(text_id(284));
  });
  // Kinds 63 and 72 with the texts of a rise and of a fall.
  struct rate_texts_t {
    std::int32_t kind;
    int up, down;
  };
  for (const rate_texts_t texts : {rate_texts_t{63, 285, 286}, rate_texts_t{72, 287, 288}}) {
    each_passive(texts.kind, passives, [&](const data::passive_record_t& r) {
      if (r.mul() == 0) return;
      // The target 0x80000000 has T 259 in place of a name. A target with an empty name adds
      // nothing, as the wording would have a gap.
      const text_t& n = r.param(0) == static_cast<std::int32_t>(0x80000000u) ? text_id(259) : name_of(r.param(0));
      if (!n.empty()) list.add(text_id_format(r.mul() > 0 ? texts.up : texts.down, {n.view()}));
    });
  }
  each_passive(115, passives, [&](const data::passive_record_t& r) {
    if (r.add() == 0 && r.mul() == 0) return;
    // Held by value, unlike the names above, because one branch makes a temporary. When param(2)
    // is not 1, the wording is filled with an empty text.
    const text_t n = r.param(2) == 1 ? name_of(kTalismanClass) : text_t();
    if (r.add() > 0 || r.mul() > 0) list.add(text_id_format(293, {n.view()}));
    if (r.add() < 0 || r.mul() < 0) list.add(text_id_format(294, {n.view()}));
  });
  each_passive(10, passives, [&](const data::passive_record_t& r) {
    if (r.param(1) > 0) list.add(text_id(279));
    if (r.param(1) < 0) list.add(text_id(280));
  });
  each_passive(15, passives, [&](const data::passive_record_t&) { list.add(text_id(278)); });
  // Amount and rate speak for themselves here, T 260 for add and T 261 for mul, so one passive can
  // add two texts.
  each_passive(105, passives, [&](const data::passive_record_t& r) {
    if (r.add() > 0) list.add(text_id_format(291, {text_id(260).view()}));
    if (r.add() < 0) list.add(text_id_format(292, {text_id(260).view()}));
    if (r.mul() > 0) list.add(text_id_format(291, {text_id(261).view()}));
    if (r.mul() < 0) list.add(text_id_format(292, {text_id(261).view()}));
  });
  each_passive(13, passives, [&](const data::passive_record_t& r) {
    if (r.add() < 0) list.add(text_id(289));
    if (r.add() > 0) list.add(text_id(290));
  });
  each_passive(79, passives, [&](const data::passive_record_t& r) {
    // Needs a raised add or a lowered mul with neither pulling the other way: add 5 with mul 0
    // qualifies, as does add 0 with mul -0.1, but add 5 with mul 0.1 does not.
    if ((r.add() > 0 && r.mul() <= 0) || (r.add() >= 0 && r.mul() < 0)) list.add(text_id(298));
  });
  for (const auto& [kind, id] :
       {std::pair{12, 277}, std::pair{16, 275}, std::pair{65, 274}, std::pair{14, 276}, std::pair{107, 273}})
    if (present(kind)) list.add(text_id_at(id, 0));
  const data::unit_record_t record = item.record();
  if (record && (record.flags68() & 0x04) != 0) list.add(text_id_at(266, 0));
  if (item.is_cursed()) list.add(text_id_at(272, 0));
  return list.joined();
}

std::array<int, 3> resistance_sum(const data::passive_index_t& passives) {
  std::array<int, 3> sum{};
  each_passive(5, passives, [&](const data::passive_record_t& r) {
    const std::int32_t element = r.param(0);
    // The range check keeps the index inside the three sums. Each entry is cut to a whole percent
    // before it is added, so two entries of 0.125 give 12 + 12 = 24.
    if (r.param(1) == 1 && element >= 0 && element < 3)
      sum[static_cast<std::size_t>(element)] += static_cast<int>(static_cast<double>(r.mul()) * 100);
  });
  return sum;
}

std::string bonus_text(const data::item_t& item) {
  std::string out;
  const data::unit_record_t record = item.record();
  double value[4] = {0, 0, 0, 0}, rate[4] = {0, 0, 0, 0};
  if (record) {
    const auto flags = record.at<std::uint32_t>(40);
    for (unsigned n = 0; n < 4; ++n) {
      // Each of the four slots has four flag bits: the lower two pick the stat, the next marks a
      // rate instead of an amount, and the top one marks the slot as used. The slot's float lies
      // at 48 + 4n. With 0xD in the lowest four bits, the float at 48 is added to rate[1]; with
      // 0x9 it goes to value[1]. Slots for the same stat add up.
      if ((flags & (1u << (3 + 4 * n))) == 0) continue;
      const unsigned stat = (flags >> (4 * n)) & 3u;
      const float amount = record.at<float>(48 + 4 * n);
      ((flags & (1u << (2 + 4 * n))) != 0 ? rate : value)[stat] += amount;
    }
  }
  bool wrote = false;
  for (int i = 0; i < 4; ++i) {
    const int v = static_cast<int>(value[i]);
    const int r = static_cast<int>(rate[i] * 100);
    // Both totals are already cut to whole numbers, so a stat that adds less than 1 and less than
    // 1% is left out.
    if (v == 0 && r == 0) continue;
    wrote = true;
    out += text_id(331 + i).view();
    // The rate comes before the amount: 10% and 5 on one stat read "+10%+5 " after its name.
    if (r != 0) out += sign_of(r) + std::to_string(r) + "%";
    if (v != 0) out += sign_of(v) + std::to_string(v);
    out += " ";
  }
  const std::array<int, 3> r = resistance_sum(data::item_passives(item, 0, true));
  if (r[0] != 0 || r[1] != 0 || r[2] != 0) {
    const bool equal = r[0] == r[1] && r[1] == r[2];
    // Three equal resistances share one figure only when a stat was written before them. Without
    // stats they are listed one by one, as unequal ones are, and an element at 0 is skipped.
    if (!wrote || !equal) {
      for (int i = 0; i < 3; ++i) {
        if (r[static_cast<std::size_t>(i)] == 0) continue;
        out += group3_name(i).view();
        out += text_id(258).view();
        out += sign_of(r[static_cast<std::size_t>(i)]) + std::to_string(r[static_cast<std::size_t>(i)]) + "% ";
      }
    } else {
      for (int i = 0; i < 3; ++i) out += group3_name(i).view();
      out += text_id(258).view();
      out += sign_of(r[0]) + std::to_string(r[0]) + "% ";
    }
  }
  return out;
}

}  // namespace sorvane::camp
