// The staff roll: its file, line timing against a fake music clock, the end, skip and fade.
#include <gtest/gtest.h>

#include "title/staff_roll.h"
#include "title_fixture.h"

namespace {

struct Rec {
  std::int32_t type;
  std::int32_t value;
  char align;
  std::string text;
};

std::vector<std::uint8_t> RollBytes(const std::vector<Rec>& recs) {
  std::vector<std::uint8_t> b(265 * recs.size());
  for (std::size_t i = 0; i < recs.size(); ++i) {
    title_test::PutInt(b, 265 * i, recs[i].type);
    title_test::PutInt(b, 265 * i + 4, recs[i].value);
    b[265 * i + 8] = static_cast<std::uint8_t>(recs[i].align);
    title_test::PutText(b, 265 * i + 9, recs[i].text);
  }
  return b;
}

// Fonts of kinds 0 to 3 are 40 pixels high and 10 per character; kind 4 has no font.
struct FakeMetrics : title::RollMetrics {
  double LineHeight(int kind) override { return kind < 4 ? 40 : 0; }
  std::optional<std::int32_t> TextWidth(int kind, const std::string& text) override {
    if (kind >= 4) return std::nullopt;
    return static_cast<std::int32_t>(10 * text.size());
  }
  std::optional<std::pair<std::int32_t, std::int32_t>> PictureSize(const std::string& name) override {
    if (name == "logo") return std::pair{200, 100};
    return std::nullopt;
  }
};

title::StaffRoll Load(const std::vector<Rec>& recs, std::uint32_t startPosition = 0) {
  FakeMetrics metrics;
  const auto records = title::ParseRollRecords(RollBytes(recs));
  EXPECT_TRUE(records);
  return title::StaffRoll::Load(*records, startPosition, metrics, {});
}

// A scroll 400 pixels long over 10 s from the music's 1 s: 25 ms a pixel.
const std::vector<Rec> kRoll = {
    {0, 1000, 0, ""},   {1, 10000, 0, ""}, {10, 0, 'C', "A"},     {23, 500, 0, "logo"}, {11, 0, 'L', "B"},
    {20, 0, 0, "gone"}, {100, 120, 0, ""}, {26, 1000, 0, "logo"}, {101, 200, 0, ""},
};

TEST(StaffRoll, LineTimingFollowsTheMusic) {
  auto roll = Load(kRoll);
  ASSERT_EQ(roll.PendingLines().size(), 2U);
  const auto a = roll.PendingLines()[0];
  const auto b = roll.PendingLines()[1];
  EXPECT_DOUBLE_EQ(a.start, 1000);
  EXPECT_DOUBLE_EQ(a.end, 1000 + 25 * 1440);
  EXPECT_DOUBLE_EQ(b.start, 2000);
  EXPECT_EQ(a.x, (1280 - 10) / 2);
  EXPECT_EQ(b.x, 10);
  EXPECT_DOUBLE_EQ(roll.EndTime(), 11000);
  ASSERT_EQ(roll.PendingPictures().size(), 1U);  // the picture that does not load is left out
  const auto logo = roll.PendingPictures()[0];
  EXPECT_EQ(logo.x, (1280 - 200) / 2);
  EXPECT_DOUBLE_EQ(logo.start, 2000);
  EXPECT_DOUBLE_EQ(logo.end, 1000 + 25 * 200);

  EXPECT_FALSE(roll.Step(999));
  EXPECT_TRUE(roll.ActiveLines().empty());
  EXPECT_FALSE(roll.Step(1000));
  EXPECT_EQ(roll.ActiveLines().size(), 1U);
  EXPECT_EQ(title::StaffRoll::ScrollY(a.start, a.end, 1000, 720), 720.0);
  EXPECT_EQ(title::StaffRoll::ScrollY(a.start, a.end, (a.start + a.end) / 2, 720), 0.0);
  EXPECT_FALSE(roll.Step(2250));
  EXPECT_EQ(roll.ActiveLines().size(), 2U);
  EXPECT_EQ(title::StaffRoll::FixedAlpha(roll.ActivePictures().at(0), 2250), 127);  // fading in
  EXPECT_EQ(title::StaffRoll::FixedAlpha(roll.ActivePictures().at(0), 3000), 255);
  EXPECT_EQ(title::StaffRoll::FixedAlpha(roll.ActivePictures().at(0), 5750), 63);  // fading out
  EXPECT_FALSE(roll.Step(10999));
  EXPECT_TRUE(roll.ActivePictures().empty());
  EXPECT_TRUE(roll.Step(11000));
  EXPECT_DOUBLE_EQ(roll.Time(50000), 11000);  // limited to the end
  roll.AddSkip(500);
  EXPECT_DOUBLE_EQ(roll.Time(1000), 1500);
}

TEST(StaffRoll, MusicBeforeTheStartWrapsAndEndsTheClock) {
  const auto roll = Load(kRoll, 5000);
  EXPECT_DOUBLE_EQ(roll.Time(4999), 11000 - 5000);  // the unsigned difference is huge: the end
  EXPECT_DOUBLE_EQ(roll.Time(5100), 100);
}

TEST(StaffRoll, WithoutEndRecordOnlyASkipEndsItWhereOneIsAllowed) {
  std::vector<Rec> recs(kRoll.begin(), kRoll.end() - 1);
  auto roll = Load(recs);
  EXPECT_EQ(roll.EndTime(), title::kUnsetTime);
  // Without the end record the scroll is 200 pixels long: 50 ms a pixel.
  EXPECT_FALSE(roll.Step(11000));
  EXPECT_FALSE(roll.Step(1000 + 50 * 1440));
  EXPECT_EQ(roll.ActiveLines().size(), 1U);
  EXPECT_FALSE(roll.Step(3000 + 50 * 1440));
  EXPECT_TRUE(roll.Exhausted());
  // A scene that may be skipped waits for the skip; one that may not ends the shown-out roll.
  title::StaffRollScene skippable(1);
  skippable.Rolls().push_back(roll);
  EXPECT_FALSE(skippable.Draw(3000 + 50 * 1440, false));
  EXPECT_TRUE(skippable.Draw(3000 + 50 * 1440, true));
  title::StaffRollScene fixed(0);
  fixed.Rolls().push_back(roll);
  EXPECT_TRUE(fixed.Draw(3000 + 50 * 1440, false));
}

TEST(StaffRoll, ZeroLengthAndMismatchedEndDoNotBreak) {
  // Only a line without font: the roll's length is 0.
  auto roll = Load({{0, 100, 0, ""}, {1, 1000, 0, ""}, {14, 0, 'C', "nofont"}, {7, 0, 0, ""}});
  ASSERT_EQ(roll.PendingLines().size(), 1U);
  EXPECT_EQ(roll.PendingLines()[0].x, 0);
  EXPECT_DOUBLE_EQ(roll.PendingLines()[0].start, 100);
  EXPECT_DOUBLE_EQ(roll.PendingLines()[0].end, 100);
  EXPECT_EQ(title::StaffRoll::ScrollY(100, 100, 100, 720), std::nullopt);
  EXPECT_FALSE(roll.Step(100));
  EXPECT_TRUE(roll.Exhausted());
  // An end record after which the length differs leaves the end unset.
  const auto mismatched = Load({{1, 1000, 0, ""}, {101, 100, 0, ""}, {100, 50, 0, ""}, {101, 10, 0, ""}});
  EXPECT_DOUBLE_EQ(mismatched.EndTime(), 1000);
  const auto late = Load({{1, 1000, 0, ""}, {100, 50, 0, ""}, {10, 0, 'X', "odd"}, {101, 10, 0, ""}, {0, 5, 0, ""}});
  EXPECT_DOUBLE_EQ(late.EndTime(), 1000);
}

TEST(StaffRoll, EachFaultInTheDataIsLoggedAsOneLine) {
  title_test::LogTap log;
  Load({{1, 1000, 0, ""},
        {10, 0, 'X', "odd"},
        {20, 0, 0, "missing"},
        {7, 0, 0, ""},
        {101, 10, 0, ""},
        {100, 5, 0, ""},
        {101, 10, 0, ""}});
  title::ParseRollRecords(std::vector<std::uint8_t>(264));
  EXPECT_EQ(log.text,
            "font pos err(X)\r\n"
            "staffroll visual load error(missing)\r\n"
            "EndingData Error!\r\n"
            "font time error(65 - 50)\r\n"
            "SSRData load error(size:264 265)\r\n");
}

TEST(StaffRoll, WrongFileSizeIsRefused) {
  EXPECT_FALSE(title::ParseRollRecords({}));
  EXPECT_FALSE(title::ParseRollRecords(std::vector<std::uint8_t>(264)));
  EXPECT_FALSE(title::ParseRollRecords(std::vector<std::uint8_t>(266)));
  const auto two = title::ParseRollRecords(std::vector<std::uint8_t>(530));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->size(), 2U);
  // The text field is read to its end when it has no terminator.
  auto bytes = RollBytes({{10, 0, 'C', std::string(256, 'x')}});
  EXPECT_EQ(title::ParseRollRecords(bytes)->at(0).text.size(), 256U);
}

