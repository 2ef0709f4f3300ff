// The battle's script functions through a real Lua state: the floor facts and the floor choice,
// the battle process's life, the player's script cells, the change of the active player with and
// without a battle, the kotodama code, the latest result with and without a battle, the key texts
// outside the guide, and the holds that make the scripts' camera moves instant.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "adv/data_commands/data_command_operations.h"
#include "app/shell/process.h"
#include "app/shell/scene_processes.h"
#include "battle/commands/battle_commands.h"
#include "battle/commands/battle_process.h"
#include "battle/commands/camera_moves.h"
#include "battle/commands/unit_commands.h"
#include "battle/interface/battle_interface.h"
#include "battle/keys/key_table.h"
#include "battle/scene/main.h"
#include "battle/scene/scene_state.h"
#include "battle/services/battle_services.h"
#include "battle/services/camp.h"
#include "battle/system/floor_entry.h"
#include "battle/system/object_ids.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "core/input.h"
#include "core/scene/camera_3d.h"
#include "data/floor_kinds.h"
#include "data/record_tables.h"
#include "data/state/battle_side.h"
#include "data/state/containers.h"
#include "data/state/game_state.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "device/input/di_application.h"
#include "device/input/di_input_source.h"
#include "floor_fixture.h"
#include "platform/input/dik_codes.h"
#include "refusing_camp.h"
#include "script/bindings/register_script_functions.h"
#include "script/lua_state.h"
#include "stratum/floor_tables.h"

namespace {

constexpr std::int32_t kodoku = 0x25100007;
constexpr std::int32_t plain_dungeon = 0x25000001;

class BattleCommands : public battle_test::battle_test_t {
 protected:
  void SetUp() override {
    FillDataCommandOperations();  // the latest result's commands
    sorvane::battle::fill_battle_script_operations();
    sorvane::battle::install_battle_running();
    UseScriptFunctionSet();
    ASSERT_TRUE(host.Open());
    // Two dungeons: the plain one's floors 1 to 3 (the third a boss floor), one Kodoku floor.
    put_table("btFloor", 168,
              {floor_row(0x24000001, plain_dungeon, 1, 0, 4), floor_row(0x24000002, plain_dungeon, 2, 0, 5),
               floor_row(0x24000003, plain_dungeon, 3, 3, 6), floor_row(0x24000010, kodoku, 1, 0, 9)});
    sorvane::data::reset_record_tables();
  }
  void TearDown() override {
    sorvane::battle::release();
    SetScriptFunctionRegistrar(nullptr);
  }

  static data_test::record_t floor_row(std::int32_t id, std::int32_t dungeon, int number, int kind, int level) {
    return data_test::record_t(168, id)
        .set<std::int32_t>(4, level)
        .set<std::int32_t>(8, dungeon)
        .set<std::uint16_t>(12, static_cast<std::uint16_t>(number))
        .set<std::uint8_t>(14, static_cast<std::uint8_t>(kind));
  }

  static data_test::record_t with_text(data_test::record_t row, std::size_t offset, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) row.set<std::uint8_t>(offset + i, static_cast<std::uint8_t>(text[i]));
    return row;
  }

  void Run(const std::string& code) {
    EXPECT_TRUE(host.DoBuffer(code.data(), code.size(), "=test")) << code << "\n" << log();
  }

  std::string Eval(const std::string& expression) {
    const std::string chunk = "last_value = tostring(" + expression + ")";
    EXPECT_TRUE(host.DoBuffer(chunk.data(), chunk.size(), "=test")) << expression << "\n" << log();
    lua_getglobal(host.state, "last_value");
    const char* text = lua_tostring(host.state, -1);
    std::string value = text ? text : "(nil)";
    lua_pop(host.state, 1);
    return value;
  }

  LuaState host;
};

