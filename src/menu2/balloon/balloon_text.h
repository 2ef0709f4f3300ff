// How balloon text is cut into lines and measured: lines end at a newline or (unless only newlines
// count) at "/"; consecutive separators make no empty line; a tag runs from "[" to the next "]" and
// is left out of the measured length. Double-byte characters (CP932) are never split.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace menu2 {

struct balloon_lines_t {
  int count = 0;         // lines counted while measuring
  int longest = 0;       // bytes of the longest line, tags left out
  std::string measured;  // the text without tags and separators
};

balloon_lines_t MeasureBalloonLines(const std::string& text);

// The lines drawn: split at newlines, and at "/" too unless newline_only; no empty lines.
std::vector<std::string> SplitBalloonLines(const std::string& text, bool newline_only);

}  // namespace menu2
