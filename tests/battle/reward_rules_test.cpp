// The battle's reward rules: a reward pile that leaves the item streams as they were and lands
// around the first room's centre (the grid's centre without rooms), the youkon roll at the maximum
// and for special units, the kotodama check through the scripts' answer, and the last member of a
// collectible race group counted once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/system/item_show.h"
#include "battle/system/object_ids.h"
#include "battle/system/reward_pile.h"
#include "battle/system/reward_popups.h"
#include "battle/system/reward_rolls.h"
#include "battle/system/rot_items.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "data/floor_kinds.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "floor_fixture.h"
#include "script/lua_state.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using sorvane::data::set_int_var;

// Appearance records of the floor: a weapon of the first reward's kind, two protectors and an
// accessory (ids of appearance class 2).
constexpr std::int32_t blade = 0x02000001;
constexpr std::int32_t mail = 0x02000002;
constexpr std::int32_t cap = 0x02000003;
constexpr std::int32_t band = 0x02000004;
constexpr std::int32_t gnome = 0x01000500;

data_test::record_t dropped(std::int32_t id) {
  data_test::record_t r(32, id);
  r.set<std::int16_t>(4, 1).set<std::int16_t>(6, 99).set<std::int32_t>(8, 1);
  // Weight 100 over levels 0 to 100: always drawn.
  r.set<std::int16_t>(16, 0).set<std::int16_t>(18, 100).set<std::int16_t>(20, 100).set<std::int16_t>(22, 100);
  return r;
}

class RewardRules : public battle_test::battle_test_t {
 protected:
  RewardRules() {
    add_unit(data_test::unit(10, 7).set<std::int32_t>(20, 0x4));  // the first reward record: kind 4 weapons
    add_unit(data_test::unit(blade, 7).set<std::int32_t>(24, 0x4));
    add_unit(data_test::unit(mail, 8));
    add_unit(data_test::unit(cap, 8));
    add_unit(data_test::unit(band, 9));
    data_test::record_t collectible = data_test::unit(gnome, 2);
    collectible.set<std::uint8_t>(71, 0x20);
    add_unit(collectible);
    put_table("btDropped", 32, {dropped(blade), dropped(mail), dropped(cap), dropped(band)});
    sorvane::data::floor_info() = {};
    set_int_var(13, 1);
    floor_bytes.set<float>(84, 100.0f).set<float>(88, 100.0f).set<std::uint8_t>(92, 1).set<std::uint8_t>(93, 2);
    battle->floor->record = sorvane::data::floor_record_t(floor_bytes.bytes().data());
  }

  // The record ids and cells of the floor items, in index order.
  std::vector<std::string> floor_items() {
    std::vector<std::string> out;
    for (const auto& entry : battle->lowers.entries())
      if (const auto item = std::dynamic_pointer_cast<unit::litem_t>(entry.lower))
        out.push_back(std::to_string(item->record_id()) + "@" + std::to_string(item->x) + "," +
                      std::to_string(item->z));
    return out;
  }
  // The cell of the item of the record.
  sorvane::horizontal_t<int> cell_of(std::int32_t id) {
    for (const auto& entry : battle->lowers.entries())
      if (entry.lower && entry.lower->record_id() == id) return {entry.lower->x, entry.lower->z};
    return {-1, -1};
  }

  std::shared_ptr<system_t> battle = make();
  data_test::record_t floor_bytes{168, 0x25000101};
};

TEST_F(RewardRules, TwoEqualPilesPlaceTheSameItemsAndLeaveTheStreams) {
  battle_test::put_floor(
      *battle, {{"#########", "#1111111#", "#1111111#", "#1111111#", "#1111111#", "#1111111#", "#########"}, {}});
  const auto item_state = battle->ritem.state();
  const auto acquisition_state = battle->racq.state();
  add_reward_item(*battle, 2, 0, 4, 3, 0.0f);
  const std::vector<std::string> first = floor_items();
  EXPECT_EQ(battle->ritem.state(), item_state);
  EXPECT_EQ(battle->racq.state(), acquisition_state);
  add_reward_item(*battle, 2, 0, 4, 3, 0.0f);
  const auto ids = [](std::vector<std::string> list) {
    for (std::string& s : list) s = s.substr(0, s.find('@'));
    std::sort(list.begin(), list.end());
    return list;
  };
  // The grade-1 pile: the accessory, one weapon, then the two protectors; the fixed items are absent.
  const std::vector<std::string> pile = {std::to_string(blade), std::to_string(mail), std::to_string(cap),
                                         std::to_string(band)};
  EXPECT_EQ(ids(first), ids(pile));
  std::vector<std::string> twice = pile;
  twice.insert(twice.end(), pile.begin(), pile.end());
  EXPECT_EQ(ids(floor_items()), ids(twice));
}

