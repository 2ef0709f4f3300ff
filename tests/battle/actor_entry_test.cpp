// The hand-over of units and floor objects to the battle interface: actor descriptions, the link
// orders after an actor's creation, the queue a new actor enters, and the relinking after a load.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "battle/logic/records.h"
#include "battle/system/actor_entry.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "floor_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;

using battle_test::race;
// Checks how units and floor objects become actors of the battle interface. The fixture writes
// unit records with chosen fields and builds a battle whose interface and nodes log each order as
// a string; the tests then look for exact strings in that log and compare their positions. Most
// tests empty the log just before the call they examine, so that orders from the preparation don't
// count. The last test needs no battle and checks which restored objects are relinked, and in what
// order.
constexpr std::int32_t shown_as_self = 0x01000201;  // appearance 0x21FFFFFF
constexpr std::int32_t size2 = 0x01000202;
constexpr std::int32_t size0 = 0x01000203;
constexpr std::int32_t size5 = 0x01000204;
constexpr std::int32_t flagged = 0x01000205;       // byte 70 bit 1
constexpr std::int32_t burning_trap = 0x31000001;  // kind 3, byte 71 bit 0

class ActorEntry : public battle_test::battle_test_t {
 protected:
  // Each record differs from the plain one in a single field that the descriptions read: the
  // appearance at offset 8, the size at 16, or a flag bit in byte 70 or 71. The battle member is
  // initialised before this body runs, so put_floor can already use it.
  ActorEntry() {
    add_unit(data_test::unit(race, 1).set<std::int32_t>(8, 0x22000005));
    add_unit(data_test::unit(shown_as_self, 1).set<std::int32_t>(8, 0x21FFFFFF));
    add_unit(data_test::unit(size2, 1).set<std::int32_t>(16, 2));
    add_unit(data_test::unit(size0, 1).set<std::int32_t>(16, 0));
    add_unit(data_test::unit(size5, 1).set<std::int32_t>(16, 5));
    add_unit(data_test::unit(flagged, 1).set<std::uint8_t>(70, 0x02));
    add_unit(data_test::unit(burning_trap, 3).set<std::uint8_t>(71, 0x01));
    // The walls leave x 1 to 8 and z 1 to 3 open, which holds the cells (2, 2) to (5, 2) where the
    // spawn test puts its units.
    battle_test::put_floor(*battle, {{"##########", "#11111111#", "#11111111#", "#11111111#", "##########"}, {}});
  }
  std::shared_ptr<enemy_unit_t> enemy(std::int32_t of, std::uint32_t type) {
    auto e = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, of, type));
    battle->insert_unit(e);
    return e;
  }
  // Returned by reference, so calls().clear() empties the log that the interface goes on writing
  // to.
  std::vector<std::string>& calls() { return *maker.calls; }
  // The whole string must match, so a number has to be written as the log writes it, for example
  // 0.500000 for 0.5.
  bool called(const std::string& call) { return std::find(calls().begin(), calls().end(), call) != calls().end(); }
  // Where the call first stands among the calls.
  std::ptrdiff_t at(const std::string& call) {
    // A call that was not made gives the size of the log, which is past the index of each recorded
    // call.
    return std::find(calls().begin(), calls().end(), call) - calls().begin();
  }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(ActorEntry, UnitActorKindsAndAppearances) {
  struct case_t {
    std::int32_t race;
    std::uint32_t type;
    int kind;
  };
  // The type bits are tested in an order of precedence: 0xE00 holds both bits of 0xC00, which
  // alone gives kind 8, but its 0x200 bit wins and the size 2 picks kind 10. For type 0x100 the
  // record decides, with 6 if bit 1 of byte 70 is set and 7 if not.
  const case_t cases[] = {
      {size2, 0x200, 10}, {size0, 0x200, 9}, {size5, 0x200, 11},  // rescue units by size
      {size2, 0xE00, 10},                                         // rescue and special
      {race, 0xC00, 8},   {race, 0x100, 7},  {flagged, 0x100, 6}, {race, 0x1, 13}, {race, 0x2, 12}, {race, 0, 0},
  };
  for (const case_t& c : cases) {
    auto e = enemy(c.race, c.type);
    const auto d = unit_actor_description(*battle, *e);
    EXPECT_EQ(d.kind, c.kind) << std::hex << c.race << " type " << c.type;
    EXPECT_EQ(d.effect.first, c.kind == 8 ? 5 : 0);
    EXPECT_EQ(d.id, e->id());
  }
  // The appearance 0x21FFFFFF is replaced by the unit's own race id, 0x01000201; another value,
  // such as 0x22000005 in the next check, is passed on as it stands.
  EXPECT_EQ(unit_actor_description(*battle, *enemy(shown_as_self, 0x100)).appearance, shown_as_self);
  EXPECT_EQ(unit_actor_description(*battle, *enemy(race, 0x100)).appearance, 0x22000005);
}

