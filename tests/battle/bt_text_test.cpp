// The battle text table and its messages: loading (keys by atoi, single texts and variant lists,
// the four warnings), the markup, the placeholders and their colour tags.
#include <gtest/gtest.h>

#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle_fixture.h"
#include "data/object_names.h"
#include "data/record_tables.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;

// Renders a message for comparison with a plain literal; placeholders that nothing has filled come
// out as they are written in the text.
std::string narrow(const bt_message_t& message) { return message.to_string().str(); }

// The text table is shared by the whole process and loads once, so it is reset on both sides of a
// test: before, to drop what others loaded, and after, so that these samples do not leak out.
class BattleText : public battle_test::battle_test_t {
 protected:
  BattleText() { bt_text_reset(); }
  ~BattleText() override { bt_text_reset(); }
  // Must run before the first text lookup of a test, because that lookup loads the table and its
  // result is kept.
  void put_text(std::string_view source) { put("btText", vdlc::compile(source)); }
};

// Group 1 holds names by object id, group 2 the message texts. The ids are spelled in decimal
// since atoi would stop at the x of a hex key; 33554433 is 0x02000001, for example. Groups 3 and 4
// are malformed on purpose and must not keep the others from loading.
constexpr std::string_view sample = R"(document {
  "1": {
    "0x10": "never"
    "text": "zero"
    "256": "Slime"
    "257": "Goblin"
    "16777985": "Spike"
    "268435457": "Fire"
    "553648208": "Herb"
    "33554433": "Potion"
  }
  "2": {
    "1": ["only"]
    "2": ["first", "second", null]
    "3": "<unit> hits <unit>."
    "4": "<unit> swaps <item> and <item>, then <item2>."
    "5": "Take <w<num>> coins.<d>"
    "6": "A <dx>B<i> C<s>D <wx> <dxy>"
    "7": "<unit> gets <num>: <str> <col> <other>"
    "8": "<item> / <trap> / <skill> / <unit>"
  }
  "3": "not a group"
  "4": { "1": 5 }
})";

TEST_F(BattleText, KeysAreReadByAtoi) {
  put_text(sample);
  EXPECT_EQ(bt_text(1, 0).str(), "zero");  // "0x10" and "text" both read as 0; the later one holds
  EXPECT_EQ(bt_text(1, 256).str(), "Slime");
  EXPECT_TRUE(bt_text(1, 999).empty());
  EXPECT_TRUE(bt_text(9, 256).empty());
}

TEST_F(BattleText, SingleTextsAndVariantLists) {
  put_text(sample);
  struct case_t {
    int id, index;
    const char* text;
  };
  // A single text such as id 3 acts as a list of one, so index 1 is already past its end. Unknown
  // ids and negative indices read as empty too.
  const case_t cases[] = {
      {1, 0, "only"}, {1, 1, ""},  {2, 0, "first"}, {2, 1, "second"},
      {2, 2, ""},     {2, 3, ""},  {3, 1, ""},      {3, 0, "<unit> hits <unit>."},
      {99, 0, ""},    {2, -1, ""},
  };
  for (const case_t& c : cases) EXPECT_EQ(bt_text_at(2, c.id, c.index).str(), c.text) << c.id << "/" << c.index;
  EXPECT_EQ(bt_text_count(1), 1);
  // The null keeps its place in the list: it is counted, yet index 2 reads as empty.
  EXPECT_EQ(bt_text_count(2), 3);
  EXPECT_EQ(bt_text_count(3), 1);
  EXPECT_EQ(bt_text_count(99), 0);
}

TEST_F(BattleText, EqualTextsShareOneString) {
  put_text(R"(document { "1": { "1": "Slime", "2": "Slime" } })");
  // Comparing the characters would pass even with two copies, so the storage itself is compared.
  EXPECT_TRUE(bt_text(1, 1).shares_with(bt_text(1, 2)));
}

