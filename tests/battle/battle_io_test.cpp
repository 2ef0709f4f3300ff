// The game-data query interface over a running battle: the answers without a player, the valet
// gauge, the reach arrow's length, the weak hold on the battle and its scene node, and the item
// operations (refused action codes, the item action skill, dropping and a failed swap).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>

#include "battle/actions/small_effects.h"
#include "battle/io/battle_io.h"
#include "battle/logic/action_use.h"
#include "battle/logic/range_table.h"
#include "battle/scene/main.h"
#include "battle/scene/scene_state.h"
#include "battle/services/item_entry_points.h"
#include "battle/system/party_queries.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "data/floor_kinds.h"
#include "data/items/item_lists.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/player_records.h"
#include "floor_fixture.h"
#include "stratum/floor_markers.h"
#include "stratum/stratum.h"
#include "vdlc/vdl_text.h"

namespace {

using sorvane::battle::io_t;
using sorvane::battle::main_t;
using sorvane::battle::system_t;
using sorvane::data::item_t;
using cell = sorvane::horizontal_t<int>;

// Besides being looked up directly, this row is the fallback of item_action_skill: an item that
// has no item skill of its own gets it, and if the row is absent from btSkill the answer is an
// empty record.
constexpr std::int32_t thrown_item_skill = 0x10000030;
constexpr std::int32_t unknown_item = 0x21000777;   // no btUnit record
constexpr std::int32_t scroll = 0x21000045;         // kind 10, object 0x21000063, bit 6 set
// Chosen to pin the id arithmetic of item_action_skill: the expected skill 0x10002345 is the low
// 16 bits 0x2305 with bit 6 set, placed over 0x10000000. Bit 16 of the item id must not reach the
// skill id.
constexpr std::int32_t wide_scroll = 0x21012305;    // kind 10, object 0x21000063, bits above 15
constexpr std::int32_t marker_object = 0x31000010;  // a floor object of kind 3 hidden from the list
constexpr std::int32_t trap_object = 0x31000011;    // kind 3

// Cells are written {x, z}, with x along a row and z down the rows, both counted from 0. The floor
// here spans x 1 to 5 and z 1 to 3, so {2, 2} has floor on all eight sides.
const std::vector<std::string> open_room = {
    "#######",  //
    "#11111#",  //
    "#11111#",  //
    "#11111#",  //
    "#######",
};
// The single floor cell is {1, 1}. One object lying there leaves no free cell for a drop.
const std::vector<std::string> closet = {
    "###",  //
    "#1#",  //
    "###",
};

// Each test gets a new battle and scene node, but much of what the queries read (belongings,
// status, dungeon run, record tables) is reached through global accessors. Tests therefore write
// those values first and then ask io_t.
class BattleIo : public battle_test::battle_test_t {
 protected:
  // The member initializers at the bottom of the class run before this body, so the battle already
  // exists when the item, object and skill rows are added here. Nothing may depend on these rows
  // while make() runs.
  BattleIo() {
    add_unit(data_test::unit(scroll, 10)
                 .set<std::int32_t>(16, 0x21000063)
                 .set<std::int32_t>(24, 10)
                 .set<std::uint8_t>(68, 0x80));
    // Unlike the scroll, this row leaves offsets 24 and 68 unset. It serves the skill id
    // derivation and is not used for throwing.
    add_unit(data_test::unit(wide_scroll, 10).set<std::int32_t>(16, 0x21000063));
    add_unit(data_test::unit(marker_object, 3).set<std::uint8_t>(71, 0x08));
    add_unit(data_test::unit(trap_object, 3));
    // Holds the rows that the tests expect back: the fallback, the two scroll skills, and the
    // action skills such as 0x10000020 and 0x1000002B that go with a thrown item.
    put_skills({thrown_item_skill, 0x10000045, 0x10002345, 0x1000002B, 0x10000020, 0x10000029, 0x1000002A});
    set_player(data_test::player_id);
  }
  // Replaces the whole btSkill table instead of adding to it, so a test that calls this again
  // loses the constructor's rows. The rows are 84 bytes with just the id set. The reset comes
  // after the table is put, so that later lookups are served from the new rows.
  void put_skills(const std::vector<std::int32_t>& ids) {
    std::vector<data_test::record_t> rows;
    for (const std::int32_t id : ids) rows.push_back(data_test::record_t(84, id));
    put_table("btSkill", 84, rows);
    sorvane::data::reset_record_tables();
  }
  // The floor has to be laid before the player is spawned on it. The result can be null, which is
  // why tests assert it before relying on the player.
  std::shared_ptr<sorvane::battle::unit::player_unit_t> enter(const std::vector<std::string>& rows, cell at) {
    battle_test::put_floor(*battle, {rows, {}});
    return sorvane::battle::spawn_player(*battle, data_test::player_id, at, 0, true).object;
  }
  // Returns a reference into the shared game data, so assigning a whole list through it changes
  // what io_t sees. Pointers to single items must be taken after such an assignment, because it
  // replaces the items.
  static sorvane::data::item_list_t& belongings() { return sorvane::data::belongings().get_mutable(); }

