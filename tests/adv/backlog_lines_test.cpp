// The backlog's column: a stored line cut into display lines at its breaks and where the column is
// full, English words kept whole, full-width text cut at any character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/backlog/backlog_lines.h"
#include "fixed_font.h"

namespace {

TEST(BacklogLines, WordsStayWholeAndFullWidthTextFillsTheColumn) {
  // A half-width character is 10 pixels wide, a full-width one 20; the column is 100 pixels.
  const FixedFont font(20);
  const std::string a = "\x82\xa0";  // a full-width kana
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> lines;
  } const cases[] = {
      {"a word that would be cut moves to the next line", "one two three", {"one two", "three"}},
      {"a space at the edge ends the line and is dropped", "abcdefghij klm", {"abcdefghij", "klm"}},
      {"a word longer than the column is cut", "abcdefghijkl", {"abcdefghij", "kl"}},
      {"full-width text is cut at any character", a + a + a + a + a + a + a, {a + a + a + a + a, a + a}},
      {"a word after full-width text moves whole", a + a + a + " abcdefg", {a + a + a, "abcdefg"}},
      {"a colour tag goes with its word", "see the [FF4040]red[] one", {"see the", "[FF4040]red[] one"}},
      {"escaped and real breaks end lines", "ab\\ncd\nef", {"ab", "cd", "ef"}},
      {"a line that fits stays one", "short", {"short"}},
      {"an empty line is one empty line", "", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(BacklogDisplayLines(c.line, font, 100), c.lines) << c.name;
}

TEST(BacklogLines, AFullWidthTrailByteIsNoWordLetter) {
  // "\x83\x41" is one full-width character whose second byte reads as "A": the tail before the
  // edge is no half-width word, so the line is cut at the character.
  const FixedFont font(20);
  const std::string line = "ab \x83\x41\x83\x41\x83\x41xyz";
  EXPECT_EQ(BacklogDisplayLines(line, font, 100), (std::vector<std::string>{"ab \x83\x41\x83\x41\x83\x41x", "yz"}));
}

}  // namespace
