// The balloon's help for items and skills: the shortcut key label, the stats line of a weapon with
// a pending refinement, the effects list, and texts from data that are no pattern or whose format
// does not fit its values.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "camp/help_texts.h"
#include "data/state/containers.h"
#include "viewers_fixture.h"

namespace {

using camp_test::ViewerEnv;
using sorvane::camp::balloon_viewer_t;
using strings = std::vector<std::string>;

// Builds help entries in the balloon viewer and compares the texts they put on screen, and calls
// the text helpers directly where no screen is needed. The fixture supplies the unit rows and
// makes the camp on first use. A test that reads the screen first takes the token from show() and
// keeps it to its end, then passes its entries to shown, which steps the camp and collects the
// texts. Tests swap in their own tables or text documents before asking for the texts that depend
// on them.
constexpr std::int32_t kBlade = 0x21000021;
constexpr std::int32_t kSword = 0x21000020;
constexpr std::int32_t kAmulet = 0x21000022;
constexpr std::int32_t kShield = 0x21000023;

class BalloonHelp : public ViewerEnv {
 protected:
  void SetUp() override {
    ViewerEnv::SetUp();
    // The number at offset 12 is the item's kind, which decides the help: 7 for the two weapons, 9
    // for the charm, 8 for the armour. The blade also names the sword's id at offset 8.
    put_table(
        "btUnit", 76,
        {data_test::record_t(76, kSword).set<std::int32_t>(12, 7).set<float>(44, 6.0f),
         data_test::record_t(76, kBlade).set<std::int32_t>(8, kSword).set<std::int32_t>(12, 7).set<float>(44, 4.0f),
         data_test::record_t(76, kAmulet).set<std::int32_t>(12, 9),
         data_test::record_t(76, kShield).set<std::int32_t>(12, 8).set<float>(44, 3.0f)});
  }
  // The camp is made on the first call, so a test can still change the data before it. The
  // reference is good only while system_ holds that camp.
  balloon_viewer_t& balloon() {
    if (!system_) make_viewer_camp();
    return *system_->balloon_viewer;
  }
  // Mode 2 gives an identified item and mode 1 an unidentified one.
  static sorvane::data::item_t item(std::int32_t id, int mode = 2) {
    return sorvane::data::item_t(sorvane::data::find_unit_record(id), mode);
  }
  // The texts of an entry once it is on screen.
  strings shown(const std::shared_ptr<void>& entry) {
    (void)entry;
    // The entry is not read here, but the caller's pointer, often a temporary, stays alive through
    // both steps and the reading of the texts.
    step();
    step();
    return balloon_texts();
  }
  // The search moves on by one character after a match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  static int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(BalloonHelp, TheHelpOfItemsAndSkillsAsATable) {
  // The tenth shortcut is the key 0; a kind of no shortcut has no label.
  sorvane::data::shortcuts_item().get_mutable()[9] = static_cast<std::uint32_t>(kBlade);
  EXPECT_EQ(balloon_viewer_t::shortcut_label({kBlade, 0}).str(), " [0]");
  EXPECT_EQ(balloon_viewer_t::shortcut_label({kBlade, 1}).str(), "");
  EXPECT_EQ(balloon_viewer_t::shortcut_label({kSword, 0}).str(), "");
  EXPECT_EQ(balloon_viewer_t::shortcut_label({0, 0}).str(), "");  // the empty slots are no shortcut

  auto shown_token = balloon().show();
  // An unidentified item shows its name line alone, without long name or key.
  EXPECT_EQ(shown(balloon().item(item(kBlade, 1), 0)), (strings{"Something"}));

  // A weapon with a refinement of -1 pending: both colour tags of 0xFFFF3F3F.
  auto weapon = balloon().item(item(kBlade), -1);
  const strings texts = shown(weapon);
  ASSERT_GE(texts.size(), 2u);
  // The name, the long name in parentheses and the key label make one line; the [0] comes from the
  // blade in the tenth slot.
  EXPECT_EQ(texts[0], "Old blade (Old blade of the pass) [0]");
  EXPECT_EQ(texts[1], "A blade worn thin.");
  // The stats line is found by its beginning, since only the first two positions are fixed by this
  // test.
  const auto stats =
      std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("Attack "); });
  ASSERT_NE(stats, texts.end());
  EXPECT_EQ(count_of(*stats, "[ff3f3f]"), 2) << *stats;
  EXPECT_NE(stats->find("-1[]"), std::string::npos) << *stats;
  // Without a pending change: the plain form with the sign before the refinement.
  const strings plain = shown(balloon().item(item(kBlade), 0));
  EXPECT_TRUE(
      std::any_of(plain.begin(), plain.end(), [](const std::string& t) { return t.find("+0)") != std::string::npos; }));
}

