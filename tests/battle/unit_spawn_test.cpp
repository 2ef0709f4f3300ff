// Making what stands on a floor: enemies (levels, type bytes, the kind-49 substitution), the player
// (kept HP, replacing an earlier one), the party at floor entry, companions, floor objects and items.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "battle/logic/placement.h"
#include "battle/system/cell_choice.h"
#include "battle/system/party_queries.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "floor_fixture.h"
#include "stratum/implement.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;
using cell = sorvane::horizontal_t<int>;
using sorvane::unset_int;

using battle_test::race;
constexpr std::int32_t turning_race = 0x01000201;  // byte 73 bit 1, kind 49 names record 300
constexpr std::int32_t self_race = 0x01000202;     // byte 73 bit 1, kind 49 names itself
constexpr std::int32_t loop_a = 0x01000203;        // names loop_b, which names loop_a
constexpr std::int32_t loop_b = 0x01000204;
constexpr std::int32_t record_300 = 300;
constexpr std::int32_t fixture = 0x31000001;        // a plain floor object
constexpr std::int32_t trap = 0x31000002;           // kind 3, counted uses 3, number 5
constexpr std::int32_t crate = 0x31000003;          // kind 8: an item record
constexpr std::int32_t strong_player = 0x01000009;  // HP stat 30

// Each digit marks the cells of one room. The rooms take the columns 1 to 3, 5 to 8 and 10 to 12
// in the rows 1 to 3, and walls separate them. A cell {x, z} in the tests counts from the upper
// left corner.
const std::vector<std::string> three_rooms = {
    "##############",  //
    "#111#2222#333#",  //
    "#111#2222#333#",  //
    "#111#2222#333#",  //
    "##############",
};

