// The shared rule services: wrapping, trimming, party order values, an enemy's money room, areas,
// hugs, the btCapture table and the valet slot of the game data.
#include <gtest/gtest.h>

#include "battle/logic/placement.h"
#include "battle/logic/rule_services.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"
#include "data/state/player_records.h"
#include "data/valets/valets.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

using battle_test::race;

// Calls the shared rule helpers directly and checks them at their edges, then does the same for a
// few pieces of game data the rules use. The fixture supplies a battle and a unit record for one
// race, from which enemy() builds enemies on request. Each enemy is held both by the battle and by
// the test's pointer, so it goes away only when both let go. The data tests put bytes in place
// first, run the load or refresh, and then read the result back.
class RuleServices : public battle_test::battle_test_t {
 protected:
  // The battle member is already made when this body runs; the race's record only has to be there
  // before the first call of enemy().
  RuleServices() { add_unit(data_test::unit(race, 2)); }
  std::shared_ptr<enemy_unit_t> enemy() {
    auto e = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, race, 0x100));
    battle->insert_unit(e);
    return e;
  }
  std::shared_ptr<system_t> battle = make();
};

TEST(WrapInto, WrapsIntoTheHalfOpenRange) {
  struct case_t {
    std::int32_t value, low, high, wrapped;
  };
  // The range excludes high: 17 in 0 to 8 gives 1, and 7 in -2 to 2 lies 9 above low, so 9 mod 4 =
  // 1 gives -1. An empty range, 3 to 3, gives low, and INT32_MIN, a multiple of 8, gives 0 without
  // overflow.
  const case_t cases[] = {
      {-1, 0, 8, 7}, {8, 0, 8, 0}, {-9, 0, 8, 7}, {5, 3, 3, 3},   {0, 0, 8, 0},
      {17, 0, 8, 1}, {2, 3, 6, 5}, {-8, 0, 8, 0}, {7, -2, 2, -1}, {INT32_MIN, 0, 8, 0},
  };
  for (const case_t& c : cases) EXPECT_EQ(wrap_into(c.value, c.low, c.high), c.wrapped) << c.value << " " << c.low;
}

TEST(TrimRight, DropsSingleAndDoubleByteSpaces) {
  struct case_t {
    const char* text;
    const char* trimmed;
  };
  // A byte can't be judged alone: 0x40 ends the double-byte space but also a letter, and 0x20 may
  // be a trail byte. Both kinds of space may alternate at the end, and a space inside the text
  // stays.
  const case_t cases[] = {
      {"Ari  ", "Ari"},
      {"   ", ""},
      {"Ari\x81\x40 \x81\x40", "Ari"},
      {"\x83\x40", "\x83\x40"},    // a double-byte letter, not a space
      {"A\x82\x20", "A\x82\x20"},  // its trail byte is no space of its own
      {"A B", "A B"},
      {"", ""},
  };
  for (const case_t& c : cases) {
    auto text = sorvane::basic_string_t<char>::from_cstr(c.text);
    trim_right(text);
    EXPECT_EQ(text.str(), c.trimmed) << c.text;
  }
}

TEST_F(RuleServices, PartyOrderValues) {
  auto p = std::make_shared<player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1));
  battle->insert_unit(p);
  battle->party_slot[p->id()] = 4;
  // A player gives -1 whatever its slot, here 4.
  EXPECT_EQ(party_order_value(*p), -1);
  auto e = enemy();
  EXPECT_EQ(party_order_value(*e), INT32_MIN);
  sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
  auto v = std::make_shared<valet_unit_t>(battle_test::make_of(*battle, data_test::valet_a, 0x2));
  battle->insert_unit(v);
  // Without a party slot a valet gives the same lowest value as an enemy; once it has one, the
  // slot number itself is the value.
  EXPECT_EQ(party_order_value(*v), INT32_MIN);
  battle->party_slot[v->id()] = 3;
  EXPECT_EQ(party_order_value(*v), 3);
}

TEST_F(RuleServices, EnemyCounterRoomCountsCarriedMoney) {
  auto e = enemy();
  struct case_t {
    bool has_money;
    std::int32_t money;
    std::int32_t room;
  };
  // The room is INT32_MAX less the money carried. Without has_money the 500 is ignored, and a debt
  // of -5 is not subtracted, as INT32_MAX + 5 would overflow.
  const case_t cases[] = {{false, 500, INT32_MAX}, {true, 500, INT32_MAX - 500}, {true, -5, INT32_MAX}};
  for (const case_t& c : cases) {
    e->mutable_level_record().has_money = c.has_money;
    e->mutable_level_record().money = c.money;
    EXPECT_EQ(enemy_counter_room(*e), c.room) << c.money;
  }
}

