// The settlement of a defeat: which reasons reward the party, a boss's position without the kill
// record, money up to its cap (added without overflow), experience for a player at the level cap,
// the gauges by group, carried items on free cells, and the battle result of a fallen player.
#include "battle/logic/defeat_settlement.h"

#include <gtest/gtest.h>

#include <map>

#include "battle/logic/log_presentation.h"
#include "battle/logic/records.h"
#include "battle/system/reward_rolls.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "data/items/passive_index.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "floor_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using sorvane::data::get_variable;
using sorvane::data::set_int_var;

constexpr std::int32_t settled_goblin = 0x01000400;  // experience scale 9: 10 at a level difference of 1
constexpr std::int32_t herb = data_test::herb;

class DefeatSettlement : public battle_test::battle_test_t {
 protected:
  DefeatSettlement() {
    add_unit(data_test::unit(settled_goblin, 2).set<float>(44, 30.0f).set<float>(60, 9.0f));
    battle_test::put_floor(*battle,
                           {{"#######", "#11111#", "#11111#", "#11111#", "#11111#", "#11111#", "#######"}, {}});
    place_hero();
  }
  // The player at (1, 1), made anew: a unit reads its rows from the tables as loaded when it is made,
  // so a test that reloads them places the player again.
  void place_hero() {
    battle->units.clear();
    hero = std::make_shared<unit::player_unit_t>(place(battle_test::make_of(*battle, data_test::player_id, 0x1), 1, 1));
    battle->insert_unit(hero);
  }

  // The tuning values the settlement reads below index 45 at their sample values, else 0.
  static void put_default(vdl::writer_t& w, int index) {
    switch (index) {
      case 8:
        w.put_int(99999999);
        break;
      case 20:
      case 21:
        w.put_double(0.5);
        break;
      case 22:
        w.put_double(1.0);
        break;
      default:
        w.put_int(0);
    }
  }
  static unit::unit_make_t place(unit::unit_make_t m, int x, int z) {
    m.x = x;
    m.z = z;
    return m;
  }
  // A settled_goblin of the type at (x, z), already out of the battle's units as the settlement expects.
  std::shared_ptr<unit::enemy_unit_t> fallen(std::uint32_t type = 0x100, int x = 3, int z = 3) {
    return std::make_shared<unit::enemy_unit_t>(place(battle_test::make_of(*battle, settled_goblin, type), x, z));
  }

  // Listeners that write what they are told, one line each.
  class recorder_t final : public settlement_listeners_t {
   public:
    explicit recorder_t(std::vector<std::string>& said) : said_(said) {}
    void experience(const unit::unit_t& u, const unit::unit_t&, std::int32_t n) const override {
      said_.push_back("exp " + std::to_string(u.id()) + " " + std::to_string(n));
    }
    void youriki(const unit::unit_t&, const unit::unit_t&, std::int32_t n) const override {
      said_.push_back("youriki " + std::to_string(n));
    }
    void money(const unit::unit_t&, std::int32_t n) const override { said_.push_back("money " + std::to_string(n)); }
    void dp(std::int32_t dp) const override { said_.push_back("dp " + std::to_string(dp)); }
    void valet_gauge(std::int32_t, std::int32_t gauge, std::int32_t) const override {
      said_.push_back("gauge " + std::to_string(gauge));
    }
    void level(const unit::unit_t&, const unit::unit_t&, const sorvane::data::level_change_t& r, std::int32_t,
               bool) const override {
      said_.push_back("level " + std::to_string(r.kind));
    }
    void item(const unit::unit_t&, std::shared_ptr<unit::litem_t> item, std::shared_ptr<sorvane::driver::has_push_t>,
              std::shared_ptr<void>&&) const override {
      said_.push_back("item " + std::to_string(item->record_id()) + " at " + std::to_string(item->x) + "," +
                      std::to_string(item->z));
    }
    // The condition ids before and after, as the count of each.
    void conditions(const unit::unit_t&, unit::unit_t&, const std::vector<const sorvane::data::conditioninf_t*>&,
                    const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after) const override {
      said_.push_back("conditions " + std::to_string(before.size()) + " " + std::to_string(after.size()));
    }

