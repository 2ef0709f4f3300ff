// The AI's usefulness checks: the memo that judges a unit once per row, the vetoes that zero a
// direction, the dispatch by effect type and its gates, and the usage rate over "usage-rate".
#include "battle/ai/ai_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "battle/actions/effect_record.h"
#include "battle/ai/ai_candidates.h"
#include "battle/logic/records.h"
#include "battle/unit/lower.h"
#include "data/param_table.h"
#include "log_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

constexpr std::int32_t akc_rated = 0x22000101;    // its btParam entry: "life" 0.5
constexpr std::int32_t akc_friends = 0x22000102;  // "friendly-unit" [0, 0, 1.0]
constexpr std::int32_t akc_same_r = 0x22000103;   // "friendly-unit" 0.3, "ignited-trap" 0.3
constexpr std::int32_t akc_sturdy = battle_test::race_c;
constexpr std::int32_t akc_ignitable = 0x01000310;   // a counted trap (kind 4) of an ignitable kind
constexpr std::int32_t akc_plain_trap = 0x01000311;  // a hidden counted trap of another kind

// A row the AI judges (flags81 bit 0x10), of the type and id, every side admitted.
effect_row_t akc_row(std::int32_t type, std::int32_t id = 0x22000100) {
  effect_row_t row{};
  make_builtin_record(row, type, false);
  std::memcpy(row.data(), &id, 4);
  row[81] = 0x10;
  row[72] = 0;
  return row;
}
effect_record_t akc_view(const effect_row_t& row) { return effect_record_t(sorvane::data::skill_record_t(row.data())); }

class AiChecks : public battle_test::log_test_t {
 protected:
  AiChecks() {
    add_unit(data_test::unit(akc_sturdy, 2).set<float>(44, 100.0f));
    add_unit(data_test::unit(akc_ignitable, 4).set<std::uint8_t>(71, 0x05));
    add_unit(data_test::unit(akc_plain_trap, 4).set<std::uint8_t>(71, 0x01));
    put("btParam", vdlc::compile(R"(document {
      "570425601": { "usage-rate": { life: 0.5 } }
      "570425602": { "usage-rate": { "friendly-unit": [0, 0, 1.0] } }
      "570425603": { "usage-rate": { "friendly-unit": 0.3, "ignited-trap": 0.3 } }
    })"));
    sorvane::data::destroy_param_table();
    hero = add_player();
    user = enemy();
  }
  ~AiChecks() override { sorvane::data::destroy_param_table(); }
  std::shared_ptr<unit::enemy_unit_t> enemy() {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, akc_sturdy, 0x100));
    battle->insert_unit(e);
    return e;
  }
  // The usage-rate answer with the gauge stream set so that its one draw is r (to 1e-9).
  check_result usage(std::int32_t id, std::uint64_t state) {
    ai_of(*user).gauge_stream = std::make_unique<stream64_t>(state);
    const effect_row_t row = akc_row(65, id);
    return check_usage_rate(*user, *hero, akc_view(row), 0);
  }
  unit::ltrap_t& trap(std::int32_t of, int x) {
    auto made = std::make_shared<unit::ltrap_t>(battle.get(), battle->next_object_id(),
                                                sorvane::data::find_unit_record(of), x, 1, 0);
    battle->lowers.add(made);
    return *made;
  }
  static double draw_of(std::uint64_t state) { return stream64_t(state).next_unit(); }
  // A state whose draw lies below / at or above the bound.
  static std::uint64_t state_drawing(bool below, double bound) {
    for (std::uint64_t s = 1;; ++s)
      if ((draw_of(s * 0x9E3779B97F4A7C15ULL) < bound) == below) return s * 0x9E3779B97F4A7C15ULL;
  }
  std::shared_ptr<unit::player_unit_t> hero;
  std::shared_ptr<unit::enemy_unit_t> user;
};

