// The gallery: the flag file's scramble, marking names, the flag file, pages and the item menu.
#include <gtest/gtest.h>

#include <map>

#include "core/little_endian.h"
#include "core/random/seed_source.h"
#include "title/flag_scramble.h"
#include "title/gallery.h"
#include "title_fixture.h"

namespace {

// Checks the name scramble on raw words, then title::Gallery through its item flags, its save, its
// pages and its item menu. The fixture loads names, scramble key and flags in that order, and the
// flag load gives the gallery the save number and store that later saves go to. An item's flag
// holds one bit per name, up to eight, while the save holds the names themselves, scrambled behind
// a mode word and a seed. The save tests therefore read the stored bytes by hand or load them into
// a second gallery.
std::uint32_t WordAt(const std::vector<std::uint8_t>& b, std::size_t i) {
  return sorvane::read_le<std::uint32_t>(b.data() + 4 * i);
}

// Mode 2 adds the key to a running value before each word and restarts that value after 256 words.
// The call is its own inverse, so the same function both writes and reads the names.
TEST(FlagScramble, Vectors) {
  const std::uint32_t seed = 0x12345678;
  const std::uint32_t key = 0x9E3779B9;
  // 258 words go two past the restart at 256, and the three odd bytes make no whole word.
  std::vector<std::uint8_t> data(std::size_t{4} * 258 + 3, 0);  // zeros show the running value itself
  ASSERT_TRUE(title::ScrambleFlagNames(data, 2, seed, key));
  // The run starts from the complement of the seed and wraps at 32 bits: 0xEDCBA987 + 0x9E3779B9
  // gives 0x8C032340.
  EXPECT_EQ(WordAt(data, 0), ~seed + key);
  EXPECT_EQ(WordAt(data, 1), ~seed + 2 * key);
  const std::uint32_t at255 = ~seed + 256 * key;
  EXPECT_EQ(WordAt(data, 255), at255);
  EXPECT_EQ(WordAt(data, 256), ~at255 + key);  // restarts from the complement of the running value
  EXPECT_EQ(WordAt(data, 257), ~at255 + 2 * key);
  EXPECT_EQ(data[std::size_t{4} * 258], 0);  // the trailing bytes stay
  ASSERT_TRUE(title::ScrambleFlagNames(data, 2, seed, key));
  EXPECT_EQ(data, std::vector<std::uint8_t>(data.size(), 0));

  std::vector<std::uint8_t> mode1(8, 0);
  // Mode 1 takes the seed without complementing it: 1 + 5 = 6, then 6 + 5 = 11.
  ASSERT_TRUE(title::ScrambleFlagNames(mode1, 1, 0, 5));  // a zero seed starts from 1
  EXPECT_EQ(WordAt(mode1, 0), 6U);
  EXPECT_EQ(WordAt(mode1, 1), 11U);
  std::vector<std::uint8_t> shortData{1, 2, 3};
  ASSERT_TRUE(title::ScrambleFlagNames(shortData, 2, seed, key));
  EXPECT_EQ(shortData, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(title::ScrambleFlagNames(shortData, 3, seed, key));
}

// Keeps the saves in memory by number. A number not yet written reads as nullopt, which the
// gallery's load accepts as a first run and not as a failure.
struct MemoryStore : title::FlagFileStore {
  std::map<int, std::vector<std::uint8_t>> files;
  std::optional<std::vector<std::uint8_t>> Read(int number) override {
    const auto it = files.find(number);
    return it == files.end() ? std::nullopt : std::optional(it->second);
  }
  bool Write(int number, std::span<const std::uint8_t> bytes) override {
    files[number] = {bytes.begin(), bytes.end()};
    return true;
  }
};

class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names joined by + share one item, so cg01b belongs to both item 0 and item 1. Item 2 is a
    // placeholder, and item 4 has one name more than its flag has bits.
    ASSERT_TRUE(
        gallery.LoadNames(title_test::TextRecords({"cg01+cg01b", "cg01b+cg02", "*", "scene3", "a+b+c+d+e+f+g+h+i"})));
    ASSERT_TRUE(gallery.LoadScrambleKey(title_test::Word(0xA5A5)));
    sorvane::Xorshift::reseed_seed_source(100);  // the same save seeds on every run
    ASSERT_TRUE(gallery.LoadFlagData(kNumber, store));
  }
  static constexpr int kNumber = 999;
  title::Gallery gallery;
  MemoryStore store;
};