TEST(StaffRollScene, SkipOnlyWhenAllowedAndTheFourSecondFade) {
  title::StaffRollScene first(0);
  first.Rolls().push_back(Load(kRoll));
  EXPECT_FALSE(first.Draw(1000, false));
  EXPECT_FALSE(first.Update(1.0, true, true));
  EXPECT_FALSE(first.Fading());
  EXPECT_DOUBLE_EQ(first.Rolls()[0].Time(1000), 1001);  // no fast-forward: the offset grows by dt

  title::StaffRollScene later(1);
  later.Rolls().push_back(Load(kRoll));
  later.Draw(1000, false);
  EXPECT_FALSE(later.Update(0.5, true, false));
  EXPECT_DOUBLE_EQ(later.Rolls()[0].Time(1000), 6000);  // fast-forward
  EXPECT_FALSE(later.Update(0.0, false, true));
  EXPECT_TRUE(later.Fading());
  EXPECT_FALSE(later.Update(2.0, false, false));
  EXPECT_EQ(later.FadeAlpha(), 127);
  EXPECT_TRUE(later.Update(2.0, false, false));

  title::StaffRollScene empty(0);  // no roll loaded: over at once
  EXPECT_TRUE(empty.Draw(0, false));
  EXPECT_FALSE(empty.Update(3.5, false, false));
  EXPECT_TRUE(empty.Update(0.5, false, false));
}

TEST(StaffRollScene, StaffSkipSetting) {
  struct Case {
    std::optional<std::uint32_t> stored;
    std::int32_t previous;
    std::int32_t allowed;
    bool write;
  };
  const Case cases[] = {{std::nullopt, 0, 0, true}, {std::nullopt, 1, 1, true}, {0U, 1, 0, true}, {1U, 0, 1, false}};
  for (const auto& c : cases) {
    const auto got = title::BeginStaffSkip(c.stored, c.previous);
    EXPECT_EQ(got.skipAllowed, c.allowed);
    EXPECT_EQ(got.writeOne, c.write);
  }
}

}  // namespace
