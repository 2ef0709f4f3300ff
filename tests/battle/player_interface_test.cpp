// The player's interface on a floor: the player's gauge and the markers, the arrival cue of a new MP
// pip, and the party display with a gauge per valet of the party list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>

#include "battle/system/party_chain.h"
#include "battle/system/party_queries.h"
#include "battle/system/player_interface.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/floor_kinds.h"
#include "data/items/passive_index.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "data/valets/valets.h"
#include "floor_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;
using calls_t = std::vector<std::string>;

constexpr std::int32_t gauged_valet = 0x01000006;  // a valet race whose record holds gauge size 0x405

// The numbers set up here come back in the expected call lists: MP 3 of 5 as "change_mp 3 5", DP 4
// as "change_dp 4 1", and the 6 in general.words[0] as "set_marker_mode 6". Changing one means
// changing the lists too.
class PlayerInterface : public battle_test::battle_test_t {
 protected:
  PlayerInterface() {
    // 0x405 is 1029: a size of 5 in the low 10 bits and one bit set above them, so a reader that
    // forgot to mask the field would show 1029.
    add_unit(data_test::unit(gauged_valet, 1).set<std::int16_t>(38, 0x405));
    battle_test::put_floor(*battle, {{"#########", "#1111111#", "#1111111#", "#1111111#", "#########"}, {}});
    // Written before the record is made from the buffer. The buffer is a member declared ahead of
    // battle, and members are destroyed in reverse order, so the fixture lets go of the battle
    // before the bytes go.
    floor_bytes[164] = 23;  // the floor number the gauge shows
    battle->floor->record = sorvane::data::floor_record_t(floor_bytes.data());
    sorvane::data::set_int_var(sorvane::data::var::max_mp, 5);
    set_player_mp(3);
    set_player_dp(4);
    battle->general.words[0] = 6;
  }
  // The floor info is global and one test sets its flag. Without the reset the flag would go on
  // hiding the party display in later tests of the same process.
  ~PlayerInterface() override { sorvane::data::floor_info() = {}; }
  // Forgets the calls made by the spawn itself, so a test sees only what its own steps record.
  std::shared_ptr<player_unit_t> place_player() {
    auto pc = spawn_player(*battle, data_test::player_id, {2, 2}, 4, true).object;
    calls().clear();
    return pc;
  }
  // Inserts the valet and then registers it with the battle. The row is fixed at 3, the room's
  // last, so a valet cannot share the player's cell (2, 2). Calls recorded here stay in the list
  // until the test clears it.
  std::shared_ptr<valet_unit_t> on_floor(std::int32_t id, int x) {
    unit_make_t m = battle_test::make_of(*battle, id, 2);
    m.x = x;
    m.z = 3;
    auto v = std::make_shared<valet_unit_t>(m);
    battle->insert_unit(v);
    register_valet(*battle, v);
    return v;
  }
  // A reference to the recorder's own list, so clear() through it really empties the record.
  calls_t& calls() { return *maker.calls; }
  // The cast is to a reference: a battle with another kind of interface throws std::bad_cast here
  // instead of giving a null pointer.
  battle_test::recording_interface_t& ui() { return dynamic_cast<battle_test::recording_interface_t&>(battle->ui()); }
  std::array<std::uint8_t, 168> floor_bytes{};
  std::shared_ptr<system_t> battle = sorvane::battle::make_battle(true, true);
};