class UnitSpawn : public battle_test::battle_test_t {
 protected:
  UnitSpawn() {
    add_unit(data_test::unit(race, 1));
    add_unit(data_test::unit(turning_race, 1).set<std::uint8_t>(73, 0x02));
    add_unit(data_test::unit(self_race, 1).set<std::uint8_t>(73, 0x02));
    add_unit(data_test::unit(loop_a, 1).set<std::uint8_t>(73, 0x02));
    add_unit(data_test::unit(loop_b, 1).set<std::uint8_t>(73, 0x02));
    add_unit(data_test::unit(record_300, 1));
    add_unit(data_test::unit(fixture, 0));
    add_unit(data_test::unit(trap, 3).set<std::int32_t>(20, 5).set<std::int32_t>(40, 3).set<std::int32_t>(32, 5));
    add_unit(data_test::unit(crate, 8));
    add_unit(data_test::unit(strong_player, 0).set<float>(44, 30.0f));
    put_passives({data_test::passive(turning_race, 1, 49).set<std::int32_t>(16, record_300),
                  data_test::passive(self_race, 1, 49).set<std::int32_t>(16, self_race),
                  data_test::passive(loop_a, 1, 49).set<std::int32_t>(16, loop_b),
                  data_test::passive(loop_b, 1, 49).set<std::int32_t>(16, loop_a)});
    battle_test::put_floor(*battle, {three_rooms, {}});
    // Set after put_floor, which provides the floor it is written to. Enemies spawned without a
    // level of their own take this 12.
    battle->floor->base_level = 12;
  }
  static sorvane::data::unit_record_t record(std::int32_t id) { return sorvane::data::find_unit_record(id); }
  // The log of calls made through the fixture's maker. Tests clear it before the step they look
  // at.
  std::vector<std::string>& calls() { return *maker.calls; }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(UnitSpawn, LevelsAndTypeBytesOfNonPartyUnits) {
  struct case_t {
    bool rescue, special;
    std::uint32_t type;
  };
  // An ordinary unit is 0x100. rescue gives 0x200 and special 0xC00 in its place, and both
  // together are joined to 0xE00, so 0x100 is set only when neither is asked for.
  const case_t cases[] = {{false, false, 0x100}, {true, false, 0x200}, {false, true, 0xC00}, {true, true, 0xE00}};
  for (const case_t& c : cases) {
    unit_request_t request;
    request.rescue = c.rescue;
    request.special = c.special;
    const auto made = spawn_unit(*battle, record(race), {2, 2}, 3, request);
    ASSERT_TRUE(made.object);
    EXPECT_EQ(made.object->type, c.type);
    EXPECT_EQ(made.object->level(), 12) << "the floor's base level (btConfig 95 absent adds 0)";
    EXPECT_EQ(made.object->dir, 3);
    EXPECT_EQ(battle->find_unit(made.object->id()), made.object);
    EXPECT_TRUE(made.node);
  }
  unit_request_t given;
  // A level in the request takes the place of the floor's base level.
  given.level = 7;
  EXPECT_EQ(spawn_unit(*battle, record(race), {2, 3}, 3, given).object->level(), 7);
}

TEST_F(UnitSpawn, SpecialSpawnsTakeTheSubstituteAndStopOnARecordMetAgain) {
  struct case_t {
    std::int32_t asked;
    bool special;
    std::int32_t made;
  };
  const case_t cases[] = {
      {turning_race, true, record_300},  // kind 49 names record 300
      {turning_race, false, turning_race},
      {self_race, true, self_race},  // names itself: made as it stands
      {loop_a, true, loop_b},        // a -> b -> a: b is made
  };
  for (const case_t& c : cases) {
    unit_request_t request;
    request.special = c.special;
    // All four spawns ask for the same cell and keep x0 at 5, so a unit already standing there
    // does not push the next one along x. The type follows the request, whether or not a
    // substitute was made.
    const auto made = spawn_unit(*battle, record(c.asked), {5, 2}, 4, request);
    ASSERT_TRUE(made.object) << std::hex << c.asked;
    EXPECT_EQ(made.object->record_id(), c.made) << std::hex << c.asked;
    EXPECT_EQ((made.object->area().x0), 5);
    EXPECT_EQ(made.object->type, c.special ? 0xC00u : 0x100u);
  }
}

TEST_F(UnitSpawn, TheSeedComesFromTheCellRotatedWords) {
  const auto a = spawn_unit(*battle, record(race), {2, 2}, 4, {});
  const auto b = spawn_unit(*battle, record(race), {3, 2}, 4, {});
  const std::int32_t id = b.object->id();
  seed_words_t rotated{};
  // For the cell (3, 2) the words are rotated left by 3 xor 2 = 1, by x, by z and by 5, which
  // equals x + z. Changing a count or its order gives a spawned unit another random sequence.
  const int counts[4] = {(3 ^ 2) & 31, 3, 2, 5};
  for (std::size_t i = 0; i < 4; ++i) rotated[i] = std::rotl(battle->seeds[i], counts[i]);
  // The unit's id enters the seed beside the rotated words.
  EXPECT_EQ(b.object->seeds.state(), sorvane::Xorshift::xorshift_t<64>(unit_seed(rotated, id)).state());
  EXPECT_NE(a.object->seeds.state(), b.object->seeds.state());
}

TEST_F(UnitSpawn, APlayerKeepsTheEarlierPlayersHpAndReplacesIt) {
  const auto first = spawn_player(*battle, strong_player, {2, 2}, 4, true);
  ASSERT_TRUE(first.object);
  EXPECT_GE(first.object->hp(), 1.0);
  EXPECT_EQ(first.object->hp(), first.object->hp_clamped()) << "without an earlier player its own HP";
  // The maximum must be well above 7.5, so that the HP carried over can neither be clamped nor be
  // mistaken for the new player's own full HP.
  ASSERT_GE(first.object->max_hp(), 20.0);
  first.object->set_hp(7.5, true);
  // Cleared so that the calls found below come from the second spawn: the earlier player's actor
  // is erased and the new one's is kept.
  calls().clear();
  const auto second = spawn_player(*battle, strong_player, {2, 3}, 4, true);
  ASSERT_TRUE(second.object);
  EXPECT_EQ(second.object->hp(), 7.5);
  EXPECT_EQ(player(*battle), second.object);
  EXPECT_EQ(battle->find_unit(first.object->id()), nullptr);
  EXPECT_NE(std::find(calls().begin(), calls().end(), "erase_actor"), calls().end());
  EXPECT_NE(std::find(calls().begin(), calls().end(), "keep_actor"), calls().end());
  // The spawn also writes the player's record id to variable 0, which is where other rules look
  // for the player's race.
  EXPECT_EQ(sorvane::data::get_variable(0), strong_player);
  EXPECT_FALSE(spawn_player(*battle, 0x01777777, {2, 2}, 4, true).object) << "no such record";
}

TEST_F(UnitSpawn, AnUnsetCellTakesTheSameRoomTwiceWithoutMovingRlocate) {
  // The room is chosen from the stream's current state without advancing it. Both placements
  // therefore agree, and later draws from rlocate are the same as if no party had been placed.
  const std::uint64_t before = battle->rlocate.state();
  const auto first = place_party(*battle, data_test::player_id, {unset_int, unset_int}, -1);
  ASSERT_TRUE(first.made);
  const cell at{player(*battle)->x, player(*battle)->z};
  EXPECT_EQ(player(*battle)->dir, 4);
  const auto second = place_party(*battle, data_test::player_id, {unset_int, unset_int}, -1);
  ASSERT_TRUE(second.made);
  EXPECT_EQ((cell{player(*battle)->x, player(*battle)->z}), at);
  EXPECT_EQ(battle->rlocate.state(), before);
  const int room = sorvane::battle::cell_record_at(battle->grid(), at);
  ASSERT_GE(room, 0);
  const auto r = battle->grid().implementation()->room_rects[static_cast<std::size_t>(room)];
  // The party stands at the middle of the room with halves rounded down: for x0 5 and x1 9 that is
  // 5 + 4 / 2 = 7.
  EXPECT_EQ(at, (cell{r.x0 + (r.x1 - r.x0) / 2, r.y0 + (r.y1 - r.y0) / 2}));
  // The cell is also kept as one index, row by row: (7, 2) on this floor of width 14 is 7 + 2 * 14
  // = 35.
  EXPECT_EQ(battle->player_cell, at.x + at.y * battle->grid().implementation()->width);
}

TEST_F(UnitSpawn, ARoomlessFloorPlacesThePartyNearTheGridCentre) {
  // Without digits the map has no rooms to choose from. It is 7 wide and 5 high, so the halves
  // rounded down give the cell (3, 2).
  battle_test::put_floor(*battle, {{"#######", "#.....#", "#.....#", "#.....#", "#######"}, {}});
  const auto placed = place_party(*battle, data_test::player_id, {unset_int, unset_int}, 2);
  ASSERT_TRUE(placed.made);
  EXPECT_EQ((cell{player(*battle)->x, player(*battle)->z}), (cell{3, 2}));
}

TEST_F(UnitSpawn, ValetsFollowTheLeaderBehindItsFacingUnderRisingOrderNumbers) {
  sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
  sorvane::data::valets_mutable()[data_test::valet_b].id = data_test::valet_b;
  const auto pc = spawn_player(*battle, data_test::player_id, {6, 2}, 7, true);
  ASSERT_TRUE(pc.object);
  // The search runs from direction 5 ((7 + 2 + 4) mod 8), which finds another cell than the facing.
  const cell leader{6, 2};
  // Repeats the search that spawn_valet is expected to make, with the leader's cell as its centre
  // and the direction left open.
  const auto search = [&](int dir) {
    const auto placement = record_placement(*battle, record(data_test::valet_b), false);
    return logic::free_cell_near(leader, dir, placement, false, &leader).cell;
  };
  // Taken before the valet is made, since a unit on the cell found would change the answer.
  const cell from_5 = search(5);
  // The two directions must lead to different cells here, or the comparison further down could not
  // tell a search from 5 from one that starts at the facing.
  EXPECT_NE(from_5, search(7));
  const auto a = spawn_valet(*battle, data_test::valet_a, false, {}, nullptr, nullptr);
  ASSERT_TRUE(a.object);
  EXPECT_EQ(a.object->dir, 7) << "the valet faces as the leader does";
  EXPECT_EQ(a.object->valet, 0);
  EXPECT_EQ((cell{a.object->x, a.object->z}), from_5);
  EXPECT_EQ(std::max(std::abs(a.object->x - 6), std::abs(a.object->z - 2)), 1);
  const auto b = spawn_valet(*battle, data_test::valet_b, false, {}, nullptr, nullptr);
  ASSERT_TRUE(b.object);
  EXPECT_EQ(b.object->valet, 1);
  // A valet already on the floor is refused, and the count of 2 below shows that no entry was
  // added.
  EXPECT_FALSE(spawn_valet(*battle, data_test::valet_a, false, {}, nullptr, nullptr).object) << "already present";
  EXPECT_EQ(battle->valets.size(), 2u);
}

// With a gauge handle the valet's gauge enters first and the actor waits behind its watch; without
// one the actor enters at once.
TEST_F(UnitSpawn, AValetWithAGaugeHandleEntersItsGaugeBeforeItsActor) {
  sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
  sorvane::data::valets_mutable()[data_test::valet_b].id = data_test::valet_b;
  ASSERT_TRUE(spawn_player(*battle, data_test::player_id, {6, 2}, 7, true).object);
  battle->token_a.reset();  // in play
  // Counts log entries by their full text, so the actor of one unit is told apart from another's
  // by the id in the entry.
  const auto count = [this](const std::string& call) { return std::count(calls().begin(), calls().end(), call); };

  calls().clear();
  const auto handle = std::make_shared<int>(1);
  const auto gauged = spawn_valet(*battle, data_test::valet_a, false, {}, nullptr, handle);
  ASSERT_TRUE(gauged.object);
  EXPECT_EQ(count("behind_join_primary change_valet_hp"), 1);
  // The unit object exists as soon as the spawn returns, but its actor has not joined yet, so code
  // running right after must not count on the actor.
  EXPECT_EQ(count("behind_join_primary actor " + std::to_string(gauged.object->id())), 0) << "behind the watch";

  // The first valet's entries would otherwise be counted for the second, which is made with a null
  // handle.
  calls().clear();
  const auto plain = spawn_valet(*battle, data_test::valet_b, false, {}, nullptr, nullptr);
  ASSERT_TRUE(plain.object);
  EXPECT_EQ(count("behind_join_primary change_valet_hp"), 0);
  EXPECT_EQ(count("behind_join_primary actor " + std::to_string(plain.object->id())), 1);
}

TEST_F(UnitSpawn, FloorObjectsTrapsAndItems) {
  const std::int32_t serial = *battle->serial;
  // Kind 8 has to go through put_item. The refusal comes before an id is drawn, so a rejected
  // record does not shift the ids of what is made later.
  EXPECT_FALSE(put_lower(*battle, record(crate), {2, 2}, 0, 0, {}, false)) << "items are refused";
  EXPECT_EQ(*battle->serial, serial) << "and take no id";

  const auto plain = put_lower(*battle, record(fixture), {2, 2}, 0, 0, {}, false);
  ASSERT_TRUE(plain);
  EXPECT_EQ(dynamic_cast<ltrap_t*>(plain.get()), nullptr);
  const auto made = put_lower(*battle, record(trap), {6, 2}, 0, 0, {}, false);
  const auto* t = dynamic_cast<ltrap_t*>(made.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rem, 3);
  EXPECT_EQ(t->no, 5);
  // The number passed in takes precedence when it is not 0. With 0, as in the call before, the
  // trap keeps its record's number 5.
  EXPECT_EQ(dynamic_cast<ltrap_t*>(put_lower(*battle, record(trap), {6, 3}, 9, 0, {}, false).get())->no, 9);
  EXPECT_EQ(battle->lowers.size(), 3u);

  sorvane::data::item_t potion(record(data_test::potion), 1);
  // The old state bits are cleared under the mask before 0x8 is set, so the remaining flags of the
  // item are untouched.
  potion.set_flags((potion.flags() & ~sorvane::data::item_t::state_mask) | 0x8);
  sorvane::data::dungeon_knowledge().get_mutable()[data_test::potion] = 1;
  const auto unknown = put_item(*battle, record(data_test::potion), {11, 2}, potion, {}, true);
  ASSERT_TRUE(unknown.object);
  // With the last argument true the state on the floor becomes 0x10 in place of the item's own
  // 0x8; with false the item's state is kept.
  EXPECT_EQ(unknown.object->item.flags() & sorvane::data::item_t::state_mask, 0x10u);
  const auto kept = put_item(*battle, record(data_test::potion), {11, 3}, potion, {}, false);
  EXPECT_EQ(kept.object->item.flags() & sorvane::data::item_t::state_mask, 0x8u);
  // Three floor objects and two items share this container; the refused crate left nothing in it.
  EXPECT_EQ(battle->lowers.size(), 5u);
}

}  // namespace