TEST_F(BalloonHelp, TwoEqualBlessingsAreListedTwiceEachAfterItsSeparator) {
  // The rows differ only at offset 4 and give the same effect text, so a list that merged equal
  // texts would show one "Blessed".
  put_table("btPassive", 48,
            {data_test::record_t(48, kAmulet).set<std::int32_t>(4, 1).set<std::int32_t>(12, 9).set<float>(36, 0.5f),
             data_test::record_t(48, kAmulet).set<std::int32_t>(4, 2).set<std::int32_t>(12, 9).set<float>(36, 0.5f)});
  const sorvane::data::item_t amulet = item(kAmulet);
  EXPECT_EQ(sorvane::camp::effect_texts(amulet, sorvane::data::item_passives(amulet, 0, true)),
            "Effects: Blessed, Blessed");
}

TEST_F(BalloonHelp, AFlattenPatternThatIsNoPatternLeavesTextsAsTheyAreAndIsToldOnce) {
  // The bracket is never closed, so this cannot be compiled as a pattern. The new document has to
  // be in place before the reset and the first flatten call.
  files_["btText"] = vdlc::compile(R"(document { "0": { "230": "[unclosed" } })");
  sorvane::battle::bt_text_reset();
  const auto text = balloon_viewer_t::text_t::from_cstr("a / b");
  EXPECT_EQ(balloon_viewer_t::flatten(text).str(), "a / b");
  // The second call must give the same text without adding to the log, which is counted below.
  EXPECT_EQ(balloon_viewer_t::flatten(text).str(), "a / b");
  EXPECT_EQ(count_of(log_, "btText 230"), 1) << log_;
}

TEST_F(BalloonHelp, AFormatThatDoesNotFitItsValuesIsShownAsWrittenWithOneLogLine) {
  // Text 255 is the beginning and 254 the format, so a format left unfilled reads "Attack %s%s".
  files_["btText"] = vdlc::compile(R"(document { "0": { "255": "Attack "  "254": "%s%s" } })");
  sorvane::battle::bt_text_reset();
  auto shown_token = balloon().show();
  const strings first = shown(balloon().item(item(kBlade), -1));
  // Another refinement gives other values for the same bad format, yet the log still holds one
  // line.
  const strings second = shown(balloon().item(item(kBlade), 2));
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const std::string& t) { return t == "Attack %s%s"; }));
  EXPECT_TRUE(std::any_of(second.begin(), second.end(), [](const std::string& t) { return t == "Attack %s%s"; }));
  EXPECT_EQ(count_of(log_, "%s%s"), 1) << log_;
}

// The armour gets a stats line and a line on how it is worn, four texts with title and body. The
// charm has no stats line and stops at three, and the unidentified item keeps title and body
// alone. Command 900 gets the identified charm and still adds nothing, so the command counts as
// well as the item.
TEST_F(BalloonHelp, ACommandsHelpAddsTheItemsDetailsOnlyForAnIdentifiedItemOfTheWearCommands) {
  auto shown_token = balloon().show();
  const sorvane::data::item_t shield = item(kShield);
  const strings protector = shown(balloon().command_item(99, &shield));
  ASSERT_EQ(protector.size(), 4u);
  EXPECT_EQ(protector[0], "Wear");
  EXPECT_EQ(protector[1], "Put it on.");
  EXPECT_TRUE(protector[2].starts_with("Defence ")) << protector[2];
  EXPECT_EQ(protector[3], "Worn on the body.");
  const sorvane::data::item_t charm = item(kAmulet);
  EXPECT_EQ(shown(balloon().command_item(99, &charm)), (strings{"Wear", "Put it on.", "Worn as a charm."}));
  const sorvane::data::item_t unknown = item(kShield, 1);
  EXPECT_EQ(shown(balloon().command_item(99, &unknown)), (strings{"Wear", "Put it on."}));
  EXPECT_EQ(shown(balloon().command_item(900, &charm)), (strings{"Title", "Body", "one"}));
}

