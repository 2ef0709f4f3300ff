#include "battle/interface/pad_names.h"

#include <cstddef>
#include <vector>

#include "battle/text/bt_text.h"
#include "core/codepage.h"
#include "core/log.h"

namespace sorvane::Interface {

std::wstring to_regex_text(const basic_string_t<char>& text) {
  const wide_string wide = multibyte_to_wide(text);
  return std::wstring(wide.begin(), wide.end());
}

basic_string_t<char> from_regex_text(const std::wstring& text) {
  wide_string wide;
  wide.reserve(text.size());
  for (const wchar_t c : text) wide.push_back(static_cast<char16_t>(c));
  return basic_string_t<char>::create(wide_to_multibyte(wide));
}

namespace {

// The longest text the table is applied to; a guide line is far shorter, and a longer one is left as
// it is, so that no pattern's backtracking can grow with it.
constexpr std::size_t kMaxPadNameText = 1024;
// Unbounded repeats (*, + or {n,}) a pattern may hold: each can multiply the work of a failed match
// by the text's length.
constexpr int kMaxUnboundedRepeats = 3;

// Whether a pattern can take time out of all proportion to its text: a repeat of something that
// repeats already ("(a+)*", ".**"), which backtracks over every way of splitting the text, or more
// unbounded repeats than kMaxUnboundedRepeats.
bool may_run_away(const std::wstring& pattern) {
  // Per open group: whether it holds a repeat. The last atom: 0 a plain one, 1 one that repeats, 2 a
  // group holding a repeat.
  std::vector<bool> groups{false};
  int last = 0;
  bool after_atom = false;
  int unbounded = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const wchar_t c = pattern[i];
    const bool quantifier = c == L'*' || c == L'+' || c == L'?' || c == L'{';
    if (quantifier && after_atom) {
      // A "?" right after a repeat makes it lazy: no new repeat.
      if (c == L'?' && last == 1 && i > 0 &&
          (pattern[i - 1] == L'*' || pattern[i - 1] == L'+' || pattern[i - 1] == L'}'))
        continue;
      bool open_ended = c == L'*' || c == L'+';
      if (c == L'{') {
        const std::size_t close = pattern.find(L'}', i);
        if (close == std::wstring::npos) return false;  // not a repeat: the regex compiler says what it is
        open_ended = pattern[close - 1] == L',';
        i = close;
      }
      if (last != 0 && (open_ended || last == 2)) return true;
      if (open_ended && ++unbounded > kMaxUnboundedRepeats) return true;
      last = 1;
      groups.back() = true;
      continue;
    }
    after_atom = true;
    last = 0;
    if (c == L'\\') {
      ++i;
    } else if (c == L'[') {
      // A class is one atom: its "]" may come first, and escapes inside it take their next character.
      std::size_t j = i + 1;
      if (j < pattern.size() && pattern[j] == L'^') ++j;
      if (j < pattern.size() && pattern[j] == L']') ++j;
      while (j < pattern.size() && pattern[j] != L']') j += pattern[j] == L'\\' ? 2 : 1;
      i = j;
    } else if (c == L'(') {
      groups.push_back(false);
      after_atom = false;
    } else if (c == L')') {
      const bool held = groups.size() > 1 && groups.back();
      if (groups.size() > 1) groups.pop_back();
      if (held) groups.back() = true;
      last = held ? 2 : 0;
    } else if (c == L'|' || c == L'^' || c == L'$') {
      after_atom = c == L'$';
    }
  }
  return false;
}

}  // namespace

pad_name_table_t build_pad_name_table() {
  pad_name_table_t table;
  for (int id = 0; id <= 9; ++id) {
    // An entry given with an empty text stays: an empty replacement takes the button's name out.
    if (battle::bt_text_count_in(6, id) == 0 || battle::bt_text_count_in(7, id) == 0) continue;
    const basic_string_t<char>& pattern = battle::bt_text(6, id);
    const basic_string_t<char>& replacement = battle::bt_text(7, id);
    const std::wstring wide_pattern = to_regex_text(pattern);
    if (may_run_away(wide_pattern)) {
      logstream() << "battle\\btText: pad name pattern 6/" << id << " repeats a repeat or holds more than "
                  << kMaxUnboundedRepeats << " open-ended repeats, which can take without end; the pair is left out"
                  << endl_crlf;
      continue;
    }
    try {
      table.emplace_back(std::wregex(wide_pattern, std::regex_constants::ECMAScript), to_regex_text(replacement));
    } catch (const std::regex_error& error) {
      logstream() << "battle\\btText: pad name pattern 6/" << id << " is no valid regular expression (" << error.what()
                  << "); the pair is left out" << endl_crlf;
    }
  }
  return table;
}

const pad_name_table_t& pad_name_table() {
  static const pad_name_table_t table = build_pad_name_table();
  return table;
}

void apply_pad_names(std::wstring& text, const pad_name_table_t& table) {
  if (text.size() > kMaxPadNameText) return;
  for (const auto& [pattern, replacement] : table) text = std::regex_replace(text, pattern, replacement);
}

void layout_text(basic_string_t<char>& text) {
  std::wstring wide = to_regex_text(text);
  apply_pad_names(wide);
  text = from_regex_text(wide);
}

}  // namespace sorvane::Interface