TEST_F(AiChecks, ACandidateMetTwiceIsJudgedOnce) {
  auto other = enemy();
  int calls = 0;
  const usefulness_check_t counting = [&calls](unit::unit_t&, unit::unit_t&, const effect_record_t&, std::int32_t) {
    ++calls;
    return check_result::use;
  };
  const effect_row_t row = akc_row(2);
  std::vector<direction_entry_t> entries{{2, 0, {{hero.get()}, {other.get()}}}, {4, 0, {{hero.get()}, {nullptr}}}};
  check_memo_t memo;
  EXPECT_TRUE(check_directions(*user, entries, akc_view(row), memo, counting, nullptr, false));
  EXPECT_EQ(calls, 2) << "the player in two directions is judged once";
  EXPECT_EQ(entries[0].count, 2);
  EXPECT_EQ(entries[1].count, 1) << "the memoised use counts again; no unit is skipped";
  EXPECT_EQ(memo.size(), 2u);

  // A unit the row's target-kind rule excludes (rule 0x03: the player only) is skipped, not judged.
  effect_row_t player_only = akc_row(2);
  player_only[72] = 0x03;
  check_memo_t other_memo;
  std::vector<direction_entry_t> none{{0, 0, {{other.get()}}}};
  calls = 0;
  EXPECT_FALSE(check_directions(*user, none, akc_view(player_only), other_memo, counting, nullptr, false));
  EXPECT_EQ(calls, 0);
}

TEST_F(AiChecks, TheEarlierCodeIsTheFirstJudgedAnswerOfTheDirection) {
  auto a = enemy();
  auto b = enemy();
  std::vector<std::int32_t> seen;
  int n = 0;
  const usefulness_check_t check = [&](unit::unit_t&, unit::unit_t&, const effect_record_t&, std::int32_t earlier) {
    seen.push_back(earlier);
    return n++ == 0 ? check_result::no_gain : check_result::use;
  };
  const effect_row_t row = akc_row(2);
  std::vector<direction_entry_t> entries{{1, 0, {{nullptr}, {hero.get()}, {a.get()}, {b.get()}}}};
  check_memo_t memo;
  check_directions(*user, entries, akc_view(row), memo, check, nullptr, false);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 2, 2}));
  EXPECT_EQ(entries[0].count, 2);
  EXPECT_EQ(user->dir, 4) << "the facing is restored";
}

TEST_F(AiChecks, AVetoZeroesItsDirectionAfterEveryRow) {
  // Row 1 (type 63) counts the player in direction 3 and an enemy in direction 5; row 2 (type 65,
  // "life" 0.5 at full HP, for the player only) vetoes direction 3.
  auto other = enemy();
  const effect_row_t counted = akc_row(63);
  effect_row_t vetoing = akc_row(65, akc_rated);
  vetoing[72] = 0x03;
  const std::vector<effect_record_t> rows{akc_view(counted), akc_view(vetoing)};
  std::vector<direction_entry_t> entries{{3, 0, {{hero.get()}}}, {5, 0, {{other.get()}}}};
  memo_map_t memos;
  ai_of(*user).gauge_stream = std::make_unique<stream64_t>(std::uint64_t{12345});
  ASSERT_TRUE(ai_collect_effect_checks(rows, memos, *user, entries));
  EXPECT_EQ(entries[0].count, 0) << "vetoed although row 1 counted the player there";
  EXPECT_EQ(entries[1].count, 1);

  // The single-target form: any veto leaves the target unusable.
  target_slot_t slot{hero.get()};
  memo_map_t single_memos;
  EXPECT_TRUE(ai_collect_effect_checks_single(rows, single_memos, *user, slot));
  EXPECT_FALSE(slot.usable);
}

TEST_F(AiChecks, TheDispatchJudgesOnlyFlaggedRowsOfKnownTypes) {
  struct case_t {
    const char* name;
    std::int32_t type;
    std::uint8_t byte81, byte82;
    bool judged;
  };
  const case_t cases[] = {
      {"lay traps in front", 63, 0x10, 0, true},
      {"without the judge bit", 63, 0x00, 0, false},
      {"never judged", 63, 0x10, 0x20, false},
      {"a type outside the table", 30, 0x10, 0, false},
      {"combine", 22, 0x10, 0, true},
  };
  for (const case_t& c : cases) {
    effect_row_t row = akc_row(c.type);
    row[81] = c.byte81;
    row[82] = c.byte82;
    std::vector<direction_entry_t> entries{{0, 0, {{hero.get()}}}};
    check_memo_t memo;
    veto_set_t vetoes;
    EXPECT_EQ(ai_effect_check(*user, entries, akc_view(row), memo, vetoes), c.judged) << c.name;
    target_slot_t slot{hero.get()};
    check_memo_t single_memo;
    EXPECT_EQ(ai_effect_check_single(*user, slot, akc_view(row), single_memo, vetoes), c.judged) << c.name;
    // Laying traps in front is always worth it; combining never is.
    if (c.judged) {
      EXPECT_EQ(entries[0].count, c.type == 63 ? 1 : 0) << c.name;
      EXPECT_EQ(slot.usable, c.type == 63) << c.name;
    }
  }
}

