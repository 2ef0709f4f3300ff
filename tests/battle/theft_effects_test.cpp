// Stealing, taking money and capturing: the capture roll over its attempt limit, a missed capture
// that still rolls, a restricted thief's drawn item, the weight of worn equipment, a refused
// hand-over that leaves the loot and the robbed flag alone, a robbed player's standing aura, and the
// money that changes hands up to what the party holds and up to the cap.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/act/action.h"
#include "battle/actions/effect_classes.h"
#include "battle/logic/records.h"
#include "battle/logic/target.h"
#include "battle/text/bt_text.h"
#include "core/little_endian.h"
#include "core/random/xorshift.h"
#include "data/bt_config.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "log_fixture.h"
#include "vdlc/vdl_text.h"
#include "vlib/vdl_writer.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

constexpr std::int32_t theft_bone = 0x21000062;  // object group 0x21000062: weight 1
constexpr std::int32_t theft_odd = 0x21000064;   // a group without a weight
constexpr std::int32_t theft_capturable = 0x01000220;
constexpr std::int32_t theft_capturable_slow = 0x01000221;

effect_row_t theft_row(std::int32_t type, std::int32_t p0 = 0, std::int32_t p1 = 0) {
  effect_row_t row{};
  make_builtin_record(row, type, false);
  sorvane::write_le<std::int32_t>(row.data() + 32, p0);
  sorvane::write_le<std::int32_t>(row.data() + 36, p1);
  return row;
}

data_test::record_t capture_row(std::int32_t key, std::int32_t kind, std::int32_t n, float first, float last) {
  return data_test::record_t(24, key)
      .set<std::int32_t>(4, kind)
      .set<std::int32_t>(12, n)
      .set<float>(16, first)
      .set<float>(20, last);
}

class TheftEffects : public battle_test::log_test_t {
 protected:
  TheftEffects() {
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777217": "Ari", "16777472": "Slime", "553648144": "Sword", "553648226": "Bone" }
      "2": { "111": "<unit> stole <item>.", "194": "<unit> took <item>.", "224": "<unit> found nothing.",
             "270": "Got <num>.", "271": "<unit> pockets <num>.", "272": "<unit> got no money.",
             "116": "<unit> cannot be caught.", "117": "<unit> is too strong.", "120": "<unit> got away." }
    })"));
    add_unit(data_test::unit(theft_bone, 6).set<std::int32_t>(8, 0x21000062).set<std::int32_t>(24, 9));
    add_unit(data_test::unit(theft_odd, 6).set<std::int32_t>(8, 0x21000064).set<std::int32_t>(24, 9));
    add_unit(data_test::unit(theft_capturable, 2).set<float>(44, 50.0f));
    add_unit(data_test::unit(theft_capturable_slow, 2).set<float>(44, 50.0f));
    put_table("btCapture", 24,
              {capture_row(theft_capturable, data_test::valet_b, 1, 0.0f, 0.0f),
               capture_row(theft_capturable_slow, data_test::valet_c, 3, 0.2f, 0.8f)});
    sorvane::data::reset_record_tables();
  }

  bool run(const effect_row_t& row, const std::shared_ptr<unit::unit_t>& user_unit,
           const std::shared_ptr<unit::unit_t>& target_unit, std::int32_t hit = 2) {
    user = std::make_unique<target_t>(user_unit);
    target = std::make_unique<target_t>(target_unit);
    rows.push_back(row);
    object = make_action(order, *user, nullptr, effect_record_t(rows.back().data()), {});
    targets = {target.get()};
    act::subject_t& subject = object->subject_of(*target_unit);
    subject.hit = hit;
    return object->execute(subject, *target, targets);
  }
  std::shared_ptr<unit::enemy_unit_t> enemy_of(std::int32_t race) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, race, 0x100));
    battle->insert_unit(e);
    return e;
  }
  std::string last_line() const {
    return order.suborders().empty() ? std::string() : order.suborders().back()->describe();
  }
  std::vector<sorvane::data::item_t>& items() { return sorvane::data::belongings().get_mutable().items; }

  act::action_t order;
  std::unique_ptr<target_t> user;
  std::unique_ptr<target_t> target;
  std::unique_ptr<action_t> object;
  std::deque<effect_row_t> rows;
  target_list targets;
};