TEST_F(ActorEntry, FloorObjectKindsAndTheDifficultysKeptTraps) {
  // The trap is never inserted into the battle; the description and link functions work on the
  // object they are handed, and its id is only needed to find its orders in the log.
  auto trap = std::make_shared<ltrap_t>(battle.get(), battle->next_object_id(),
                                        sorvane::data::find_unit_record(burning_trap), 2, 2, 0);
  EXPECT_EQ(lower_actor_description(*battle, *trap).kind, 1);
  EXPECT_TRUE(lower_actor_description(*battle, *trap).flag);
  link_lower_actor(*battle, sorvane::battle::ended_node(), *trap, actor_mode_t::setup);
  EXPECT_TRUE(called("ignite_actor " + std::to_string(trap->id()) + " 0"));
  EXPECT_TRUE(called("footer " + std::to_string(trap->id())));

  // Only bit 0 of byte 116 is set, and the same trap is linked again, so the missing ignite order
  // can come only from the difficulty. The footer order must still be there.
  std::array<std::uint8_t, 120> keep{};
  keep[116] = 0x01;
  battle->difficulty = sorvane::data::difficulty_record_t(keep.data());
  calls().clear();
  link_lower_actor(*battle, sorvane::battle::ended_node(), *trap, actor_mode_t::setup);
  EXPECT_FALSE(called("ignite_actor " + std::to_string(trap->id()) + " 0")) << "difficulty bit 0 keeps traps";
  EXPECT_TRUE(called("footer " + std::to_string(trap->id())));
  // The battle belongs to the fixture and outlives the local array keep, so it goes back to a
  // default record before the array ends.
  battle->difficulty = {};
}

TEST_F(ActorEntry, SetUpActorsEnterThePrimaryDriverAndLaterOnesWaitOrRunBeside) {
  const auto during = spawn_unit(*battle, sorvane::data::find_unit_record(race), {2, 2}, 4, {});
  EXPECT_TRUE(called("primary actor " + std::to_string(during.object->id())));

  // token_a is what marks the set-up as running: while it is held a new actor goes straight into
  // the primary driver, and once it is gone the actor is queued behind the primary join.
  battle->token_a.reset();  // the set-up ends
  calls().clear();
  const auto after = spawn_unit(*battle, sorvane::data::find_unit_record(race), {3, 2}, 4, {});
  EXPECT_TRUE(called("behind_join_primary actor " + std::to_string(after.object->id())));

  calls().clear();
  unit_request_t watched;
  // A request with a watch goes to the secondary driver instead of waiting. Its 0.5 turns up as
  // the number of the hide order, which must come before the watcher is pushed.
  watched.watch = {std::make_shared<int>(1), 0.5};
  const auto beside = spawn_unit(*battle, sorvane::data::find_unit_record(race), {4, 2}, 4, watched);
  const std::string id = std::to_string(beside.object->id());
  ASSERT_TRUE(called("secondary actor " + id));
  ASSERT_TRUE(called("hide_actor " + id + " 0.500000"));
  EXPECT_LT(at("hide_actor " + id + " 0.500000"), at("push_watcher " + id));

  calls().clear();
  // With no_actor set the spawn sends no order at all, so the log must stay empty rather than
  // merely lack an actor order.
  spawn_unit(*battle, sorvane::data::find_unit_record(race), {5, 2}, 4, [] {
    unit_request_t r;
    r.no_actor = true;
    return r;
  }());
  EXPECT_TRUE(calls().empty());
}

