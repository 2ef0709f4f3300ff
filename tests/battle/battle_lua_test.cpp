// The battle's own script globals through a real Lua state: registered once per state, the camp
// screens by kind with their goods, the saved valets and party, the youriki rank results in order,
// the special stops of a floor with malformed entries, and the script functions page that lists them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "battle/commands/battle_lua.h"
#include "battle/commands/battle_process.h"
#include "battle/services/battle_services.h"
#include "battle/services/camp.h"
#include "battle/unit/lower.h"
#include "battle_fixture.h"
#include "data/items/item_prices.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "floor_fixture.h"
#include "script/lua_state.h"

namespace {

class recording_camp_t final : public sorvane::camp::camp_service_t {
 public:
  bool open_camp() override { return note("camp"); }
  std::weak_ptr<void> open_from_battle(std::int32_t, std::int32_t, std::shared_ptr<sorvane::camp::io_t>) override {
    note("from_battle");
    return {};
  }
  bool open_storage() override { return note("storage"); }
  bool open_delivery() override { return note("delivery"); }
  bool open_refinery() override { return note("refinery"); }
  bool open_barn() override { return note("barn"); }
  bool open_shop(const std::vector<std::int32_t>& goods) override { return note("shop" + list(goods)); }
  bool open_shop_mode2(const std::vector<std::int32_t>& goods) override { return note("shop2" + list(goods)); }
  void notify_switch_player(std::int32_t) override {}

  std::vector<std::string> calls;

 private:
  bool note(const std::string& call) {
    calls.push_back(call);
    return true;
  }
  static std::string list(const std::vector<std::int32_t>& goods) {
    std::string out;
    for (const std::int32_t id : goods) out += " " + std::to_string(id);
    return out;
  }
};

class BattleLua : public battle_test::battle_test_t {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Open());
    sorvane::battle::bind_battle_lua(host.state);
    sorvane::battle::battle_services().camp.Use(&camp);
  }
  void TearDown() override {
    sorvane::battle::battle_services().camp.Use(nullptr);
    sorvane::battle::release();
  }

  std::string Eval(const std::string& expression) {
    const std::string chunk = "last_value = " + expression;
    EXPECT_TRUE(host.DoBuffer(chunk.data(), chunk.size(), "=test")) << expression << "\n" << log();
    lua_getglobal(host.state, "last_value");
    const char* text = lua_tostring(host.state, -1);
    std::string value = text ? text : "(nil)";
    lua_pop(host.state, 1);
    return value;
  }
  // The array of a table-valued expression, joined with spaces.
  std::string Array(const std::string& expression) { return Eval("table.concat(" + expression + ", ' ')"); }

  LuaState host;
  recording_camp_t camp;
};

TEST_F(BattleLua, BindingTwiceRegistersOnce) {
  Eval("'x'");
  host.DoBuffer("BTL_GetParty = nil", 18, "=test");
  sorvane::battle::bind_battle_lua(host.state);
  EXPECT_EQ(Eval("tostring(BTL_GetParty)"), "nil");  // the mark keeps the second binding out
  for (const char* name :
       {"BTL_GetZakoLevel", "_DAT_Camp", "BTL_GetValets", "BTL_GetBuildUpCost", "BTL_ResetDisableZako",
        "BTL_AddInitialStopSp", "BTL_TrySetValetYourikiRank", "BTL_TryAddValetYourikiRank"})
    EXPECT_EQ(Eval("type(" + std::string(name) + ")"), "function") << name;
}

TEST_F(BattleLua, TheCampOpensByKindWithItsGoods) {
  const std::pair<const char*, const char*> cases[] = {
      {"_DAT_Camp(0)", "false"},
      {"_DAT_Camp(8)", "false"},
      {"_DAT_Camp('shop')", "false"},
      {"_DAT_Camp({1})", "false"},
      {"_DAT_Camp(true)", "false"},
      {"_DAT_Camp(1)", "true"},
      {"_DAT_Camp(2, {5, 'abc', '7', nil, 9})", "true"},
      {"_DAT_Camp(2, 12)", "true"},
      {"_DAT_Camp(2, '40')", "true"},  // a string of digits is a number, alone as in a table
      {"_DAT_Camp(6, 'abc')", "true"},
      {"_DAT_Camp(2)", "true"},
      {"_DAT_Camp(6, {3})", "true"},
      {"_DAT_Camp(7)", "true"},
  };
  for (const auto& [call, expected] : cases) EXPECT_EQ(Eval("tostring(" + std::string(call) + ")"), expected) << call;
  EXPECT_EQ(camp.calls,
            (std::vector<std::string>{"camp", "shop 5 7", "shop 12", "shop 40", "shop2", "shop", "shop2 3", "barn"}));
}

