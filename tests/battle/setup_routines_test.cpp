// The set-up routines: candidate list filters, the draw of appearing units and the script call for
// opened kotodama.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "battle/system/setup_routines.h"
#include "battle_fixture.h"
#include "data/record_tables.h"
#include "script/lua_api.h"

namespace {

using namespace sorvane::battle;

class SetupRoutines : public battle_test::battle_test_t {
 protected:
  SetupRoutines() {
    add_unit(data_test::unit(0x31000001, 4).set<std::int32_t>(20, 3));  // kind 4, type 3
    add_unit(data_test::unit(0x31000002, 4).set<std::int32_t>(20, 5));  // kind 4, type 5
    add_unit(data_test::unit(0x31000003, 3).set<std::int32_t>(20, 4));  // kind 3, type 4
    // The last three units differ in byte 71 alone: bit 0x04, both bits, then bit 0x40, so each
    // flag filter can be told from the other.
    add_unit(data_test::unit(0x31000004, 3).set<std::uint8_t>(71, 0x04));
    add_unit(data_test::unit(0x31000005, 3).set<std::uint8_t>(71, 0x44));
    add_unit(data_test::unit(0x31000006, 3).set<std::uint8_t>(71, 0x40));
  }
  // Pairs each id with its unit record at weight 1.0. The ids must be among those the constructor
  // added, since the filters read the record and not the id.
  static trap_candidates_t traps(std::vector<std::int32_t> ids) {
    trap_candidates_t out;
    for (const std::int32_t id : ids) out.push_back({{1.0, id}, sorvane::data::find_unit_record(id)});
    return out;
  }
  // Trap candidates carry their id in the record and plain weighted entries in the entry itself,
  // so the branch is picked at compile time.
  template <class List>
  static std::vector<std::int32_t> ids_of(const List& list) {
    std::vector<std::int32_t> out;
    for (const auto& e : list) {
      if constexpr (std::is_same_v<List, trap_candidates_t>)
        out.push_back(e.record.id());
      else
        out.push_back(e.id);
    }
    return out;
  }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(SetupRoutines, ListFiltersKeepTheRestInOrder) {
  std::vector<sorvane::data::weighted_entry_t> stops;
  for (const std::int32_t id : {0x20000000 | 1012, 0x20000000 | 1013, 0x21000000 | 1014, 1015, 0x20000000 | 1016})
    stops.push_back({1.0, id});
  // The low part of the id decides, whatever the high byte: 1013, 1014 and 1015 go although their
  // high bytes are 0x20, 0x21 and 0, and the neighbours 1012 and 1016 stay.
  drop_stop_objects(stops);
  EXPECT_EQ(ids_of(stops), (std::vector<std::int32_t>{0x20000000 | 1012, 0x20000000 | 1016}));

  trap_candidates_t kinds = traps({0x31000001, 0x31000002, 0x31000003, 0x31000004});
  // Kind 4 alone is not enough to be dropped: the unit of type 3 goes, the one of type 5 stays,
  // and so does the kind 3 unit whose type is 4.
  drop_trap_kind_4(kinds);
  EXPECT_EQ(ids_of(kinds), (std::vector<std::int32_t>{0x31000002, 0x31000003, 0x31000004}));

  trap_candidates_t placeable = traps({0x31000004, 0x31000005, 0x31000006, 0x31000003});
  // Placeable takes bit 0x04 set and bit 0x40 clear, so 0x44 fails as well as 0x40, and so does
  // the unit that sets neither.
  keep_placeable_traps(placeable);
  EXPECT_EQ(ids_of(placeable), (std::vector<std::int32_t>{0x31000004}));

  trap_candidates_t flagged = traps({0x31000004, 0x31000005, 0x31000006, 0x31000003});
  // Here bit 0x40 alone decides, so the unit without either bit now stays.
  drop_flag_0x40(flagged);
  EXPECT_EQ(ids_of(flagged), (std::vector<std::int32_t>{0x31000004, 0x31000003}));
}

// An appearance record whose one weight segment runs from level x0 to x1, weights in hundredths.
data_test::record_t appearing(std::int32_t id, std::int16_t x0, std::int16_t x1, std::int16_t y0, std::int16_t y1) {
  data_test::record_t r(32, id);
  r.set<std::int16_t>(4, 1).set<std::int16_t>(6, 99).set<std::int32_t>(8, 1);
  r.set<std::int16_t>(16, x0).set<std::int16_t>(18, x1).set<std::int16_t>(20, y0).set<std::int16_t>(22, y1);
  // Its first level, 1, lies above its last, 0, which is what leaves it empty.
  return r.set<std::int16_t>(24, 1).set<std::int16_t>(26, 0);  // the second segment covers no level
}

TEST_F(SetupRoutines, AppearingUnitsByClassAndWeightAtTheFloorsOrTheOverridesLevel) {
  constexpr std::int32_t sure = 0x02000001, half = 0x03000001, plain = 0x01000200, none = 0x04000001;
  // The id named unknown is left out of the units added below, although its appearance record
  // covers both levels tested.
  constexpr std::int32_t unknown = 0x06000001, deep = 0x06000002;
  for (const std::int32_t id : {sure, half, plain, none, deep}) add_unit(data_test::unit(id, 3));
  put_table("btDropped", 32,
            {appearing(plain, 0, 20, 100, 100), appearing(sure, 0, 20, 100, 100), appearing(half, 0, 20, 50, 50),
             appearing(none, 0, 20, 0, 0), appearing(unknown, 0, 40, 100, 100), appearing(deep, 30, 40, 100, 100)});
  sorvane::data::reset_record_tables();
  battle->floor->base_level = 10;

  // Only the record of weight 0.5 draws from ritem; class 1 and an id without a unit record never come.
  auto stream = battle->ritem;
  // The stream was copied before the call, so the copy foretells the draw and the test holds for
  // whatever seed the battle got.
  std::vector<std::int32_t> want = {sure};
  if (stream.next_unit() < 0.5) want.push_back(half);
  std::vector<std::int32_t> got;
  for (const auto& record : draw_appearing_units(*battle, std::nullopt)) got.push_back(record.id());
  EXPECT_EQ(got, want);
  // Equal states show that exactly one number was drawn: weights 1 and 0 are settled without the
  // stream.
  EXPECT_EQ(battle->ritem.state(), stream.state());

  got.clear();
  // At level 35 the records that end at 20 no longer count. Two still cover it, 0 to 40 and 30 to
  // 40, and the first has no unit record.
  for (const auto& record : draw_appearing_units(*battle, 35)) got.push_back(record.id());
  EXPECT_EQ(got, (std::vector<std::int32_t>{deep})) << "the override's level";
  EXPECT_EQ(battle->ritem.state(), stream.state()) << "no weight between 0 and 1: no draw";
}

TEST(OpenedKotodama, CallsTheGlobalOnceAndRestoresTheStack) {
  lua_State* L = luaL_newstate();
  luaL_dostring(L, "calls = 0 function BTL_GetOpenedKotodama(n) calls = calls + 1 return n * 2 end");
  // A value already on the stack shows whether the call pops too much or leaves something behind.
  lua_pushinteger(L, 99);
  const int top = lua_gettop(L);
  EXPECT_EQ(call_opened_kotodama(L, 21), 42);
  EXPECT_EQ(lua_gettop(L), top);
  lua_getglobal(L, "calls");
  EXPECT_EQ(lua_tointeger(L, -1), 1);
  // Takes the counter off again, so that the height can be compared with top once more at the end.
  lua_pop(L, 1);
  // A missing global gives no value instead of raising a Lua error.
  luaL_dostring(L, "BTL_GetOpenedKotodama = nil");
  EXPECT_FALSE(call_opened_kotodama(L, 1).has_value());
  // Only a number is an answer: nil, false or a table is none (not an open 0).
  for (const char* answer : {"nil", "false", "{}"}) {
    luaL_dostring(L, (std::string("function BTL_GetOpenedKotodama(n) return ") + answer + " end").c_str());
    EXPECT_FALSE(call_opened_kotodama(L, 1).has_value()) << answer;
  }
  // The calls without an answer must leave the stack as they found it too.
  EXPECT_EQ(lua_gettop(L), top);
  lua_close(L);
}

}  // namespace
