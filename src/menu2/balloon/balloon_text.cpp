// Balloon text lines.
#include "menu2/balloon/balloon_text.h"

#include <algorithm>

#include "core/codepage.h"

namespace menu2 {

namespace {
// Bytes of the character at i (2 for a lead byte followed by a trail byte).
std::size_t CharLength(const std::string& text, std::size_t i) {
  // Measures and splits balloon text one character at a time, so that the second byte of a
  // two-byte character is not taken for a bracket. A lead byte at the very end of the text counts
  // as one byte. Both functions skip empty lines; measuring leaves bracketed tags out, while
  // splitting keeps them in the line.
  return sorvane::is_cp932_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}
}  // namespace

balloon_lines_t MeasureBalloonLines(const std::string& text) {
  balloon_lines_t out;
  int length = 0;
  bool in_tag = false;
  bool line_open = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    const char c = text[i];
    // Inside a tag a slash or newline does not end the line. The text ab/[x]cde gives two lines, a
    // longest of 3 and the measured text abcde.
    if (n == 1 && !in_tag && (c == '\n' || c == '/')) {
      if (line_open) ++out.count;
      out.longest = std::max(out.longest, length);
      length = 0;
      line_open = false;
      i += n;
      continue;
    }
    line_open = true;
    // Set before the length test and cleared after it, so both brackets stay out of the count.
    if (n == 1 && c == '[') in_tag = true;
    if (!in_tag) {
      length += static_cast<int>(n);
      out.measured.append(text, i, n);
    }
    if (n == 1 && c == ']') in_tag = false;
    i += n;
  }
  if (line_open) ++out.count;
  out.longest = std::max(out.longest, length);
  return out;
}

std::vector<std::string> SplitBalloonLines(const std::string& text, bool newline_only) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    const char c = text[i];
    if (n == 1 && (c == '\n' || (!newline_only && c == '/'))) {
      // With newline_only false, a/b and a//b both give two lines; with it true, each stays one
      // line.
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line.append(text, i, n);
    }
    i += n;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace menu2