TEST_F(TheftEffects, TheCaptureChanceRunsFromFirstToLastAndTheLimitCapturesForCertain) {
  const auto hero = add_player();
  // n = 1: the first roll of a dying target captures.
  const auto quick = enemy_of(theft_capturable);
  quick->set_hp(0.5, false);
  run(theft_row(11), hero, quick);
  auto& capture = dynamic_cast<capture_t&>(*object);
  const capture_key_t quick_key = capture_key(*quick);
  ASSERT_NE(quick_key.capture, nullptr);
  EXPECT_EQ(quick_key.kind, data_test::valet_b);
  EXPECT_EQ(capture.roll(*target, quick_key), 0);

  // n = 3 at 0.2 and 0.8: the first roll at 0.2, the second at 0.5, the third captures.
  const auto slow = enemy_of(theft_capturable_slow);
  slow->set_hp(0.5, false);
  const capture_key_t key = capture_key(*slow);
  target_t slow_target(slow);
  for (std::uint32_t seed : {3u, 77u, 1234u, 99999u, 0x8000001u}) {
    sorvane::data::capture_counts().get_mutable().clear();
    sorvane::data::dungeon().get_mutable().stream(3) = seed;
    std::uint32_t state = seed;
    for (const double chance : {0.2, 0.5}) {
      const double drawn = sorvane::Xorshift::xorshift_t<32>::draw(state) / 2147483648.0;
      EXPECT_EQ(capture.roll(slow_target, key), chance > drawn ? 0 : 1) << seed << " at " << chance;
    }
    EXPECT_EQ(capture.roll(slow_target, key), 0);
    EXPECT_EQ(sorvane::data::dungeon().get().streams[2], state);  // the third roll draws nothing
    EXPECT_EQ(sorvane::data::capture_counts().get().at(data_test::valet_c), 3);
  }
  // Not dying: -2, nothing counted.
  slow->set_hp(50.0, false);
  EXPECT_EQ(capture.roll(slow_target, key), -2);
  EXPECT_EQ(sorvane::data::capture_counts().get().at(data_test::valet_c), 3);
}

TEST_F(TheftEffects, ACaptureOfAnEnemyWithoutARowOrOfAValetMissesWithItsLine) {
  const auto hero = add_player();
  const auto plain = add_enemy();
  plain->set_hp(1.0, false);
  EXPECT_FALSE(run(theft_row(11), hero, plain));
  EXPECT_NE(last_line().find("cannot be caught"), std::string::npos) << last_line();
  // A dying enemy with a row of n = 1 joins as a new valet.
  const auto quick = enemy_of(theft_capturable);
  quick->set_hp(1.0, false);
  ASSERT_TRUE(quick->is_dying());
  EXPECT_TRUE(run(theft_row(11), hero, quick));
  EXPECT_EQ(order.targets.back().capture, 1);
  EXPECT_TRUE(sorvane::data::is_in_party(data_test::valet_b));
}

// A capture that did not hit still asks the memo: its roll counts an attempt, and the line says
// why the capture failed.
TEST_F(TheftEffects, AMissedCaptureStillRollsAndSaysWhy) {
  const auto hero = add_player();
  struct case_t {
    const char* what;
    double hp;
    std::int32_t hit;
    const char* line;
    std::int32_t attempts;
  };
  const case_t cases[] = {
      {"missed, not weak enough", 50.0, 1, "is too strong", 0},
      {"missed while dying: one attempt counted", 1.0, 1, "got away", 1},
      {"missed with no hit at all", 1.0, 0, "got away", 1},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.what);
    sorvane::data::capture_counts().get_mutable().clear();
    const auto slow = enemy_of(theft_capturable_slow);
    slow->set_hp(c.hp, false);
    EXPECT_FALSE(run(theft_row(11), hero, slow, c.hit));
    EXPECT_NE(last_line().find(c.line), std::string::npos) << last_line();
    const auto& counts = sorvane::data::capture_counts().get();
    const auto found = counts.find(data_test::valet_c);
    EXPECT_EQ(found == counts.end() ? 0 : found->second, c.attempts);
    EXPECT_EQ(order.targets.back().hit, 1);
  }
}

// A restricted thief that finds nothing carried draws no random group, but still takes an item
// drawn from the configured table.
TEST_F(TheftEffects, ARestrictedThiefTakesTheConfiguredItemWhenTheEnemyCarriesNothing) {
  constexpr std::int32_t picker = 0x01000241;
  add_unit(data_test::unit(picker, 2).set<std::uint8_t>(72, 0x02));
  vdl::writer_t config(vdl::writer_t::root_t::array);
  for (int i = 0; i < 104; ++i) config.put_int(0);
  config.put_double(1.0);
  config.put_int(theft_bone);
  put("btConfig", config.close());
  bt_config_t::instance().reset();
  sorvane::data::reset_record_tables();
  sorvane::data::valets_mutable()[picker].id = picker;
  const auto thief = battle_test::add_unit_of<unit::valet_unit_t>(*battle, picker, 0x2);
  const auto foe = add_enemy();
  EXPECT_TRUE(run(theft_row(37), thief, foe));
  ASSERT_EQ(items().size(), 1u);
  EXPECT_EQ(items().front().id(), theft_bone);
  EXPECT_TRUE(ai_of(*foe).robbed);
  // Robbed once, the enemy has nothing more for it.
  EXPECT_FALSE(run(theft_row(37), thief, foe));
  EXPECT_EQ(items().size(), 1u);
  bt_config_t::instance().reset();
}