TEST_F(BattleCommands, WithoutABattleTheCommandsAnswerTheirNeutralValues) {
  const std::pair<const char*, const char*> cases[] = {
      {"BTL_GetPlayerX()", "-2147483648"},
      {"BTL_GetPlayerZ()", "-2147483648"},
      {"BTL_GetPlayerDir()", "-1"},
      {"BTL_GetEnemyCount()", "0"},
      {"BTL_IsActive()", "false"},
      {"BTL_IsVisible()", "false"},
      {"_BTL_Run()", "false"},
      {"BTL_HasRestore()", "false"},
      {"BTL_RestoreData()", "false"},
      {"_BTL_LoadStratum(false)", "false"},
      {"_BTL_LoadStratum()", "false"},  // the flag may be left out
      {"_BTL_SetPlayer(1, 1, 4)", "false"},
      {"BTL_IsBossAlive()", "false"},
      {"_BTL_IsAccelHungry(0)", "false"},
      {"_BTL_AddAnyUnit(1, 0, 0, 4, 0, 0, 0, 0)", "false"},
      {"BTL_RotItems()", "false"},
      {"_BTL_LoadRawStratum(1, 'floor', false)", "false"},
      {"_BTL_AddInitialEnemy(0, 2)", "false"},
      {"_BTL_AddInitialRescueEnemy(7)", "false"},
      {"_BTL_AddSelectItem(1, 1)", "false"},
      {"BTL_AddInitialStop()", "false"},
      {"BTL_AddInitialTrap_(false)", "false"},
      {"BTL_AddInitialItem()", "false"},
      {"_BTL_ZakoKotodamaCanceller()", "false"},
      {"BTL_ReserveMutant()", "false"},
      {"BTL_GetRoomSizeX()", "0"},
      {"BTL_GetRoomSizeZ()", "0"},
      {"_Btl_GetOppositeDir(1, 1, 0)", "4"},
      {"BTL_IsStayEnemy()", "false"},
  };
  for (const auto& [call, expected] : cases) EXPECT_EQ(Eval(call), expected) << call;
  Run("BTL_PreLoad(1)");
  EXPECT_EQ(sorvane::process::BattleProcess(), nullptr);
}

TEST_F(BattleCommands, FloorFactsComeFromTheFloorRecords) {
  const std::pair<const char*, std::string> cases[] = {
      {"_BTL_GetFloorNo(0x24000002)", "2"},
      {"_BTL_GetFloorNo(0x24000099)", std::to_string(0x24000099)},  // no record: the id itself
      {"_BTL_GetFloorLevel(0x24000003)", "6"},
      {"_BTL_GetFloorLevel(0x24000099)", "0"},
      {"_BTL_GetStageID(0x24000002)", std::to_string(plain_dungeon)},
      {"_BTL_GetStageID(0x25000001)", std::to_string(plain_dungeon)},
      {"_BTL_GetStageID(0x24000099)", "0"},
      {"BTL_FindEntryFloorSerial(0x24000003)", std::to_string(0x24000001)},
      {"BTL_FindEntryFloorSerial(0x25000001)", std::to_string(0x24000001)},
      {"BTL_FindEntryFloorSerial(0x24000099)", "0"},
      {"BTL_FindBossFloorSerial(0x24000001)", std::to_string(0x24000003)},
      {"BTL_FindBossFloorSerial(0x24000010)", "0"},  // the Kodoku dungeon has no boss floor
      {"_BTL_GetTerrain(0x24000001)", std::to_string(plain_dungeon)},
      {"_BTL_GetTerrain(0x24000099)", "0"},
  };
  for (const auto& [call, expected] : cases) EXPECT_EQ(Eval(call), expected) << call;
}

// A floor asks the field record its file name names, or the default field record when its field
// has none of its own: the same test that gives the running battle its flag.
TEST_F(BattleCommands, AFloorIsAccelHungryByItsFieldRecordOrTheDefaultOne) {
  put_table("btFloor", 168,
            {with_text(floor_row(0x24000001, plain_dungeon, 1, 0, 4), 20, "fld\\calm"),
             with_text(floor_row(0x24000002, plain_dungeon, 2, 0, 5), 20, "fld\\nowhere")});
  put_table("btField", 32,
            {data_test::record_t(32).set<std::uint8_t>(28, 0x02),  // the default: no name
             with_text(data_test::record_t(32), 0, "fld\\calm")});
  sorvane::data::reset_record_tables();
  sorvane::data::reset_floor_tables();
  EXPECT_EQ(Eval("_BTL_IsAccelHungry(0x24000001)"), "false");
  EXPECT_EQ(Eval("_BTL_IsAccelHungry(0x24000002)"), "true");
  EXPECT_EQ(Eval("_BTL_IsAccelHungry(0x24000099)"), "false");  // no floor record
  sorvane::data::reset_floor_tables();
}

