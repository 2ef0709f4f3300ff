// The lenient JSON reader: what it accepts, the errors it gives with their line, and how lookups
// answer on missing keys, indices and types; and the small text helpers beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "live2d/json/json.h"
#include "live2d/live2d_test_support.h"
#include "live2d/type/text_utils.h"

namespace {

using live2d::Json;
using live2d_test::RuntimeTest;

// The reader is given the string's own size and works to that end. The caller owns the result and
// deletes it; it can be null, as for a lone closing bracket.
Json* parse(const std::string& text) { return Json::parse(text.data(), static_cast<int>(text.size())); }

// The copy into a std::string lets a test compare the text itself; two char pointers would be
// compared by address. For a failed document this text is the error message.
std::string root_text(Json* json) { return json->root().c_str(); }

TEST_F(RuntimeTest, ArraysAndObjectsTakeTrailingCommasAndSkipStrayCharacters) {
  struct case_t {
    const char* text;
    int size;
  };
  // Sizes count what was kept: in "[ 1 x , y 2 ]" the letters are passed over and leave two
  // numbers, and a key given twice is one entry.
  for (const case_t c : {case_t{"[1,2,]", 2},
                         {"[]", 0},
                         {"[ 1 x , y 2 ]", 2},
                         {"{\"a\":1,}", 1},
                         {"{\"a\":1,\"b\":[true,false,null]}", 2},
                         {"{}", 0},
                         {"{\"a\":1,\"a\":2}", 1}}) {
    Json* json = parse(c.text);
    ASSERT_NE(json, nullptr) << c.text;
    EXPECT_TRUE(json->error_text().empty()) << c.text << ": " << json->error_text();
    EXPECT_EQ(json->root().size(), c.size) << c.text;
    delete json;
  }
}

TEST_F(RuntimeTest, LiteralsAreKnownByTheirFirstLetterWhenEnoughCharactersFollow) {
  struct case_t {
    const char* text;
    const char* error;  // empty: parses
  };
  // The first letter chooses the literal and only the length is checked after it: "nope" has the
  // four characters of null and passes, while "[tx" has two of the four that true needs, and
  // "fals" four of the five for false.
  for (const case_t c : {case_t{"[nope]", ""},
                         {"[true]", ""},
                         {"[tx", "parse true"},
                         {"fals", "parse false"},
                         {"[fal", "parse false"},
                         {"nu", "parse null"},
                         {"[,1]", "illegal ',' position"},
                         {"[1", "illegal end of parseObject"},
                         {"   ", "illegal end of value"},
                         {"{\"a\" 1}", "illegal '}' position"},
                         {"{\"a\":\"\\u0041\"}", "parse string/unicode escape not supported"},
                         {"\"abc", "parse string/illegal end"},
                         {"\"ab\\", "parse string/escape error"},
                         {"{", "illegal end of parseObject"},
                         {"{ ", "key not found"},
                         {"{\"a\":1, ", "':' not found"}}) {
    Json* json = parse(c.text);
    // A document that fails still comes back as an object, so the error is read from it and it has
    // to be deleted like a good one.
    ASSERT_NE(json, nullptr) << c.text;
    EXPECT_EQ(json->error_text(), c.error) << c.text;
    delete json;
  }
  // "tx__" is four characters that begin with t, so it is read as true.
  Json* json = parse("[nope, tx__]");
  EXPECT_TRUE(json->root()[0].is_null());
  EXPECT_TRUE(json->root()[1].to_boolean());
  delete json;
}

TEST_F(RuntimeTest, AFailedDocumentComesBackWithTheLineOfItsError) {
  Json* json = parse("{\n\"a\": 1,\n\"b\": [,]\n}");
  ASSERT_NE(json, nullptr);
  EXPECT_EQ(root_text(json), "Json parse error : @line 3\n");
  EXPECT_NE(log_.find("Json parse error : @line 3"), std::string::npos);
  EXPECT_TRUE(json->root()["a"].is_error()) << "lookups on the error root answer the error value";
  delete json;
}

TEST_F(RuntimeTest, AStrayClosingBracketGivesNoDocumentAndADefinedError) {
  // There is no object to ask for the error here or to delete, so the message is looked for in the
  // log.
  EXPECT_EQ(parse("  ]"), nullptr);
  EXPECT_NE(log_.find("illegal ']' position"), std::string::npos);
}

TEST_F(RuntimeTest, AMissingKeyAnswersNullAndIsThenHeldWithNoValue) {
  Json* json = parse("{\"a\": 1}");
  live2d::Value& root = json->root();
  EXPECT_TRUE(root["missing"].is_null());
  EXPECT_TRUE(root["missing"].is_null());
  // The first lookup added the key, so the size went from 1 to 2; the second one found it there
  // and added nothing.
  EXPECT_EQ(root.size(), 2);
  EXPECT_EQ(root.get_keys().size(), 2);
  EXPECT_STREQ(root.get_keys()[1].c_str(), "missing");
  delete json;
}

TEST_F(RuntimeTest, LookupsOutOfTypeOrRangeAnswerTheSharedErrorValue) {
  Json* json = parse("{\"list\": [1.75, \"x\"], \"n\": -2.5}");
  live2d::Value& root = json->root();
  EXPECT_EQ(root["list"][0].to_int(), 1);
  EXPECT_EQ(root["n"].to_int(), -2) << "truncated toward zero";
  EXPECT_TRUE(root["list"][5].is_error());
  EXPECT_STREQ(root["list"][5].c_str(), "Error:index out of bounds");
  EXPECT_TRUE(root["n"]["x"].is_error());
  EXPECT_STREQ(root["n"]["x"].c_str(), "Error:type mismatch");
  // The argument is the fallback that the error value hands back; without a type mismatch the
  // number itself would be returned.
  EXPECT_EQ(root["n"]["x"].to_int(7), 7);
  EXPECT_TRUE(root["list"][1].equals("x"));
  EXPECT_EQ(root["missing"][3]["deeper"].to_double(4.5), 4.5) << "chains of lookups go on quietly";
  delete json;
}

TEST_F(RuntimeTest, StringsUnescapeAndNumbersStopAtTheGivenEnd) {
  // The raw string lets the backslashes reach the reader. The unknown escape at the end, a
  // backslash with q, leaves nothing in the result.
  Json* json = parse(R"(["a\"b\/c\\d\n\te\q"])");
  EXPECT_STREQ(json->root()[0].c_str(), "a\"b/c\\d\n\te");
  delete json;
  // The bytes after the given length are not the number's.
  const char text[] = "[12345";
  // Four characters cover "[123", so the array is cut off there; the 5 lies past the end and must
  // not be read.
  json = Json::parse(text, 4);
  ASSERT_NE(json, nullptr);
  EXPECT_EQ(json->error_text(), "illegal end of parseObject");
  delete json;
  json = Json::parse("123456", 3);
  ASSERT_NE(json, nullptr);
  EXPECT_EQ(json->root().to_int(), 123);
  delete json;
}