TEST_F(PlayerInterface, GaugeMarkersArrivalCueAndTheDpOfAnEmptyParty) {
  auto pc = place_player();
  ASSERT_TRUE(battle->entry_once);
  build_player_interface(*battle, *pc);
  // Compared as a whole, so the order counts as much as the content. The flash carries 2, one
  // below the current MP of 3.
  const calls_t first = {
      "add_pc_gauge",      "primary add_pc_gauge",  "update_marker",
      "set_marker_mode 6", "play_se sc299",         "secondary play_se sc299",
      "mp_flash 2",        "change_mp 3 5",         "wait_time",
      "change_dp 4 1",     "primary change_dp 4 1", "update_valet 1",
  };
  EXPECT_EQ(calls(), first);
  EXPECT_FALSE(battle->entry_once) << "the cue is shown once";

  ASSERT_EQ(ui().pc_gauges.size(), 1u);
  const sorvane::Interface::pc_gauge_t& gauge = ui().pc_gauges[0];
  EXPECT_EQ(gauge.actor, data_test::player_id);
  EXPECT_EQ(gauge.level, pc->level());
  // The gauge's HP is capped at the maximum.
  EXPECT_EQ(gauge.values.hp, std::min(pc->hp(), pc->max_hp()));
  EXPECT_EQ(gauge.maxima.hp, pc->max_hp());
  EXPECT_EQ(gauge.values.mp, 3);
  EXPECT_EQ(gauge.maxima.mp, 5);
  EXPECT_EQ(gauge.maxima.tp, player_max_tp());
  EXPECT_EQ(gauge.floor, 23);

  // Cleared so that the count, the first and the last call below speak of the second build alone.
  calls().clear();
  build_player_interface(*battle, *pc);
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "play_se sc299"), 0) << "no cue the second time";
  EXPECT_EQ(calls().front(), "add_pc_gauge");
  EXPECT_EQ(calls().back(), "update_valet 1");
}