// A floor of a dungeon whose word has bits 20-23 takes its terrain from its own field record, its
// file name matched in any case; the second byte of a CP932 character is a byte of the character,
// not a letter. Without a field record of its own the dungeon word is the answer.
TEST_F(BattleCommands, TheTerrainOfAFloorComesFromItsOwnFieldRecordWhateverTheNamesCase) {
  constexpr std::int32_t field_dungeon = 0x25100001;
  put_table("btFloor", 168,
            {with_text(floor_row(0x24000001, field_dungeon, 1, 0, 4), 20, "FLD\\CALM"),
             with_text(floor_row(0x24000002, field_dungeon, 2, 0, 5), 20, "FLD\\\x83\x41"),
             with_text(floor_row(0x24000003, field_dungeon, 3, 0, 6), 20, "fld\\nowhere"),
             with_text(floor_row(0x24000004, plain_dungeon, 4, 0, 7), 20, "fld\\calm")});
  put_table("btField", 32,
            {data_test::record_t(32).set<std::uint32_t>(24, 5),  // the default: no name
             with_text(data_test::record_t(32).set<std::uint32_t>(24, 71), 0, "fld\\calm"),
             with_text(data_test::record_t(32).set<std::uint32_t>(24, 72), 0, "fld\\\x83\x41")});
  sorvane::data::reset_record_tables();
  sorvane::data::reset_floor_tables();
  const std::pair<const char*, std::string> cases[] = {
      {"_BTL_GetTerrain(0x24000001)", "71"},
      {"_BTL_GetTerrain(0x24000002)", "72"},
      {"_BTL_GetTerrain(0x24000003)", std::to_string(field_dungeon)},  // no field record of its own
      {"_BTL_GetTerrain(0x24000004)", std::to_string(plain_dungeon)},  // no field bits in the word
  };
  for (const auto& [call, expected] : cases) EXPECT_EQ(Eval(call), expected) << call;
  sorvane::data::reset_floor_tables();
}

TEST_F(BattleCommands, TheFloorChoiceSetsTheMazeKindAndTheDropTable) {
  // Maze 0: an ordinary floor even in a maze dungeon.
  EXPECT_EQ(Eval("_BTL_InitFloor(0x25100007, 0, 5, true)"), std::to_string(kodoku));
  EXPECT_EQ(sorvane::data::floor_info().kind, 0);
  EXPECT_EQ(sorvane::data::floor_info().rank, 0);
  EXPECT_EQ(sorvane::data::floor_info().argument, 5);
  EXPECT_EQ(sorvane::data::floor_info().flag, 1);
  EXPECT_EQ(Eval("BTL_GetDropInfName()"), "droppedinf_normal_t");
  // A non-zero maze: Kodoku is kind 3 at level 3, by the floor id or by the dungeon id.
  for (const char* call : {"_BTL_InitFloor(0x24000010, 1, 0, false)", "_BTL_InitFloor(0x25100007, 1, 0, false)"}) {
    EXPECT_EQ(Eval(call), std::to_string(kodoku)) << call;
    EXPECT_EQ(sorvane::data::floor_info().kind, 3) << call;
    EXPECT_EQ(sorvane::data::floor_info().rank, 3) << call;
    EXPECT_EQ(Eval("BTL_GetDropInfName()"), "droppedinf_kodoku_t") << call;
    EXPECT_EQ(sorvane::data::get_variable(7), 0x24000010) << call;
  }
  // A floor without a record: 0 and the log line.
  EXPECT_EQ(Eval("_BTL_InitFloor(0x24000099, 1, 0, false)"), "0");
  EXPECT_NE(log().find("battle\\btSystem(5283): error: floor not found. 24000099"), std::string::npos) << log();
  EXPECT_EQ(Eval("BTL_GetDropInfName()"), "droppedinf_normal_t");
}

TEST_F(BattleCommands, TheBattleProcessLivesFromInitializeToRelease) {
  sorvane::data::floor_info() = {1, 2, 3, 1};
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  auto* body = sorvane::process::BattleProcess();
  ASSERT_NE(body, nullptr);
  EXPECT_NE(sorvane::battle::running_battle(), nullptr);
  EXPECT_EQ(Eval("BTL_IsActive()"), "false");
  Run("_BTL_SetActive(false, true)");  // suspended: still updating, not active
  EXPECT_EQ(body->active_state, -1);
  EXPECT_TRUE(body->suspended());
  EXPECT_EQ(body->update_enabled, 1);
  EXPECT_EQ(Eval("BTL_IsActive()"), "false");
  Run("_BTL_SetActive(false, false)");
  EXPECT_EQ(body->active_state, 0);
  EXPECT_EQ(body->update_enabled, 0);
  Run("_BTL_SetActive(true, false)");
  EXPECT_EQ(Eval("BTL_IsActive()"), "true");
  Run("BTL_SetVisible(false)");
  EXPECT_EQ(Eval("BTL_IsVisible()"), "false");
  // Without a player the battle has no cell to report.
  EXPECT_EQ(Eval("BTL_GetPlayerX()"), "-2147483648");
  // A second start replaces the first process.
  ASSERT_EQ(Eval("_BTL_Initialize(false)"), "true");
  EXPECT_NE(sorvane::process::BattleProcess(), nullptr);

  sorvane::data::battle_restore_blob() = {1, 2, 3};
  Run("_BTL_Release()");
  EXPECT_EQ(sorvane::process::BattleProcess(), nullptr);
  EXPECT_TRUE(sorvane::data::battle_restore_blob().empty());
  EXPECT_EQ(sorvane::data::floor_info().kind, 0);
  EXPECT_EQ(sorvane::data::floor_info().argument, 0);
  EXPECT_EQ(sorvane::data::floor_info().flag, 0);
}

