// The item number put into the names _AddTitleItem is given: one integer conversion at most, every
// other "%" taken as it stands, so a script's name can never act as a format.
#include <gtest/gtest.h>

#include <string>

#include "script/bindings/title_item_name.h"

namespace {

using sorvane::script::FormatTitleItemName;

TEST(TitleItemName, FillsOneIntegerConversionAndTakesEveryOtherPercentLiterally) {
  struct Case {
    const char* name;
    int number;
    std::string out;
  };
  const Case cases[] = {
      {"cg%02d", 3, "cg03"},
      {"cg%d", 12, "cg12"},
      {"btn%x_%X", 255, "btnff_%X"},  // the second conversion is text
      {"a%%b%d", 7, "a%b7"},          // "%%" is one percent sign
      {"%s%n%p%d", 5, "%s%n%p5"},     // no text, pointer or store conversion is read
      {"%ld", 5, "%ld"},              // no length modifiers
      {"%999999d", 5, "%999999d"},    // an unbounded width is text
      {"%5.3d|", 7, "  007|"},
      {"%-4d|", 7, "7   |"},
      {"%", 1, "%"},
      {"end%", 1, "end%"},
      {"plain", 4, "plain"},
      {"cg%02d", -1, "cg%02d"},  // a negative number leaves the name as it is
      {"%s%n", -1, "%s%n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTitleItemName(c.name, c.number), c.out) << c.name;
}

}  // namespace