  // Must stay declared above the scene: members are initialized in declaration order, and the
  // scene's initializer dereferences this pointer.
  std::shared_ptr<system_t> battle = make();
  std::shared_ptr<main_t> scene = std::make_shared<main_t>(*battle);
};

// The serial moves when a query object is constructed and does not fall when it is destroyed. The
// object in the inner block is gone before the first check and still counts: two constructions
// give +2, and the one made by over() gives +3.
TEST_F(BattleIo, EachQueryObjectCountsAsOneAction) {
  const std::uint64_t before = sorvane::battle::action_serial();
  { io_t io(battle, scene); }
  io_t io(battle, nullptr);
  EXPECT_EQ(sorvane::battle::action_serial(), before + 2);
  // over() starts from a plain reference, yet battle() must hand back the same shared object that
  // the fixture owns.
  const io_t over = io_t::over(*battle);
  EXPECT_EQ(sorvane::battle::action_serial(), before + 3);
  EXPECT_EQ(over.battle(), battle);
}

TEST_F(BattleIo, WithoutAPlayerHpAndMpAnswerZeroFirstAndTheSavedValueSecond) {
  sorvane::data::status().get_mutable().hp = 12.5;
  sorvane::data::status().get_mutable().mp = 3;
  // Differs from the saved MP of 3 on purpose. The limit expected below is 3, which shows that
  // without a player it comes from the saved MP and not from this variable.
  sorvane::data::set_int_var(sorvane::data::var::max_mp, 5);
  io_t io(battle, scene);
  EXPECT_EQ(io.hp().current, 0.0);
  EXPECT_EQ(io.hp().maximum, 12.5);
  EXPECT_EQ(io.mp().current, 0);
  EXPECT_EQ(io.mp().limit, 3);
  sorvane::data::status().get_mutable().hp = -4.0;
  EXPECT_EQ(io.hp().maximum, 0.0) << "a negative saved HP reads as 0";
  EXPECT_FALSE(io.has_ability_37());
  EXPECT_TRUE(io.player_skills().empty());
  EXPECT_EQ(io.cell_marker(), nullptr);
  // Without a player there is no origin to aim from, so the answer carries no scene node even
  // though the skill row exists.
  EXPECT_EQ(io.skill_targets(sorvane::data::find_skill_record_by_id(thrown_item_skill)).node, nullptr);
}

TEST_F(BattleIo, WithAPlayerHpIsTheUnitsHpLimitedByItsMaximum) {
  const auto pc = enter(open_room, {2, 2});
  ASSERT_TRUE(pc);
  // Asks for 50 more than the maximum. The test does not care whether the unit or the query cuts
  // it down, just that neither figure reported exceeds max_hp().
  pc->set_hp(pc->max_hp() + 50.0, true);
  io_t io(battle, scene);
  EXPECT_EQ(io.hp().current, pc->max_hp());
  EXPECT_EQ(io.hp().maximum, pc->max_hp());
}

TEST_F(BattleIo, TheValetGaugeOfTheCurrentValetComesFromThePackedWord) {
  struct row_t {
    std::uint32_t packed;
    std::int32_t current, size;
  };
  io_t io(battle, scene);
  sorvane::data::dung2().valet_slot.id = data_test::valet_a;
  // The size is the low 10 bits read as a signed number, and the current value is the 10 bits
  // above. 0x405 is 1 * 1024 + 5, giving 1 and 5. 0xBFF has all ten low bits set, giving 2 and -1.
  // In the third word bits 20 to 29 are set as well and must be ignored, leaving 3 and 3.
  for (const row_t& row : {row_t{0x405, 1, 5}, row_t{0xBFF, 2, -1}, row_t{0x3FF00000u | 0x00C03, 3, 3}}) {
    sorvane::data::dung2().valet_slot.packed = row.packed;
    const auto gauge = io.valet_points(data_test::valet_a);
    EXPECT_EQ(gauge.current, row.current) << std::hex << row.packed;
    EXPECT_EQ(gauge.maximum, row.size) << std::hex << row.packed;
  }
  // Id 0 and an id without a unit record both answer an empty gauge instead of failing.
  EXPECT_EQ(io.valet_points(0).maximum, 0);
  EXPECT_EQ(io.valet_points(0x01777777).maximum, 0) << "no record";
}

TEST_F(BattleIo, AnotherValetsGaugeIsEmptyWhileItRestsOffTheField) {
  constexpr std::int32_t resting = 0x01000020;
  // The 16-bit value at offset 38 of the unit row is the gauge's maximum. This valet is not the
  // one in valet_slot, so no packed word applies and the current value follows from its saved HP
  // alone.
  add_unit(data_test::unit(resting, 1).set<std::int16_t>(38, 7));
  io_t io(battle, scene);
  sorvane::data::set_valet_hp(resting, 10.0);
  EXPECT_EQ(io.valet_points(resting).current, 0);
  EXPECT_EQ(io.valet_points(resting).maximum, 7);
  sorvane::data::set_valet_hp(resting, 0.0);
  EXPECT_EQ(io.valet_points(resting).current, 7) << "a fallen valet shows the full gauge";
}

// At rate 0.5 facings 0 and 1 share 4.0, facings 3 and 4 share 3.75, and facing 2 gives 5.1;
// facing 3 is asked with -0.5. At rate 2 a base of 5.85 is scaled by facing: 0.8 gives 4.68 for
// facing 0, 1.2 gives 7.02 for facing 4, and facing 6 keeps 5.85. The rate 0.5 lengths do not
// follow from these factors on one common base.
TEST_F(BattleIo, TheArrowsLengthFollowsTheFacing) {
  struct row_t {
    int dir;
    float rate;
    float length;
  };
  for (const row_t& row :
       {row_t{0, 0.5f, 4.0f}, row_t{4, 0.5f, 3.75f}, row_t{2, 0.5f, 5.1f}, row_t{1, 0.5f, 4.0f}, row_t{3, -0.5f, 3.75f},
        row_t{0, 2.0f, 5.85f * 0.8f}, row_t{4, 2.0f, 5.85f * 1.2f}, row_t{6, 2.0f, 5.85f}}) {
    EXPECT_NEAR(sorvane::battle::arrow_length(row.dir, row.rate, 6), row.length, 1e-5f)
        << "facing " << row.dir << " rate " << row.rate;
  }
}

// Previews a throw with and without a second skill. When the second skill belongs to an item of
// object 0x21000061 and has a limited area, the preview moves from the unit that is hit to the
// cells around the landing cell. In the other rows it keeps showing the unit that is hit.
TEST_F(BattleIo, AThrownItemWhoseEffectSpreadsWhereItLandsShowsThatSpread) {
  // 0x22000002: five cells ahead; 0x220000F1: the aimed cell alone; 0x22000004: the eight around.
  put("btRange", vdlc::compile(R"(document {
    "570425346": { "1": [0, [0,-1, 0,-2, 0,-3, 0,-4, 0,-5], [1,-1, 2,-2]] }
    "570425585": { "1": [0, [0,0]] }
    "570425348": { "1": [0, [-1,-1, 0,-1, 1,-1, -1,0, 1,0, -1,1, 0,1, 1,1]] }
  })"));
  // Follows the new btRange text, so that the ranges are looked up in it and not in a table built
  // earlier.
  sorvane::data::reset_range_table();
  constexpr std::int32_t throw_skill = 0x10000905;
  constexpr std::int32_t spreading = 0x21000905;  // an item of object 0x21000061: spreads where it lands
  constexpr std::int32_t other = 0x21000906;      // object 0x21000063: does not
  constexpr std::int32_t whole = 0x21000907;      // object 0x21000061, but over the whole floor
  constexpr std::int32_t foe = battle_test::race;
  add_unit(data_test::unit(spreading, 10).set<std::int32_t>(16, 0x21000061));
  add_unit(data_test::unit(other, 10).set<std::int32_t>(16, 0x21000063));
  add_unit(data_test::unit(whole, 10).set<std::int32_t>(16, 0x21000061));
  add_unit(data_test::unit(foe, 2).set<float>(44, 30.0f));
  // Offset 12 holds the range and offset 16 the area, both as btRange ids. The byte at offset 80
  // is the same for every row, so it cannot explain a difference between them.
  const auto skill = [](std::int32_t id, std::int32_t range, std::int32_t area) {
    return data_test::record_t(84, id).set<std::int32_t>(12, range).set<std::int32_t>(16, area).set<std::uint8_t>(80,
                                                                                                                  0x20);
  };
  // The item skills are filed under the item ids themselves. Each differs from the spreading one
  // in a single respect: "other" has the same range and area but another object, and "whole" has
  // the same object but another area. A wrong preview therefore points at the condition that
  // broke.
  put_table("btSkill", 84,
            {skill(throw_skill, 0x22000002, 0), skill(spreading, 0x220000F1, 0x22000004),
             skill(other, 0x220000F1, 0x22000004), skill(whole, 0x220000F1, 0x220000F0)});
  sorvane::data::reset_record_tables();
  // The player stands at the bottom, and the range's offsets run towards smaller z. From {3, 5}
  // the cells ahead are {3, 4}, {3, 3} and {3, 2}, where the first foe is placed next.
  ASSERT_TRUE(enter({"#######", "#11111#", "#11111#", "#11111#", "#11111#", "#11111#", "#######"}, {3, 5}));
  const auto put_foe = [this](cell at) {
    battle_test::add_unit_of<sorvane::battle::unit::enemy_unit_t>(*battle, foe, 0x100, [at](auto& m) {
      m.x = at.x;
      m.z = at.y;
    });
  };
  put_foe({3, 2});  // hit by the throw: the landing cell
  put_foe({4, 1});  // beside the landing cell

  // The cells the preview's live drawers of a colour tint.
  const auto tinted = [this](D3DCOLOR colour) {
    std::vector<cell> out;
    for (const auto& weak : battle->grid().implementation()->cell_drawers)
      if (const auto drawer = weak.lock(); drawer && drawer->colour_key == colour)
        out.insert(out.end(), drawer->cells.begin(), drawer->cells.end());
    std::sort(out.begin(), out.end(), [](cell a, cell b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return out;
  };
  // Seven of the eight cells around {3, 2}. The eighth, {4, 1}, holds the second foe and is
  // expected among the targets instead. The landing cell itself is in neither list, because the
  // area's offsets leave out the centre.
  const std::vector<cell> around = {{2, 1}, {3, 1}, {2, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}};
  struct row_t {
    std::int32_t second;  // 0: none
    std::vector<cell> reach, targets;
  };
  const row_t rows[] = {
      {0, {}, {{3, 2}}},
      {spreading, around, {{4, 1}}},
      {other, {}, {{3, 2}}},
      {whole, {}, {{3, 2}}},
  };
  io_t io(battle, scene);
  const auto thrown = sorvane::data::find_skill_record_by_id(throw_skill);
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.second);
    // For the row without a second skill this looks up id 0, and the result is not used: the call
    // below passes a null pointer instead.
    const auto second = sorvane::data::find_skill_record_by_id(row.second);
    // Kept in a variable while both colours are read, since tinted() counts just the drawers that
    // something still owns.
    const auto preview = io.reach_preview(thrown, row.second != 0 ? &second : nullptr, false);
    ASSERT_NE(preview.node, nullptr);
    // Orange marks the cells that the spread covers, and yellow, in the next check, the cells of
    // units it would hit. A cell appears under one colour, not both.
    EXPECT_EQ(tinted(0xFFFF8000), row.reach);
    EXPECT_EQ(tinted(0xFFFFFF00), row.targets);
  }
  // Drops the ranges loaded for this test, so that later tests in the same process do not read
  // them.
  sorvane::data::reset_range_table();
}

// io_t must not keep the battle or the scene node alive. Each reset() below gives up the fixture's
// own pointer, and the query object has to notice that by itself.
TEST_F(BattleIo, OnceTheBattleOrItsSceneNodeIsGoneItAnswersAsWithoutAPlayer) {
  ASSERT_TRUE(enter(open_room, {2, 2}));
  belongings() = list_of({data_test::items_test_t::make(data_test::potion, 3)});
  io_t io(battle, scene);
  ASSERT_NE(io.player(), nullptr);
  EXPECT_GT(io.hp().current, 0.0);

  // The battle and its player still exist at this point. Losing the node it was made with is
  // enough for the query object to answer as if there were no player.
  scene.reset();
  EXPECT_EQ(io.player(), nullptr) << "the scene node is gone";
  EXPECT_EQ(io.hp().current, 0.0);
  EXPECT_EQ(io.hp().maximum, sorvane::data::status().get().hp) << "the saved HP";

  // A null scene node at construction means "none was given" and must be told apart from a node
  // that has since gone. Here the fixture's scene pointer is already empty and the player is still
  // found.
  io_t kept(battle, nullptr);
  ASSERT_NE(kept.player(), nullptr) << "made without a scene node, the battle alone counts";
  battle.reset();
  EXPECT_EQ(kept.player(), nullptr);
  EXPECT_TRUE(kept.field_valets().empty());
  // Needed for the call, which takes it by reference. With the battle gone, operations are refused
  // with a result code and lists come back empty, while menu_allowed() still answers true.
  bool out = true;
  EXPECT_EQ(kept.drop_item(0, out), io_t::not_possible);
  EXPECT_EQ(kept.use_skill(sorvane::data::find_skill_record_by_id(thrown_item_skill), nullptr), io_t::not_possible);
  EXPECT_TRUE(kept.menu_allowed());
}

// Four objects are laid out and two are listed: the potion among the items and the trap among the
// others. The marker shares the cell but has the hiding bit 0x08 at offset 71, and the herb lies
// one cell away.
TEST_F(BattleIo, FloorObjectsListItemsAndFoundTrapsAtThePlayersCell) {
  const auto pc = enter(open_room, {2, 2});
  ASSERT_TRUE(pc);
  sorvane::battle::put_item(*battle, sorvane::data::find_unit_record(data_test::potion), {2, 2},
                            data_test::items_test_t::make(data_test::potion, 2), {}, false);
  sorvane::battle::put_lower(*battle, sorvane::data::find_unit_record(marker_object), {2, 2}, 0, 0, {}, false);
  const auto trap =
      sorvane::battle::put_lower(*battle, sorvane::data::find_unit_record(trap_object), {2, 2}, 0, 0, {}, false);
  sorvane::battle::put_item(*battle, sorvane::data::find_unit_record(data_test::herb), {3, 2},
                            data_test::items_test_t::make(data_test::herb), {}, false);
  io_t io(battle, scene);
  auto objects = io.floor_objects();
  ASSERT_EQ(objects.items.size(), 1u);
  EXPECT_EQ(objects.items[0].id(), data_test::potion);
  ASSERT_EQ(objects.others.size(), 1u);
  EXPECT_EQ(objects.others[0].id(), trap_object);
  EXPECT_TRUE(io.has_trap(sorvane::data::find_unit_record(trap_object)));

  // Casting to a reference throws if the object is not a trap, so a change in what put_lower
  // creates fails the test here instead of passing unnoticed.
  dynamic_cast<sorvane::battle::unit::ltrap_t&>(*trap).ext = true;
  EXPECT_TRUE(io.floor_objects().others.empty()) << "a hidden trap is not listed";
}

TEST_F(BattleIo, AnItemActionCodeOutsideMinusOneToTwoIsRefusedEverywhere) {
  ASSERT_TRUE(enter(open_room, {2, 2}));
  belongings() = list_of({data_test::items_test_t::make(scroll, 1)});
  // The same item lies underfoot and sits in the belongings, so neither the belongings action nor
  // the floor action can be refused for want of an item. The code alone is left as the reason.
  sorvane::battle::put_item(*battle, sorvane::data::find_unit_record(scroll), {2, 2},
                            data_test::items_test_t::make(scroll, 1), {}, false);
  io_t io(battle, scene);
  // 3 and -2 are the nearest values outside the accepted range on either side, and 100 is far
  // outside it.
  for (const int code : {3, -2, 100}) {
    EXPECT_FALSE(io.can_item_skill(0, code)) << code;
    EXPECT_FALSE(io.item_skill_allowed(0, code)) << code;
    EXPECT_EQ(io.item_action(0, nullptr, code), io_t::not_possible) << code;
    EXPECT_EQ(io.floor_item_action(scroll, 0, nullptr, code), io_t::not_possible) << code;
  }
  EXPECT_EQ(belongings().items.size(), 1u) << "nothing was thrown";
  EXPECT_EQ(battle->lowers.size(), 1u);
}

TEST_F(BattleIo, TheItemActionSkillOfAnItem) {
  struct row_t {
    std::int32_t item;
    std::int32_t skill;
  };
  // The scroll's low bits 0x0045 already contain bit 6, so they pass unchanged into 0x10000045.
  // The wide scroll needs the bit added: 0x2305 becomes 0x2345. An item without a record and a
  // potion both fall back to the thrown item skill.
  for (const row_t& row : {row_t{scroll, 0x10000045}, row_t{wide_scroll, 0x10002345},
                           row_t{unknown_item, thrown_item_skill}, row_t{data_test::potion, thrown_item_skill}}) {
    const auto skill = io_t::item_action_skill(row.item);
    ASSERT_TRUE(skill) << std::hex << row.item;
    EXPECT_EQ(skill.id(), row.skill) << std::hex << row.item;
  }
  // Replaces the whole table, so the fallback row is gone as well and the lookup has nothing left
  // to answer with.
  put_skills({0x10000020});
  EXPECT_FALSE(io_t::item_action_skill(unknown_item)) << "without skill 0x10000030 there is none";
}

TEST_F(BattleIo, DroppingAStackPutsItWholeOnTheFloor) {
  ASSERT_TRUE(enter(open_room, {2, 2}));
  belongings() = list_of({data_test::items_test_t::make(data_test::potion, 3)});
  io_t io(battle, scene);
  EXPECT_TRUE(io.can_drop_item(0));
  // Starts as true so that a write can be seen: a successful drop sets it to false, while the
  // refused drop in the next test must leave it alone.
  bool out = true;
  EXPECT_EQ(io.drop_item(0, out), io_t::done_close);
  EXPECT_FALSE(out);
  EXPECT_TRUE(belongings().items.empty());
  ASSERT_EQ(battle->lowers.size(), 1u);
  // The floor object is checked for its type as well as its count. One object with a count of 3
  // shows that the stack was not split into single pieces.
  const auto* dropped = dynamic_cast<const sorvane::battle::unit::litem_t*>(battle->lowers.entries()[0].lower.get());
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->item.count(), 3);
}

