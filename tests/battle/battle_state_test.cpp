// The battle state document: a saved battle loads into a fresh one and saves the same document
// again; hugs and the history under the units' new ids; the members' defaults and conversions
// ("gacnd" pairs, general element 3, "hi" of zeros, a short "alert", turn 1); the floor rebuilt from
// its saved identity, and a load that fails without one; a unit off the rebuilt floor left out; the
// seen markers through the save and the end of the set-up; the hidden, the camera and the hugs as the
// load shows them again; the letters that tell enemies of one kind apart, kept through the save and
// given anew to those of a save without them.
#include <gtest/gtest.h>

#include "actor_registry_fixture.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/implement.h"
#include "battle/logic/records.h"
#include "battle/services/battle_services.h"
#include "battle/system/document_access.h"
#include "battle/system/floor_entry.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "data/record_tables.h"
#include "data/state/element_routines.h"
#include "stratum/implement.h"
#include "stratum/rogue_map.h"

namespace {

using namespace sorvane::battle;
using battle_test::race;

constexpr std::int32_t fixture_object = 0x31000001;

class BattleState : public battle_test::battle_test_t {
 protected:
  BattleState() {
    add_unit(data_test::unit(race, 1));
    add_unit(data_test::unit(fixture_object, 0));
  }
  static std::vector<std::uint8_t> save(system_t& battle) {
    vdl::writer_t out;
    EXPECT_TRUE(battle.save(out));
    return out.close();
  }
  static vdl::node_t parse(const std::vector<std::uint8_t>& bytes) {
    vdl::node_t root;
    EXPECT_TRUE(vdl::parse_blob(root, bytes));
    return root;
  }
  // A document with the floor identity of a sized floor and the given members before it.
  static vdl::node_t document(const std::function<void(vdl::writer_t&)>& members, int x = 12, int z = 8,
                              const std::string& name = "f01") {
    vdl::writer_t out;
    members(out);
    vdl::writer_t saved = begin_stratum(out);
    save_stratum_source(saved,
                        stratum_source_t{2, 1, 0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(z), name});
    saved.close();
    return parse(out.close());
  }
};

TEST_F(BattleState, ASavedBattleLoadsAndSavesTheSameDocument) {
  const auto first = make();
  ASSERT_TRUE(build_sized(*first, 12, 8, "f01", 1, true));
  first->seeds = {1, 2, 3, 4};
  first->rtrap.set_state(0x1111222233334444ull);
  first->ritem.set_state(0x5555);
  first->turn = 3;
  first->danger = 2;
  first->general_c = 1;
  first->general.gacnd = {{0x24000001, 0x10}, {0x24000002, 0x20}};
  first->general.recombine();
  first->lyki = {7, 9};
  first->history = std::make_unique<std::deque<std::int32_t>>();
  unit_request_t request;
  const auto enemy = spawn_unit(*first, sorvane::data::find_unit_record(race), {3, 4}, 2, request).object;
  ASSERT_TRUE(enemy);
  enemy->set_hp(5.0, false);
  first->history->push_back(enemy->id());
  ASSERT_TRUE(put_lower(*first, sorvane::data::find_unit_record(fixture_object), {6, 5}, 0, 0, {}, false));
  const std::vector<std::uint8_t> bytes = save(*first);

  const auto second = make();
  ASSERT_TRUE(second->load(parse(bytes)));
  EXPECT_EQ(second->turn, 3);
  EXPECT_FALSE(second->input_flag);
  EXPECT_EQ(second->seeds, first->seeds);
  EXPECT_EQ(second->rtrap.state(), first->rtrap.state());
  EXPECT_EQ(second->ritem.state(), first->ritem.state());
  EXPECT_EQ(second->general.combined(), first->general.combined());
  ASSERT_EQ(second->units.size(), 1u);
  const auto& loaded = *second->units.begin()->second;
  EXPECT_EQ(loaded.x, 3);
  EXPECT_EQ(loaded.z, 4);
  EXPECT_EQ(loaded.hp(), 5.0);
  ASSERT_TRUE(second->history);
  EXPECT_EQ(second->history->front(), loaded.id());
  EXPECT_EQ(second->lowers.size(), 1u);
  EXPECT_EQ(save(*second), bytes) << "the ids map onto the same new ids in a fresh battle";
  EXPECT_EQ(log().find("battle: "), std::string::npos) << log();
}

// Enemies of one kind share their kind's name, and an enemy saves nothing beyond the unit keys but
// its "npc" record. A save from a build that gave enemies letters still loads (the letters unread),
// and saves again without them.
TEST_F(BattleState, EnemiesOfOneKindShareTheirNameAndASaveWithLettersStillLoads) {
  const auto first = make();
  ASSERT_TRUE(build_sized(*first, 12, 8, "f01", 1, true));
  const auto record = sorvane::data::find_unit_record(race);
  const auto lone = spawn_unit(*first, record, {2, 2}, 2, {}).object;
  ASSERT_TRUE(lone);
  const std::string name = lone->short_name();
  const auto second_one = spawn_unit(*first, record, {4, 2}, 2, {}).object;
  ASSERT_TRUE(second_one);
  EXPECT_EQ(lone->short_name(), name);
  EXPECT_EQ(second_one->short_name(), name);
  const vdl::node_t saved = parse(save(*first));
  const vdl::node_t& units = saved["units"];
  ASSERT_TRUE(units.is_array());
  for (std::size_t i = 0; i < units.size(); ++i) EXPECT_TRUE(units[i]["letter"].value().empty());

  const vdl::node_t lettered = document([&](vdl::writer_t& out) {
    vdl::writer_t list = out.begin_keyed_array("units");
    const std::int32_t rows[][4] = {{10, 2, 2, 'A'}, {11, 4, 2, 'B'}, {12, 6, 2, 7}};
    for (const auto& u : rows) {
      vdl::writer_t unit_record = list.begin_object();
      for (const auto& [key, value] : {std::pair<const char*, std::int32_t>{"unit", u[0]},
                                       {"race", race},
                                       {"x", u[1]},
                                       {"z", u[2]},
                                       {"letter", u[3]}}) {
        unit_record.put_string(key);
        unit_record.put_int(value);
      }
    }
  });
  const auto loaded = make();
  ASSERT_TRUE(loaded->load(lettered));
  ASSERT_EQ(loaded->units.size(), 3u);
  for (const auto& [id, unit] : loaded->units) EXPECT_EQ(unit->short_name(), name);
  const vdl::node_t again = parse(save(*loaded));
  for (std::size_t i = 0; i < again["units"].size(); ++i) EXPECT_TRUE(again["units"][i]["letter"].value().empty());
  EXPECT_EQ(log().find("battle: "), std::string::npos) << log();
}

// The floor's picture in the save is encoded once per change of the explored cells: a change the
// floor was not told of leaves the kept picture, one it was told of encodes it again. The load
// takes the picture back through the floor.
TEST_F(BattleState, TheFloorPictureIsEncodedAgainOnlyWhenTheExploredCellsChange) {
  const auto first = make();
  ASSERT_TRUE(build_sized(*first, 12, 8, "f01", 1, true));
  const auto radar = [](const std::vector<std::uint8_t>& bytes) {
    const vdl::node_t root = parse(bytes);
    const vdl::byte_range_t range = sorvane::data::find_blob_member(root, "radar");
    return std::vector<std::uint8_t>(range.begin, range.begin + range.size());
  };
  const std::vector<std::uint8_t> before = radar(save(*first));
  ASSERT_FALSE(before.empty());
  first->grid().implementation()->map->Explore(2, 2, 4, 4);
  EXPECT_EQ(radar(save(*first)), before) << "encoded again without a change the floor knows of";
  first->grid().touch(2 + 2 * first->grid().implementation()->width, 1);
  const std::vector<std::uint8_t> explored = radar(save(*first));
  EXPECT_NE(explored, before);

  const auto loaded = make();
  ASSERT_TRUE(loaded->load(parse(save(*first))));
  EXPECT_EQ(radar(save(*loaded)), explored);
  EXPECT_EQ(log().find("battle: "), std::string::npos) << log();
}

// Ids change across a save and load: a hug is kept between the same two units under their new ids,
// and the history holds the new ids, 0 for a unit that did not come back.
TEST_F(BattleState, HugsAndTheHistoryFollowTheUnitsToTheirNewIds) {
  const auto first = make();
  ASSERT_TRUE(build_sized(*first, 12, 8, "f01", 1, true));
  const auto record = sorvane::data::find_unit_record(race);
  const auto gone = spawn_unit(*first, record, {2, 2}, 2, {}).object;
  const auto holder = spawn_unit(*first, record, {3, 4}, 2, {}).object;
  const auto held = spawn_unit(*first, record, {5, 4}, 6, {}).object;
  ASSERT_TRUE(gone && holder && held);
  holder->hug = std::make_shared<unit::hug_t>(unit::hug_t{holder->id(), held->id(), {}, {}, 3, 4});
  first->history = std::make_unique<std::deque<std::int32_t>>(std::deque<std::int32_t>{held->id(), gone->id()});
  first->units.erase(gone->id());  // its id leaves a gap, so the others are numbered anew

  const auto second = make();
  ASSERT_TRUE(second->load(parse(save(*first))));
  ASSERT_EQ(second->units.size(), 2u);
  std::shared_ptr<unit::unit_t> new_holder, new_held;
  for (const auto& [id, unit] : second->units) (unit->x == 3 ? new_holder : new_held) = unit;
  ASSERT_TRUE(new_holder && new_held);
  EXPECT_NE(new_holder->id(), holder->id()) << "the ids changed";
  ASSERT_TRUE(new_holder->hug);
  EXPECT_EQ(new_holder->hug->first_id, new_holder->id());
  EXPECT_EQ(new_holder->hug->second_id, new_held->id());
  EXPECT_EQ(new_holder->hug->a, 3);
  EXPECT_EQ(new_holder->hug->b, 4);
  EXPECT_EQ(new_holder->hug->second.lock(), new_held);
  EXPECT_EQ(new_held->hugged.lock(), new_holder->hug);
  ASSERT_TRUE(second->history);
  EXPECT_EQ(*second->history, (std::deque<std::int32_t>{new_held->id(), 0}));
}

// The load shows the battle again as it was: a unit hidden near the player hides under its own
// token, the camera stands over the player's cell at once, and each hug pair begins again (carried
// unit first) behind the join of both actors, not straight on the primary driver.
TEST_F(BattleState, TheLoadHidesTheHiddenLooksAtThePlayerAndHugsAgain) {
  put_passives({data_test::passive(race, 1, 91)});
  set_player(data_test::player_id);
  const auto first = make();
  ASSERT_TRUE(build_sized(*first, 12, 8, "f01", 1, true));
  ASSERT_TRUE(spawn_player(*first, data_test::player_id, {4, 2}, 0, true).object);
  const auto record = sorvane::data::find_unit_record(race);
  const auto hidden = spawn_unit(*first, record, {9, 6}, 2, {}).object;
  const auto holder = spawn_unit(*first, record, {3, 4}, 2, {}).object;
  const auto held = spawn_unit(*first, record, {5, 4}, 6, {}).object;
  ASSERT_TRUE(hidden && holder && held);
  logic::ai_of(*hidden).hidden_near = true;
  holder->hug = std::make_shared<unit::hug_t>(unit::hug_t{holder->id(), held->id(), {}, {}, 0, 0});
  const std::vector<std::uint8_t> bytes = save(*first);

  const auto second = make();
  maker.calls->clear();
  ASSERT_TRUE(second->load(parse(bytes)));
  std::map<int, std::shared_ptr<unit::unit_t>> by_x;
  for (const auto& [id, unit] : second->units) by_x[unit->x] = unit;
  ASSERT_EQ(by_x.size(), 4u);
  auto* npc = dynamic_cast<unit::npc_unit_t*>(by_x[9].get());
  ASSERT_TRUE(npc != nullptr && npc->hidden_near_player());
  ASSERT_TRUE(npc->hide_node) << "the hidden unit has its token";
  ASSERT_EQ(maker.hide_handles->count(npc->id()), 1u);
  EXPECT_EQ(maker.hide_handles->at(npc->id()).lock(), npc->hide_node);
  EXPECT_EQ(maker.hide_handles->size(), 1u) << "only the hidden unit hides";

  const D3DXVECTOR3 focus = second->camera().view_target();
  // Cell (4, 2) of the rebuilt 16 x 13 grid, five units a cell: four cells left of its middle and,
  // z counted from the far side, 3.5 cells toward the near side.
  ASSERT_EQ(second->grid().implementation()->width, 16);
  ASSERT_EQ(second->grid().implementation()->height, 13);
  EXPECT_FLOAT_EQ(focus.x, -20.0f);
  EXPECT_FLOAT_EQ(focus.y, 0.0f);
  EXPECT_FLOAT_EQ(focus.z, 17.5f);
  EXPECT_FLOAT_EQ(second->camera().camera_lags[0], 0.0f);

  const std::string hug = "begin_hug " + std::to_string(by_x[3]->id()) + " " + std::to_string(by_x[5]->id()) + " 1";
  const std::vector<std::string>& calls = *maker.calls;
  const auto made = std::find(calls.begin(), calls.end(), hug);
  ASSERT_NE(made, calls.end()) << "the pair hugs again";
  for (const int x : {3, 5})
    EXPECT_LT(std::find(calls.begin(), calls.end(), "primary actor " + std::to_string(by_x[x]->id())), made);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "primary " + hug), 0) << "it waits for both actors";
  EXPECT_EQ(std::count(calls.begin(), calls.end(),
                       "begin_hug " + std::to_string(by_x[5]->id()) + " " + std::to_string(by_x[3]->id()) + " 1"),
            0);
}

