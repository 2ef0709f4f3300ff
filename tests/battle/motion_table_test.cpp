// The motion table: reading btMotion (keys, names, timing marks, end entries, part lists), its
// cache and reset, the lookup with its fallback, the time of a part on the timing record, and the
// order and choice of the lists in the prepare and play passes.
#include <gtest/gtest.h>

#include <cmath>

#include "data/state/game_state.h"
#include "motion_fixture.h"

namespace {

namespace act = sorvane::battle::act;
using battle_test::motion_test_t;

// Each test gives its table as document text, compiles it, and checks the built motions through
// the lookup, the part lists or the fixture's play.
class MotionTable : public motion_test_t {
 protected:
  // The drop has to follow the put: a table that has been read stays in the cache, so without it
  // the lookups would go on answering from the earlier source.
  void table(const std::string& source) {
    put("btMotion", vdlc::compile(source));
    act::drop_motions();
  }
  // Names come out in walking order: by timing bits, then by time, then by place in the list.
  // Parts that are not sounds are passed over, so compare with count() when a list may hold
  // others.
  static std::vector<std::string> se_names(const act::part_map_t& list) {
    std::vector<std::string> names;
    for (const auto& [bits, times] : list)
      for (const auto& [time, parts] : times)
        for (const auto& p : parts)
          if (const auto* se = dynamic_cast<const act::se_t*>(p.get())) names.push_back(se->name.str());
    return names;
  }
  static std::size_t count(const act::part_map_t& list) {
    std::size_t n = 0;
    for (const auto& [bits, times] : list)
      for (const auto& [time, parts] : times) n += parts.size();
    return n;
  }
};

// A key is read by its leading number: "x" gives 0, " +7" gives 7, "9z" gives 9 and "5x" gives 5.
// Entries that land on the same pair of id and variant are merged: the later name replaces the
// earlier one, while the parts are appended.
TEST_F(MotionTable, KeysThatReadAsOneNumberFeedOneMotion) {
  table(R"(document {
    "5": {
      "0": ["walk", [3, "a"]]
      "x": ["Run", [3, "b"]]
      " +7": [null, [3, "c"]]
      "9z": ["nine"]
    }
    "5x": { "3": ["five-x"] }
    "6": [1, 2]
    "7": { "0": [], "1": 4 }
  })");
  const act::motion_t* generic = act::find_motion(5, 0);
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(generic->name.str(), "RUN");
  EXPECT_EQ(se_names(generic->parts), (std::vector<std::string>{"a", "b"}));
  // The empty name proves that " +7" made an entry of its own; had it not, the fallback would have
  // returned variant 0, named RUN.
  ASSERT_NE(act::find_motion(5, 7), nullptr);
  EXPECT_TRUE(act::find_motion(5, 7)->name.empty());
  EXPECT_EQ(act::find_motion(5, 9)->name.str(), "NINE");
  EXPECT_EQ(act::find_motion(5, 3)->name.str(), "FIVE-X");
  // An array in place of the variant table gives nothing, and neither does a variant that is an
  // empty array or a bare number.
  EXPECT_EQ(act::find_motion(6, 0), nullptr);
  EXPECT_EQ(act::find_motion(7, 0), nullptr);
  EXPECT_EQ(act::find_motion(7, 1), nullptr);
  // The four are 5/0, 5/3, 5/7 and 5/9; "0" and "x" share the first.
  EXPECT_EQ(act::load_motions().size(), 4u);
}

TEST_F(MotionTable, AKeyBeyondThirtyTwoBitsIsSkippedAndLogged) {
  table(R"(document {
    "4294967296": { "0": ["too-big"] }
    "8": { "-2147483649": ["too-small"], "-1": ["minus-one"], "4294967295": ["top"], "0": ["kept"] }
  })");
  // What remains is 8/0 and 8/-1. 4294967296 is 2^32, which would turn into id 0 if it were cut to
  // 32 bits instead of being skipped.
  EXPECT_EQ(act::load_motions().size(), 2u);
  EXPECT_EQ(act::find_motion(8, 0)->name.str(), "KEPT");
  // -1 and 4294967295 are one key.
  EXPECT_EQ(act::find_motion(8, -1)->name.str(), "TOP");
  EXPECT_NE(log().find("\"4294967296\""), std::string::npos) << log();
  EXPECT_NE(log().find("\"-2147483649\""), std::string::npos) << log();
}

