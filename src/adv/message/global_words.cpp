/*
 * Turns scenario text into plain text in two passes: numbered words are filled in from script
 * variables, then ruby and colour markup is stripped. Both passes step by whole CP932 characters
 * and test for openers only on single-byte ones, so a trail byte equal to "[" or "{" is not taken
 * for markup. Markup that lacks its closer stays in the result as ordinary text.
 */
#include "adv/message/global_words.h"

#include <cstdint>
#include <sstream>

#include "adv/message/cp932_text.h"
#include "adv/variables/script_variables.h"
#include "core/log.h"

std::string GetGlobalWord(int n) {
  switch (n) {
    case 0:
      return std::to_string(GetVar("Result"));
    case 1:
      return std::to_string(GetVar("Code"));
    case 2:
      // The cast makes -1 print as 4294967295.
      return std::to_string(static_cast<std::uint32_t>(GetVar("Result")));
    case 3:
      return std::to_string(static_cast<std::uint32_t>(GetVar("Code")));
    case 4:
    case 5: {
      std::ostringstream out;
      // A stream prints 2.0 as "2", where std::to_string would give "2.000000".
      out << GetVarF(n == 4 ? "Result" : "Code");
      return out.str();
    }
    default:
      DebugPrintf("GetGlobalWord: error. no(%d)", n);
      return {};
  }
}

std::string ExpandGlobalWords(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t n = adv_text::CharLength(text);
    if (n == 1 && text[0] == '#') {
      text.remove_prefix(1);
      long number = 0;
      while (!text.empty() && text[0] >= '0' && text[0] <= '9') {
        // The value stops growing at seven digits, so a long run cannot overflow, yet its
        // remaining digits are still consumed.
        if (number < 1000000) number = number * 10 + (text[0] - '0');
        text.remove_prefix(1);
      }
      out += GetGlobalWord(static_cast<int>(number));
      continue;
    }
    out.append(text.substr(0, n));
    text.remove_prefix(n);
  }
  return out;
}

std::string GetMsgLength(std::string_view source) { return PlainText(ExpandGlobalWords(source), false); }

std::string PlainText(std::string_view text, bool keep_colour_tags) {
  std::string out;
  adv_text::CharFinder closers(text);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::string_view rest = text.substr(at);
    const std::size_t n = adv_text::CharLength(rest);
    if (n == 1 && rest[0] == '[' && !keep_colour_tags) {
      const std::size_t close = closers.Find(at, ']');
      if (close != std::string_view::npos) {
        at = close + 1;
        continue;
      }
    }
    if (n == 1 && rest[0] == '{') {
      const std::size_t slash = closers.Find(at, '/');
      const std::size_t close = closers.Find(at, '}');
      // For "{ab/cd}" at 0 the slash is at 3 and the close at 6, so "ab" is kept and reading
      // resumes at 7.
      if (slash != std::string_view::npos && close != std::string_view::npos && slash < close) {
        out.append(text.substr(at + 1, slash - at - 1));
        at = close + 1;
        continue;
      }
    }
    out.append(rest.substr(0, n));
    at += n;
  }
  return out;
}