// The battle's own interface keeps the seen markers: saved under "marker" as the ids they had, and
// on load handed back for the battle's marked units under their new ids (a unit not restored is
// dropped there, but stays in the interface's saved form until the set changes).
TEST_F(BattleState, TheSeenMarkersGoThroughTheSaveAsTheMarkedUnits) {
  put_table("btActor", 96, {actor_test::actor_row(actor_test::kRecord)});
  sorvane::Interface::battle_interface_maker_t real;
  sorvane::battle::battle_services().interfaces.Use(&real);
  const auto first = make();
  ASSERT_TRUE(build_sized(*first, 12, 8, "f01", 1, true));
  unit_request_t request;
  const auto enemy = spawn_unit(*first, sorvane::data::find_unit_record(race), {3, 4}, 2, request).object;
  ASSERT_TRUE(enemy);
  constexpr std::int32_t gone = 0x2000FFFF;
  auto& face = dynamic_cast<sorvane::Interface::battle_interface_t&>(first->ui());
  face.impl->seen_markers.insert(enemy->id());
  face.impl->seen_markers.insert(gone);
  const std::vector<std::uint8_t> bytes = save(*first);

  const auto second = make();
  ASSERT_TRUE(second->load(parse(bytes)));
  ASSERT_EQ(second->units.size(), 1u);
  ASSERT_TRUE(second->unit_index);
  ASSERT_EQ(second->unit_index->size(), 1u);
  EXPECT_EQ(second->unit_index->begin()->first, second->units.begin()->first);
  auto& again = dynamic_cast<sorvane::Interface::battle_interface_t&>(second->ui());
  EXPECT_EQ(again.impl->seen_markers.ids(), (std::set<std::int32_t>{enemy->id(), gone}));
  EXPECT_EQ(save(*second), bytes);

  // The start settled at the end of the set-up marks the loaded units under their new ids and takes
  // them as the seen markers; the unit that did not come back is forgotten.
  const std::int32_t restored = second->units.begin()->first;
  const auto actor = again.impl->add_actor(std::make_shared<sorvane::Interface::unit_actor_init_t>(
      restored, actor_test::kRecord, 1, 1.0, 1, sorvane::horizontal_t<int>{3, 4}));
  ASSERT_TRUE(actor);
  second->settle_start();
  EXPECT_EQ(actor->marker.marked, 1);
  EXPECT_EQ(actor->marker.shown, 1);
  EXPECT_EQ(again.impl->seen_markers.ids(), (std::set<std::int32_t>{restored}));
  // Once the set-up has ended, nothing more.
  again.impl->seen_markers.insert(gone);
  second->token_a.reset();
  second->refresh_field_markers();
  EXPECT_EQ(again.impl->seen_markers.ids(), (std::set<std::int32_t>{restored, gone}));
  sorvane::battle::battle_services().interfaces.Use(&maker);
}

