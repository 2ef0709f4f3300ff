// A fight that can be won: on a single-room floor the player's plain attack fells the enemy beside
// it, which carried an item and money; the action reports the experience, the game data records
// the kill and the money, the item lies on a free cell next to where the enemy stood, and the enemy
// has left the battle's units.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "attack_row.h"
#include "battle/act/action_results.h"
#include "battle/logic/context.h"
#include "battle/logic/perform_action.h"
#include "battle/logic/use_rules.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "floor_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

constexpr std::int32_t goblin = 0x01000600;  // 10 HP; experience scale 9 (10 at a level difference of 1)

class DefeatFlow : public battle_test::battle_test_t {
 protected:
  DefeatFlow() {
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777217": "Ari", "16778752": "Goblin" }
      "2": { "33": "<unit> gains <num> exp.", "140": "<unit> is defeated.", "273": "<unit> drops <num> coins." }
    })"));
    add_unit(data_test::unit(goblin, 2).set<float>(44, 10.0f).set<float>(60, 9.0f));
    // The plain attack: a fixed 50 that defence does not lessen.
    battle_test::attack_row_t row(50.0f);
    row.flag(32, 0x80);
    data_test::record_t skill(84);
    for (std::size_t i = 0; i < row.bytes.size(); ++i) skill.set<std::uint8_t>(i, row.bytes[i]);
    put_table("btSkill", 84, {skill});
    sorvane::data::reset_record_tables();
    sorvane::data::status().get_mutable().hp = 30.0;
    sorvane::data::set_int_var(0, data_test::player_id);
    battle_test::put_floor(*battle,
                           {{"#######", "#11111#", "#11111#", "#11111#", "#11111#", "#11111#", "#######"}, {}});
  }
  ~DefeatFlow() override { bt_text_reset(); }

  std::shared_ptr<system_t> battle = make();
};

TEST_F(DefeatFlow, ThePlayersPlainAttackFellsAnEnemyCarryingAnItem) {
  auto m = battle_test::make_of(*battle, data_test::player_id, 0x1);
  m.x = 2;
  m.z = 3;
  m.dir = 2;
  auto hero = std::make_shared<unit::player_unit_t>(m);
  battle->insert_unit(hero);
  m = battle_test::make_of(*battle, goblin, 0x100);
  m.x = 3;
  m.z = 3;
  auto foe = std::make_shared<unit::enemy_unit_t>(m);
  battle->insert_unit(foe);
  foe->carry_item(sorvane::data::item_t(sorvane::data::find_unit_record(data_test::herb), 2));
  foe->add_carried_money(40);

  const sorvane::data::skill_record_t main = sorvane::data::find_skill_record_by_id(0x13000001);
  ASSERT_TRUE(main);
  context_t context = context_t::make_plain(&main, 0, nullptr, true);
  use_request_t request;
  request.explicit_target = foe;
  act::order_list orders;
  std::shared_ptr<act::action_t> made;
  EXPECT_NE(perform_action(orders, made, *hero, context, request), use_not_performed);
  ASSERT_TRUE(made);

  EXPECT_EQ(battle->units.count(foe->id()), 0u);
  EXPECT_EQ(sorvane::data::defeated_kinds().get().count(goblin), 1u);
  EXPECT_EQ(sorvane::data::get_variable(sorvane::data::var::money), 40);
  EXPECT_TRUE(battle->reward_flag);
  const std::string text = made->describe();
  EXPECT_NE(text.find("[80ffff]Ari[] gains 5 exp."), std::string::npos) << text;
  EXPECT_NE(text.find("[ff8000]Goblin[] drops 40 coins."), std::string::npos) << text;
  EXPECT_NE(text.find("discard_object<7>"), std::string::npos) << text;

  // The herb lies next to where the goblin stood, not under the player.
  int items = 0;
  for (const auto& entry : battle->lowers.entries()) {
    const auto item = std::dynamic_pointer_cast<unit::litem_t>(entry.lower);
    if (!item) continue;
    ++items;
    EXPECT_EQ(item->record_id(), data_test::herb);
    EXPECT_LE(std::abs(item->x - 3), 1);
    EXPECT_LE(std::abs(item->z - 3), 1);
    EXPECT_FALSE(item->x == hero->x && item->z == hero->z);
  }
  EXPECT_EQ(items, 1);

  // The goblin's record in the action shows its fall, so the presentation lists it among the
  // results: its line, its death and the script's "kill" label.
  act::build_result_entries(*made);
  ASSERT_EQ(made->results.size(), 1u);
  EXPECT_EQ(made->results[0].record_id, goblin);
  EXPECT_EQ(made->results[0].fate, 1);
}

// A defeat of kind 5 (an unset cause) takes the unit off the field; a fate the rules gave already
// stands.
TEST_F(DefeatFlow, ASettledUnitsRecordShowsItsFall) {
  struct case_t {
    int kind;
    act::doa before;
    act::doa after;
  };
  for (const case_t& c : {case_t{0, 0, 1}, case_t{4, 0, 1}, case_t{5, 0, act::doa_removed},
                          case_t{0, act::doa_removed, act::doa_removed}}) {
    SCOPED_TRACE(c.kind);
    auto m = battle_test::make_of(*battle, goblin, 0x100);
    auto foe = std::make_shared<unit::enemy_unit_t>(m);
    battle->insert_unit(foe);
    act::action_t action;
    action.targets.emplace_back(*foe).fate = c.before;
    defeat_batch_t batch;
    batch.system = battle.get();
    settle_defeated(action, batch, *foe, c.kind);
    EXPECT_EQ(action.targets.front().fate, c.after);
    // The death presented for the record fades the figure and takes the actor; an erase order
    // would take it in the frame it falls.
    EXPECT_EQ(action.describe().find("erase_actor"), std::string::npos);
  }
}

// A unit the action holds no record of has no death presented: its actor is erased.
TEST_F(DefeatFlow, AUnitTheActionDoesNotShowHasItsActorErased) {
  auto foe = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, goblin, 0x100));
  battle->insert_unit(foe);
  act::action_t action;
  defeat_batch_t batch;
  batch.system = battle.get();
  settle_defeated(action, batch, *foe, 0);
  EXPECT_NE(action.describe().find("erase_actor " + std::to_string(foe->id())), std::string::npos);
  EXPECT_EQ(battle->find_unit(foe->id()), nullptr);
}

}  // namespace