TEST_F(BattleIo, WithNoFreeCellNearThePlayerNothingIsDropped) {
  ASSERT_TRUE(enter(closet, {1, 1}));
  // The only floor cell already holds a floor object.
  sorvane::battle::put_lower(*battle, sorvane::data::find_unit_record(trap_object), {1, 1}, 0, 0, {}, false);
  belongings() = list_of({data_test::items_test_t::make(data_test::potion, 3)});
  io_t io(battle, scene);
  EXPECT_FALSE(io.can_drop_item(0));
  bool out = true;
  // A refused drop must have no effect at all: the flag keeps its value, the stack stays at 3, and
  // the floor still holds just the object placed above.
  EXPECT_EQ(io.drop_item(0, out), io_t::not_possible);
  EXPECT_TRUE(out);
  EXPECT_EQ(contents(belongings()), (std::vector<std::pair<std::int32_t, std::int32_t>>{{data_test::potion, 3}}));
  EXPECT_EQ(battle->lowers.size(), 1u);
}

// A swap gives up a belonging and picks up the floor item, and the second half can fail. The sword
// at index 0 is worn, so undoing the swap has to restore its place in the list and its wearer, not
// merely its presence.
TEST_F(BattleIo, ASwapWhosePickUpFailsLeavesTheBelongingsAsTheyWere) {
  const auto pc = enter(open_room, {2, 2});
  ASSERT_TRUE(pc);
  struct row_t {
    const char* name;
    bool on_floor;     // the floor item lies at the player's cell
    std::int32_t cap;  // the belongings' limit
  };
  // In the first row the herb is never laid down. In the second it lies there, but the limit is 1
  // and the list holds two entries: giving up the sword still leaves one, so the herb does not
  // fit. The order matters, because the herb laid for the second row stays on the floor.
  for (const row_t& row : {row_t{"not lying there", false, 15}, row_t{"no room", true, 1}}) {
    SCOPED_TRACE(row.name);
    belongings() = list_of(
        {worn(data_test::sword, data_test::player_id), data_test::items_test_t::make(data_test::potion, 2)}, row.cap);
    const item_t herb = data_test::items_test_t::make(data_test::herb);
    if (row.on_floor) {
      sorvane::battle::put_item(*battle, sorvane::data::find_unit_record(data_test::herb), {2, 2}, herb, {}, false);
    }
    // A copy, not a reference, so that it keeps the state from before the swap for the item by
    // item comparison below.
    const auto before = belongings().items;
    io_t io(battle, scene);
    bool out = true;
    EXPECT_EQ(io.swap_item(&herb, out, 0), io_t::not_possible);
    EXPECT_TRUE(out);
    ASSERT_EQ(belongings().items.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(belongings().items[i].compare(before[i])) << i;
    EXPECT_EQ(belongings().items[0].wearer(), data_test::player_id) << "worn again";
    EXPECT_EQ(belongings().limit, row.cap);
  }
}

// Giving up a worn weapon in a swap drops what the battle derived from the player's passives (the
// weapon's attack, the markers), so that the next blow is not made with the weapon given away.
TEST_F(BattleIo, ASwapOfTheWornWeaponForgetsWhatItsPassivesGave) {
  ASSERT_TRUE(enter(open_room, {2, 2}));
  belongings() = list_of({worn(data_test::sword, data_test::player_id)});
  const item_t herb = data_test::items_test_t::make(data_test::herb);
  sorvane::battle::put_item(*battle, sorvane::data::find_unit_record(data_test::herb), {2, 2}, herb, {}, false);
  // Points into the live status record. 7 and 3 are marks planted to be recognized later, not
  // values that any passive produced.
  std::int32_t* derived = sorvane::data::status().get_mutable().passive_cache;
  derived[0] = 7;
  derived[1] = 3;
  io_t io(battle, scene);
  bool out = true;
  ASSERT_EQ(io.swap_item(&herb, out, 0), io_t::done_to_command);
  // Checks just that the planted marks are gone. The swap may leave the entries cleared or derived
  // afresh, so the test does not fix what replaces them.
  EXPECT_NE(sorvane::data::status().get().passive_cache[0], 7);
  EXPECT_NE(sorvane::data::status().get().passive_cache[1], 3);
}

TEST_F(BattleIo, ASwapPutsTheBelongingWhereTheFloorItemLay) {
  ASSERT_TRUE(enter(open_room, {2, 2}));
  belongings() = list_of({data_test::items_test_t::make(data_test::potion, 2)});
  const item_t herb = data_test::items_test_t::make(data_test::herb);
  sorvane::battle::put_item(*battle, sorvane::data::find_unit_record(data_test::herb), {2, 2}, herb, {}, false);
  io_t io(battle, scene);
  bool out = true;
  // A completed swap reports done_to_command, unlike a drop, which reports done_close. Like a
  // drop, it sets the flag to false.
  EXPECT_EQ(io.swap_item(&herb, out, 0), io_t::done_to_command);
  EXPECT_FALSE(out);
  EXPECT_EQ(contents(belongings()), (std::vector<std::pair<std::int32_t, std::int32_t>>{{data_test::herb, 1}}));
  // floor_objects() lists the player's own cell, so finding the potion here shows where it was
  // put. Its count of 2 shows that the whole stack changed places, and the herb is no longer
  // listed.
  const auto objects = io.floor_objects();
  ASSERT_EQ(objects.items.size(), 1u);
  EXPECT_EQ(objects.items[0].id(), data_test::potion);
  EXPECT_EQ(objects.items[0].count(), 2);
}

TEST_F(BattleIo, ThrowingOneOfAStackLeavesTheRestInTheBelongings) {
  ASSERT_TRUE(enter(open_room, {2, 2}));
  belongings() = list_of({data_test::items_test_t::make(scroll, 3)});
  io_t io(battle, scene);
  io_t::prepared_action_t prepared;
  // Takes one piece out of the stack at index 0, so 3 becomes 2, and returns it as a floor object
  // of count 1 together with both skills. Action code 0 pairs the scroll's own skill 0x10000045
  // with the action skill 0x10000020.
  ASSERT_TRUE(io.prepare_item_action(0, 0, prepared));
  EXPECT_EQ(contents(belongings()), (std::vector<std::pair<std::int32_t, std::int32_t>>{{scroll, 2}}));
  ASSERT_TRUE(prepared.thrown);
  EXPECT_EQ(prepared.thrown->item.count(), 1);
  EXPECT_EQ(prepared.item_skill.id(), 0x10000045);
  EXPECT_EQ(prepared.action_skill.id(), 0x10000020);
  // maker.calls records the presentation calls as text, in order. The hiding is looked up by the
  // thrown object's id, so hiding some other actor would not satisfy the check.
  const auto& calls = *maker.calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "hide_actor " + std::to_string(prepared.thrown->id()) + " 0.000000"),
            calls.end())
      << "the thrown piece waits hidden";

  belongings() = list_of({data_test::items_test_t::make(data_test::potion, 3)});
  EXPECT_FALSE(io.prepare_item_action(0, 0, prepared)) << "a potion cannot be carried by an item action";
  // Combines the potion with an action code outside the accepted range. The count of 3 checked
  // next shows that neither refusal took a piece from the stack first.
  EXPECT_FALSE(io.prepare_item_action(0, 3, prepared));
  EXPECT_EQ(contents(belongings()), (std::vector<std::pair<std::int32_t, std::int32_t>>{{data_test::potion, 3}}));
}