// Names match without regard to case, and the name at position n, counted from 0, sets bit n:
// cg01b is name 1 of item 0, which gives 1 << 1 = 2. Item 1 lists it too but stays 0.
TEST_F(GalleryTest, SetMeFlagMarksTheFirstItemOnly) {
  EXPECT_TRUE(gallery.SetMeFlag("CG01B", true));
  EXPECT_EQ(gallery.GetFlag(0), 2);
  EXPECT_EQ(gallery.GetFlag(1), 0);
  EXPECT_TRUE(gallery.CheckFlag("cg01b"));
  EXPECT_FALSE(gallery.CheckFlag("cg02"));
  EXPECT_TRUE(gallery.SetMeFlag("cg02", true));
  EXPECT_EQ(gallery.GetFlag(1), 2);
  EXPECT_FALSE(gallery.SetMeFlag("nothing", true));
  EXPECT_FALSE(gallery.SetMeFlag("*", true));
  EXPECT_FALSE(gallery.SetMeFlag("", true));
  {
    title_test::LogTap log;
    EXPECT_FALSE(gallery.SetMeFlag("i", true));  // a ninth name is never matched
    EXPECT_EQ(log.text, "Title: SetMeFlag error: item(\"a+b+c+d+e+f+g+h+i\") fname(\"i\")\r\n");
  }
  // The eighth name takes the top bit, 1 << 7 = 0x80.
  EXPECT_TRUE(gallery.SetMeFlag("h", true));
  EXPECT_EQ(gallery.GetFlag(4), 0x80);
}

// A save is the mode at byte 0, the seed at byte 4 and, from byte 8, the scrambled names, each
// ended by a zero byte.
TEST_F(GalleryTest, FlagFileRoundTripsWithANewSeed) {
  gallery.SetMeFlag("cg02", true);
  gallery.SetMeFlag("scene3", true);
  const auto first = store.files.at(kNumber);
  EXPECT_EQ(sorvane::read_le<std::int32_t>(first.data()), 2);
  std::vector<std::uint8_t> names(first.begin() + 8, first.end());
  title::ScrambleFlagNames(names, 2, sorvane::read_le<std::uint32_t>(first.data() + 4), 0xA5A5);
  // The explicit length keeps the inner zero in the comparison: 5 bytes for cg02 and 7 for scene3
  // make three whole words, so no trailing byte was left unscrambled.
  EXPECT_EQ(std::string(names.begin(), names.end()), std::string("cg02\0scene3\0", 12));

  title::Gallery again;
  again.LoadNames(title_test::TextRecords({"cg01+cg01b", "cg01b+cg02", "*", "scene3", "a"}));
  again.LoadScrambleKey(title_test::Word(0xA5A5));
  ASSERT_TRUE(again.LoadFlagData(kNumber, store));
  EXPECT_EQ(again.Flags(), (std::vector<std::uint8_t>{0, 2, 0, 1, 0}));
  EXPECT_NE(store.files.at(kNumber), first);  // saved again with a fresh seed
}

TEST_F(GalleryTest, ReservedNumbersAndBadFilesAreRefused) {
  // 112 and 311 are the refused neighbours of 113 and 310, which the next line shows to be free.
  for (const int n : {1, 50, 112, 311, 900, 901, 910, 980}) EXPECT_FALSE(gallery.LoadFlagData(n, store)) << n;
  for (const int n : {0, 113, 310, 999}) EXPECT_FALSE(title::Gallery::IsReservedSaveNumber(n)) << n;
  store.files[500] = {3, 0, 0, 0, 1, 2, 3, 4, 5, 6};  // mode 3
  EXPECT_FALSE(gallery.LoadFlagData(500, store));
  store.files[501] = {1, 2, 3};  // too short to hold a flag: none set
  EXPECT_TRUE(gallery.LoadFlagData(501, store));
}

TEST_F(GalleryTest, ASetFlagHoldsUntilTheNextLoadAndTheUnlockIsWrittenAsNames) {
  ASSERT_TRUE(gallery.SetMeFlag("scene3", true));
  gallery.SetFlag(1, 2);  // cg02: this run only; the file keeps the names seen
  const std::vector<std::uint8_t> seen{'s', 'c', 'e', 'n', 'e', '3', 0};
  EXPECT_EQ(gallery.GetFlag(1), 2);
  EXPECT_EQ(gallery.SeenNames(), seen);
  title::Gallery reread;
  reread.LoadNames(title_test::TextRecords({"cg01+cg01b", "cg01b+cg02", "*", "scene3", "a"}));
  reread.LoadScrambleKey(title_test::Word(0xA5A5));
  ASSERT_TRUE(reread.LoadFlagData(kNumber, store));
  EXPECT_EQ(reread.Flags(), (std::vector<std::uint8_t>{0, 0, 0, 1, 0}));
  // Clearing a flag does not take its name off the list of seen names either.
  gallery.SetFlag(3, 0);
  EXPECT_EQ(gallery.SeenNames(), seen);

  gallery.UnlockAll();
  EXPECT_EQ(gallery.Flags(), std::vector<std::uint8_t>(5, 0xFF));
  ASSERT_TRUE(gallery.SaveFlags());
  // The 0xFF bits do not come back, since the file carries names and the load marks them afresh:
  // item 0 gets 1 + 2 = 3 from its two names.
  ASSERT_TRUE(reread.LoadFlagData(kNumber, store));
  EXPECT_EQ(reread.GetFlag(0), 3);
  EXPECT_EQ(reread.GetFlag(1), 2);  // cg01b marks item 0 first
  EXPECT_EQ(reread.GetFlag(3), 1);
}