TEST_F(RewardRules, AnUnsetCellCentresOnTheFirstRoomOrTheGrid) {
  // Only the accessory: it lands on the centre itself.
  put_table("btDropped", 32, {dropped(band)});
  struct case_t {
    battle_test::picture_t floor;
    sorvane::horizontal_t<int> centre;
  } cases[] = {
      // A 5 x 5 room from (3, 1): its centre, not the corner the room's size alone would give.
      {{{"#########", "###11111#", "###11111#", "###11111#", "###11111#", "###11111#", "#########"}, {}}, {5, 3}},
      // No room: the grid's centre.
      {{{"#########", "#.......#", "#.......#", "#.......#", "#########"}, {}}, {4, 2}},
  };
  for (const case_t& c : cases) {
    battle = make();
    battle->floor->record = sorvane::data::floor_record_t(floor_bytes.bytes().data());
    battle_test::put_floor(*battle, c.floor);
    add_reward_item(*battle, 9, 0, unset_coordinate, unset_coordinate, 0.0f);
    EXPECT_EQ(cell_of(band), c.centre);
  }
}

TEST_F(RewardRules, YoukonDropsStopAtTheMaximumAndSpecialsIgnoreTheSwitch) {
  struct case_t {
    std::int32_t held;
    bool drops;
    bool special;
    int roll;
  } cases[] = {
      {998, true, false, 1}, {999, true, false, 0}, {999, true, true, 0}, {5, false, false, 0}, {5, false, true, 2},
  };
  for (const case_t& c : cases) {
    set_int_var(sorvane::data::var::youkon, c.held);
    battle->youkon_drops = c.drops;
    EXPECT_EQ(roll_youkon_drop(*battle, c.special, false), c.roll) << c.held << c.special;
  }
  EXPECT_EQ(floor_kind_flag(*battle, 2), 2);
  EXPECT_EQ(floor_kind_flag(*battle, 1), 1);
  EXPECT_EQ(floor_kind_flag(*battle, 0), 0);
  battle->floor->record = {};
  EXPECT_EQ(roll_youkon_drop(*battle, true, false), 0);
  EXPECT_EQ(floor_kind_flag(*battle, 2), 1);
}

TEST_F(RewardRules, AKotodamaIsOpenWhenTheScriptsSayZeroAndItHasAName) {
  bt_text_reset();
  const std::int32_t group = gnome / 10 * 10;
  const std::int32_t named = kotodama_id(group, 1);
  put("btText", vdlc::compile("document { \"1\": { \"" + std::to_string(named) + "\": \"Leaf\" } }"));
  // The scripts' answer is the global "answer"; each value asked is noted in "asked".
  LuaState host;
  ASSERT_TRUE(host.Open());
  const std::string script =
      "asked = '' answer = 0 function BTL_GetOpenedKotodama(n) asked = asked .. n .. ' ' return answer end";
  ASSERT_TRUE(host.DoBuffer(script.data(), script.size(), "kotodama"));
  const auto asked = [&host] {
    lua_getglobal(host.state, "asked");
    std::string text = lua_tostring(host.state, -1);
    lua_pop(host.state, 1);
    return text;
  };
  const auto answer = [&host](int value) {
    lua_pushinteger(host.state, value);
    lua_setglobal(host.state, "answer");
  };
  SetScriptEngineHost(&host);
  EXPECT_EQ(kotodama_check(*battle, gnome + 3, true), named);
  EXPECT_EQ(asked(), std::to_string(group) + " ");
  battle->kotodama_drops = false;
  EXPECT_EQ(kotodama_check(*battle, gnome, false), 0);  // not quiet: the drops switch counts
  answer(1);
  EXPECT_EQ(kotodama_check(*battle, gnome, true), 0);
  answer(0);
  EXPECT_EQ(kotodama_check(*battle, gnome + 10, true), 0);  // no name for that group
  SetScriptEngineHost(nullptr);
  EXPECT_EQ(kotodama_check(*battle, gnome, true), 0);  // no script engine
  bt_text_reset();
}

TEST_F(RewardRules, TheLastOfAGroupIsSpecialOnce) {
  const auto member = [&](std::uint32_t type) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, gnome, type));
    battle->insert_unit(e);
    return e;
  };
  const auto first = member(0x300);
  const auto second = member(0x300);
  EXPECT_FALSE(last_of_group(*battle, *first));  // the second still stands
  second->set_hp(0.0, true);
  EXPECT_TRUE(last_of_group(*battle, *first));
  EXPECT_FALSE(last_of_group(*battle, *first));
  EXPECT_EQ(battle->lyriki.count(gnome / 10 * 10), 1u);
}