TEST_F(BattleIo, APartyChangeOnAFlaggedFloorChangesNothingButStillTakesTheTurn) {
  ASSERT_TRUE(enter(open_room, {2, 2}));
  const auto valets = battle_test::add_party_valets(*battle, 2);
  sorvane::data::party_item().get_mutable() = {data_test::valet_a, data_test::valet_b};
  struct row_t {
    int flag;
    bool b_stays;
  };
  // The flagged floor comes first, while both valets are still in the battle. Run the other way
  // round, valet b would already be gone and the flagged case would show nothing.
  for (const row_t& row : {row_t{1, true}, row_t{0, false}}) {
    SCOPED_TRACE(row.flag);
    sorvane::data::floor_info().flag = row.flag;
    sorvane::battle::state_dirty() = 0;
    io_t io(battle, scene);
    EXPECT_EQ(io.apply_party(nullptr, {data_test::valet_a, data_test::valet_b}, {data_test::valet_a}),
              io_t::done_turn_taken);
    // Set back to 0 for each row above, so the 1 comes from this call. It is expected on the
    // flagged floor too, where the party itself does not change.
    EXPECT_EQ(sorvane::battle::state_dirty(), 1);
    EXPECT_NE(battle->find_unit(valets[0]->id()), nullptr);
    EXPECT_EQ(battle->find_unit(valets[1]->id()) != nullptr, row.b_stays);
  }
  // Read through the test's own pointer, because the battle can no longer find this unit.
  EXPECT_EQ(valets[1]->hp(), valets[1]->max_hp()) << "a valet leaves with full HP";
  // The floor info is global, so the flag is put back for the tests that follow.
  sorvane::data::floor_info().flag = 0;
}