TEST_F(ActorEntry, ValetGaugesComeOnlyOutsidePlay) {
  sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
  unit_make_t m = battle_test::make_of(*battle, data_test::valet_a, 2);
  auto valet = std::make_shared<valet_unit_t>(m);
  const std::string id = std::to_string(valet->id());
  // Set-up and restore must send both gauge orders and play neither, while the footer's HP order
  // comes in all three modes. The log is emptied in each round so that one mode's orders can't
  // satisfy the next.
  for (const actor_mode_t mode : {actor_mode_t::setup, actor_mode_t::restore, actor_mode_t::play}) {
    calls().clear();
    link_unit_actor(*battle, sorvane::battle::ended_node(), *valet, mode);
    EXPECT_EQ(called("change_valet_hp"), mode != actor_mode_t::play) << static_cast<int>(mode);
    EXPECT_EQ(called("refresh_valets " + id + " " + std::to_string(data_test::valet_a)), mode != actor_mode_t::play);
    EXPECT_FALSE(called("actor_condition " + id)) << "no conditions, no passive 95";
    EXPECT_TRUE(called("footer_hp_set " + id));
  }
}

// The footer's flag handed over with a new actor is the dying look every later HP change hands it
// too, whatever the unit's side: an enemy at full HP shows the plain gauge (the dying look's
// coloured number on its gauge would be unreadable), a falling one the dying look.
TEST_F(ActorEntry, TheFootersFlagIsTheDyingLookNotTheSide) {
  auto& ui = dynamic_cast<battle_test::recording_interface_t&>(battle->ui());
  struct case_t {
    std::uint32_t type;
    double hp;  // NaN: the unit's own
    int flag;
  };
  // The last two rows share the HP 0.5 and differ only in type, yet both expect flag 1, so the
  // type can't be what decides. NaN has to be detected with isnan, as it compares unequal even to
  // itself.
  for (const case_t c : std::initializer_list<case_t>{{0x100, std::nan(""), 0}, {0x100, 0.5, 1}, {0x0, 0.5, 1}}) {
    auto e = enemy(race, c.type);
    // The HP is set before the link because the flag is worked out when the actor is handed over.
    if (!std::isnan(c.hp)) e->set_hp(c.hp, false);
    ui.footer_flags.clear();
    link_unit_actor(*battle, sorvane::battle::ended_node(), *e, actor_mode_t::setup);
    ASSERT_EQ(ui.footer_flags.size(), 1u) << c.type << " " << c.hp;
    EXPECT_EQ(ui.footer_flags[0], std::make_pair(e->id(), c.flag)) << c.type << " " << c.hp;
  }
}

TEST_F(ActorEntry, AnActorRemadeForAnOrderComesInPlayModeBehindAStartNode) {
  sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
  auto valet = std::make_shared<valet_unit_t>(battle_test::make_of(*battle, data_test::valet_a, 2));
  const std::string id = std::to_string(valet->id());
  auto& ui = dynamic_cast<battle_test::recording_interface_t&>(battle->ui());
  const auto start = battle->make_unit_actor(ui, *valet);
  ASSERT_TRUE(start);
  // The log is not cleared in this test, so front() also shows that building the valet recorded
  // nothing ahead of the start node.
  EXPECT_EQ(calls().front(), "wait_time") << "the start node comes first";
  ASSERT_EQ(ui.unit_actors.size(), 1u);
  EXPECT_EQ(ui.unit_actors[0].id, valet->id());
  // The valet was made with type 0x2, which gives kind 12 as in the table of unit kinds above.
  EXPECT_EQ(ui.unit_actors[0].kind, 12);
  EXPECT_TRUE(called("footer_hp_set " + id));
  EXPECT_FALSE(called("change_valet_hp")) << "play mode: no valet gauge";
}