   private:
    std::vector<std::string>& said_;
  };
  recorder_t recorder() { return recorder_t(said); }

  bool killed() { return sorvane::data::defeated_kinds().get().count(settled_goblin) != 0; }

  std::shared_ptr<system_t> battle = make();
  std::shared_ptr<unit::player_unit_t> hero;
  std::vector<std::string> said;
};

TEST_F(DefeatSettlement, TheReasonDecidesWhatThePartyGets) {
  put_config([](vdl::writer_t& w) {
    for (int i = 0; i < 45; ++i) put_default(w, i);
    w.put_int(3);  // 45: DP for an ordinary defeat
  });
  struct case_t {
    int reason;
    std::vector<std::string> said;
    bool rewarded;
  } cases[] = {
      {0, {"exp H 5", "money 40", "dp", "item 3,3"}, true},
      {2, {"dp", "item 3,4"}, true},  // the cell the first item took is not free
      {5, {}, false},
  };
  for (const case_t& c : cases) {
    said.clear();
    sorvane::data::defeated_kinds().get_mutable().clear();
    battle->reward_flag = false;
    auto goblin_unit = fallen();
    goblin_unit->add_carried_money(40);
    goblin_unit->carry_item(sorvane::data::item_t(sorvane::data::find_unit_record(herb), 2));
    settle_defeat(hero.get(), *goblin_unit, nullptr, c.reason, recorder());
    std::vector<std::string> expected = c.said;
    for (std::string& line : expected) {
      if (line == "exp H 5") line = "exp " + std::to_string(hero->id()) + " 5";
      if (line == "dp") line = "dp " + std::to_string(player_raw_dp());
      if (line.rfind("item ", 0) == 0) line = "item " + std::to_string(herb) + " at " + line.substr(5);
    }
    EXPECT_EQ(said, expected) << c.reason;
    EXPECT_EQ(battle->reward_flag, c.rewarded) << c.reason;
    EXPECT_EQ(killed(), c.rewarded) << c.reason;
  }
}

// The player's passive 15 raises the experience by its factor, one double over bytes 32 to 39: a
// factor of 1 doubles it.
TEST_F(DefeatSettlement, ThePlayersPassive15AddsItsFactorToTheExperience) {
  put_passives({data_test::passive(data_test::player_id, 1, 15).set<double>(32, 1.0)});
  sorvane::data::reset_passive_index();
  set_int_var(0, data_test::player_id);  // the player's passive index is of its race
  place_hero();
  auto goblin_unit = fallen();
  settle_defeat(hero.get(), *goblin_unit, nullptr, 0, recorder());
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.front(), "exp " + std::to_string(hero->id()) + " 10");
}

TEST_F(DefeatSettlement, ABossRecordsWhereItFellButNoKill) {
  set_int_var(19, static_cast<std::int32_t>(0x80000000u));
  auto boss = fallen(0x200, 4, 2);
  boss->dir = 6;
  for (const int reason : {0, 5}) {
    settle_defeat(hero.get(), *boss, nullptr, reason, recorder());
    EXPECT_EQ(get_variable(19), 2);
    EXPECT_EQ(get_variable(20), 0);
    EXPECT_EQ(get_variable(21), 6);
    EXPECT_FALSE(battle->reward_flag);
    EXPECT_FALSE(killed());
  }
}