// A valet that leaves the party leaves the battle's unit map, and with it the grid of units by cell:
// its cell answers no unit any more.
TEST_F(BattleIo, AValetThatLeavesThePartyLeavesTheUnitMapAndItsCell) {
  ASSERT_TRUE(enter(open_room, {2, 2}));
  // The two valets are placed at {4, 1} and {4, 3}, apart from each other and from the player, so
  // the cell looked at later can have just one occupant.
  const auto valets = battle_test::add_party_valets(*battle, 2, [](int i, sorvane::battle::unit::unit_make_t& m) {
    m.x = 4;
    m.z = 1 + 2 * i;
  });
  // Copied before the party change, since the cell to ask about is the one the valet held while it
  // was still in the battle.
  const sorvane::stratum::cell_rect_t left_cell = valets[1]->area();
  // The predicate accepts every unit, so the result says whether the grid has anyone registered in
  // those cells. The assertion that follows proves the lookup finds the valet beforehand; without
  // it the later "nobody" could be a failed lookup.
  const auto anyone_at = [this](const sorvane::stratum::cell_rect_t& cells) {
    return battle->units.grid().any_in(cells, [](sorvane::battle::unit::unit_t&) { return true; });
  };
  ASSERT_TRUE(anyone_at(left_cell));
  io_t io(battle, scene);
  EXPECT_EQ(io.apply_party(nullptr, {data_test::valet_a, data_test::valet_b}, {data_test::valet_a}),
            io_t::done_turn_taken);
  EXPECT_FALSE(battle->units.contains(valets[1]->id()));
  EXPECT_FALSE(anyone_at(left_cell));
  EXPECT_TRUE(battle->units.contains(valets[0]->id()));
}