TEST_F(BalloonHelp, ASkillsSummaryShowsItsFactorsAdditivePartAndOuterFactorAsTheyApply) {
  constexpr std::int32_t kMend = 0x22000020;
  struct Case {
    float m, a, f;
    const char* summary;
  };
  // The columns are the factor, the additive part and the outer factor. A factor of 1 is left out
  // when an additive part follows, as in "+5", but stays as "x1" when nothing else would be shown.
  // An outer factor other than 1 puts the rest in parentheses: 2, -3 and 0.5 give "(HP x2 -3)
  // x0.5", colour tags aside.
  const std::vector<Case> cases = {
      {1.5f, 0.0f, 1.0f, "[3f7f3f]HP[] x1.5"},
      {1.0f, 0.0f, 1.0f, "[3f7f3f]HP[] x1"},  // no parentheses and no additive part
      {1.0f, 5.0f, 1.0f, "[3f7f3f]HP[] +5"},
      {2.0f, -3.0f, 0.5f, "([3f7f3f]HP[] x2 -3) x0.5"},
  };
  auto shown_token = balloon().show();
  for (const Case& c : cases) {
    put_table("btSkill", 84,
              {data_test::record_t(84, kMend)
                   .set<std::int32_t>(28, 3)
                   .set<std::int32_t>(36, 1)
                   .set<float>(52, c.m)
                   .set<float>(56, c.a)
                   .set<float>(60, c.f)});
    // The table was just replaced for this case, so the record is looked up again each time round.
    const sorvane::data::skill_record_t record = sorvane::data::find_skill_record_by_id(kMend);
    ASSERT_TRUE(record);
    const strings texts = shown(balloon().skill(kMend, {0, 0}, record, nullptr));
    // Exactly three texts also means that the entry of the case before is gone from the screen.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Mend (mend)");
    EXPECT_EQ(texts[1], "Heals a little.");
    EXPECT_EQ(texts[2], c.summary);
  }
}

TEST_F(BalloonHelp, ASkillTitleTakesTheReadingWheneverItsNameArrayHasOneEvenAnEmptyOne) {
  // An empty reading still brings its parentheses, as in "Guard ()"; only a name without any
  // reading stands bare.
  const std::pair<std::int32_t, const char*> cases[] = {
      {0x22000020, "Mend (mend)"}, {0x22000021, "Guard ()"}, {0x22000022, "Rest"}};
  auto shown_token = balloon().show();
  for (const auto& [id, title] : cases) {
    // The record passed is an empty one, so the title must come from the id alone.
    const strings texts = shown(balloon().skill(id, {0, 0}, sorvane::data::skill_record_t{}, nullptr));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], title);
  }
}

TEST_F(BalloonHelp, PercentTextsResistancesAndColourTagsAsATable) {
  struct Percent {
    float value, rate;
    const char* plus;
    const char* minus;
  };
  // The sign picks the side and is dropped from the text. A rate is shown times 100 with the value
  // after the percent sign, so 3 and 0.2 give "20%3"; without a rate the value itself is the
  // percentage, so 4 gives "4%". Two zeros leave both sides empty.
  for (const Percent c : {Percent{0, 0.2f, "20%", ""}, Percent{3, 0.2f, "20%3", ""}, Percent{-3, -0.2f, "", "20%3"},
                          Percent{4, 0, "4%", ""}, Percent{-4, 0, "", "4%"}, Percent{0, 0, "", ""}}) {
    const data_test::record_t bytes =
        data_test::record_t(48, kAmulet).set<std::int32_t>(12, 8).set<float>(32, c.value).set<float>(36, c.rate);
    const auto [plus, minus] = sorvane::camp::percent_texts(sorvane::data::passive_record_t(bytes.bytes().data()));
    EXPECT_EQ(plus, c.plus) << c.value << " " << c.rate;
    EXPECT_EQ(minus, c.minus) << c.value << " " << c.rate;
  }

  put_table("btPassive", 48,
            {data_test::record_t(48, kAmulet)
                 .set<std::int32_t>(4, 1)
                 .set<std::int32_t>(12, 5)
                 .set<std::int32_t>(16, 1)
                 .set<std::int32_t>(20, 1)
                 .set<float>(36, 0.25f),
             data_test::record_t(48, kAmulet)
                 .set<std::int32_t>(4, 2)
                 .set<std::int32_t>(12, 5)
                 .set<std::int32_t>(16, 2)
                 .set<std::int32_t>(20, 0)
                 .set<float>(36, 0.5f)});
  // The first row's 0.25 becomes 25 in the middle place. The second row, which differs at offsets
  // 16 and 20, adds nothing, or its 0.5 would show up as 50.
  EXPECT_EQ(sorvane::camp::resistance_sum(sorvane::data::item_passives(item(kAmulet), 0, true)),
            (std::array<int, 3>{0, 25, 0}));

  // A colour tag becomes red; "[]" has nothing between its brackets and stays.
  EXPECT_EQ(sorvane::camp::replace_all(sorvane::camp::colour_tag_pattern(),
                                       balloon_viewer_t::text_t::from_cstr("[40ff80]Fire[] wards"), L"[ff0000]")
                .str(),
            "[ff0000]Fire[] wards");
}

}  // namespace