// A fallen object (flag 0x2 of byte 70) tries a random drop: the try changes the dungeon record
// even when its chance is certain or nil and takes no draw, so the next save writes it again.
TEST_F(DefeatSettlement, AnObjectsDropTryChangesTheDungeonRecordWhateverItsChance) {
  constexpr std::int32_t crate = 0x01000401;
  add_unit(data_test::unit(crate, 2).set<std::uint8_t>(70, 0x2));
  for (const double p : {0.0, 1.0}) {
    put_config([p](vdl::writer_t& w) {
      for (int i = 0; i < 138; ++i) put_default(w, i);
      w.put_double(p);  // 138: the chance of the drop
    });
    sorvane::data::dungeon_t& record = sorvane::data::dungeon();
    record.blob_for_save();
    ASSERT_TRUE(record.blob_current()) << p;
    auto object = std::make_shared<unit::enemy_unit_t>(place(battle_test::make_of(*battle, crate, 0x100), 3, 3));
    settle_defeat(hero.get(), *object, nullptr, 0, recorder());
    EXPECT_FALSE(record.blob_current()) << p;
  }
}

TEST_F(DefeatSettlement, MoneyIsAddedInSixtyFourBitsAndCapped) {
  struct case_t {
    std::int32_t cap;
    std::int32_t held;
    std::int32_t carried;
    std::int32_t after;
    std::vector<std::string> said;
  } cases[] = {
      {-1, 100, 40, 140, {"money 40"}},
      {-1, 99999999, 40, 99999999, {}},
      {-1, 99999990, 2147483647, 99999999, {"money 9"}},
      {2147483647, 2147483000, 2147483647, 2147483647, {"money 647"}},
      {-1, -5, 7, 7, {"money 7"}},
  };
  for (const case_t& c : cases) {
    put_config([&c](vdl::writer_t& w) {
      for (int i = 0; i < 8; ++i) put_default(w, i);
      if (c.cap >= 0) w.put_int(c.cap);
    });
    set_int_var(sorvane::data::var::money, c.held);
    said.clear();
    auto goblin_unit = fallen();
    goblin_unit->add_carried_money(c.carried);
    money_gain(*goblin_unit, recorder());
    EXPECT_EQ(get_variable(sorvane::data::var::money), c.after) << c.held;
    EXPECT_EQ(said, c.said) << c.held;
  }
}

TEST_F(DefeatSettlement, APlayerAtTheLevelCapHearsOfTheExperienceButGainsNoLevel) {
  put_config([](vdl::writer_t& w) {
    for (int i = 0; i < 5; ++i) put_default(w, i);
    w.put_int(1);  // 5: the player's level cap
    for (int i = 6; i < 23; ++i) put_default(w, i);
  });
  ASSERT_EQ(hero->level(), hero->max_level());
  auto goblin_unit = fallen();
  settle_defeat(hero.get(), *goblin_unit, nullptr, 1, recorder());
  EXPECT_EQ(said, (std::vector<std::string>{"exp " + std::to_string(hero->id()) + " 5"}));
  EXPECT_EQ(hero->level(), 1);
}

TEST_F(DefeatSettlement, WithoutALivingPlayerItsShareIsLost) {
  hero->set_hp(0.0, true);
  auto goblin_unit = fallen();
  settle_defeat(nullptr, *goblin_unit, nullptr, 0, recorder());
  EXPECT_TRUE(said.empty());
  EXPECT_TRUE(killed());
}

TEST_F(DefeatSettlement, GaugesTakeTheLastOfAGroupOnce) {
  // The mutant index, the ordinary one and the one of a group's last member.
  put_config([](vdl::writer_t& w) {
    for (int i = 0; i < 42; ++i) put_default(w, i);
    for (const int v : {1, 2, 3, 4, 5, 6}) w.put_int(v);
  });
  data_test::record_t collectible = data_test::unit(0x01000410, 2);
  collectible.set<std::uint8_t>(71, 0x20);
  add_unit(collectible);
  const auto make_enemy = [&](std::uint32_t type) {
    return std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, 0x01000410, type));
  };
  const auto ordinary = make_enemy(0x100);
  const auto mutant = make_enemy(0x500);
  const auto last = make_enemy(0x300);
  EXPECT_EQ(gauge_gain(hero.get(), *ordinary, 42), 1);
  EXPECT_EQ(gauge_gain(hero.get(), *mutant, 45), 5);
  EXPECT_EQ(gauge_gain(nullptr, *last, 45), 6);
  EXPECT_EQ(gauge_gain(hero.get(), *last, 42), 1);      // the group is no longer "last"
  EXPECT_EQ(gauge_gain(last.get(), *ordinary, 42), 0);  // a killer outside the party
}