TEST_F(BattleIo, APartyChangeTakesTheGaugeOfEachValetThatLeftOutOfTheCockpit) {
  ASSERT_TRUE(enter(open_room, {2, 2}));
  battle_test::add_party_valets(*battle, 2);
  const std::int32_t a = data_test::valet_a, b = data_test::valet_b, c = data_test::valet_c;
  struct row_t {
    std::vector<std::int32_t> old_party, new_party;
    std::vector<std::string> erased;  // in the old party's order
  };
  // The gauges to remove are the old party's ids that the new one lacks. {a, b, c} to {b} removes
  // a and then c. Changing the order or adding a valet removes nothing, and an empty new party
  // removes everyone in the old one.
  const row_t rows[] = {
      {{a, b, c}, {b}, {"update_valet_map " + std::to_string(a), "update_valet_map " + std::to_string(c)}},
      {{a, b}, {b, a}, {}},  // a new order only
      {{}, {a}, {}},
      {{c}, {}, {"update_valet_map " + std::to_string(c)}},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(testing::Message() << row.old_party.size() << " -> " << row.new_party.size());
    // Clears the record for each row, so the setup and the rows before it cannot add calls to the
    // list compared below.
    maker.calls->clear();
    io_t io(battle, scene);
    EXPECT_EQ(io.apply_party(nullptr, row.old_party, row.new_party), io_t::done_turn_taken);
    std::vector<std::string> erased;
    for (const std::string& call : *maker.calls)
      if (call.rfind("update_valet_map ", 0) == 0) erased.push_back(call);
    EXPECT_EQ(erased, row.erased);
  }
}

// The valets that stay after a party change regroup around the player: one whose cell the dungeon
// run keeps goes back there, any other stands next to the player.
TEST_F(BattleIo, APartyChangeRegroupsTheValetsThatStay) {
  const auto pc = enter(open_room, {1, 2});
  ASSERT_TRUE(pc);
  // Both start four columns from the player at {1, 2}, so standing next to the player afterwards
  // can come from nothing but the regrouping.
  const std::pair<int, int> far[] = {{5, 1}, {5, 3}};
  const auto valets = battle_test::add_party_valets(*battle, 2, [&far](int i, sorvane::battle::unit::unit_make_t& m) {
    m.x = far[i].first;
    m.z = far[i].second;
  });
  auto& saved = sorvane::data::dungeon().get_mutable().valet_map;
  saved.clear();
  // Just the second valet gets an entry: a grid number for {3, 3} and the facing 6. The first has
  // none and takes the other path, to a cell beside the player.
  saved[valets[1]->valet_id] = {static_cast<std::uint32_t>(sorvane::stratum::to_grid_no({3, 3})), 6};
  io_t io(battle, scene);
  EXPECT_EQ(io.apply_party(nullptr, {data_test::valet_a, data_test::valet_b}, {data_test::valet_b, data_test::valet_a}),
            io_t::done_turn_taken);
  // The larger of the two axis distances, so a diagonal neighbour counts as next to the player.
  // Requiring exactly 1 also rules out the player's own cell.
  EXPECT_EQ(std::max(std::abs(valets[0]->x - pc->x), std::abs(valets[0]->z - pc->z)), 1) << "next to the player";
  EXPECT_EQ((cell{valets[1]->x, valets[1]->z}), (cell{3, 3})) << "its kept cell";
  EXPECT_EQ(valets[1]->dir, 6);
  saved.clear();
}

// The primary driver's work waits for the party change's leaving and regrouping: a stopper over the
// chain's last node goes behind the primary join.
TEST_F(BattleIo, APartyChangeHoldsThePrimaryDriverBehindItsChain) {
  ASSERT_TRUE(enter(open_room, {1, 2}));
  battle_test::add_party_valets(*battle, 2);
  // Drops what spawning the player and valets recorded, so that the count below covers the party
  // change alone. The new party has the same members in another order, so the hold is expected
  // even though nobody leaves.
  maker.calls->clear();
  io_t io(battle, scene);
  EXPECT_EQ(io.apply_party(nullptr, {data_test::valet_a, data_test::valet_b}, {data_test::valet_b, data_test::valet_a}),
            io_t::done_turn_taken);
  const auto& calls = *maker.calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "behind_join_primary ?"), 1);
}

TEST_F(BattleIo, TheWholeSetSummonNeedsTheDungeonsSetToBeTheActiveValets) {
  constexpr std::int32_t set_summon = 0x10000900;
  constexpr std::int32_t other_summon = 0x10000901;
  // Both rows have 55 at offset 28 and differ at offset 32. That second value decides whether the
  // dungeon's set is compared at all, and the other summon stays available in every case below.
  put_table("btSkill", 84,
            {data_test::record_t(84, set_summon).set<std::int32_t>(28, 55).set<std::int32_t>(32, 0x220000FB),
             data_test::record_t(84, other_summon).set<std::int32_t>(28, 55).set<std::int32_t>(32, 0x220000F0)});
  sorvane::data::reset_record_tables();
  ASSERT_TRUE(enter(open_room, {2, 2}));
  struct row_t {
    bool set;
    std::vector<std::int32_t> chosen, active;
    bool available;
  };
  const std::int32_t a = data_test::valet_a, b = data_test::valet_b, c = data_test::valet_c;
  // Made once, before the dungeon state is changed for each row, so it has to read that state at
  // every question and not keep what it saw when constructed.
  io_t io(battle, scene);
  // The comparison is by members, not by size: {a, c} against {a, b} fails although both have two.
  // Two empty sets count as equal, but without the valet_set flag even equal sets are refused.
  for (const row_t& row :
       {row_t{true, {a, b}, {a, b}, true}, row_t{false, {a, b}, {a, b}, false}, row_t{true, {a, b}, {a}, false},
        row_t{true, {a, c}, {a, b}, false}, row_t{true, {}, {}, true}}) {
    auto& run = sorvane::data::dungeon().get_mutable();
    run.valet_set = row.set;
    run.valet_map.clear();
    // The chosen valets are the map's keys. The stored cell and facing are left at their defaults,
    // because availability does not depend on them.
    for (const std::int32_t id : row.chosen) run.valet_map[id] = {};
    sorvane::data::active_valets().get_mutable() = {row.active.begin(), row.active.end()};
    EXPECT_EQ(io.skill_available(sorvane::data::find_skill_record_by_id(set_summon)), row.available)
        << row.set << " " << row.chosen.size() << " " << row.active.size();
    EXPECT_TRUE(io.skill_available(sorvane::data::find_skill_record_by_id(other_summon)));
  }
  EXPECT_FALSE(io.skill_available({}));
}

TEST_F(BattleIo, TheDeviltryLabelFillsOnlyTheRequirement) {
  sorvane::battle::bt_text_reset();
  put("btText", vdlc::compile(R"(document { "0": { "180": "Lv%d %s 100%" } })"));
  put_table("btDeviltry", 20, {data_test::record_t(20, 0x10000700).set<std::uint8_t>(6, 3)});
  sorvane::data::reset_record_tables();
  io_t io(battle, scene);
  const std::int32_t id = 0x10000700, missing = 0x10000701;
  const auto label = io.deviltry_text(&id);
  ASSERT_FALSE(label.empty());
  // The 3 comes from the byte at offset 6 of the btDeviltry row and replaces %d. The %s and the
  // final percent sign stay as plain characters, and two spaces are appended. The label is
  // therefore not ready to be used as a format string itself.
  EXPECT_EQ(label.str(), "Lv3 %s 100%  ");
  EXPECT_TRUE(io.deviltry_text(&missing).empty());
  EXPECT_TRUE(io.deviltry_text(nullptr).empty());
  sorvane::battle::bt_text_reset();
}