TEST_F(BattleText, LaterEntriesOfAnIdReplaceAndAppend) {
  // atoi reads both keys as 5. The second list neither replaces the first as a whole nor is
  // dropped: four entries remain, with "c" now at index 0 and "d" at index 3.
  put_text(R"(document { "2": { "5": ["a", "b"], "05": ["c", "d"] } })");
  EXPECT_EQ(bt_text_at(2, 5, 0).str(), "c");
  EXPECT_EQ(bt_text_count(5), 4);
  EXPECT_EQ(bt_text_at(2, 5, 3).str(), "d");
}

TEST_F(BattleText, EachBrokenFileWarnsAndLeavesTextsEmpty) {
  struct case_t {
    const char* source;  // null: no file
    const char* warning;
  };
  // The cases without a file come first, as nothing in the loop takes a file away once it is put.
  // They check two pieces of one warning, leaving open what stands between the parentheses.
  const case_t cases[] = {
      {nullptr, "battle\\btText("},
      {nullptr, "): warning: btText load error.\r\n"},
      {"document [1, 2]", "): warning: btText unknown root type.\r\n"},
      {R"(document { "1": [1] })", "): warning: btText unknown group type.\r\n"},
      {R"(document { "1": { "42": 7 } })", "): warning: btText unknown value type. 42\r\n"},
      {R"(document { "1": { "43": [] } })", "): warning: btText unknown value type. 43\r\n"},
  };
  for (const case_t& c : cases) {
    bt_text_reset();
    if (c.source != nullptr) put_text(c.source);
    // This lookup triggers the load, so the warning can be in the log only after it.
    EXPECT_TRUE(bt_text(1, 42).empty());
    EXPECT_EQ(bt_text_count(42), 0);
    EXPECT_NE(log().find(c.warning), std::string::npos) << c.warning << "\n" << log();
  }
}

TEST_F(BattleText, AFailedLoadIsNotRetried) {
  EXPECT_TRUE(bt_text(1, 256).empty());
  put_text(sample);
  EXPECT_TRUE(bt_text(1, 256).empty());
  // The failed attempt counts as the one read; the second lookup did not go back to the file.
  EXPECT_EQ(reads("btText"), 1);
}

TEST_F(BattleText, TheTableAnswersTheGameDataLookup) {
  put_text(sample);
  auto battle = make();
  EXPECT_EQ(sorvane::data::object_name(553648208).value_or(""), "Herb");
  EXPECT_EQ(sorvane::data::battle_text(2, 2, 1).value_or(""), "second");
}

TEST_F(BattleText, MarkupKeepsWrappedWordsAndDropsDisplayMarkers) {
  put_text(sample);
  EXPECT_EQ(narrow(bt_message_t(5)), "Take <num> coins.");
  // The d marker with one letter, i and s vanish, and the w marker leaves its content x. A d
  // followed by two letters is no marker and stays.
  EXPECT_EQ(narrow(bt_message_t(6)), "A B CD x <dxy>");
  EXPECT_EQ(narrow(bt_message_t(5).fill_num(-5)), "Take -5 coins.");
  EXPECT_EQ(narrow(bt_message_t(2, 1)), "second");
  EXPECT_EQ(narrow(bt_message_t(77).fill_num(3)), "");
}

TEST_F(BattleText, TheSecondItemFillGoesToItem2) {
  put_text(sample);
  bt_message_t message(4);
  // The first item fill replaces both item placeholders at once, which is why Potion appears
  // twice, and leaves item2 for a later fill.
  message.fill_name(33554433).fill_name(553648208);
  // Herb's top byte 0x21 is no item kind of fill_name: unchanged; a later item fill goes to <item2>.
  message.fill_wstring(fill_kind_item, "Herb", colour_item);
  EXPECT_EQ(narrow(message), "<unit> swaps [ffff40]Potion[] and [ffff40]Potion[], then [ffff40]Herb[].");
}