// The table holds one page count per mode: three for mode 0, and -1 for mode 1. Pages count from
// 1, so a step on from 3 lands on 1 and a step back from 1 lands on 3.
TEST(GalleryPages, WrapAround) {
  title::Gallery gallery;
  std::vector<std::uint8_t> pages = title_test::Word(3);
  const auto none = title_test::Word(static_cast<std::uint32_t>(-1));
  pages.insert(pages.end(), none.begin(), none.end());
  ASSERT_TRUE(gallery.LoadPages(pages));
  EXPECT_EQ(gallery.CurrentPage(), -1);
  gallery.SetMode(0);
  gallery.SetPage(3);
  gallery.TurnPage(+1);
  EXPECT_EQ(gallery.CurrentPage(), 1);
  gallery.TurnPage(-1);
  EXPECT_EQ(gallery.CurrentPage(), 3);
  gallery.TurnPage(-1);
  EXPECT_EQ(gallery.CurrentPage(), 2);
  gallery.SetMode(1);  // a mode without pages
  gallery.SetPage(1);
  gallery.TurnPage(+1);
  EXPECT_EQ(gallery.CurrentPage(), 1);
  gallery.SetMode(5);  // beyond the page table
  gallery.TurnPage(+1);
  EXPECT_EQ(gallery.CurrentPage(), -1);
  // Three bytes do not make a whole word, so the table is refused.
  EXPECT_FALSE(gallery.LoadPages(std::vector<std::uint8_t>(3)));
}

TEST_F(GalleryTest, ItemMenu) {
  const std::vector<std::string> texts{"first", "second"};
  EXPECT_FALSE(gallery.OpenItemMenu(3, texts));  // one name: no menu, choice 0 at once
  EXPECT_EQ(gallery.Choice(), 0);
  EXPECT_EQ(gallery.ItemCallScript(0), "scene3");
  EXPECT_EQ(gallery.ItemCallScript(1), std::nullopt);  // past the names: nothing
  gallery.CloseItemMenu();

  // Marks the second name of item 0 alone, so entry 1 can be chosen and entry 0 is refused,
  // leaving the choice at -1.
  gallery.SetMeFlag("cg01b", false);
  const std::vector<title::ItemMenuEntry> entries =
      gallery.OpenItemMenu(0, texts).value_or(std::vector<title::ItemMenuEntry>{});
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_FALSE(entries[0].enabled);
  EXPECT_TRUE(entries[1].enabled);
  EXPECT_EQ(entries[1].text, "second");
  EXPECT_EQ(gallery.Choice(), -1);
  EXPECT_FALSE(gallery.DecideItemMenu(0));
  EXPECT_TRUE(gallery.DecideItemMenu(1));
  EXPECT_EQ(gallery.Choice(), 1);
  // Nine names: the menu is built without entries, so the one open closes and its choice goes.
  const auto nine = gallery.OpenItemMenu(4, texts);
  // An engaged but empty list stands for a menu without entries; nullopt, as for item 3, means no
  // menu was needed.
  ASSERT_TRUE(nine);
  EXPECT_TRUE(nine->empty());
  EXPECT_EQ(gallery.Choice(), -1);
}

// A name holding a slash, a backslash or a colon gives nullopt instead of a script, as does the
// index -1. The item is opened first because ItemCallScript looks in the item last opened, and it
// works without menu texts.
TEST(GalleryNames, OnlyPlainNamesAreCalled) {
  title::Gallery gallery;
  gallery.LoadNames(title_test::TextRecords({"../etc/x+ok+a\\b+c:d"}));
  gallery.OpenItemMenu(0, {});
  EXPECT_EQ(gallery.ItemCallScript(0), std::nullopt);
  EXPECT_EQ(gallery.ItemCallScript(1), "ok");
  EXPECT_EQ(gallery.ItemCallScript(2), std::nullopt);
  EXPECT_EQ(gallery.ItemCallScript(3), std::nullopt);
  EXPECT_EQ(gallery.ItemCallScript(-1), std::nullopt);
}

}  // namespace