// The end of the set-up takes the save image itself: a command's pending snapshot left from before
// is dropped, so the new battle's first quiet moment takes none.
TEST_F(BattleCommands, TheEndOfTheSetUpClearsThePendingSnapshot) {
  sorvane::data::floor_info() = {1, 2, 3, 1};
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  sorvane::battle::state_dirty() = 1;
  Run("BTL_Initialized()");
  EXPECT_EQ(sorvane::battle::state_dirty(), 0);
}

TEST_F(BattleCommands, AFreshBattleRaisesTheMpByOneBelowTheLimit) {
  sorvane::data::set_int_var(14, 3);
  sorvane::data::status().get_mutable().mp = 1;
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  EXPECT_EQ(sorvane::data::status().mp(), 2);
  EXPECT_TRUE(sorvane::battle::running_battle()->entry_once);
  sorvane::data::status().get_mutable().mp = 3;
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  EXPECT_EQ(sorvane::data::status().mp(), 3);
  EXPECT_FALSE(sorvane::battle::running_battle()->entry_once);
}

// A positive amount is added to the current MP brought within 0 and its limit first (the sum may
// stand above the limit, which applies again when it is read); no status, no MP.
TEST_F(BattleCommands, RaisingTheMpAddsToTheCurrentMpWithinItsLimit) {
  struct Case {
    int stored, limit, amount, raw;
  };
  const Case cases[] = {{9, 5, 2, 7}, {-3, 5, 2, 2}, {1, 5, 3, 4}, {9, 5, 0, 9}, {9, 5, -4, 9}};
  for (const Case& c : cases) {
    sorvane::data::set_int_var(14, c.limit);
    sorvane::data::status().get_mutable().mp = c.stored;
    Run("BTL_OnChangeMP(" + std::to_string(c.amount) + ")");
    EXPECT_EQ(sorvane::data::status().get().mp, c.raw) << c.stored << " + " << c.amount;
  }
  sorvane::data::delete_status();
  Run("BTL_OnChangeMP(2)");
  EXPECT_FALSE(sorvane::data::has_status());
}

// In a battle with a player every call shows the MP afresh on the secondary driver, also one that
// raises nothing: the display then shows the stored MP within its limit.
TEST_F(BattleCommands, TheMpDisplayIsRefreshedWhateverTheAmount) {
  sorvane::data::players().get_mutable() = {data_test::player_id};
  sorvane::data::set_int_var(0, data_test::player_id);
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  sorvane::battle::system_t& battle = *sorvane::battle::running_battle();
  ASSERT_TRUE(sorvane::battle::build_sized(battle, 12, 8, "f01", 1, true));
  ASSERT_EQ(Eval("_BTL_SetPlayer(3, 4, 2)"), "true");
  sorvane::data::set_int_var(14, 5);
  struct Case {
    int stored, amount;
    std::string shown;
  } const cases[] = {
      {1, 2, "change_mp 3 5"}, {2, 0, "change_mp 2 5"}, {9, -4, "change_mp 5 5"}, {-3, 0, "change_mp 0 5"}};
  for (const Case& c : cases) {
    sorvane::data::status().get_mutable().mp = c.stored;
    maker.calls->clear();
    Run("BTL_OnChangeMP(" + std::to_string(c.amount) + ")");
    EXPECT_EQ(*maker.calls, (std::vector<std::string>{c.shown, "secondary " + c.shown}))
        << c.stored << " + " << c.amount;
  }
}

TEST_F(BattleCommands, ANoResultReadsAsZeroOnlyWhileABattleRuns) {
  EXPECT_EQ(Eval("BTL_SetLatestResult(0)"), "true");
  EXPECT_EQ(Eval("BTL_GetLatestResult()"), "-1");
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  EXPECT_EQ(Eval("BTL_GetLatestResult()"), "0");
  Run("_BTL_Release()");
  EXPECT_EQ(Eval("BTL_GetLatestResult()"), "-1");
}