// The failed read is cached as an empty table, so the lookup after the load neither reads the file
// again nor writes a second line.
TEST_F(MotionTable, ADamagedFileReadsAsNoMotionsAndIsLoggedOnce) {
  put("btMotion", {0x0F, 0xFF, 0x03});
  act::drop_motions();
  EXPECT_TRUE(act::load_motions().empty());
  EXPECT_EQ(act::find_motion(5, 0), nullptr);
  const std::string line = "btMotion: the file (3 bytes) is damaged or holds no table";
  const std::size_t at = log().find(line);
  EXPECT_NE(at, std::string::npos) << log();
  // Searching from one past the first match finds a repeat of the line, if there is one.
  EXPECT_EQ(log().find(line, at + 1), std::string::npos) << log();
}

TEST_F(MotionTable, NamesUpperCaseTheirAsciiLettersOnly) {
  table("document { \"1\": { \"0\": [\"attack\\x82\\x61b\"], \"2\": [12], \"3\": [[1]] } }");
  // The byte 0x61 alone would be the letter a, but after 0x82 it is the second half of a two-byte
  // character and must stay as it is. The literal is split because a hex escape takes every hex
  // digit that follows, and would swallow the B.
  EXPECT_EQ(act::find_motion(1, 0)->name.str(),
            "ATTACK\x82\x61"
            "B");
  // A number in the name's place becomes its text; an array there leaves the name empty.
  EXPECT_EQ(act::find_motion(1, 2)->name.str(), "12");
  EXPECT_TRUE(act::find_motion(1, 3)->name.empty());
}

// The fallback runs one way: a missing variant gets variant 0 of the same id, but asking for 2/0
// does not find 2/7.
TEST_F(MotionTable, LookupFallsBackToTheGenericVariant) {
  table(R"(document { "1": { "0": ["generic"], "7": ["own"] }, "2": { "7": ["only-own"] } })");
  struct case_t {
    std::int32_t id, variant;
    const char* name;  // null: none found
  };
  const case_t cases[] = {{1, 7, "OWN"},   {1, 8, "GENERIC"}, {1, 0, "GENERIC"}, {2, 7, "ONLY-OWN"},
                          {2, 0, nullptr}, {2, 8, nullptr},   {3, 0, nullptr}};
  for (const case_t& c : cases) {
    const act::motion_t* found = act::find_motion(c.id, c.variant);
    if (c.name == nullptr)
      EXPECT_EQ(found, nullptr) << c.id << "/" << c.variant;
    else
      EXPECT_EQ(found ? found->name.str() : "-", c.name) << c.id << "/" << c.variant;
  }
}

// Three reads in all: the missing file, the first table after the drop in table(), and the second
// table after the reset. The put between the last two goes unnoticed until then, because it does
// not touch the cache.
TEST_F(MotionTable, TheTableIsReadOnceUntilTheGameDataIsReset) {
  EXPECT_TRUE(act::load_motions().empty());
  EXPECT_TRUE(act::load_motions().empty());
  EXPECT_EQ(reads("btMotion"), 1);  // a missing file is not looked for again
  table(R"(document { "1": { "0": ["a"] } })");
  EXPECT_EQ(act::find_motion(1, 0)->name.str(), "A");
  put("btMotion", vdlc::compile(R"(document { "1": { "0": ["b"] } })"));
  EXPECT_EQ(act::find_motion(1, 0)->name.str(), "A");
  EXPECT_EQ(reads("btMotion"), 2);
  // This ties the motion cache to the game data reset, so the next line drops the table without a
  // direct call to drop_motions().
  act::install_motion_reset();
  sorvane::data::reset_game_data();
  EXPECT_EQ(act::find_motion(1, 0)->name.str(), "B");
}