TEST_F(RuleServices, AreasOverlapInsideTheirUpperBounds) {
  EXPECT_TRUE(areas_overlap({0, 0, 2, 2}, {1, 1, 3, 3}));
  // Upper bounds are outside the area: the first covers x 0 and 1, the second starts at x 2, so
  // they only touch.
  EXPECT_FALSE(areas_overlap({0, 0, 2, 2}, {2, 0, 3, 2}));
  EXPECT_FALSE(areas_overlap({0, 0, 2, 2}, {0, 2, 2, 3}));
  EXPECT_TRUE(areas_overlap({0, 0, 4, 4}, {1, 1, 2, 2}));
  // A unit's own area against another, made from its four bounds.
  const auto e = enemy();
  e->x = 2;
  e->z = 3;
  EXPECT_EQ(make_rect(2, 3, 4, 5), (sorvane::stratum::cell_rect_t{2, 3, 4, 5}));
  EXPECT_TRUE(e->overlaps(make_rect(1, 2, 3, 4)));
  // The enemy stands on cell (2, 3), and the cell beside it at x 3 is already outside its area.
  EXPECT_FALSE(e->overlaps(make_rect(3, 3, 4, 4)));
}

TEST_F(RuleServices, HugsAreReachedThroughWeakLinks) {
  auto first = enemy();
  auto second = enemy();
  EXPECT_EQ(hug_second_unit(*first), nullptr);
  EXPECT_EQ(hug_first_unit(*second), nullptr);
  first->hug = std::make_shared<hug_t>();
  first->hug->first = first;
  first->hug->second = second;
  second->hugged = first->hug;
  EXPECT_EQ(hug_second_unit(*first), second);
  EXPECT_EQ(hug_first_unit(*second), first);
  // The battle holds its own reference, so without this erase the reset below would leave the
  // first unit and its hug alive.
  battle->units.erase(first->id());
  first.reset();  // the hug goes with its holder
  EXPECT_EQ(hug_first_unit(*second), nullptr);
}

TEST_F(RuleServices, CaptureTableIsSortedStablyById) {
  // The value at offset 4 numbers the records in file order, which tells the two with id 30 apart
  // after sorting.
  put_table("btCapture", 24,
            {data_test::record_t(24, 30).set<std::int32_t>(4, 1), data_test::record_t(24, 10).set<std::int32_t>(4, 2),
             data_test::record_t(24, 30).set<std::int32_t>(4, 3)});
  sorvane::data::load_capture_table();
  auto& table = sorvane::data::record_table(sorvane::data::table_id::capture);
  // The reads below go up to record 2, so a wrong count has to end the test here.
  ASSERT_EQ(table.count(), 3u);
  const auto at = [&](std::size_t i, std::size_t offset) {
    std::int32_t v;
    std::memcpy(&v, table.record(i) + offset, 4);
    return v;
  };
  EXPECT_EQ(at(0, 0), 10);
  EXPECT_EQ(at(1, 4), 1);
  EXPECT_EQ(at(2, 4), 3);
  EXPECT_FALSE(table.pending());
  // Three bytes can't hold even one 24-byte record; loading them drops the three earlier rows and
  // leaves the table empty.
  put("btCapture", {1, 2, 3});
  sorvane::data::load_capture_table();
  EXPECT_EQ(table.count(), 0u);
}

TEST_F(RuleServices, ValetSlotClaimAndGauge) {
  sorvane::data::dung2_t::valet_slot_t slot;
  slot.id = sorvane::data::dung2_t::valet_slot_t::blocked;
  slot.set_gauge_size(20);
  EXPECT_FALSE(slot.add_gauge(5));  // blocked
  slot.claim();
  EXPECT_EQ(slot.id, 0);
  EXPECT_EQ(slot.gauge_size(), 0);
  // The claim sets the last shown value one below the gauge, so the two differ from the start.
  EXPECT_EQ(slot.last_shown(), slot.gauge_value() - 1);
  EXPECT_TRUE(slot.add_gauge(5));
  EXPECT_TRUE(slot.add_gauge(7));
  EXPECT_EQ(slot.gauge_value(), 12);
  // 12 - 20 stops at 0 instead of going to -8, and the call still reports success.
  EXPECT_TRUE(slot.add_gauge(-20));
  EXPECT_EQ(slot.gauge_value(), 0);
  slot.id = 5;
  slot.claim();  // only a blocked slot is claimed
  EXPECT_EQ(slot.id, 5);
}

TEST_F(RuleServices, TheConsolesResultCodeIsKeptForTheNextSave) {
  vdl::writer_t loaded(vdl::writer_t::root_t::array);
  loaded.put_int(4);
  loaded.put_int(7);
  loaded.put_uint(0x200);
  loaded.put_tag(2);  // false
  const auto bytes = loaded.close();
  auto& item = sorvane::data::latest_result_item();
  // The array is stored as loaded data would be; refresh_latest_result then reads it into the
  // record.
  item.store_bytes(bytes.data(), bytes.data() + bytes.size());

  sorvane::data::latest_result_t& record = refresh_latest_result();
  EXPECT_EQ(record.result, 4);  // what was loaded
  set_result_code_one(record);
  EXPECT_EQ(sorvane::data::latest_result_code(), 1);
  vdl::node_t saved;
  // The blob is parsed again to show that the new code reaches the save while the 7 and 0x200 stay
  // as loaded.
  ASSERT_TRUE(vdl::parse_blob(saved, item.blob_for_save()));
  EXPECT_EQ(saved[0].value().get_int(0), 1);
  EXPECT_EQ(saved[1].value().get_int(0), 7);
  EXPECT_EQ(saved[2].value().get_uint(0), 0x200u);
}

}  // namespace