TEST_F(BattleCommands, WithoutABattleOnlyThePlayerIdChanges) {
  sorvane::data::set_int_var(0, 3);
  EXPECT_EQ(Eval("_BTL_SetActivePlayer(0)"), "false");
  EXPECT_EQ(sorvane::data::get_variable(0), 3);
  EXPECT_EQ(Eval("_BTL_SetActivePlayer(7)"), "true");
  EXPECT_EQ(sorvane::data::get_variable(0), 7);
}

TEST_F(BattleCommands, NextAndPreviousPlayersWrapAroundThePlayerSet) {
  EXPECT_EQ(Eval("BTL_NextActivePlayer()"), "0");  // no players
  sorvane::data::players().get_mutable() = {3, 5, 9};
  sorvane::data::set_int_var(0, 5);
  const std::pair<const char*, std::int32_t> steps[] = {
      {"BTL_NextActivePlayer()", 9}, {"BTL_NextActivePlayer()", 3}, {"BTL_PrevActivePlayer()", 9},
      {"BTL_PrevActivePlayer()", 5}, {"BTL_PrevActivePlayer()", 3},
  };
  for (const auto& [call, id] : steps) {
    EXPECT_EQ(Eval(call), std::to_string(id)) << call;
    EXPECT_EQ(sorvane::data::get_variable(0), id) << call;
  }
  // A current id outside the set goes to its neighbours in order.
  sorvane::data::set_int_var(0, 4);
  EXPECT_EQ(Eval("BTL_NextActivePlayer()"), "5");
  sorvane::data::set_int_var(0, 4);
  EXPECT_EQ(Eval("BTL_PrevActivePlayer()"), "3");
  // The only player is the current one: nothing changes.
  sorvane::data::players().get_mutable() = {5};
  sorvane::data::set_int_var(0, 5);
  EXPECT_EQ(Eval("BTL_NextActivePlayer()"), "0");
  EXPECT_EQ(Eval("BTL_PrevActivePlayer()"), "0");
}

// A camp that hears of the active player's changes.
class switch_camp_t final : public battle_test::refusing_camp_t {
 public:
  void notify_switch_player(std::int32_t id) override { told.push_back(id); }
  std::vector<std::int32_t> told;
};

TEST_F(BattleCommands, AnOpenCampScreenHearsOfTheChangeAndLetsItThroughABusyBattle) {
  switch_camp_t camp;
  sorvane::battle::battle_services().camp.Use(&camp);
  EXPECT_EQ(Eval("_BTL_SetActivePlayer(4)"), "true");
  EXPECT_TRUE(camp.told.empty()) << "no camp screen is open";
  ASSERT_EQ(sorvane::process::start_camp([] { return std::make_shared<sorvane::core::core_t>(); }), 1);
  EXPECT_EQ(Eval("_BTL_SetActivePlayer(0)"), "false");
  EXPECT_TRUE(camp.told.empty()) << "id 0 tells nobody";
  EXPECT_EQ(Eval("_BTL_SetActivePlayer(5)"), "true");
  sorvane::data::players().get_mutable() = {data_test::player_id, 5};
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  sorvane::battle::system_t& battle = *sorvane::battle::running_battle();
  ASSERT_TRUE(sorvane::battle::build_sized(battle, 12, 8, "f01", 1, true));
  // No scene node and no player unit: with the camp open the party is placed for the new player.
  EXPECT_EQ(Eval("BTL_PrevActivePlayer()"), std::to_string(data_test::player_id));
  const auto placed = sorvane::battle::player(battle);
  ASSERT_TRUE(placed);
  // The party stands where a floor entry puts it, on the floor and not outside the grid.
  EXPECT_GE(placed->x, 2);
  EXPECT_GE(placed->z, 2);
  EXPECT_NE(battle.player_cell, -1);
  EXPECT_EQ(camp.told, (std::vector<std::int32_t>{5, data_test::player_id}));
  sorvane::process::CurrentCamp()->Release();
  sorvane::battle::battle_services().camp.Use(nullptr);
}

// The direction from an object to the player; an unset coordinate gives none.
TEST_F(BattleCommands, TheOppositeDirectionOfAnUnsetCellIsNone) {
  sorvane::data::players().get_mutable() = {data_test::player_id};
  sorvane::data::set_int_var(0, data_test::player_id);
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  ASSERT_TRUE(sorvane::battle::build_sized(*sorvane::battle::running_battle(), 12, 8, "f01", 1, true));
  ASSERT_EQ(Eval("_BTL_SetPlayer(3, 4, 2)"), "true");
  const struct {
    const char* call;
    const char* direction;
  } cases[] = {{"_Btl_GetOppositeDir(3, 1, 0)", "4"},  // the player stands below the object
               {"_Btl_GetOppositeDir(0x80000000, 1, 0)", "-1"},
               {"_Btl_GetOppositeDir(3, 0x80000000, 0)", "-1"}};
  for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.direction) << c.call;
}