TEST_F(DefeatSettlement, AFallenPlayerRecordsTheBattleResultOnce) {
  auto goblin_unit = fallen();
  struct case_t {
    int reason;
    unit::unit_t* killer;
    std::uint32_t flags;
  } cases[] = {
      {0, goblin_unit.get(), 0x04}, {1, goblin_unit.get(), 0x24}, {2, goblin_unit.get(), 0x44},
      {3, hero.get(), 0x81},        {4, nullptr, 0x100},
  };
  for (const case_t& c : cases) {
    sorvane::data::reset_latest_result();
    record_player_defeat(c.killer, *hero, c.reason, nullptr);
    EXPECT_EQ(sorvane::data::latest_result().result, 3) << c.reason;
    EXPECT_EQ(sorvane::data::latest_result().flags, c.flags) << c.reason;
    record_player_defeat(hero.get(), *hero, 2, nullptr);  // set already: kept
    EXPECT_EQ(sorvane::data::latest_result().flags, c.flags) << c.reason;
  }
  sorvane::data::reset_latest_result();
  const killer_record_t trap{20, 0, 1};
  record_player_defeat(nullptr, *hero, 0, &trap);
  EXPECT_EQ(sorvane::data::latest_result().value, 0);
  EXPECT_EQ(sorvane::data::latest_result().flags, 0x44u);
}

TEST_F(DefeatSettlement, ThePlayFormHidesTheFallenUnitAfterItsOrders) {
  struct case_t {
    int reason;
    bool twice;
    const char* last;
  } cases[] = {{0, false, "dead_to_hide [0] ID record REC\n"},
               {0, true, "dead_to_hide [ID] second ID record REC\n"},
               {5, false, "dead_to_hide [ID] second ID record REC\n"}};
  for (const case_t& c : cases) {
    auto goblin_unit = fallen();
    goblin_unit->add_carried_money(4);
    act::order_list list;
    settle_defeat_play(list, hero.get(), *goblin_unit, c.reason, c.twice);
    std::string last = c.last;
    last.replace(last.find("REC"), 3, std::to_string(goblin_unit->record_id()));
    for (std::size_t at; (at = last.find("ID")) != std::string::npos;)
      last.replace(at, 2, std::to_string(goblin_unit->id()));
    const std::string text = act::describe_orders(list);
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;
    // The money line is there only when the party is rewarded.
    EXPECT_EQ(list.size(), c.reason == 0 ? 3u : 1u) << text;
  }
}