TEST_F(ActorEntry, ANodeAlwaysComesBack) {
  auto e = enemy(race, 0x100);
  EXPECT_TRUE(new_unit_actor(*battle, *e, actor_mode_t::play));
}

// A unit that comes in during play has the player's view walked again: in a corridor only what lies
// within the player's sight is seen (and marked); the rest is hidden. The pass leaves the player's
// marker state and the ids waiting for the next room pass as they were; outside play no pass runs.
TEST_F(ActorEntry, ANewActorInPlayHidesWhatThePlayerCannotSeeAndMarksWhatItSees) {
  // This replaces the fixture's room with a corridor one cell high. The player stands at x 1, the
  // near unit beside it at 2 and the far one at 8, seven cells away.
  battle_test::put_floor(*battle, {{"##########", "#........#", "##########"}, {}});
  sorvane::data::set_int_var(0, data_test::player_id);
  auto hero = std::make_shared<player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1));
  hero->x = 1;
  hero->z = 1;
  battle->insert_unit(hero);
  const auto near = enemy(race, 0x100);
  near->x = 2;
  near->z = 1;
  const auto far = enemy(race, 0x100);
  far->x = 8;
  far->z = 1;
  sorvane::battle::logic::pc_t& pc = sorvane::battle::logic::pc_of(*hero);
  // The ids 7 and 9 belong to no unit placed here; they are planted so that the last two checks
  // notice if the pass adds to, empties or replaces either set.
  pc.pending_seen_ids = std::make_unique<std::set<std::int32_t>>(std::set<std::int32_t>{7});
  pc.marker.marked = {9};

  link_unit_actor(*battle, sorvane::battle::ended_node(), *far, actor_mode_t::setup);
  EXPECT_FALSE(called("marker")) << "no pass outside play";
  EXPECT_EQ(far->attachment, nullptr);

  // The near unit was hidden before: the pass lets its hide token go through one discard order,
  // ahead of the marks.
  near->attachment = std::make_shared<int>(0);
  calls().clear();
  // Only the far unit is linked, but the pass judges the near one too: the far unit gains a hide
  // token and the near one loses the token planted above.
  link_unit_actor(*battle, sorvane::battle::ended_node(), *far, actor_mode_t::play);
  EXPECT_TRUE(called("hide_actor " + std::to_string(far->id()) + " 0.000000"));
  EXPECT_NE(far->attachment, nullptr) << "the far unit keeps its hide token";
  EXPECT_FALSE(called("hide_actor " + std::to_string(near->id()) + " 0.000000"));
  EXPECT_EQ(near->attachment, nullptr);
  ASSERT_TRUE(called("discard_objects"));
  EXPECT_TRUE(called("marker"));
  EXPECT_LT(at("discard_objects"), at("marker"));
  ASSERT_NE(pc.pending_seen_ids, nullptr);
  EXPECT_EQ(*pc.pending_seen_ids, std::set<std::int32_t>{7});
  EXPECT_EQ(pc.marker.marked, std::set<std::int32_t>{9});
}

// Returning from a side trip (game variable 22 above 0) puts the conditions of the side-trip skill's
// condition rows on the player once, with an actor-condition order; the variable becomes -1.
TEST_F(ActorEntry, ASideTripPutsTheSideTripSkillsConditionsOnThePlayer) {
  constexpr std::int32_t side_trip = 0x1000055;
  constexpr std::int32_t weary = 0x24000061;
  data_test::record_t weary_row(46, weary);
  // Fills the six 16-bit fields at offsets 16 to 26 with 3.
  for (std::size_t at = 16; at < 28; at += 2) weary_row.set<std::int16_t>(at, 3);
  put_table("btCondition", 46, {weary_row});
  // The skill row names the condition through its id at offset 32, which is how weary reaches the
  // player.
  put_table("btSkill", 84, {data_test::record_t(84, side_trip).set<std::int32_t>(28, 4).set<std::int32_t>(32, weary)});
  sorvane::data::reset_record_tables();
  sorvane::data::set_int_var(0, data_test::player_id);
  auto hero = std::make_shared<player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1));
  battle->insert_unit(hero);
  const std::string id = std::to_string(hero->id());
  struct case_t {
    const char* name;
    std::int32_t trip;
    bool given;
  };
  const case_t cases[] = {{"no side trip", 0, false}, {"back from a side trip", 2, true}};
  for (const case_t& c : cases) {
    // Both cases use the same hero, so the conditions are emptied and invalidated first; otherwise
    // one case could pass on what another left behind.
    hero->passive_table().clear();
    hero->invalidate();
    sorvane::data::set_int_var(22, c.trip);
    calls().clear();
    reset_party_conditions(*battle, nullptr);
    EXPECT_EQ(hero->condition_ids() == std::vector<std::int32_t>{weary}, c.given) << c.name;
    // A variable of 0 stays 0, while 2 becomes -1. As -1 is not above 0, a further reset would not
    // count as another return.
    EXPECT_EQ(sorvane::data::get_variable(22), c.given ? -1 : c.trip) << c.name;
    EXPECT_EQ(called("actor_condition " + id), c.given) << c.name;
  }
}