// Entries before any mark belong to 0x100 at time 0.0. A mark holds until the next one, so "mixed"
// and "last" share a place although entries that build nothing stand between them. A string or an
// empty array in the list is skipped.
TEST_F(MotionTable, TimingMarksPlaceTheEntriesThatFollow) {
  const act::motion_t m = motion(R"(["a",
      [3, "start"], [0x200, 0.7], [3, "kind1"], [0x400], [3, "kind3"], [0x1C00, 0.5, 9], [3, "mixed"],
      [6], [13], [99], [0], [3, "last"], "not an entry", [], [0x80], [0x30080]])");
  ASSERT_EQ(count(m.parts), 5u);
  EXPECT_EQ(se_names(m.parts), (std::vector<std::string>{"start", "kind1", "kind3", "mixed", "last"}));
  EXPECT_EQ(m.parts.at(0x100).at(0.0).size(), 1u);
  EXPECT_EQ(m.parts.at(0x200).at(0.7).size(), 1u);
  EXPECT_EQ(m.parts.at(0x400).at(0.0).size(), 1u);  // a mark without a time starts at 0.0
  EXPECT_EQ(m.parts.at(0x1C00).at(0.5).size(), 2u);
  // The later end entry replaces the earlier one, at the current mark.
  EXPECT_EQ(m.end_timing, 0x1C00u);
  EXPECT_EQ(m.end_time, 0.5);
  // The end entry's flags are its number without the 0x80: 0x30080 leaves 0x30000.
  EXPECT_EQ(m.end_flags, 0x30000u);
  EXPECT_FALSE(m.needs_prepare);
  EXPECT_FALSE(m.has_valets_flash);
}

// A damaged motion: a step at 1e308 s, a part of type 0xFF, a knock-back (a blow's speed) of 1e30, a
// NaN step time. Times and reals are held within ±1e6 (an argument's NaN stays, "not given"), the
// unknown part is left out silently, and one line for the motion says each of the others.
TEST_F(MotionTable, DamagedStepsAndPartsAreClampedOrLeftOutWithOneLine) {
  const act::motion_t m =
      motion(R"(["a", [0x200, 1e308], [3, "late"], [0xFF, 1], [16, 1e30], [0x400, nan], [3, "x"], [4, -2147483648]])");
  // The step's time of 1e308 is stored as 1e6, so that is the key to look under. NaN could not
  // serve as a key, having no order against other times, and becomes 0.
  EXPECT_EQ(m.parts.at(0x200).at(1.0e6).size(), 2u);  // the sound and the blow
  ASSERT_EQ(m.parts.at(0x400).at(0.0).size(), 2u);    // the sound and the hit mark, which marks nothing
  // Parts at one place keep document order, so back() is the entry written last, after the sound.
  const auto* mark = dynamic_cast<const act::hitmark_t*>(m.parts.at(0x400).at(0.0).back().get());
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->kind, 0);
  const auto* blow = dynamic_cast<const act::blow_t*>(m.parts.at(0x200).at(1.0e6).back().get());
  ASSERT_NE(blow, nullptr);
  EXPECT_EQ(blow->speed, 1.0e6f);
  // The corrections are joined in the order of the entries. The part of type 0xFF is not
  // mentioned.
  const std::string said =
      "battle\\btMotion: motion 1 variant 0: a step's time 1e+308 taken as 1e+06; an argument 1e+30 taken as 1e+06; a "
      "step's time nan taken as 0; a hit mark -2147483648 names no "
      "row; taken as 0";
  EXPECT_NE(log().find(said), std::string::npos) << log();
}

TEST_F(MotionTable, PartTypesWithoutAClassAreLeftOutWithoutALine) {
  // Each type is tried with arguments and without, since leaving it out must not depend on what
  // follows the type.
  for (const char* type : {"0", "6", "7", "8", "10", "11", "13", "23", "0x7F", "0xFF"}) {
    // The log keeps growing through the loop, so its length here marks where this motion's own
    // lines would begin.
    const std::size_t logged = log().size();
    const act::motion_t m = motion(std::string(R"(["a", [0x200, 0.5], [)") + type + R"(, 1, "x"], [)" + type + "]]");
    EXPECT_EQ(count(m.parts), 0u) << type;
    EXPECT_EQ(log().substr(logged), "") << type;
  }
}

// The low byte is the part type and higher bits choose the list. 0x10000 means hit even beside
// 0x20000, which alone means miss; 0x80000 means moved even beside 0x100000, which alone means
// stayed. The hit or miss choice goes first: 0x1A0003 holds both kinds of bits and lands in the
// miss list. 0x400000 chooses nothing, so that part stays in the common list.
TEST_F(MotionTable, SelectorBitsChooseTheListAndPartsRaiseTheFlags) {
  const act::motion_t m = motion(R"(["a", [0x3, "all"], [0x30003, "hit"], [0x20003, "miss"], [0x1A0003, "miss too"],
      [0x180003, "moved"], [0x100003, "stayed"], [0x400003, "units bits only"], [19], [0x100001]])");
  EXPECT_EQ(se_names(m.parts), (std::vector<std::string>{"all", "units bits only"}));
  EXPECT_EQ(se_names(m.hit_parts), (std::vector<std::string>{"hit"}));
  EXPECT_EQ(se_names(m.miss_parts), (std::vector<std::string>{"miss", "miss too"}));
  EXPECT_EQ(se_names(m.moved_parts), (std::vector<std::string>{"moved"}));
  EXPECT_EQ(se_names(m.stayed_parts), (std::vector<std::string>{"stayed"}));
  EXPECT_EQ(count(m.parts), 3u);         // the valets' flash
  EXPECT_EQ(count(m.stayed_parts), 2u);  // the step
  EXPECT_TRUE(m.needs_prepare);
  EXPECT_TRUE(m.has_valets_flash);
}