TEST_F(BattleCommands, InABattleTheNewPlayerStandsInForTheOldWhileTheSceneIsQuiet) {
  constexpr std::int32_t second_player = data_test::player_id + 1;
  add_unit(data_test::unit(second_player, 0));
  sorvane::data::players().get_mutable() = {data_test::player_id, second_player};
  sorvane::data::set_int_var(0, data_test::player_id);
  int save_points = 0;
  sorvane::battle::save_point_hook() = [&] { ++save_points; };
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  sorvane::battle::system_t& battle = *sorvane::battle::running_battle();
  ASSERT_TRUE(sorvane::battle::build_sized(battle, 12, 8, "f01", 1, true));
  ASSERT_EQ(Eval("_BTL_SetPlayer(3, 4, 2)"), "true");

  // No scene node yet, and no camp screen open: refused.
  EXPECT_EQ(Eval("_BTL_SetActivePlayer(" + std::to_string(second_player) + ")"), "false");
  EXPECT_EQ(sorvane::data::get_variable(0), data_test::player_id);
  // A quiet scene: the step pair acknowledged, nothing modal, the clock past the deadline.
  const std::shared_ptr<sorvane::battle::main_t> node = sorvane::battle::make_main(battle);
  battle.turn_extra_a = battle.step;
  battle.turn_extra_b = battle.turn;
  set_clock(10.0);
  battle.busy_word = 1;
  EXPECT_EQ(Eval("BTL_NextActivePlayer()"), "0") << "a busy battle refuses";
  battle.busy_word = 0;
  EXPECT_EQ(Eval("BTL_NextActivePlayer()"), std::to_string(second_player));
  const auto pc = sorvane::battle::player(battle);
  ASSERT_TRUE(pc);
  EXPECT_EQ(pc->record().id(), second_player);
  EXPECT_EQ(pc->x, 5);  // script cell 3 on the grid
  EXPECT_EQ(pc->z, 6);
  EXPECT_EQ(pc->dir, 2);
  EXPECT_EQ(sorvane::data::get_variable(0), second_player);
  EXPECT_EQ(save_points, 1);
  EXPECT_EQ(Eval("BTL_GetPlayerX()"), "3");
  sorvane::battle::save_point_hook() = nullptr;
}

TEST_F(BattleCommands, TheKotodamaCodeRoundsTheIdAndPacksTheCount) {
  EXPECT_EQ(sorvane::battle::kotodama_id(1234, 3), static_cast<std::int32_t>(0x8000000u | (3u << 20) | 1230u));
  EXPECT_EQ(sorvane::battle::kotodama_id(0, 3), 0);
  EXPECT_EQ(sorvane::battle::kotodama_id(0x1000005, 0), 0);  // both parts 0
  EXPECT_EQ(sorvane::battle::kotodama_id(1234, 0x13), static_cast<std::int32_t>(0x8000000u | (3u << 20) | 1230u));
}

TEST_F(BattleCommands, ScriptCellsLeaveOutTheMarginAndKeepUnset) {
  EXPECT_EQ(sorvane::battle::from_script_cell(3), 5);
  EXPECT_EQ(sorvane::battle::to_script_cell(5), 3);
  EXPECT_EQ(sorvane::battle::from_script_cell(sorvane::battle::unset_script_cell), sorvane::battle::unset_script_cell);
  EXPECT_EQ(sorvane::battle::to_script_cell(sorvane::battle::unset_script_cell), sorvane::battle::unset_script_cell);
}

// The key text is always a string: an empty one where there is no text.
TEST_F(BattleCommands, KeyTextsOutsideTheGuideAreEmptyStrings) {
  for (const char* call : {"_BTL_GetInputKeyText(5000, 2, false, false)", "_BTL_GetInputKeyText(1999, 3, true, false)",
                           "_BTL_GetInputKeyText(3, 2, false, false)"})  // the last: no key configuration yet
    EXPECT_EQ(Eval(std::string("type(") + call + ") .. '|' .. " + call), "string|") << call;
}

TEST_F(BattleCommands, CollectingRescuesEmptiesTheDeliveryList) {
  sorvane::data::delivery().get_mutable().items.resize(2);
  EXPECT_EQ(Eval("BTL_CollectRescue()"), "false");
  EXPECT_TRUE(sorvane::data::delivery().peek().items.empty());
}

TEST_F(BattleCommands, ARawFloorNameMustStayInTheFloorFolder) {
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  EXPECT_EQ(Eval("_BTL_LoadRawStratum(1, '../../etc/passwd', false)"), "false");
  EXPECT_NE(log().find("refused floor file name"), std::string::npos) << log();
}