TEST_F(RuntimeTest, ContainersGiveTheirIndentedTextForms) {
  Json* json = parse("{\"a\": [1, true]}");
  // Numbers come out with six decimals. Indents do not add up with depth: the array's elements
  // have one tab, the same as the key that holds the array.
  EXPECT_STREQ(json->root().c_str(), "{\n\ta : [\n\t1.000000\n\ttrue\n]\n\n}\n");
  delete json;
}

TEST_F(RuntimeTest, DeeplyNestedTextIsRefusedRatherThanExhaustingTheStack) {
  // Each bracket opens one more level, 100000 in all. Just the presence of an error is checked,
  // not its words.
  Json* json = parse(std::string(100000, '['));
  ASSERT_NE(json, nullptr);
  EXPECT_FALSE(json->error_text().empty());
  delete json;
}

TEST(Live2DText, StartsWithAndTheMotionNumber) {
  EXPECT_TRUE(live2d::starts_with("$fps=30", "$fps"));
  EXPECT_FALSE(live2d::starts_with("$f", "$fps"));
  struct case_t {
    const char* text;
    float value;
    int end;
  };
  // The end is the index of the first character after the number, or −1 when there is none.
  // Exponents are not read: "3e5" gives 3 and stops at index 1.
  for (const case_t c : {case_t{"12.5,", 12.5f, 4}, {"-0.25", -0.25f, 5}, {"7", 7, 1}, {"x", 0, -1}, {"3e5", 3, 1}}) {
    int end = 0;
    const float value = live2d::parseMotionNumber(c.text, static_cast<int>(std::strlen(c.text)), 0, &end);
    EXPECT_FLOAT_EQ(value, c.value) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
}

}  // namespace