// A battle that was not loaded holds no marked units: the end of its set-up leaves the markers.
TEST_F(BattleState, AFreshBattleKeepsItsMarkersAtTheEndOfTheSetUp) {
  sorvane::Interface::battle_interface_maker_t real;
  sorvane::battle::battle_services().interfaces.Use(&real);
  const auto battle = make();
  ASSERT_TRUE(build_sized(*battle, 12, 8, "f01", 1, true));
  auto& face = dynamic_cast<sorvane::Interface::battle_interface_t&>(battle->ui());
  face.impl->seen_markers.insert(0x2000FFFF);
  battle->refresh_field_markers();
  EXPECT_EQ(face.impl->seen_markers.ids(), (std::set<std::int32_t>{0x2000FFFF}));
  sorvane::battle::battle_services().interfaces.Use(&maker);
}

TEST_F(BattleState, MembersFallBackAndConvert) {
  const vdl::node_t doc = document([](vdl::writer_t& out) {
    {
      vdl::writer_t general = out.begin_keyed_array("general");
      for (const std::int32_t v : {4, 0, 0, 5}) general.put_int(v);
    }
    {
      vdl::writer_t gacnd = out.begin_keyed_array("gacnd");
      {
        vdl::writer_t ids = gacnd.begin_array();
        for (const std::int32_t id : {0x24000001, 0x24000002, 0x24000003}) ids.put_int(id);
      }
      vdl::writer_t bits = gacnd.begin_array();
      bits.put_uint(0x100);
      bits.put_uint(0x200);
    }
    {
      vdl::writer_t alert = out.begin_keyed_array("alert");
      alert.put_int(2);
    }
    vdl::writer_t hi = out.begin_keyed_array("hi");
    hi.put_int(0);
    hi.put_int(0);
  });
  const auto battle = make();
  ASSERT_TRUE(battle->load(doc));
  EXPECT_EQ(battle->general_c, 1) << "element 3 saved as 5";
  ASSERT_EQ(battle->general.gacnd.size(), 2u) << "3 ids and 2 words";
  EXPECT_EQ(battle->general.combined() & 0x300, 0x300);
  ASSERT_TRUE(battle->general.alert);
  EXPECT_EQ(battle->general.alert->a, 2);
  EXPECT_EQ(battle->general.alert->b, 1.0f);
  EXPECT_EQ(battle->general.alert->c, 0);
  EXPECT_FALSE(battle->history) << "a \"hi\" of zeros makes no queue";
  EXPECT_TRUE(battle->input_flag) << "no \"turn\": turn 1";
  EXPECT_EQ(battle->turn, 1);
}