TEST_F(BattleText, FillNameChoosesThePlaceholderByTopByte) {
  put_text(sample);
  // In hex the four ids are 0x01000301, 0x10000001, 0x00000100 and 0x02000001, so top bytes 1,
  // 0x10, 0 and 2 pick trap, skill, unit and item. The unit name gets no colour tags.
  EXPECT_EQ(narrow(bt_message_t(8).fill_name(16777985)), "<item> / [40ff40]Spike[] / <skill> / <unit>");
  EXPECT_EQ(narrow(bt_message_t(8).fill_name(268435457)), "<item> / <trap> / [ff80ff]Fire[] / <unit>");
  EXPECT_EQ(narrow(bt_message_t(8).fill_name(256)), "<item> / <trap> / <skill> / Slime");
  EXPECT_EQ(narrow(bt_message_t(8).fill_name(33554433)), "[ffff40]Potion[] / <trap> / <skill> / <unit>");
  for (std::int32_t id : {0x09000001, 0x11000001})
    EXPECT_EQ(narrow(bt_message_t(8).fill_name(id)), "<item> / <trap> / <skill> / <unit>") << std::hex << id;
}

TEST_F(BattleText, FillsInsertTheirTextAsItStands) {
  put_text(sample);
  bt_message_t message(7);
  // These dollar sequences are special in a regex replacement format and must come through
  // literally. Kind 8 matches no placeholder, so the last fill changes nothing.
  message.fill_wstring(fill_kind_unit, "Cost $1 $& $$", colour_enemy)
      .fill_num(-5)
      .fill_str("$2")
      .fill_col(u"[ff0000]red[]")
      .fill(8, u"ignored");
  EXPECT_EQ(narrow(message), "[ff8000]Cost $1 $& $$[] gets -5: $2 [ff0000]red[] <other>");
}

TEST_F(BattleText, UnitsAreColouredBySide) {
  put_text(sample);
  add_unit(data_test::unit(256, 2));
  auto battle = make();
  struct case_t {
    std::uint32_t type;
    const char* text;
  };
  // With type 0 the tags are still written, only with an empty colour. One fill_unit covers both
  // unit placeholders.
  const case_t cases[] = {
      {0x2, "[80ffff]Slime[] hits [80ffff]Slime[]."},
      {0x100, "[ff8000]Slime[] hits [ff8000]Slime[]."},
      {0x0, "[]Slime[] hits []Slime[]."},
  };
  for (const case_t& c : cases) {
    const sorvane::battle::unit::enemy_unit_t unit(battle_test::make_of(*battle, 256, c.type));
    EXPECT_EQ(narrow(bt_message_t(3).fill_unit(unit)), c.text) << c.type;
  }
}

TEST_F(BattleText, AFloorItemIsNamedWithItsCount) {
  put_text(sample);
  add_unit(data_test::unit(33554433, 6));
  auto battle = make();
  struct case_t {
    bool equipment;
    std::int32_t word;  // the stack count, or the wearer of a piece of equipment
    const char* text;
  };
  const case_t cases[] = {
      {false, 3, "[ffff40]{00}Potion x3[] / <trap> / <skill> / <unit>"},
      {false, 1, "[ffff40]{00}Potion[] / <trap> / <skill> / <unit>"},
      {true, 5, "[ffff40]{00}Potion[] / <trap> / <skill> / <unit>"},
  };
  for (const case_t& c : cases) {
    sorvane::data::item_t item(sorvane::data::find_unit_record(33554433), 0);
    item.set_identified(true);
    if (c.equipment) item.set_flags(item.flags() | sorvane::data::item_t::equipment_bit);
    // Only a stack shows the word, and only above 1: 3 gives " x3" inside the colour tags, 1 gives
    // no suffix, and 5 on equipment must not turn into " x5".
    item.set_owner(c.word);
    const sorvane::battle::unit::litem_t floor_item(battle.get(), 0x20000001, item, 0, 0);
    EXPECT_EQ(narrow(bt_message_t(8).fill_object(floor_item)), c.text) << c.word;
  }
}

}  // namespace