// Each valet's condition refresh goes behind its own node of the map; one without a node waits for
// the secondary join.
TEST_F(ActorEntry, EachValetsConditionRefreshGoesBehindItsOwnNode) {
  sorvane::data::set_int_var(0, data_test::player_id);
  battle->insert_unit(std::make_shared<player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1)));
  const auto valets = battle_test::add_party_valets(*battle, 2);
  for (const auto& valet : valets) {
    // Without a condition a valet would get no actor-condition order, so each is given one, and
    // the assertion below confirms that it took effect.
    valet->passive_table().emplace(0, sorvane::data::condition_entry_t{0x24000061, 0, {}, {}, 3.0});
    valet->invalidate();
    ASSERT_FALSE(valet->conditions().empty());
  }
  // This node writes to the same log with the prefix own, which shows whether an order was pushed
  // behind it or behind the secondary join.
  const auto own = std::make_shared<battle_test::push_recorder_t>("own", maker.calls);
  calls().clear();
  // The map is keyed by valet_id, not by the unit's object id that appears in the orders. Only the
  // first valet has an entry, so the second takes the fallback.
  reset_party_conditions(*battle, nullptr, {{valets[0]->valet_id, own}});
  EXPECT_TRUE(called("own actor_condition " + std::to_string(valets[0]->id())));
  EXPECT_TRUE(called("behind_join_secondary actor_condition " + std::to_string(valets[1]->id())));
}

TEST(RestoreRelink, OnlyObjectsInStateTwoInListOrder) {
  std::vector<std::int32_t> relinked;
  // A local class can't use the function's automatic variables, so the log comes in by reference.
  // relink records the new id looked up in the map, which shows both that the object was reached
  // and that the map was passed through.
  struct object_of_t final : public object_t {
    object_of_t(std::int32_t id, std::vector<std::int32_t>& log) : object_t(nullptr, id, {}), log(log) {}
    sorvane::stratum::cell_rect_t area() const override { return {0, 0, 1, 1}; }
    bool relink(const id_map_t& ids) override {
      log.push_back(ids.at(id()));
      return true;
    }
    std::vector<std::int32_t>& log;
  };
  const id_map_t ids = {{1, 11}, {2, 12}, {3, 13}};
  // Object 1 is in the map but has state 1, and the third entry has state 2 but no object; both
  // are skipped. Objects 2 and 3 remain and log 12 and 13.
  const std::vector<restored_object_t> list = {{std::make_shared<object_of_t>(1, relinked), 1},
                                               {std::make_shared<object_of_t>(2, relinked), 2},
                                               {nullptr, 2},
                                               {std::make_shared<object_of_t>(3, relinked), 2}};
  relink_restored_units(list, ids);
  EXPECT_EQ(relinked, (std::vector<std::int32_t>{12, 13}));
  // Both functions write to the same log, so it is emptied before the floor objects' function gets
  // the same list.
  relinked.clear();
  relink_restored_lowers(list, ids);
  EXPECT_EQ(relinked, (std::vector<std::int32_t>{12, 13}));
}

}  // namespace