TEST_F(TheftEffects, WornEquipmentWeighsTwentyAndIsUnequippedWhenStolen) {
  EXPECT_EQ(steal_group_weights().at(0x21000060), 20.0);
  EXPECT_EQ(steal_group_weights().count(0x21000064), 0u);
  const auto hero = add_player();
  int worn_stolen = 0;
  constexpr int runs = 300;
  for (std::uint32_t seed = 1; seed <= runs; ++seed) {
    items() = {worn(data_test::sword, hero->record_id()), data_test::items_test_t::make(theft_bone, 1),
               data_test::items_test_t::make(theft_odd, 1)};
    sorvane::data::dungeon().get_mutable().stream(17) = seed * 2654435761u;
    const auto thief = add_enemy();
    ASSERT_TRUE(run(theft_row(37), thief, hero));
    const auto& carried = thief->level_record().items;
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_NE(carried.front().id(), theft_odd);  // weighs nothing
    if (carried.front().id() == data_test::sword) {
      ++worn_stolen;
      EXPECT_EQ(carried.front().wearer(), 0);
      EXPECT_EQ(items().size(), 2u);
    }
    EXPECT_GE(ai_of(*thief).flee, 10);
    EXPECT_TRUE(order.targets.back().stolen_item);
  }
  EXPECT_NEAR(worn_stolen / static_cast<double>(runs), 20.0 / 21.0, 0.04);
}

TEST_F(TheftEffects, ARefusedGiveLeavesTheLootWithItsOwnerAndTheRobbedFlagClear) {
  const auto hero = add_player();
  const auto valet = add_valet();  // the player itself never steals
  const auto foe = add_enemy();
  foe->carry_item(data_test::items_test_t::make(theft_bone, 1));
  auto& list = sorvane::data::belongings().get_mutable();
  list.limit = 1;
  list.items = {data_test::items_test_t::make(data_test::sword)};  // full, and no stack to join
  EXPECT_FALSE(run(theft_row(37), hero, foe));
  EXPECT_FALSE(run(theft_row(37), valet, foe));
  EXPECT_EQ(foe->level_record().items.size(), 1u);
  EXPECT_FALSE(ai_of(*foe).robbed);
  EXPECT_EQ(items().size(), 1u);
  list.limit = 5;
  // The belongings refuse what is no item: it stays with the enemy, which is not robbed.
  auto odd = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, battle_test::slime, 0x100));
  battle->insert_unit(odd);
  odd->carry_item(sorvane::data::item_t(sorvane::data::find_unit_record(battle_test::slime), 2));
  EXPECT_FALSE(run(theft_row(37), valet, odd));
  EXPECT_EQ(odd->level_record().items.size(), 1u);
  EXPECT_FALSE(ai_of(*odd).robbed);
  EXPECT_EQ(items().size(), 1u);
  // With room the item changes hands and the enemy counts as robbed.
  EXPECT_TRUE(run(theft_row(37), valet, foe));
  EXPECT_TRUE(foe->level_record().items.empty());
  EXPECT_TRUE(ai_of(*foe).robbed);
  EXPECT_EQ(items().back().id(), theft_bone);
}

// A robbed player's standing aura is looked at again: without passive 79 any more, an aura that
// stood goes, and the action shows it.
TEST_F(TheftEffects, ARobbedPlayerLosesAStandingAuraItNoLongerHas) {
  const auto hero = add_player();
  items() = {data_test::items_test_t::make(theft_bone, 1)};
  log_of(*hero).aura_state = 1;
  ASSERT_TRUE(run(theft_row(37), add_enemy(), hero));
  EXPECT_EQ(log_of(*hero).aura_state, -1);
  bool shown = false;
  for (const auto& sub : order.suborders())
    shown = shown || sub->describe().rfind("change_aura " + std::to_string(hero->id()), 0) == 0;
  EXPECT_TRUE(shown);
}

TEST_F(TheftEffects, TakingMoneyTakesWhatThePartyHoldsAndStopsAtTheCap) {
  const auto hero = add_player();
  // A party holding 5 robbed by an amount of 8 loses 5.
  sorvane::data::set_int_var(3, 5);
  const auto thief = add_enemy();
  EXPECT_TRUE(run(theft_row(62, 0, 8), thief, hero));
  EXPECT_EQ(sorvane::data::get_variable(3), 0);
  EXPECT_EQ(thief->level_record().money, 5);
  EXPECT_TRUE(order.targets.back().stolen_money);
  // Nothing left: the thief misses.
  EXPECT_FALSE(run(theft_row(62, 0, 8), add_enemy(), hero));

  // The party at the cap less 9 takes 100 from an enemy: it reaches the cap and the line shows 9.
  const std::int32_t cap = bt_config_int(8, 99999999);
  sorvane::data::set_int_var(3, cap - 9);
  const auto rich = add_enemy();
  rich->add_carried_money(100);
  EXPECT_FALSE(run(theft_row(62, 0, 100), hero, rich));  // the player itself never takes
  EXPECT_TRUE(run(theft_row(62, 0, 100), add_valet(), rich));
  EXPECT_EQ(sorvane::data::get_variable(3), cap);
  EXPECT_NE(last_line().find("Got 9."), std::string::npos) << last_line();
  EXPECT_EQ(rich->level_record().money, 91);
}

}  // namespace