TEST_F(BattleState, TheFloorIsRebuiltFromItsSavedIdentityOrTheLoadFails) {
  // x = 12 and z = 65533 reach the sized builder as 12 and -3.
  const auto sized = make();
  sized->load(document([](vdl::writer_t&) {}, 12, 65533));
  EXPECT_EQ(sized->floor->value_a, 12);
  EXPECT_EQ(sized->floor->value_b, -3);

  struct case_t {
    const char* what;
    std::function<vdl::node_t()> doc;
  };
  const case_t cases[] = {
      {"no stratum", [] { return parse(vdl::writer_t().close()); }},
      {"a name outside the floor folder", [] { return document([](vdl::writer_t&) {}, 12, 8, "../x"); }},
      {"a type without a builder",
       [] {
         vdl::writer_t out;
         {
           vdl::writer_t saved = begin_stratum(out);
           save_stratum_source(saved, stratum_source_t{7, 1, 0, 0, 0, "f01"});
         }
         return parse(out.close());
       }},
  };
  for (const case_t& c : cases) {
    const auto battle = make();
    EXPECT_FALSE(battle->load(c.doc())) << c.what;
    EXPECT_TRUE(battle->units.empty()) << c.what;
  }
  EXPECT_NE(log().find("error"), std::string::npos);
}