TEST_F(BattleLua, AKindOrIdNoIntegerCanHoldMatchesNothing) {
  EXPECT_EQ(Eval("tostring(_DAT_Camp(0/0))"), "false");
  EXPECT_EQ(Eval("tostring(_DAT_Camp(1e30))"), "false");
  EXPECT_EQ(Eval("tostring(_DAT_Camp(2, {5, 1e30, 0/0, -1e30, 7}))"), "true");
  EXPECT_EQ(Eval("tostring(_DAT_Camp(2, 1e30))"), "true");
  EXPECT_EQ(camp.calls, (std::vector<std::string>{"shop 5 7", "shop"}));
  // One line for each id skipped.
  std::size_t lines = 0;
  for (std::size_t at = log().find("is no item or table id"); at != std::string::npos;
       at = log().find("is no item or table id", at + 1))
    ++lines;
  EXPECT_EQ(lines, 4u);
}

TEST_F(BattleLua, AShopReadsAtMost999Goods) {
  Eval("0");
  const std::string fill = "goods = {} for i = 1, 1200 do goods[i] = i end";
  ASSERT_TRUE(host.DoBuffer(fill.data(), fill.size(), "=test"));
  Eval("_DAT_Camp(2, goods)");
  ASSERT_EQ(camp.calls.size(), 1u);
  EXPECT_NE(camp.calls[0].find(" 999"), std::string::npos);
  EXPECT_EQ(camp.calls[0].find(" 1000"), std::string::npos);
}

TEST_F(BattleLua, ValetsAndPartyComeAsArrays) {
  sorvane::data::valets_mutable()[7].id = 7;
  sorvane::data::valets_mutable()[3].id = 3;
  sorvane::data::party_item().get_mutable() = {7, 3};
  EXPECT_EQ(Array("BTL_GetValets()"), "3 7");
  EXPECT_EQ(Array("BTL_GetValets(0)"), "3 7");
  EXPECT_EQ(Array("BTL_GetValets(7)"), "7");
  EXPECT_EQ(Eval("tostring(#BTL_GetValets(99))"), "0");  // an empty table, not nil
  EXPECT_EQ(Array("BTL_GetParty()"), "7 3");
  EXPECT_EQ(Eval("tostring(#BTL_GetBuildUpCost(99, false))"), "0");
  EXPECT_EQ(Eval("select('#', BTL_GetZakoLevel(1, 2))"), "2");
  EXPECT_EQ(Eval("tostring(select(2, BTL_GetZakoLevel()))"), "0");
  EXPECT_EQ(Eval("select('#', BTL_ResetDisableZako(1))"), "0");
  EXPECT_EQ(Eval("select('#', BTL_TryAddValetYourikiRank(0))"), "4");
  EXPECT_EQ(Eval("table.concat({BTL_TrySetValetYourikiRank(0)}, ' ')"), "0 0 0 0");
}

TEST_F(BattleLua, BuildUpCostsLeaveOutTheLeadingZero) {
  // Price cap level 3 at 45, each level below 15 cheaper: from level 1 the cost vector is 0, 30, 75.
  put_config([](vdl::writer_t& w) {
    for (int i = 0; i < 6; ++i) w.put_int(0);
    for (int i = 6; i < 8; ++i) w.put_int(99);  // valet level caps
    w.put_int(0);
    w.put_int(3);  // largest level of the price list
    w.put_int(45);
    w.put_double(1.0);
    w.put_int(-15);
  });
  sorvane::data::clear_build_up_cost_table();
  sorvane::data::valets_mutable()[7].id = 7;
  sorvane::data::valets_mutable()[7].level.level = 1;
  EXPECT_EQ(Array("BTL_GetBuildUpCost(7, false)"), "30 75");
  EXPECT_EQ(Eval("tostring(BTL_GetBuildUpCost(7, false)[3])"), "nil");
  // Within the money: the vector stops before the first cost above it, down to the leading 0 alone.
  sorvane::data::set_int_var(sorvane::data::var::money, 40);
  EXPECT_EQ(Array("BTL_GetBuildUpCost(7, true)"), "30");
  sorvane::data::set_int_var(sorvane::data::var::money, 10);
  EXPECT_EQ(Eval("tostring(#BTL_GetBuildUpCost(7, true))"), "0");
  sorvane::data::clear_build_up_cost_table();
}

