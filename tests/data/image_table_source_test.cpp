// The picture tables written as sources: btImage's text and NaN fields and btChCode's entries, read
// back through their record views.
#include <gtest/gtest.h>

#include <cmath>

#include "data/image_records.h"
#include "data_fixture.h"
#include "vdlc/table_text.h"

namespace {

using namespace sorvane::data;

class ImageTableSource : public data_test::data_test_t {};

// Compiles tables from text and reads them back through the record views, so a field the compiler
// places differently from the view shows up as a wrong value.
TEST_F(ImageTableSource, TextAndNaNFieldsAndChCodeEntries) {
  put("btImage", vdlc::compile(R"(
records btImage
record id=7 value=3 anchor_x=nan anchor_y=-9 left=6 top=0 right=nan bottom=9 file=..\sprite\digits.png
record id=2 file=0123456789012345678901234567890
)"));
  const image_record_t digit = find_image_record(7);
  ASSERT_TRUE(digit);
  EXPECT_EQ(digit.value(), 3);
  // NaN is unequal to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(digit.anchor_x()));
  EXPECT_EQ(digit.anchor_y(), -9.0f);
  EXPECT_EQ(digit.left(), 6.0f);
  EXPECT_TRUE(std::isnan(digit.right()));
  EXPECT_EQ(digit.file_name(), "..\\sprite\\digits.png");
  EXPECT_EQ(find_image_record(2).file_name().size(), 31u);  // the longest name: the last byte stays 0

  put("btChCode", vdlc::compile(R"(
records btChCode
record id=1 code[0]=4 image[0]=0x30000104 left[0]=0.5 advance[0]=7 width[0]=6 code[1]=-1 kern_prev[1]=1 kern_next[1]=2 kerning[1]=-1.5
)"));
  const chcode_record_t font(load_chcode_table().find(1));
  ASSERT_TRUE(font);
  EXPECT_EQ(font.code(0), 4);
  EXPECT_EQ(font.word1(0), 0x30000104);
  EXPECT_EQ(font.left(0), 0.5f);
  EXPECT_EQ(font.advance(0), 7.0f);
  EXPECT_EQ(font.width(0), 6.0f);
  EXPECT_EQ(font.code(1), -1);
  // A kerning entry, with code -1, uses the same places as a glyph entry. The pair shares one
  // word, kern_prev in the low 16 bits and kern_next above them: 1 | (2 << 16) is 0x20001. The
  // kerning of -1.5 is read through left.
  EXPECT_EQ(font.word1(1), 1 | (2 << 16));
  EXPECT_EQ(font.left(1), -1.5f);
}

TEST_F(ImageTableSource, TextFieldFaults) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"records btImage\nrecord file=01234567890123456789012345678901\n",
       "line 2: text longer than its field: file=01234567890123456789012345678901"},
      {"records btImage\nrecord file[1]=x\n", "line 2: a text field has no elements: file[1]=x"},
  };
  for (const auto& c : cases) {
    try {
      // Reaching the next line means that no error was thrown. The first text has 32 characters,
      // one more than the field can hold beside its closing zero.
      vdlc::compile_table(c.source);
      ADD_FAILURE() << c.source;
    } catch (const vdlc::compile_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