TEST_F(MotionTable, PartTimesResolveOnTheTimingRecord) {
  act::timing_t t;
  t.kind1_time = 0.2;
  t.kind3_time = 0.4;
  t.kind4_time = 1.0;
  t.kind5_time = 1.5;
  t.kind6_time = 2.0;
  struct case_t {
    std::uint32_t bits;
    double offset, expected;
  };
  // Two bits: the second's time plus the offset's distance from it scaled by the first's time.
  const case_t cases[] = {
      {0x100, 0.3, 0.3},  {0x200, 0.3, 0.5},  {0x400, 0.1, 0.5},  {0x800, -0.1, 0.9}, {0x1000, 0.0, 1.5},
      {0x0, 0.25, 2.25},  {0x600, 0.9, 0.5},  {0x600, 0.4, 0.4},  {0x1800, 0.5, 0.5}, {0x1100, 2.0, 1.5},
      {0x1400, 0.5, 1.1}, {0x1C00, 0.5, 0.8}, {0x2000, 0.1, 2.1},
  };
  // With one bit the offset is added to that kind's time, 0x100 counting from zero; 0x0 and 0x2000
  // count from kind 6. For 0x600 and 0.9 the sum is 0.4 + (0.9 - 0.4) * 0.2 = 0.5. With three bits
  // the lowest two decide: 0x1C00 and 0.5 give 1.0 + (0.5 - 1.0) * 0.4 = 0.8, and kind 5 has no
  // part in it.
  for (const case_t& c : cases)
    EXPECT_DOUBLE_EQ(act::resolve_motion_time(t, c.bits, c.offset), c.expected)
        << std::hex << c.bits << " " << c.offset;
}

// The end falls at kind 4 plus 0.3, which is 1.3 and later than kind 6 at 1.2, so kind 6 moves
// there. Kinds 5 and 7 move along, except with flag 0x10000 and a hit_max of 0, where they keep
// 1.1 and 1.25.
TEST_F(MotionTable, TheEndStretchesTheTimingRecord) {
  struct case_t {
    const char* end;
    std::int32_t hit_max;
    double kind5, kind6, kind7;
  };
  const case_t cases[] = {
      {"[0x800, 0.3], [0x80]", 0, 1.3, 1.3, 1.3},
      {"[0x800, 0.3], [0x10080]", 0, 1.1, 1.3, 1.25},
      {"[0x800, 0.3], [0x20080]", 2, 1.3, 1.3, 1.3},
      {"[0x800, 0.1], [0x80]", 0, 1.1, 1.2, 1.25},  // earlier than kind 6: nothing moves
      {"[3, \"no end\"]", 0, 1.1, 1.2, 1.25},
  };
  auto& user = *unit_at(3, 3);
  for (const case_t& c : cases) {
    action_of(user).hit_max = c.hit_max;
    // prepare() writes into the record, so each case needs a fresh one; otherwise the stretched
    // times of the case before would carry over.
    timing = act::timing_t();
    timing.kind4_time = 1.0;
    timing.kind5_time = 1.1;
    timing.kind6_time = 1.2;
    timing.kind7_time = 1.25;
    motion(std::string("[\"a\", ") + c.end + "]").prepare(context, *action, timing);
    EXPECT_DOUBLE_EQ(timing.kind5_time, c.kind5) << c.end << " hit_max " << c.hit_max;
    EXPECT_DOUBLE_EQ(timing.kind6_time, c.kind6) << c.end;
    EXPECT_DOUBLE_EQ(timing.kind7_time, c.kind7) << c.end;
  }
}