TEST_F(BattleLua, SpecialStopsWithEmptyOrUnknownEntriesPlaceNothing) {
  ASSERT_TRUE(sorvane::battle::initialize(true, false));
  Eval("BTL_AddInitialStopSp({50, {}, true})");
  EXPECT_NE(log().find("battle\\btSystem(5825): error: BTL_AddInitialStopSp: empty x[2]"), std::string::npos) << log();
  EXPECT_NE(log().find("battle\\btSystem(5831): error: BTL_AddInitialStopSp: unknown x[3]"), std::string::npos)
      << log();
  EXPECT_TRUE(sorvane::battle::running_battle()->units.empty());
  EXPECT_EQ(sorvane::battle::running_battle()->lowers.size(), 0u);
}

// The table names records by their exact ids, and each becomes a floor object, a unit record too.
TEST_F(BattleLua, SpecialStopsAreFloorObjectsOfTheExactIdsNamed) {
  constexpr std::int32_t stop = 0x00001001, figure = 0x00001002;
  add_unit(data_test::unit(stop, 5));
  add_unit(data_test::unit(figure, 1));
  ASSERT_TRUE(sorvane::battle::initialize(true, false));
  sorvane::battle::system_t& battle = *sorvane::battle::running_battle();
  battle_test::put_floor(battle, {{"############", "#1111111111#", "############"}, {}});
  Eval("BTL_AddInitialStopSp({50, 0x02001001, 0x00001002})");  // the first id's high bits name no record
  EXPECT_TRUE(battle.units.empty());
  ASSERT_EQ(battle.lowers.size(), 5u);
  for (const auto& entry : battle.lowers.entries()) EXPECT_EQ(entry.lower->record_id(), figure);
}

// The functions the battle registers itself are listed in their own section of the script
// functions page, each as "`Name(": the page names every one of them and no other.
TEST(BattleLuaPage, ListsEveryGlobalTheBattleAdds) {
  auto globals = [](lua_State* state) {
    std::set<std::string> names;
    lua_pushnil(state);
    while (lua_next(state, LUA_GLOBALSINDEX) != 0) {
      if (lua_type(state, -2) == LUA_TSTRING) names.insert(lua_tostring(state, -2));
      lua_pop(state, 1);
    }
    return names;
  };
  lua_State* state = luaL_newstate();
  ASSERT_NE(state, nullptr);
  const std::set<std::string> before = globals(state);
  sorvane::battle::register_battle_lua(state);
  std::set<std::string> added;
  for (const std::string& name : globals(state)) {
    if (before.count(name) == 0) added.insert(name);
  }
  lua_close(state);
  ASSERT_FALSE(added.empty());

  std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/docs/script-functions.md", std::ios::binary);
  ASSERT_TRUE(in) << "docs/script-functions.md";
  std::set<std::string> listed;
  bool in_section = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## Functions the battle adds";
    if (!in_section) continue;
    // Each code span that reads "Name(...)" names a function; other spans ("btShop", a call
    // through a table such as "coroutine.yield(nil)") are not.
    for (std::size_t open = line.find('`'); open != std::string::npos;) {
      const std::size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      const std::string span = line.substr(open + 1, close - open - 1);
      const std::string name = span.substr(0, span.find('('));
      if (name.size() < span.size() && !name.empty() && name.find_first_of(" .,:") == std::string::npos)
        listed.insert(name);
      open = line.find('`', close + 1);
    }
  }
  EXPECT_EQ(listed, added);
}

}  // namespace