TEST_F(PlayerInterface, PartyDisplayShowsEachListedValet) {
  using sorvane::data::valets_mutable;
  for (const std::int32_t v : {data_test::valet_a, data_test::valet_b, gauged_valet}) valets_mutable()[v].id = v;
  valets_mutable()[data_test::valet_a].level.level = 4;
  valets_mutable()[data_test::valet_b].level.level = 6;
  valets_mutable()[gauged_valet].level.level = 9;
  // valet_d is listed but not in the valet list; 0 is an empty place.
  sorvane::data::party_item().get_mutable() = {data_test::valet_a, 0, data_test::valet_b, data_test::valet_d,
                                               gauged_valet};
  place_player();
  const auto a = on_floor(data_test::valet_a, 3);
  a->set_hp(2.0, true);
  sorvane::data::set_valet_hp(data_test::valet_b, 0.5);  // fallen off the floor: shown as 0
  // A reference into the stored state, so the check at the end sees whatever the display did to
  // the slot.
  sorvane::data::dung2_t::valet_slot_t& slot = sorvane::data::current_valet_slot();
  slot.id = gauged_valet;  // the active valet: value 7, size -3
  // The value sits above a signed 10-bit size: 7 << 10 is 7168, and 0x3FD is 1021, which read as
  // signed is 1021 - 1024 = -3.
  slot.packed = (7u << 10) | 0x3FDu;
  calls().clear();

  party_display(*battle, battle->ui().primary_driver(), false);

  const std::string unit_a = std::to_string(a->id());
  // Five places give three cockpits. Only valet_a stands on the floor, so only it has a "primary"
  // entry and a refresh naming its unit. The closing 0 of the last two calls goes with the false
  // passed in; the full build above ends in 1.
  const calls_t expected = {
      "add_valet_cockpit " + std::to_string(data_test::valet_a),
      "primary add_valet_cockpit " + std::to_string(data_test::valet_a),
      "refresh_valets " + unit_a + " " + std::to_string(data_test::valet_a),
      "add_valet_cockpit " + std::to_string(data_test::valet_b),
      "add_valet_cockpit " + std::to_string(gauged_valet),
      "change_dp 4 0",
      "update_valet 0",
  };
  EXPECT_EQ(calls(), expected);

  struct shown_t {
    std::int32_t valet;
    int level, turn, turn_max;
    double hp, hp_max;
  };
  // Valets off the floor have no unit to ask, so their maximum comes from the stored value with
  // passives applied. The gauged valet, whose HP was never lowered, is expected at that maximum.
  const auto max_of = [](std::int32_t id) {
    return sorvane::data::valet_hp_with_passives(sorvane::data::valet_max_hp(id), id);
  };
  const shown_t want[] = {
      {data_test::valet_a, 4, 0, 0, 2.0, a->max_hp()},
      {data_test::valet_b, 6, 0, 0, 0.0, max_of(data_test::valet_b)},
      {gauged_valet, 9, 7, -3, max_of(gauged_valet), max_of(gauged_valet)},
  };
  // Fatal on a mismatch, because the loop indexes the cockpits by the expected count.
  ASSERT_EQ(ui().valet_cockpits.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const sorvane::Interface::valet_cockpit_t& got = ui().valet_cockpits[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(got.valet, want[i].valet);
    EXPECT_EQ(got.level, want[i].level);
    EXPECT_EQ(got.turn, want[i].turn);
    EXPECT_EQ(got.turn_max, want[i].turn_max);
    EXPECT_FALSE(got.at_once);
    EXPECT_EQ(got.hp, want[i].hp);
    EXPECT_EQ(got.hp_max, want[i].hp_max);
  }
  EXPECT_EQ(slot.id, gauged_valet) << "a valid active valet keeps the slot";
}

TEST_F(PlayerInterface, AnInactiveSlotNamesTheFirstValidValetWithItsRecordsGaugeSize) {
  sorvane::data::valets_mutable()[gauged_valet].id = gauged_valet;
  sorvane::data::valets_mutable()[data_test::valet_b].id = data_test::valet_b;
  // valet_b comes first in the list but is passed over, so the slot goes to the second entry. No
  // player is placed: a party alone is enough for the display.
  sorvane::data::party_item().get_mutable() = {data_test::valet_b, gauged_valet};
  on_floor(data_test::valet_b, 3);  // alive on the floor: not valid for the slot
  calls().clear();
  party_display(*battle, battle->ui().primary_driver(), true);
  ASSERT_EQ(ui().valet_cockpits.size(), 2u);
  EXPECT_EQ(sorvane::data::current_valet_slot().id, gauged_valet);
  EXPECT_EQ(ui().valet_cockpits[0].turn_max, 0) << "valet_b's record holds no gauge size";
  EXPECT_EQ(ui().valet_cockpits[1].turn_max, 5) << "the slot's size: the low 10 bits of 0x405";
}

TEST_F(PlayerInterface, NothingUnderTheFloorFlagOrWithoutPlayerAndParty) {
  EXPECT_EQ(party_display(*battle, battle->ui().primary_driver(), true), nullptr);
  EXPECT_TRUE(calls().empty()) << "no player and no party";

  // The player is now present and its spawn calls are cleared, so an empty list below can only be
  // due to the flag.
  place_player();
  sorvane::data::floor_info().flag = 1;
  EXPECT_EQ(party_display(*battle, battle->ui().primary_driver(), true), nullptr);
  EXPECT_TRUE(calls().empty()) << "the floor flag hides the party display";
}

TEST_F(PlayerInterface, PlacingThePartyBuildsTheInterfaceOnceAtFloorEntry) {
  // Replaces the fixture's battle, and the floor laid in the constructor goes with it, hence the
  // second put_floor.
  battle = make();  // the floor-entry presentation is due, without the arrival cue
  battle_test::put_floor(*battle, {{"#########", "#1111111#", "#1111111#", "#1111111#", "#########"}, {}});
  ASSERT_TRUE(battle->entry_pending);
  ASSERT_TRUE(place_party(*battle, data_test::player_id, {3, 2}, -1).made);
  EXPECT_FALSE(battle->entry_pending);
  // Nothing was cleared since the fixture was built, so the count of 1 also shows that no gauge
  // was added before the party was placed.
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "add_pc_gauge"), 1);
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "play_se sc299"), 0);
  calls().clear();
  // The same placement on the same battle still succeeds, but entry_pending is already off, so no
  // second gauge is built.
  ASSERT_TRUE(place_party(*battle, data_test::player_id, {3, 2}, -1).made);
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "add_pc_gauge"), 0);
}

}  // namespace
