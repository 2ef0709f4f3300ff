// The game-data script commands that work on the saved state alone, called from a real Lua state:
// the game variables, the resets, the player, shortcuts and the battle resource backup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adv/data_commands/backup_resource.h"
#include "data/floor_kinds.h"
#include "data/state/battle_side.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "data_commands_fixture.h"

namespace {

using namespace sorvane::data;

TEST_F(DataCommandsTest, AHugeIndexIsRefusedAndNeverGrowsAStore) {
  // The size is taken first, since the store of integers need not be empty in a fresh state; the
  // other two are expected to be.
  const std::size_t ints = int_vars().size();
  // -1 at an unsigned position reads as 4294967295.
  Run("DAT_SetSigned(-1, 5) DAT_SetUnsigned(-1, 5) DAT_SetReal(-1, 1.5) DAT_SetString(-1, 'x')");
  // 65536 is the first index refused and 65535 below the last accepted, so the two pin the limit
  // from both sides.
  Run("DAT_SetSigned(65536, 5) DAT_SetReal(1e12, 2)");
  EXPECT_EQ(int_vars().size(), ints);
  EXPECT_TRUE(real_vars().empty());
  EXPECT_TRUE(string_vars().empty());
  EXPECT_NE(log().find("4294967295"), std::string::npos) << log();
  EXPECT_NE(log().find("65536"), std::string::npos) << log();

  Run("DAT_SetSigned(65535, 7)");  // the last index a script may write
  EXPECT_EQ(Eval("DAT_GetSigned(65535)"), "7");
  // Reading outside the range gives 0 and raises no error, so a script goes on running.
  for (const char* read : {"DAT_GetSigned(-1)", "DAT_GetUnsigned(-1)", "DAT_GetReal(-1)", "DAT_GetSigned(70000)"})
    EXPECT_EQ(Eval(read), "0") << read;
  EXPECT_EQ(Eval("'[' .. DAT_GetString(-1) .. ']'"), "[]");
}

TEST_F(DataCommandsTest, IndexesAndValuesConvertAsTheBindingsDo) {
  // The rows run in order, and signed and unsigned commands share one store: -1 written as signed
  // reads back as 4294967295, and 2147483648 written as unsigned reads back as -2147483648. Only
  // the view of the 32 bits differs.
  const struct {
    const char* statement;
    const char* read;
    const char* expected;
  } cases[] = {
      {"DAT_SetSigned(2.9, -3)", "DAT_GetSigned(2)", "-3"},  // the index is truncated toward zero
      {"DAT_SetSigned(-0.5, 4)", "DAT_GetSigned(0)", "4"},
      {"DAT_SetSigned(1, 1e12)", "DAT_GetSigned(1)", "2147483647"},  // int positions saturate
      {"DAT_SetSigned(1, -1e12)", "DAT_GetSigned(1)", "-2147483648"},
      {"DAT_SetSigned(3, -1)", "DAT_GetUnsigned(3)", "4294967295"},
      {"DAT_SetUnsigned(4, 4294967295)", "DAT_GetSigned(4)", "-1"},
      {"DAT_SetUnsigned(4, 2147483648)", "DAT_GetSigned(4)", "-2147483648"},
      {"DAT_SetReal(5, 0.25)", "DAT_GetReal(5)", "0.25"},
      {"DAT_SetString(6, 'abc')", "DAT_GetString(6)", "abc"},
      {"DAT_SetString(6, nil)", "'[' .. DAT_GetString(6) .. ']'", "[]"},
      {"DAT_SetString(7, 12)", "DAT_GetString(7)", "12"},
  };
  for (const auto& c : cases) {
    Run(c.statement);
    EXPECT_EQ(Eval(c.read), c.expected) << c.statement;
  }
  // Index 7 was written last, so the store holds indexes 0 to 7; the emptied text at 6 stays as a
  // gap in between.
  EXPECT_EQ(string_vars().size(), 8u) << "a cleared last text does not stay at the end";
}

TEST_F(DataCommandsTest, TheMazeRankIsTheFloorInfos) {
  EXPECT_EQ(Eval("DAT_IsMazeLike()"), "false");
  // The rank is set directly in the floor info, so both commands must read it from there at the
  // time of the call.
  floor_info().rank = 2;
  EXPECT_EQ(Eval("DAT_IsMazeLike()"), "true");
  EXPECT_EQ(Eval("DAT_GetMazeRank()"), "2");
}

TEST_F(DataCommandsTest, ResetStatusFullAndPartial) {
  put_levels();
  const auto reach_level_four = [] {
    // The fields are level, best level and experience; with the table above, level 4 starts at
    // exactly 60.
    player_record_mutable() = {4, 4, 60};
    status();  // a status exists
    active_valets().get_mutable().insert(0x01000002);
  };

  reach_level_four();
  EXPECT_EQ(Eval("_BTL_ResetStatus(true)"), "true");
  EXPECT_EQ(player_record().level, 1);
  EXPECT_EQ(player_record().exp, 0);
  EXPECT_EQ(player_record().best_level, 4);
  // The 60 has to be recorded as the best experience before the full reset sets the current one to
  // 0, or the partial reset below would have nothing to return to.
  EXPECT_EQ(best_exp().get().at(0), 60);
  EXPECT_FALSE(has_status());
  EXPECT_TRUE(active_valets().get().empty());

  // Partial: the experience comes back to the best recorded one, and the level with it.
  player_record_mutable() = {2, 4, 12};
  EXPECT_EQ(Eval("_BTL_ResetStatus(false)"), "true");
  // The run's 12 is below the recorded 60, so the record stands and is copied back; level 4 then
  // follows from the level table.
  EXPECT_EQ(player_record().exp, 60);
  EXPECT_EQ(player_record().level, 4);
  EXPECT_EQ(best_exp().get().at(0), 60);

  // A run that went further raises the best experience first.
  player_record_mutable() = {4, 4, 75};
  Run("_BTL_ResetStatus(false)");
  EXPECT_EQ(best_exp().get().at(0), 75);
  EXPECT_EQ(player_record().exp, 75);
}

TEST_F(DataCommandsTest, ResetItemIdentifiesAndFreesOnlyOwnersThatNoLongerExist) {
  put_table("btUnit", 76,
            {data_test::record_t(76, 0x07000001).set<std::int32_t>(12, 7),
             data_test::record_t(76, 0x06000001).set<std::int32_t>(12, 6)});
  // Makes a cursed piece with the given owner, so that one reset has to deal with both the curse
  // and the wearer.
  auto sword = [](std::int32_t owner) {
    item_t item(find_unit_record(0x07000001), 1);
    item.set_flags(item.flags() | item_t::cursed_bit);
    item.set_owner(owner);
    return item;
  };
  // Of the two owners used below, only 1 exists as a player, which is the difference the reset has
  // to see.
  players().get_mutable().insert(1);
  auto& items = belongings().get_mutable().items;
  items = {sword(7), sword(1), item_t(find_unit_record(0x06000001), 1)};
  // Without an unidentified item at the start, the check for identified items afterwards would
  // prove nothing about the third one.
  ASSERT_TRUE(items[2].is_unidentified());
  dungeon_knowledge().get_mutable()[0x06000001] = 1;
  dungeon().mark_changed();

  EXPECT_EQ(Eval("BTL_ResetItem()"), "true");
  const auto& after = belongings().peek().items;
  EXPECT_EQ(after[0].wearer(), 0) << "unit 7 is not an existing player";
  EXPECT_EQ(after[1].wearer(), 1);
  for (const item_t& item : after) {
    EXPECT_TRUE(item.is_identified());
    EXPECT_EQ(item.flags() & item_t::cursed_bit, 0u);
  }
  EXPECT_TRUE(dungeon_knowledge().get().empty());
}

TEST_F(DataCommandsTest, TwoGameDataResetsGiveDifferentSeeds) {
  // Reads the seed words from game variables 8 to 11.
  const auto seeds = [] {
    std::vector<std::int32_t> words;
    for (std::int64_t i = 8; i <= 11; ++i) words.push_back(get_variable(i));
    return words;
  };
  // The first access creates each of the two, so that the checks after the reset show them being
  // dropped.
  dungeon();
  dung2();
  EXPECT_EQ(Eval("BTL_ResetGameData()"), "true");
  EXPECT_FALSE(has_dungeon());
  EXPECT_FALSE(has_dung2());
  const auto first = seeds();
  // This access makes a new dungeon, so it has to come after the check that none exists. The
  // streams are copied, because the second reset drops that dungeon.
  const auto first_streams = dungeon().get().streams;

  Run("BTL_ResetGameData()");
  const auto second = seeds();
  EXPECT_NE(first, second);
  EXPECT_NE(dungeon().get().streams, first_streams);
  // Two differing results could still include a set of zeros, so the first is also checked to hold
  // real seeds.
  EXPECT_NE(first, std::vector<std::int32_t>(4, 0));
}

TEST_F(DataCommandsTest, PlayersLevelsAndLife) {
  put_levels();
  EXPECT_EQ(Eval("BTL_EnterPlayer(0)"), "false");
  EXPECT_EQ(Eval("BTL_EnterPlayer(0x01000001)"), "true");
  EXPECT_EQ(Eval("BTL_IsExistPlayer(0x01000001)"), "true");
  EXPECT_EQ(Eval("BTL_LeavePlayer(0)"), "false");
  EXPECT_EQ(Eval("BTL_LeavePlayer(0x01000001)"), "true");
  EXPECT_TRUE(players().get().empty());

  // The active player is simply game variable 0; it need not have been entered with
  // BTL_EnterPlayer.
  Run("DAT_SetSigned(0, 0x01000003)");
  EXPECT_EQ(Eval("BTL_GetActivePlayer()"), std::to_string(0x01000003));

  EXPECT_EQ(Eval("BTL_IsPlayerAlive()"), "false") << "no status yet";
  status().get_mutable().hp = 1.0;
  EXPECT_EQ(Eval("BTL_IsPlayerAlive()"), "true");
  // Being alive takes more than HP above zero: 0.5 counts as dead, 1.0 as alive.
  status().get_mutable().hp = 0.5;
  EXPECT_EQ(Eval("BTL_IsPlayerAlive()"), "false");

  // Returns the change in levels: from 1 to 3 is 2, the same level again 0, and from 3 to 2 is -1.
  // The best level stays at 3 when the level falls.
  EXPECT_EQ(Eval("BTL_SetPlayerLevel(3)"), "2");
  EXPECT_EQ(Eval("BTL_SetPlayerLevel(3)"), "0");
  EXPECT_EQ(Eval("BTL_SetPlayerLevel(2)"), "-1");
  EXPECT_EQ(Eval("BTL_GetPlayerBestLevel()"), "3");
  EXPECT_EQ(Eval("BTL_SetPlayerExp(-5)"), "-1");
  EXPECT_EQ(Eval("BTL_GetPlayerExp() .. ',' .. BTL_GetPlayerLevel()"), "0,1");
  // The level goes from 1 to 3, yet the answer is 1, where BTL_SetPlayerLevel gave 2 for the same
  // step: it tells the direction, not the number of levels.
  EXPECT_EQ(Eval("BTL_SetPlayerExp(35)"), "1");
  EXPECT_EQ(Eval("BTL_GetPlayerLevel()"), "3");
}

TEST_F(DataCommandsTest, TheLatestBattleResult) {
  EXPECT_EQ(Eval("BTL_SetLatestResult(0)"), "true");
  EXPECT_EQ(Eval("BTL_GetLatestResult()"), "-1") << "0 is stored as no result";
  // The value is cut to 7, and the flags read back unsigned; with all bits set, the one for a
  // sacrifice is among them.
  Run("BTL_SetLatestValue(7.9) BTL_SetLatestFlags(-1)");
  EXPECT_EQ(Eval("BTL_GetLatestValue() .. ',' .. BTL_GetLatestFlags()"), "7,4294967295");
  EXPECT_EQ(Eval("BTL_IsSacrifice()"), "true");
  struct running_t : sorvane::data::battle_side_t {
    bool running() override { return true; }
    bool save(vdl::writer_t&) override { return false; }
  } running;
  sorvane::data::battle_side().Use(&running);
  // While a battle runs, the -1 and the flags stored before it are not shown; both read 0 until a
  // result is set.
  EXPECT_EQ(Eval("BTL_GetLatestResult() .. ',' .. BTL_GetLatestFlags()"), "0,0") << "a battle without a result yet";
  Run("BTL_SetLatestResult(3)");
  EXPECT_EQ(Eval("BTL_GetLatestResult()"), "3");
  // Must come before running goes out of scope, since only its address was handed over.
  sorvane::data::battle_side().Use(nullptr);
}

TEST_F(DataCommandsTest, ShortcutSlotsAndIds) {
  put_table("btUnit", 76, {data_test::record_t(76, 0x07000001).set<std::int32_t>(12, 7)});
  // Slot 9 is filled first so that the last row, which sets id 0 there, has something to empty.
  Run("_BTL_SetShortcut(9, 0x07000001)");
  // Slots run from 0 to 9. An id of the 0x07 range needs a unit record, whereas 0x00FFFFFF,
  // 0x10000005 and 0x12000005 are taken without one.
  const struct {
    const char* call;
    bool accepted;
  } cases[] = {
      {"_BTL_SetShortcut(10, 5)", false},        {"_BTL_SetShortcut(-1, 5)", false},
      {"_BTL_SetShortcut(0, 0x07000001)", true}, {"_BTL_SetShortcut(1, 0x07000002)", false},  // no record
      {"_BTL_SetShortcut(2, 0x00FFFFFF)", true}, {"_BTL_SetShortcut(3, 0x10000005)", true},
      {"_BTL_SetShortcut(4, 0x12000005)", true}, {"_BTL_SetShortcut(5, 0x11000005)", false},
      {"_BTL_SetShortcut(6, -1)", false},        {"_BTL_SetShortcut(9, 0)", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.accepted ? "true" : "false") << c.call;
  const shortcut_table_t& table = shortcuts();
  EXPECT_EQ(table[0], 0x07000001u);
  EXPECT_EQ(table[1], 0u) << "a refused id leaves the slot as it was";
  EXPECT_EQ(table[2], 0x00FFFFFFu);
  EXPECT_EQ(table[4], 0x12000005u);
  EXPECT_EQ(table[9], 0u) << "id 0 empties the slot";
}

TEST_F(DataCommandsTest, ResettingActiveValetsClearsABlockedValetSlot) {
  active_valets().get_mutable().insert(0x01000002);
  dung2().valet_slot.id = dung2_t::valet_slot_t::blocked;
  Run("BTL_ResetActiveValets()");
  EXPECT_TRUE(active_valets().get().empty());
  // Only the blocked mark is cleared to 0; the second half puts a valet's id in the slot and
  // expects it to stay.
  EXPECT_EQ(dung2().valet_slot.id, 0);

  dung2().valet_slot.id = 0x01000002;
  Run("BTL_ResetActiveValets()");
  EXPECT_EQ(dung2().valet_slot.id, 0x01000002) << "a real valet keeps its slot";
}

TEST_F(DataCommandsTest, TheBackupKeepsTheResourcesUntilTheScriptDropsIt) {
  auto figure = std::make_shared<int>(1);
  std::weak_ptr<int> watch = figure;

  // The pointer is moved in, so the test keeps no owner of its own, and the weak pointer shows at
  // once whether anyone else does.
  btl_backuped_resource_t::publish({std::move(figure)});  // no script engine: released at once
  EXPECT_TRUE(watch.expired());

  SetScriptEngineHost(&host);
  figure = std::make_shared<int>(2);
  watch = figure;
  btl_backuped_resource_t::publish({std::move(figure), std::make_shared<int>(3)});
  // The engine host is needed only for publishing; afterwards the Lua global alone keeps the
  // resources alive.
  SetScriptEngineHost(nullptr);
  EXPECT_EQ(Eval("type(btl_backuped_resource)"), "userdata");
  // The local copy ends with its chunk, but the global still refers to the userdata, so a
  // collection must not free it.
  Run("local copy = btl_backuped_resource collectgarbage()");
  EXPECT_FALSE(watch.expired());
  // Lua can need one cycle to finalize a userdata and another to free it, so two full collections
  // are run before the check.
  Run("btl_backuped_resource = nil collectgarbage() collectgarbage()");
  EXPECT_TRUE(watch.expired());
}

}  // namespace