TEST_F(AiChecks, LifeAboveTheRateVetoesAndBelowItGoesOn) {
  struct case_t {
    double hp;
    check_result expected;
  };
  // At 40 % the later tests run and, with no other member, step 8 ends with code 1 as well; the
  // stream moves on one step either way.
  for (const case_t c : {case_t{60.0, check_result::veto}, case_t{40.0, check_result::veto}}) {
    user->set_hp(c.hp, false);
    ai_of(*user).gauge_stream = std::make_unique<stream64_t>(std::uint64_t{777});
    const effect_row_t row = akc_row(65, akc_rated);
    EXPECT_EQ(check_usage_rate(*user, *hero, akc_view(row), 0), c.expected) << c.hp;
    stream64_t expected{std::uint64_t{777}};
    expected.discard(1);
    EXPECT_EQ(ai_of(*user).gauge_stream->state(), expected.state());
  }
  // "life" alone: a unit at 40 % goes on past step 4; "friendly-unit" at 1 then allows at once.
  put("btParam", vdlc::compile(R"(document { "570425601": { "usage-rate": { life: 0.5, "friendly-unit": 1 } } })"));
  sorvane::data::destroy_param_table();
  user->set_hp(40.0, false);
  EXPECT_EQ(usage(akc_rated, 777), check_result::use);
  user->set_hp(60.0, false);
  EXPECT_EQ(usage(akc_rated, 777), check_result::veto);
}

TEST_F(AiChecks, FriendlyUnitsByTheSizeOfTheSide) {
  // [0, 0, 1.0]: one living unit on the side reads element 0 and goes on (to code 1); two read 1.0.
  EXPECT_EQ(usage(akc_friends, 99), check_result::veto);
  auto friend_unit = enemy();
  EXPECT_EQ(usage(akc_friends, 99), check_result::use);
  // A fallen friend does not count.
  friend_unit->set_hp(0.0, false);
  EXPECT_EQ(usage(akc_friends, 99), check_result::veto);
}

TEST_F(AiChecks, StepsSixToEightCompareWithOneDraw) {
  const std::uint64_t low = state_drawing(true, 0.3);
  const std::uint64_t high = state_drawing(false, 0.3);
  EXPECT_EQ(usage(akc_same_r, low), check_result::use) << "allowed at step 6";
  EXPECT_EQ(usage(akc_same_r, high), check_result::veto) << "step 8 refuses what step 6 refused";
}

TEST_F(AiChecks, LaterCandidatesRepeatTheFirstOutcomeWithoutADraw) {
  ai_of(*user).gauge_stream = std::make_unique<stream64_t>(std::uint64_t{5});
  const effect_row_t row = akc_row(65, akc_rated);
  EXPECT_EQ(check_usage_rate(*user, *hero, akc_view(row), 1), check_result::use);
  EXPECT_EQ(check_usage_rate(*user, *hero, akc_view(row), 2), check_result::veto);
  // An id without an entry allows the use.
  EXPECT_EQ(check_usage_rate(*user, *hero, akc_view(akc_row(65, 0x22000777)), 0), check_result::use);
  EXPECT_EQ(ai_of(*user).gauge_stream->state(), 5u) << "no draw before step 3";
}

TEST_F(AiChecks, AlertAndLossNeedAnAdjacentUnitOfTheOtherSide) {
  hero->x = 2;
  hero->z = 2;
  user->x = 3;
  user->z = 3;
  const effect_row_t row = akc_row(31);
  EXPECT_EQ(check_alert(*user, *hero, akc_view(row)), check_result::use);
  EXPECT_EQ(check_loss(*user, *hero, akc_view(row)), check_result::use);
  EXPECT_EQ(check_dealert(*user, *hero, akc_view(row)), check_result::no_gain) << "an enemy never ends the alert";
  battle->general.alert = std::make_unique<alert_record_t>();
  EXPECT_EQ(check_alert(*user, *hero, akc_view(row)), check_result::no_gain) << "already on alert";
  EXPECT_EQ(check_loss(*user, *hero, akc_view(row)), check_result::no_gain);
  EXPECT_EQ(check_dealert(*hero, *user, akc_view(row)), check_result::use) << "the party ends an alert";
  battle->general.alert.reset();
  user->x = 5;
  EXPECT_EQ(check_alert(*user, *hero, akc_view(row)), check_result::no_gain) << "not adjacent";
  EXPECT_EQ(check_loss(*user, *hero, akc_view(row)), check_result::no_gain);
}

