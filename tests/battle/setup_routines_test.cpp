// The set-up routines: candidate list filters, the draw of appearing units, the script call for
// opened kotodama and the shared camera records made from their packed form.
#include <gtest/gtest.h>

#include <bit>

#include "battle/system/camera_records.h"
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
    add_unit(data_test::unit(0x31000004, 3).set<std::uint8_t>(71, 0x04));
    add_unit(data_test::unit(0x31000005, 3).set<std::uint8_t>(71, 0x44));
    add_unit(data_test::unit(0x31000006, 3).set<std::uint8_t>(71, 0x40));
  }
  static candidate_list_t traps(std::vector<std::int32_t> ids) {
    candidate_list_t out;
    for (const std::int32_t id : ids) out.push_back({0, 0, 0, sorvane::data::find_unit_record(id)});
    return out;
  }
  static std::vector<std::int32_t> ids_of(const candidate_list_t& list) {
    std::vector<std::int32_t> out;
    for (const auto& e : list) out.push_back(e.record ? e.record.id() : e.object_id);
    return out;
  }
};

TEST_F(SetupRoutines, ListFiltersKeepTheRestInOrder) {
  candidate_list_t stops;
  for (const std::int32_t id : {0x20000000 | 1012, 0x20000000 | 1013, 0x21000000 | 1014, 1015, 0x20000000 | 1016})
    stops.push_back({0, 0, id, {}});
  drop_stop_objects(stops);
  EXPECT_EQ(ids_of(stops), (std::vector<std::int32_t>{0x20000000 | 1012, 0x20000000 | 1016}));

  candidate_list_t kinds = traps({0x31000001, 0x31000002, 0x31000003, 0x31000004});
  drop_trap_kind_4(kinds);
  EXPECT_EQ(ids_of(kinds), (std::vector<std::int32_t>{0x31000002, 0x31000003, 0x31000004}));

  candidate_list_t placeable = traps({0x31000004, 0x31000005, 0x31000006, 0x31000003});
  keep_placeable_traps(placeable);
  EXPECT_EQ(ids_of(placeable), (std::vector<std::int32_t>{0x31000004}));

  candidate_list_t flagged = traps({0x31000004, 0x31000005, 0x31000006, 0x31000003});
  drop_flag_0x40(flagged);
  EXPECT_EQ(ids_of(flagged), (std::vector<std::int32_t>{0x31000004, 0x31000003}));
}

TEST(OpenedKotodama, CallsTheGlobalOnceAndRestoresTheStack) {
  lua_State* L = luaL_newstate();
  luaL_dostring(L, "calls = 0 function BTL_GetOpenedKotodama(n) calls = calls + 1 return n * 2 end");
  lua_pushinteger(L, 99);
  const int top = lua_gettop(L);
  EXPECT_EQ(call_opened_kotodama(L, 21), 42);
  EXPECT_EQ(lua_gettop(L), top);
  lua_getglobal(L, "calls");
  EXPECT_EQ(lua_tointeger(L, -1), 1);
  lua_pop(L, 1);
  luaL_dostring(L, "BTL_GetOpenedKotodama = nil");
  EXPECT_FALSE(call_opened_kotodama(L, 1).has_value());
  EXPECT_EQ(lua_gettop(L), top);
  lua_close(L);
}

// Two floats a word, the first in the low half.
std::uint64_t pack(float low, float high) {
  return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(low)) |
         (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(high)) << 32);
}

TEST(CameraRecords, PackedWordsGiveFreshSharedRecords) {
  const std::array<std::uint64_t, 3> camera_words = {pack(1.5f, -2.0f), pack(3.25f, 0.5f), pack(-0.75f, 80.0f)};
  const auto camera = make_raw_camera(camera_words);
  EXPECT_EQ(camera->values, (std::array<float, 6>{1.5f, -2.0f, 3.25f, 0.5f, -0.75f, 80.0f}));
  EXPECT_EQ(camera.use_count(), 1);
  EXPECT_NE(make_raw_camera(camera_words), camera) << "each call makes its own copy";

  const auto perspective = make_field_persp({pack(0.2f, 1.75f), pack(1.0f, 2000.0f)});
  EXPECT_EQ(perspective->values, (std::array<float, 4>{0.2f, 1.75f, 1.0f, 2000.0f}));
}

}  // namespace