TEST_F(BattleIo, EquippingACursedArmourWithoutTheWardPlaysTheCurseAndLogsItAfterTheEquipLine) {
  sorvane::battle::bt_text_reset();
  // The reset has to come before the new text, so that messages are read from this table. The item
  // and unit tags are filled in with names when a line is logged, which is why the searches below
  // use just the fixed parts of the messages.
  put("btText", vdlc::compile(R"(document { "2": { "155": "Put on <item>.", "160": "<unit> is cursed!" } })"));
  ASSERT_TRUE(enter(open_room, {2, 2}));
  belongings() = list_of({data_test::items_test_t::make(data_test::cursed_mail)});
  io_t io(battle, scene);
  maker.calls->clear();
  // The curse does not stop the equipping: the turn is taken, the player wears the mail, and the
  // mail stays cursed.
  EXPECT_EQ(io.equip(0, nullptr), io_t::done_turn_taken);
  EXPECT_EQ(belongings().items[0].wearer(), data_test::player_id);
  EXPECT_TRUE(belongings().items[0].is_cursed());
  const auto& calls = *maker.calls;
  const auto equip_line =
      std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("log Put on", 0) == 0; });
  const auto curse_line = std::find_if(calls.begin(), calls.end(),
                                       [](const std::string& c) { return c.find("is cursed!") != std::string::npos; });
  const auto curse_motion = std::find(calls.begin(), calls.end(), "motion 7 watched");
  ASSERT_NE(equip_line, calls.end());
  ASSERT_NE(curse_line, calls.end());
  ASSERT_NE(curse_motion, calls.end()) << "the player's figure plays the curse motion";
  // Both iterators point into the same record of calls, so their positions give the order in which
  // the lines were logged.
  EXPECT_LT(equip_line - calls.begin(), curse_line - calls.begin());
  sorvane::battle::bt_text_reset();
}

// Putting armour on takes the player's turn with no action of its own: the player neither turns nor
// steps, so the step machine goes straight to the end of the turn.
TEST_F(BattleIo, ChangingEquipmentTakesATurnThatGoesStraightToItsEnd) {
  const auto pc = enter(open_room, {2, 2});
  ASSERT_TRUE(pc);
  // Set to a known facing before the change, so that the last check can tell that the player did
  // not turn.
  pc->dir = 2;
  belongings() = list_of({data_test::items_test_t::make(data_test::armour)});
  io_t io(battle, scene);
  // Taken before equipping, so that exactly one step is counted for the whole change.
  const std::int32_t steps = battle->step;
  EXPECT_EQ(io.equip(0, nullptr), io_t::done_turn_taken);
  EXPECT_EQ(belongings().items[0].wearer(), data_test::player_id);
  EXPECT_EQ(battle->step, steps + 1);
  EXPECT_EQ(scene->step_phase, 2);
  EXPECT_EQ(scene->last_action, sorvane::battle::command_use);
  EXPECT_EQ(pc->dir, 2);
}

// An appraisal (use class 1) leaves the appraised piece itself identified in the belongings, and the
// items of that kind lying unknown on the floor become known, each with its new name above it.
TEST_F(BattleIo, AnAppraisalIdentifiesThePieceItselfAndRenamesTheFloorsItemsOfItsKind) {
  constexpr std::int32_t appraisal = 0x21000046;
  add_unit(data_test::unit(appraisal, 10).set<std::int32_t>(32, 1).set<std::int32_t>(24, 10));
  // The use looks up its skill row under the item's own id, so the table needs a row with that id.
  // The other skills are dropped by this call.
  put_skills({appraisal});
  ASSERT_TRUE(enter(open_room, {2, 2}));
  const auto unknown = [](std::int32_t id) {
    item_t item = data_test::items_test_t::make(id);
    item.set_identified(false);
    return item;
  };
  belongings() = list_of({data_test::items_test_t::make(appraisal, 2), unknown(data_test::sword)});
  io_t io(battle, scene);
  // Passes a pointer to the piece inside the belongings, not to a copy, so the identification has
  // to show up in the list itself.
  EXPECT_EQ(io.use_item(0, nullptr, nullptr, &belongings().items[1]), io_t::done_turn_taken);
  bool found = false;
  // Looks for the sword by id, so the check does not depend on where it stands after the use. The
  // found flag keeps the loop from passing when no sword is left at all.
  for (const item_t& item : belongings().items) {
    if (item.id() != data_test::sword) continue;
    found = true;
    EXPECT_TRUE(item.is_identified());
  }
  EXPECT_TRUE(found);

  std::vector<std::shared_ptr<sorvane::battle::unit::litem_t>> lying;
  // Three herbs go to {1, 1}, {1, 2} and {1, 3}, the third already known. All three end up
  // identified, but just the two that were unknown may get a new footer.
  for (const bool known : {false, false, true}) {
    item_t herb = unknown(data_test::herb);
    herb.set_identified(known);
    // The position is worked out from the list's size before the new entry is added, so the first
    // herb gets 1 + 0.
    lying.push_back(std::make_shared<sorvane::battle::unit::litem_t>(battle.get(), battle->next_object_id(), herb, 1,
                                                                     1 + static_cast<int>(lying.size())));
    battle->lowers.add(lying.back());
  }
  belongings() = list_of({data_test::items_test_t::make(appraisal, 2), unknown(data_test::herb)});
  maker.calls->clear();
  io.use_item(0, nullptr, nullptr, &belongings().items[1]);
  for (const auto& item : lying) EXPECT_TRUE(item->item.is_identified());
  std::vector<std::string> footers;
  for (const std::string& call : *maker.calls)
    if (call.rfind("footer ", 0) == 0) footers.push_back(call);
  // Compares the complete list, so a footer for the third herb or a second one for the same herb
  // would fail as well.
  EXPECT_EQ(footers, (std::vector<std::string>{"footer " + std::to_string(lying[0]->id()),
                                               "footer " + std::to_string(lying[1]->id())}));
}

// The appraisal's line (message 130) is part of the use's own presentation, shown at its hit, not a
// line of its own behind the secondary driver that could come before the use's lines.
TEST_F(BattleIo, TheAppraisalsLineIsShownInsideTheUsesPresentation) {
  constexpr std::int32_t appraisal = 0x21000046;
  add_unit(data_test::unit(appraisal, 10).set<std::int32_t>(32, 1).set<std::int32_t>(24, 10));
  put_skills({appraisal});
  sorvane::battle::bt_text_reset();
  put("btText", vdlc::compile(R"(document { "2": { "130": "Known now." } })"));
  ASSERT_TRUE(enter(open_room, {2, 2}));
  item_t unknown = data_test::items_test_t::make(data_test::sword);
  unknown.set_identified(false);
  belongings() = list_of({data_test::items_test_t::make(appraisal, 2), unknown});
  io_t io(battle, scene);
  maker.calls->clear();
  EXPECT_EQ(io.use_item(0, nullptr, nullptr, &belongings().items[1]), io_t::done_turn_taken);
  // The same message is counted in its two possible forms: as part of a show_log call, which
  // belongs to the use's presentation, and as a log call of its own. Exactly one of the first kind
  // and none of the second are allowed.
  std::size_t inside = 0, alone = 0;
  for (const std::string& call : *maker.calls) {
    if (call.rfind("show_log ", 0) == 0 && call.find(" Known now.") != std::string::npos) ++inside;
    if (call == "log Known now.") ++alone;
  }
  EXPECT_EQ(inside, 1u);
  EXPECT_EQ(alone, 0u);
  sorvane::battle::bt_text_reset();
}