TEST_F(BattleCommands, InitializeWithoutItsFlagIsAScriptError) {
  const std::string chunk = "_BTL_Initialize()";
  EXPECT_FALSE(host.DoBuffer(chunk.data(), chunk.size(), "=test"));
  EXPECT_EQ(sorvane::process::BattleProcess(), nullptr);
}

TEST_F(BattleCommands, ControlHeldMakesTheCameraMovesInstant) {
  DIApplication& in = DIApplication::Instance();
  EXPECT_FALSE(sorvane::battle::camera_skip_held());
  for (const BYTE key : {DIK_LCONTROL, DIK_RCONTROL}) {
    in.keyState[key] = DIApplication::kDown;
    EXPECT_TRUE(sorvane::battle::camera_skip_held()) << static_cast<int>(key);
    in.keyState[key] = 0;
  }
}

// The scripts' camera moves are instant while Control or the pad's skip button is held; the pad
// only while the input device mode lets the pad act (an input owner with its pad page bits set
// keeps the pad out, not Control).
TEST_F(BattleCommands, TheSkipHoldsMakeTheScriptsCameraMovesInstant) {
  class owner_t final : public DIInputOwner {
   public:
    DWORD InputFlags() const override { return flags; }
    DWORD flags = 0;
  } owner;
  sorvane::Interface::battle_interface_maker_t real;
  sorvane::battle::battle_services().interfaces.Use(&real);
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  sorvane::battle::battle_services().interfaces.Use(&maker);
  sorvane::battle::system_t& battle = *sorvane::battle::running_battle();
  const sorvane::core::camera_3d_t& camera =
      dynamic_cast<sorvane::Interface::battle_interface_t&>(battle.ui()).impl->layer.camera();
  const int pad = sorvane::data::KEYCFG::instance().skip().pad_button;
  ASSERT_GT(pad, 0);
  DIApplication& in = DIApplication::Instance();
  const DIInputSource source(in);
  const sorvane::input::source_t* const before = sorvane::input::get_source();
  sorvane::input::set_source(&source);
  struct row_t {
    const char* what;
    BYTE key;
    bool pad;
    DWORD owner_flags;  // 0: no input owner
    bool instant;
  };
  const row_t rows[] = {
      {"nothing held", 0, false, 0, false},
      {"left Control", DIK_LCONTROL, false, 0, true},
      {"right Control", DIK_RCONTROL, false, 0, true},
      {"the pad's skip button", 0, true, 0, true},
      {"the pad's skip button with an owner on the plain page", 0, true, 0x1, true},
      {"the pad's skip button with the pad on its own page", 0, true, 0x10000, false},
      {"Control with the pad on its own page", DIK_LCONTROL, false, 0x20000, true},
  };
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  for (const row_t& row : rows) {
    if (row.key != 0) in.keyState[row.key] = DIApplication::kDown;
    if (row.pad) in.padButton[pad - 1] = DIApplication::kDown;
    owner.flags = row.owner_flags;
    in.inputOwner = row.owner_flags != 0 ? &owner : nullptr;
    EXPECT_EQ(sorvane::battle::camera_skip_held(), row.instant) << row.what;
    // A move of two seconds toward a given point: its follow lag is the time it takes.
    EXPECT_TRUE(sorvane::battle::look_at_bosses(battle, 0, 3.0f, 0.0f, 0.0f, nan, nan, nan, nan, nan, 2.0f));
    EXPECT_EQ(camera.camera_lags[0], row.instant ? 0.0f : 2.0f) << row.what;
    if (row.key != 0) in.keyState[row.key] = 0;
    in.padButton[pad - 1] = 0;
    in.inputOwner = nullptr;
  }
  sorvane::input::set_source(before);
}

TEST_F(BattleCommands, TheBossCameraNeedsALivingBoss) {
  const std::string nan_tail = ", QuietNaN, QuietNaN, QuietNaN, QuietNaN, QuietNaN, QuietNaN)";
  Eval("0");
  const std::string define = "QuietNaN = 0/0";
  ASSERT_TRUE(host.DoBuffer(define.data(), define.size(), "=test"));
  EXPECT_EQ(Eval("_BTL_LookBoss(1, 0, 0, 0" + nan_tail), "false");  // no battle
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  EXPECT_EQ(Eval("_BTL_LookBoss(1, 0, 0, 0" + nan_tail), "false");  // boss mode without bosses
  EXPECT_EQ(Eval("_BTL_LookBoss(0, 3, 0, 0" + nan_tail), "true");   // player mode: the point is given
  EXPECT_EQ(Eval("_BTL_LookPlayer(2)"), "false");                   // no player
}