TEST_F(AiChecks, LayingTrapsWaitsForHiddenOrIgnitedTraps) {
  // Mode 0 while ignitable traps exist and all are hidden; any other mode while none exists or one
  // is ignited.
  effect_row_t mode0 = akc_row(59);
  std::memset(mode0.data() + 32, 0, 4);
  effect_row_t mode1 = mode0;
  mode1[32] = 1;
  const auto answers = [&] {
    return std::make_pair(check_add_trap(*user, *hero, akc_view(mode0)), check_add_trap(*user, *hero, akc_view(mode1)));
  };
  EXPECT_EQ(answers(), std::make_pair(check_result::no_gain, check_result::use)) << "no trap";
  trap(akc_plain_trap, 1);
  EXPECT_EQ(answers(), std::make_pair(check_result::no_gain, check_result::use)) << "no ignitable trap";
  unit::ltrap_t& first = trap(akc_ignitable, 2);
  trap(akc_ignitable, 3);
  ASSERT_TRUE(first.ext) << "an ignitable trap starts hidden";
  EXPECT_EQ(answers(), std::make_pair(check_result::use, check_result::no_gain)) << "all hidden";
  first.ext = false;
  EXPECT_EQ(answers(), std::make_pair(check_result::no_gain, check_result::use)) << "one ignited";
}

TEST_F(AiChecks, TheTrapCountsIndexTheUsageRate) {
  put("btParam", vdlc::compile(R"(document {
    "570425601": { "usage-rate": { trap: [0, 0, 0.5], "ignited-trap": [0, 1.0] } }
  })"));
  sorvane::data::destroy_param_table();
  const std::uint64_t high = state_drawing(false, 0.5);
  const std::uint64_t low = state_drawing(true, 0.5);
  // No trap: "trap" reads 0 and goes on; "ignited-trap" 0 refuses.
  EXPECT_EQ(usage(akc_rated, low), check_result::veto);
  // Two counted traps: 0.5 allows only when it does not exceed the draw (the rule as it stands).
  trap(akc_plain_trap, 1);
  unit::ltrap_t& ignitable = trap(akc_ignitable, 2);
  EXPECT_EQ(usage(akc_rated, high), check_result::use);
  EXPECT_EQ(usage(akc_rated, low), check_result::veto);
  // One of them ignited: "ignited-trap" 1.0 allows.
  ignitable.ext = false;
  EXPECT_EQ(usage(akc_rated, low), check_result::use);
}

TEST_F(AiChecks, BelongingsChecksLookAtThePlayersItems) {
  const effect_row_t row = akc_row(32);
  auto& items = sorvane::data::belongings().get_mutable().items;
  items.clear();
  EXPECT_EQ(check_drop_items(*user, *hero, akc_view(row)), check_result::no_gain) << "nothing to drop";
  items.push_back(data_test::items_test_t::worn(data_test::sword, hero->record_id()));
  EXPECT_EQ(check_drop_items(*user, *hero, akc_view(row)), check_result::no_gain) << "a worn piece stays";
  items.push_back(data_test::items_test_t::make(data_test::potion));
  EXPECT_EQ(check_drop_items(*user, *hero, akc_view(row)), check_result::use);
  EXPECT_EQ(check_drop_items(*user, *user, akc_view(row)), check_result::no_gain) << "only the player drops";

  // Forgetting needs an identified item that can be forgotten (the potion is known by nature).
  EXPECT_EQ(check_forget_item(*user, *hero, akc_view(row)), check_result::no_gain);
  sorvane::data::item_t unknown = data_test::items_test_t::make(data_test::armour);
  unknown.set_flags(unknown.flags() | sorvane::data::item_t::identified_state);
  items.push_back(unknown);
  EXPECT_EQ(check_forget_item(*user, *hero, akc_view(row)), check_result::use);
  EXPECT_EQ(check_forget_item(*user, *user, akc_view(row)), check_result::no_gain);
  items.clear();
}

}  // namespace