TEST_F(RewardRules, PopUpsShowOverThePlayerWithTheirLineAQuarterSecondLater) {
  bt_text_reset();
  const std::int32_t leaf = kotodama_id(gnome / 10 * 10, 1);
  put("btText", vdlc::compile("document { \"1\": { \"" + std::to_string(leaf) +
                              "\": \"Leaf\" } \"2\": { \"260\": \"The kotodama <str> opens.\", "
                              "\"261\": \"A youkon.\", \"262\": \"<num> youkon.\" } }"));
  popup_youkon(*battle, 2, true);  // no player: nothing
  EXPECT_TRUE(maker.calls->empty());
  battle->insert_unit(std::make_shared<unit::player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1)));
  popup_kotodama(*battle, leaf, true);
  popup_youkon(*battle, 1, true);
  popup_youkon(*battle, 3, true);
  popup_youkon(*battle, 3, false);
  // The Interface here shows no pop-ups: the wait goes first on the secondary driver, the line behind it.
  EXPECT_EQ(*maker.calls, (std::vector<std::string>{"wait_time", "secondary wait_time", "log The kotodama Leaf opens.",
                                                    "wait_time", "secondary wait_time", "log A youkon.", "wait_time",
                                                    "secondary wait_time", "log 3 youkon."}));
  bt_text_reset();
}

TEST_F(RewardRules, RottingItemsTurnIntoTheirTargetAndTheOthersProgress) {
  bt_text_reset();
  put("btText", vdlc::compile(R"(document { "2": { "263": "<item> has rotted." } })"));
  // Passive 110 of the player: herbs rot into potions, 30 points a step up to 80.
  data_test::record_t rot = data_test::passive(data_test::player_id, 1, 110);
  rot.set<std::int32_t>(16, data_test::herb).set<std::int32_t>(20, data_test::potion);
  rot.set<float>(32, 30.0f).set<float>(36, 80.0f);
  put_passives({rot});
  set_player(data_test::player_id);
  EXPECT_FALSE(rot_items(*battle));  // no player unit
  battle->insert_unit(std::make_shared<unit::player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1)));
  sorvane::data::item_t ripe = items_test_t::make(data_test::herb, 2);
  ripe.set_real_value(150.0f);  // past 100: rots for sure
  sorvane::data::item_t fresh = items_test_t::make(data_test::herb);
  sorvane::data::belongings().get_mutable().items = {ripe, fresh, ripe};
  EXPECT_TRUE(rot_items(*battle));
  const auto& items = sorvane::data::belongings().get().items;
  EXPECT_EQ(items[0].id(), data_test::potion);
  EXPECT_EQ(items[0].count(), 2);
  EXPECT_EQ(items[0].real_value(), 0.0f);
  EXPECT_EQ(items[1].id(), data_test::herb);
  EXPECT_EQ(items[1].real_value(), 30.0f);
  EXPECT_EQ(items[2].id(), data_test::potion);
  // One sound for the call, one line per rotted item.
  // Calls that start with the word and hold the text (the queue's own records repeat them).
  const auto count = [&](const std::string& word, const std::string& text) {
    return std::count_if(maker.calls->begin(), maker.calls->end(), [&](const std::string& c) {
      return c.rfind(word, 0) == 0 && c.find(text) != std::string::npos;
    });
  };
  EXPECT_EQ(count("play_se", "ef098"), 1);
  EXPECT_EQ(count("log", "has rotted."), 2);
  // The next step: 60, then the maximum of 80.
  EXPECT_FALSE(rot_items(*battle) && sorvane::data::belongings().get().items[1].id() != data_test::herb);
  bt_text_reset();
}

TEST_F(RewardRules, ItemsShowOneAfterAnotherOnTheirChain) {
  battle_test::put_floor(*battle, {{"#####", "#111#", "#111#", "#111#", "#####"}, {}});
  const auto first = put_item(*battle, sorvane::data::find_unit_record(band), {1, 1},
                              sorvane::data::item_t(sorvane::data::find_unit_record(band), 2), {}, false);
  const auto second = put_item(*battle, sorvane::data::find_unit_record(mail), {2, 1},
                               sorvane::data::item_t(sorvane::data::find_unit_record(mail), 2), {}, false);
  maker.calls->clear();
  const std::shared_ptr<void> chain = make_item_chain(battle->ui().secondary_driver());
  chain_item_show(chain, first.object, 0.1);
  chain_item_show(chain, second.object, 0.1);
  chain_item_show(nullptr, first.object, 0.1);  // no chain: nothing
  // The first item's actor, found (its placement made it) and shown at full size, enters the queue
  // beside its look, and the join of the two; the second item follows on the chain behind the wait.
  const std::string one = std::to_string(first.object->id());
  const std::string two = std::to_string(second.object->id());
  EXPECT_EQ(*maker.calls,
            (std::vector<std::string>{"modify_actor " + one + " 0 1.000000", "secondary found actor " + one,
                                      "secondary modify_actor " + one + " 0 1.000000", "secondary ?", "wait_time",
                                      "modify_actor " + two + " 0 1.000000", "wait_time"}));
}

}  // namespace