TEST_F(BattleState, AUnitOffTheRebuiltFloorIsLeftOut) {
  const auto big = make();
  ASSERT_TRUE(build_sized(*big, 20, 20, "f01", 1, true));
  spawn_unit(*big, sorvane::data::find_unit_record(race), {15, 15}, 2, {});
  spawn_unit(*big, sorvane::data::find_unit_record(race), {2, 2}, 2, {});
  const auto small = make();
  // The same battle saved with the identity of an 8 x 8 floor.
  big->stratum_source->x = 8;
  big->stratum_source->z = 8;
  ASSERT_TRUE(small->load(parse(save(*big))));
  EXPECT_EQ(small->units.size(), 1u);
  EXPECT_NE(log().find("off the floor"), std::string::npos);
}

// A damaged save's units: thousands of copies of one enemy on one cell, a unit at the end of the int
// range, one of a race no record has, floor objects beyond the floor's cells. Each is left out with
// its line; the units that fit load, and the battle saves again.
TEST_F(BattleState, SavedUnitsThatCannotStandAreLeftOutWithTheirLines) {
  struct saved_t {
    std::int32_t id, race, x, z;
  };
  const auto units_document = [](const std::vector<saved_t>& units, int lowers) {
    return document(
        [&](vdl::writer_t& out) {
          {
            vdl::writer_t list = out.begin_keyed_array("units");
            for (const saved_t& u : units) {
              vdl::writer_t record = list.begin_object();
              for (const auto& [key, value] :
                   {std::pair<const char*, std::int32_t>{"unit", u.id}, {"race", u.race}, {"x", u.x}, {"z", u.z}}) {
                record.put_string(key);
                record.put_int(value);
              }
            }
          }
          vdl::writer_t list = out.begin_keyed_array("lowers");
          for (int i = 0; i < lowers; ++i) {
            vdl::writer_t record = list.begin_object();
            for (const auto& [key, value] : {std::pair<const char*, std::int32_t>{"unit", 100000 + i},
                                             {"race", fixture_object},
                                             {"x", 1},
                                             {"z", 1}}) {
              record.put_string(key);
              record.put_int(value);
            }
          }
        },
        8, 8);
  };
  std::vector<saved_t> units;
  for (std::int32_t i = 0; i < 5000; ++i) units.push_back({10 + i, race, 3, 3});  // one cell, 5,000 enemies
  units.push_back({1, race, 2147483647, 3});
  units.push_back({2, race, 3, -2147483647 - 1});
  units.push_back({3, 0x7E000000, 4, 4});
  units.push_back({4, race, 5, 5});
  const auto battle = make();
  ASSERT_TRUE(battle->load(units_document(units, 1000)));
  EXPECT_EQ(battle->units.size(), 2u);  // the first on (3, 3), and the one on (5, 5)
  // No more floor objects than the floor has cells.
  const int cells = battle->grid().implementation()->cell_count;
  ASSERT_LT(cells, 1000);
  EXPECT_EQ(battle->lowers.entries().size(), static_cast<std::size_t>(cells));
  const std::string said[] = {
      "4999 saved units stand where another unit stands and are left out (the first: unit 11)",
      "the saved unit 1 stands off the floor",
      "the saved unit 2 stands off the floor",
      "the saved unit 3 is of race 2113929216, which no unit record has",
      "more floor objects than the floor's " + std::to_string(cells) + " cells",
  };
  for (const std::string& text : said) EXPECT_NE(log().find(text), std::string::npos) << text << "\n" << log();
  const auto again = make();
  EXPECT_TRUE(again->load(parse(save(*battle))));
  EXPECT_EQ(again->units.size(), 2u);
}

}  // namespace