TEST_F(DefeatSettlement, AnActionsOwnDefeatRewardsAndShowsTheCarriedItemsOnOneChain) {
  auto goblin_unit = fallen();
  goblin_unit->add_carried_money(12);
  goblin_unit->carry_item(sorvane::data::item_t(sorvane::data::find_unit_record(herb), 2));
  goblin_unit->carry_item(sorvane::data::item_t(sorvane::data::find_unit_record(herb), 2));
  // Records the delay of each item shown on a chain.
  struct recording_t : battle_log_presentation_t {
    void chain_item_show(const std::shared_ptr<void>& chain, const std::shared_ptr<unit::litem_t>&,
                         double delay) override {
      EXPECT_TRUE(chain);
      shown.push_back(delay);
    }
    std::vector<double> shown;
  } recorder;
  log_presentation().Use(&recorder);
  act::action_t action;
  reward_listeners_play(action, hero.get(), *goblin_unit, 2);
  log_presentation().Use(nullptr);
  const std::vector<double>& shown = recorder.shown;
  EXPECT_TRUE(battle->reward_flag);
  EXPECT_EQ(shown, (std::vector<double>{0.25, 0.25}));
  EXPECT_EQ(goblin_unit->level_record().items.size(), 0u);
  EXPECT_EQ(get_variable(sorvane::data::var::money), 12);
  const std::string text = action.describe();
  EXPECT_NE(text.find("discard_object<7>"), std::string::npos) << text;
  EXPECT_EQ(text.find("discard_object<7>"), text.rfind("discard_object<7>")) << text;
  // A unit of the objects' kind gives nothing.
  data_test::record_t box = data_test::unit(0x01000420, 2);
  box.set<std::uint8_t>(70, 0x2);
  add_unit(box);
  battle->reward_flag = false;
  auto object = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, 0x01000420, 0x100));
  act::action_t second;
  reward_listeners_play(second, hero.get(), *object, 2);
  EXPECT_FALSE(battle->reward_flag);
  EXPECT_TRUE(second.suborders().empty());
}

// On the battle's own presentation each carried item of an action's own defeat appears on the one
// item chain: its actor made once, by its placement, and found there.
TEST_F(DefeatSettlement, AnActionsOwnDefeatShowsTheCarriedItemsOnTheBattlesPresentation) {
  auto goblin_unit = fallen();
  goblin_unit->carry_item(sorvane::data::item_t(sorvane::data::find_unit_record(herb), 2));
  goblin_unit->carry_item(sorvane::data::item_t(sorvane::data::find_unit_record(herb), 2));
  auto& ui = dynamic_cast<battle_test::recording_interface_t&>(battle->ui());
  act::action_t action;
  reward_listeners_play(action, hero.get(), *goblin_unit, 2);
  std::map<std::int32_t, int> made;
  for (const auto& description : ui.lower_actors) ++made[description.id];
  ASSERT_EQ(made.size(), 2u);
  for (const auto& [id, count] : made) EXPECT_EQ(count, 1) << id;
}

TEST_F(DefeatSettlement, KinOfTheFallenReceiveTheConditionsOfPassive125) {
  constexpr std::int32_t kin = 0x01000430;
  constexpr std::int32_t rage = 0x24000060;
  add_unit(data_test::unit(kin, 2));
  data_test::record_t row = data_test::passive(settled_goblin, 1, 125);
  row.set<std::int32_t>(16, kin).set<std::int32_t>(20, rage);
  data_test::record_t missing = data_test::passive(settled_goblin, 2, 125);
  missing.set<std::int32_t>(16, kin).set<std::int32_t>(20, rage + 1);  // no btCondition row: skipped
  put_passives({row, missing});
  // Three turns on every side (the length rows of the party, the enemy side and rescued units).
  data_test::record_t rage_row(46, rage);
  for (std::size_t at = 16; at < 28; at += 2) rage_row.set<std::int16_t>(at, 3);
  put_table("btCondition", 46, {rage_row});
  sorvane::data::reset_record_tables();
  place_hero();
  std::vector<std::shared_ptr<unit::enemy_unit_t>> kins;
  for (int i = 0; i < 2; ++i) {
    kins.push_back(std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, kin, 0x100)));
    battle->insert_unit(kins.back());
  }
  auto goblin_unit = fallen();
  kin_conditions(*goblin_unit, recorder());
  for (const auto& u : kins) EXPECT_EQ(u->condition_ids(), std::vector<std::int32_t>{rage});
  // Each is told its condition ids before (none) and after (the new one).
  EXPECT_EQ(said, (std::vector<std::string>{"conditions 0 1", "conditions 0 1"}));
  // Kin that hold the condition already do not change and are not reported.
  said.clear();
  kin_conditions(*goblin_unit, recorder());
  EXPECT_TRUE(said.empty());
}

}  // namespace