// An item used on another from the menu (as a transfer sends a belonging away) hands that other item
// to the use: it is noted for the player and the acting item, so the use's own message takes it (and
// names it), while an item handed to a use without a message waits for its window to pass.
TEST_F(BattleIo, TheItemHandedOverToAnItemsUseIsTakenByItsMessage) {
  constexpr std::int32_t courier = 0x10000046;  // an item whose own skill row writes message 600
  constexpr std::int32_t mute = 0x10000047;     // one whose row writes nothing
  add_unit(data_test::unit(courier, 10).set<std::int32_t>(24, 10));
  add_unit(data_test::unit(mute, 10).set<std::int32_t>(24, 10));
  // Both rows carry message 600 at offset 32 and differ in the kind at offset 28. Kind 69 writes
  // the message and kind 0 does not, so the kind decides whether the handed item is taken.
  const auto row = [](std::int32_t id, std::int32_t kind) {
    return data_test::record_t(84, id)
        .set<std::int32_t>(16, 0x220000F6)  // on the user's own cell
        .set<std::int32_t>(28, kind)
        .set<std::int32_t>(32, 600);
  };
  put_table("btSkill", 84, {row(courier, 69), row(mute, 0)});
  sorvane::data::reset_record_tables();
  // A reference to the queue that the uses themselves write to. It is shared between tests, so it
  // is emptied before anything is counted.
  std::deque<sorvane::battle::logic::item_event_t>& events = sorvane::battle::logic::recent_item_events();
  events.clear();
  const auto pc = enter(open_room, {2, 2});
  ASSERT_TRUE(pc);
  const item_t sent = data_test::items_test_t::make(data_test::potion);
  // Two of each, so that index 0 still names a courier on its second use, even if the first use
  // takes one from the stack.
  belongings() = list_of({data_test::items_test_t::make(courier, 2), data_test::items_test_t::make(mute, 2)});
  io_t io(battle, scene);
  // The mute item goes first, because with no message to take it the handed item stays in the
  // queue. That shows the note is made, which the empty queue after the courier's use could not
  // show by itself.
  EXPECT_EQ(io.use_item(1, nullptr, nullptr, &sent), io_t::done_turn_taken);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events.front().who, pc->id());
  EXPECT_EQ(events.front().what, mute);
  // Emptied so that the courier's check sees just its own note.
  events.clear();
  EXPECT_EQ(io.use_item(0, nullptr, nullptr, &sent), io_t::done_turn_taken);
  EXPECT_TRUE(events.empty()) << "the message took it";
  EXPECT_EQ(io.use_item(0, nullptr, nullptr, nullptr), io_t::done_turn_taken);
  EXPECT_TRUE(events.empty()) << "nothing handed over, nothing noted";
}

TEST_F(BattleIo, TheRulesEnginesItemEntriesAnswerThroughAQueryObjectOverTheBattle) {
  constexpr std::int32_t strict_scroll = 0x21000046;  // kind 10, carriable, bit 2 at offset 71
  add_unit(data_test::unit(strict_scroll, 10)
               .set<std::int32_t>(16, 0x21000063)
               .set<std::int32_t>(24, 10)
               .set<std::uint8_t>(68, 0x80)
               .set<std::uint8_t>(71, 0x04));
  ASSERT_TRUE(enter(open_room, {2, 2}));
  belongings() = list_of({data_test::items_test_t::make(scroll, 2), data_test::items_test_t::make(strict_scroll, 1),
                          data_test::items_test_t::make(data_test::potion, 1)});
  struct row_t {
    std::int32_t index;
    bool checked;
  };
  // The check is true for the strict scroll alone, which differs from the plain scroll in bit 2 at
  // offset 71. Index 3 is one past the end and -1 is below the start. Both answer false, and both
  // still count as an action.
  for (const row_t& row : {row_t{0, false}, row_t{1, true}, row_t{2, false}, row_t{3, false}, row_t{-1, false}}) {
    const std::uint64_t before = sorvane::battle::action_serial();
    EXPECT_EQ(sorvane::battle::io_item_check(*battle, row.index), row.checked) << row.index;
    EXPECT_EQ(sorvane::battle::action_serial(), before + 1) << "one query object per check " << row.index;
  }

  sorvane::battle::prepared_item_action_t prepared;
  // Asked first on a new object, so the empty thrown pointer checked next shows that a refusal
  // fills nothing in.
  EXPECT_FALSE(sorvane::battle::io_item_command(*battle, 2, prepared)) << "a potion is carried by no item action";
  EXPECT_FALSE(prepared.thrown);
  ASSERT_TRUE(sorvane::battle::io_item_command(*battle, 0, prepared));
  EXPECT_EQ(contents(belongings()).front(), (std::pair<std::int32_t, std::int32_t>{scroll, 1}));
  ASSERT_TRUE(prepared.thrown);
  EXPECT_TRUE(prepared.user);
  // The prepared action hands its skills over as untyped pointers, so each is wrapped in a record
  // again to read its id. The action skill is 0x1000002B here, while prepare_item_action with code
  // 0 gives 0x10000020.
  EXPECT_EQ(sorvane::data::skill_record_t(static_cast<const std::uint8_t*>(prepared.action_skill)).id(), 0x1000002B);
  EXPECT_EQ(sorvane::data::skill_record_t(static_cast<const std::uint8_t*>(prepared.item_skill)).id(), 0x10000045);
  EXPECT_TRUE(prepared.chain);
}

// The action use's own item command over the same entry: the prepared action's user, thrown object
// and presentation, and both skill rows, which the command holds itself.
TEST_F(BattleIo, TheActionUsesItemCommandHoldsThePreparedActionsSkillRows) {
  const auto pc = enter(open_room, {2, 2});
  ASSERT_TRUE(pc);
  belongings() = list_of({data_test::items_test_t::make(scroll, 2)});
  std::optional<sorvane::battle::logic::item_command_t> command;
  {
    // Lives in an inner block, so it is destroyed before the command is examined. The skill ids
    // read further down must therefore come from what the command holds itself.
    sorvane::battle::logic::battle_action_use_steps_t steps;
    command = steps.item_command(*battle, 0);
    // The belongings have one entry, so index 5 is past the end and gives an empty optional.
    EXPECT_FALSE(steps.item_command(*battle, 5)) << "nothing at the index";
  }
  ASSERT_TRUE(command);
  EXPECT_EQ(command->unit, pc);
  EXPECT_TRUE(command->object);
  EXPECT_TRUE(command->shared);
  EXPECT_EQ(command->skill.id(), 0x1000002B);
  EXPECT_EQ(command->skill_b.id(), 0x10000045);
}

}  // namespace