TEST_F(BattleCommands, RunningWithoutAPlayerStillActivatesTheBattle) {
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  EXPECT_EQ(Eval("_BTL_Run()"), "true");
  auto* body = sorvane::process::BattleProcess();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->started);
  EXPECT_EQ(body->active_state, 1);
  EXPECT_EQ(sorvane::battle::running_battle()->token_a, nullptr);
  EXPECT_FALSE(sorvane::data::floor_info().battle_progress);  // no player: the progress flag stays
}

TEST_F(BattleCommands, TheSetUpSwitchesAndCountsOfARunningBattle) {
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  sorvane::battle::system_t& battle = *sorvane::battle::running_battle();
  for (const char* call : {"_BTL_ZakoKotodamaCanceller()", "_BTL_ZakoYoukonCanceller()", "_BTL_ZakoYourikiCanceller()",
                           "BTL_ReserveZako()", "BTL_ReserveMutant()"})
    EXPECT_EQ(Eval(call), "true") << call;
  EXPECT_FALSE(battle.kotodama_drops);
  EXPECT_FALSE(battle.youkon_drops);
  EXPECT_FALSE(battle.race_drops);
  EXPECT_TRUE(battle.periodic);
  EXPECT_EQ(battle.general_c, 1);                          // handed on to the initial enemies as the mutant reservation
  EXPECT_EQ(Eval("_BTL_AddInitialEnemy(0, 0)"), "false");  // no enemy is asked for
  EXPECT_EQ(Eval("_Btl_GetOppositeDir(1, 1, 0)"), "4");    // no player yet
  EXPECT_EQ(Eval("_BTL_AddSelectItem(1, 1)"), "false");    // nothing selected
}

TEST_F(BattleCommands, AnAddedUnitKeepsTheFacingItsFirstTryDrew) {
  constexpr std::int32_t trap = 0x01000301;  // kind 3: tried from radius 6 down to 0
  add_unit(data_test::unit(trap, 3));
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  sorvane::battle::system_t& battle = *sorvane::battle::running_battle();
  battle_test::put_floor(battle, {{"#####", "#111#", "#111#", "#111#", "#####"}, {}});  // 9 room cells: no try fits
  // One draw of the missing facing, then one step of each try's candidate list.
  auto expected = battle.rlocate;
  expected.uniform_below(8);
  for (int radius = 6; radius >= 0; --radius) expected.next();
  EXPECT_EQ(Eval("_BTL_AddAnyUnit(" + std::to_string(trap) + ", 0x80000000, 0x80000000, 8, 0, 0, 0, 0)"), "false");
  EXPECT_EQ(battle.rlocate.state(), expected.state());
}

TEST_F(BattleCommands, ASavedBattleComesBackAndABrokenOneLeavesNoBattle) {
  ASSERT_EQ(Eval("_BTL_Initialize(true)"), "true");
  sorvane::battle::system_t* saved = sorvane::battle::running_battle();
  ASSERT_TRUE(sorvane::battle::build_sized(*saved, 12, 8, "f01", 1, true));
  saved->turn = 3;
  vdl::writer_t out;
  ASSERT_TRUE(sorvane::data::save_battle(out));  // the game data's save reaches the running battle
  const std::vector<std::uint8_t> bytes = out.close();
  Run("_BTL_Release()");

  std::vector<std::uint8_t> no_floor;
  {
    vdl::writer_t empty;
    empty.put_string("turn");
    empty.put_int(1);
    no_floor = empty.close();
  }
  const std::vector<std::uint8_t> garbage{0xFF, 0x00, 0x13};
  for (const std::vector<std::uint8_t>& broken : {garbage, no_floor}) {
    sorvane::data::battle_restore_blob() = broken;
    EXPECT_EQ(Eval("BTL_RestoreData()"), "false");
    EXPECT_EQ(sorvane::process::BattleProcess(), nullptr);  // nothing half made is left running
    EXPECT_TRUE(sorvane::data::battle_restore_blob().empty());
  }

  sorvane::data::battle_restore_blob() = bytes;
  ASSERT_EQ(Eval("BTL_RestoreData()"), "true");
  const sorvane::battle::system_t* restored = sorvane::battle::running_battle();
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->turn, 3);
  EXPECT_EQ(Eval("BTL_GetRoomSizeX()"), "12");
  EXPECT_EQ(Eval("BTL_GetRoomSizeZ()"), "8");
  EXPECT_TRUE(sorvane::data::battle_restore_blob().empty());
}

}  // namespace