TEST_F(MotionTable, PassesWalkTheListsByBitsThenTimeThenDocumentOrder) {
  // Each effect part's prepare sets kind 3 to its time plus the effect's second time (0 here): the
  // last one prepared decides.
  auto& user = *unit_at(3, 3);
  action_of(user);
  struct case_t {
    const char* entries;
    double kind3;
  };
  const case_t cases[] = {
      {"[0x100, 2.0], [5, 1], [0x200, 0.1], [5, 2]", 0.3},  // bits before time
      {"[0x200, 0.1], [5, 1], [0x100, 2.0], [5, 2]", 0.3},
      {"[0x100, 0.5], [5, 1], [0x100, 0.25], [5, 2]", 0.5},                       // then time
      {"[0x100, 0.5], [5, 1], [0x100, 0.7], [5, 2], [0x100, 0.5], [5, 3]", 0.7},  // 3 joins 1
  };
  // In the first case the part at 0x100 sets kind 3 to 2.0, then the one at 0x200 sets it to 0.2 +
  // 0.1 = 0.3. In the last case effect 3 returns to the place of effect 1 at 0.5, so effect 2 at
  // 0.7 is still prepared last.
  for (const case_t& c : cases) {
    timing = act::timing_t();
    timing.kind1_time = 0.2;
    motion(std::string("[\"a\", ") + c.entries + "]").prepare(context, *action, timing);
    EXPECT_DOUBLE_EQ(timing.kind3_time, c.kind3) << c.entries;
  }
  // Within one place, document order: the effects' ids show in the play order.
  actors.timeline.clear();
  // The record is cleared so that the kind 3 time left by the cases above does not shift the parts
  // placed at 0x400.
  timing = act::timing_t();
  play_prepared(motion("[\"a\", [0x400, 0.5], [5, 7], [5, 8], [0x100, 0.1], [5, 9]]"), 0.6);
  EXPECT_EQ(calls(), (std::vector<std::string>{"effect 9 3 3 4 4 4 3:3 - 0", "effect 7 3 3 4 4 4 3:3 - 0",
                                               "effect 8 3 3 4 4 4 3:3 - 0"}));
}

TEST_F(MotionTable, PlayPlacesThePartsAtTheirTimesAndChoosesTheLists) {
  auto& user = *unit_at(3, 3);
  auto& other = *unit_at(5, 3);
  // The first argument of each shake differs, so the recorded calls tell which entry was played.
  // The first shake stands before any mark; the other four share 0x800 with 0.1.
  const act::motion_t m = motion(R"(["a", [9, 0.1, 1], [0x800, 0.1], [0x10009, 0.2, 1], [0x20009, 0.3, 1],
      [0x80009, 0.4, 1], [0x100009, 0.5, 1]])");
  struct case_t {
    std::int32_t hit;
    bool moved;
    std::vector<std::string> calls;
  };
  const case_t cases[] = {
      {2, false, {"shake 0.1 1", "shake 0.2 1", "shake 0.5 1"}},
      {0, true, {"shake 0.1 1", "shake 0.3 1", "shake 0.4 1"}},
  };
  // Two hits with no move play the common, hit and stayed lists; no hit with a move plays the
  // common, miss and moved lists.
  for (const case_t& c : cases) {
    action_of(user);
    target(other, c.hit);
    // The unit stands at 3, 3, so cells that begin at 3, 4 count as a move.
    if (c.moved) action->user->cells_after = {3, 4, 4, 5};
    timing = act::timing_t();
    timing.kind4_time = 0.2;
    actors.timeline.clear();
    play(m, 0.5);
    EXPECT_EQ(calls(), c.calls) << "hit " << c.hit;
    // The first at the start of the parallel timeline, the others at kind 4 + 0.1.
    EXPECT_NEAR(time_of("shake 0.1"), 0.01, 0.015);
    // The list chosen by its selector keeps its mark: kind 4 at 0.2 plus 0.1 gives 0.3.
    EXPECT_NEAR(time_of(c.calls[1]), 0.31, 0.015);
  }
}

// With no parts the timeline stays empty, and with no end entry kinds 6 and 7 keep their times,
// even when the action has hits.
TEST_F(MotionTable, AMotionOfOnlyANameBuildsNothing) {
  auto& user = *unit_at(3, 3);
  action_of(user).hit_max = 2;
  const act::motion_t m = motion("[\"STAND\"]");
  timing.kind4_time = 0.4;
  timing.kind6_time = 0.9;
  timing.kind7_time = 1.0;
  play(m, 1.0);
  EXPECT_TRUE(actors.timeline.empty());
  EXPECT_EQ(timing.kind6_time, 0.9);
  EXPECT_EQ(timing.kind7_time, 1.0);
}

}  // namespace
