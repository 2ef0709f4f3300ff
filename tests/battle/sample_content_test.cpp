// The sample game's battle rows, as the content build compiled them into <build>/game/data.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "app/files/file_roots.h"
#include "battle/commands/battle_process.h"
#include "battle/commands/floor_commands.h"
#include "battle/commands/unit_commands.h"
#include "battle/interface/gauge_values.h"
#include "battle/interface/key_texts.h"
#include "battle/interface/pad_names.h"
#include "battle/system/floor_entry.h"
#include "battle/system/initial_setup.h"
#include "battle/system/race_distributer.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc_unit.h"
#include "data/data_fixture.h"
#include "data/difficulty.h"
#include "data/effect_records.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "device/d3d/d3d_application.h"
#include "platform/d3d9/null_backend.h"
#include "stratum/floor_tables.h"

namespace {

using namespace sorvane::battle::unit;

// Google Test builds a new fixture object for each test, so the constructor and destructor bracket
// every test here with a fresh choice of tables and an empty text cache. SampleFloorSetUp inherits
// the same bracket and adds a device and a battle on top of it.
class SampleBattleRows : public data_test::data_test_t {
 protected:
  // The sample's texts are loaded by the first name or message a test asks for; the next test
  // starts without them.
  SampleBattleRows() {
    // The tables are chosen before the texts are dropped, so that the first lookup after the reset
    // reads the sample's texts and not those of an earlier choice.
    use_sample_game_data();
    sorvane::battle::bt_text_reset();
  }
  ~SampleBattleRows() override { sorvane::battle::bt_text_reset(); }
};

// Both traps are built with a null first argument and with no battle running, so the checks rest
// on what the constructor takes from the unit record. One record gives a limited number of uses,
// the other the unlimited mark.
TEST_F(SampleBattleRows, TrapsCountTheirUses) {
  const ltrap_t counted(nullptr, 0x20000001, sorvane::data::find_unit_record(0x01000301), 1, 1, 0);
  EXPECT_EQ(counted.rem, 5);
  EXPECT_TRUE(counted.ext);
  const ltrap_t endless(nullptr, 0x20000002, sorvane::data::find_unit_record(0x01000302), 1, 1, 0);
  EXPECT_EQ(endless.rem, ltrap_t::unlimited);
  EXPECT_EQ(endless.full_name(), endless.short_name());
}

TEST_F(SampleBattleRows, RemoverSupersedesTheWeakStrike) {
  // The two items differ only in the skill id, the first inner value, which is read back below as
  // entry.skill. What apply_remover drops therefore depends on the ids alone.
  const auto item = [](std::int32_t id) { return skill_item_t{{id, 1, 99, 1.0f}, true}; };
  std::vector<skill_item_t> items{item(0x22000010), item(0x22000011)};
  // The list is edited in place. The size is asserted before items[0] is read, as an empty list
  // would make that read invalid.
  apply_remover(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].entry.skill, 0x22000011);
  EXPECT_EQ(log().find("error"), std::string::npos) << log();
}

TEST_F(SampleBattleRows, CaptureRowsLoadSortedById) {
  sorvane::data::load_capture_table();
  auto& table = sorvane::data::record_table(sorvane::data::table_id::capture);
  ASSERT_EQ(table.count(), 2u);
  EXPECT_NE(table.find(0x01000100), nullptr);
  // This compares the places of the two rows in the table, not their ids: the row with the smaller
  // id must lie before the one with the larger.
  EXPECT_LT(table.find(0x01000100), table.find(0x01000108));
}

TEST_F(SampleBattleRows, EffectEntriesNameTheSpellTheRemovalFlashAndTheAuras) {
  const auto spell = sorvane::data::find_effect_record(1);
  ASSERT_TRUE(spell);
  EXPECT_EQ(spell->effect, 504);
  // An exact comparison with the double 0.1 holds only while travel is kept as a double; a value
  // narrowed to float on the way would come back as about 0.1000000015 and fail.
  EXPECT_EQ(spell->travel, 0.1);
  const auto removal = sorvane::data::find_effect_record(2);
  ASSERT_TRUE(removal);
  EXPECT_EQ(removal->effect, 65536);
  EXPECT_GT(removal->number, 0.1f);  // the strong flash
  // An expectation rather than an assertion lets the loop go through all nine keys and report each
  // missing one by its number.
  for (const std::int32_t key : {11, 32, 35, 36, 37, 38, 39, 40, 41})
    EXPECT_TRUE(sorvane::data::find_singly_record(key)) << key;
  EXPECT_EQ(sorvane::data::find_singly_record(41)->effect, 65536);
  // The hit marks of the basic attack: a plain hit's mark and a critical hit's wind blast.
  ASSERT_TRUE(sorvane::data::find_singly_record(52));
  EXPECT_EQ(sorvane::data::find_singly_record(52)->effect, 12);
  ASSERT_TRUE(sorvane::data::find_singly_record(50));
  EXPECT_EQ(sorvane::data::find_singly_record(50)->effect, 57);
  EXPECT_EQ(log().find("error"), std::string::npos) << log();
}

TEST_F(SampleBattleRows, TextsNameTheRowsAndFillTheMessages) {
  sorvane::battle::bt_text_reset();
  EXPECT_EQ(sorvane::battle::bt_text(1, 0x01000301).str(), "Spike trap");
  EXPECT_EQ(sorvane::battle::bt_text_count(3), 3);
  sorvane::battle::bt_message_t message(5);
  message.fill_wstring(sorvane::battle::fill_kind_unit, "Ari").fill_name(0x01000301);
  // The plain string "Ari" goes in as it is, while the name looked up from the record arrives
  // wrapped in a colour mark and its closing brackets.
  EXPECT_EQ(message.to_string().str(), "Ari steps on [40ff40]Spike trap[].");
  EXPECT_EQ(log().find("btText"), std::string::npos) << log();
  sorvane::battle::bt_text_reset();
}

TEST_F(SampleBattleRows, TheRandomFloorWeighsTheHeadersFourRaces) {
  const sorvane::data::floor_record_t floor = sorvane::data::find_floor_record(0x24000004);
  ASSERT_TRUE(floor);
  sorvane::battle::race_distributer_t picker({1, 2, 3, 4});
  sorvane::battle::fill_race_entries(picker, floor);
  ASSERT_EQ(picker.entries.size(), 4u);
  // The entries must also keep this order, as they are compared by index. The weights add up to
  // 10, so a draw in proportion to them gives the third race half of the picks and the second a
  // tenth.
  const std::pair<double, std::int32_t> expected[] = {
      {2.0, 0x01000100}, {1.0, 0x01000102}, {5.0, 0x01000104}, {2.0, 0x01000106}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(picker.entries[i].weight, expected[i].first);
    EXPECT_EQ(picker.entries[i].value, expected[i].second);
    // A race that can be picked needs a unit record of its own, or there would be nothing to build
    // the enemy from.
    EXPECT_TRUE(sorvane::data::find_unit_record(expected[i].second)) << i;
  }
  EXPECT_EQ(sorvane::battle::floor_file_name(floor), "cave\\Cave01");
  EXPECT_EQ(floor.at<std::int32_t>(16), 4) << "rank";
  EXPECT_EQ(sorvane::battle::floor_kind_of(sorvane::data::find_floor_record(0x24000005).at<std::int32_t>(12)), 2);
  EXPECT_EQ(sorvane::battle::floor_kind_of(sorvane::data::find_floor_record(0x24000006).at<std::int32_t>(12)), 5);
  EXPECT_EQ(log().find("error"), std::string::npos) << log();
}

}  // namespace

namespace {

TEST_F(SampleBattleRows, TurnRuleMessagesAndFoodSettings) {
  sorvane::battle::bt_text_reset();
  EXPECT_EQ(sorvane::battle::bt_message_t(233).to_string().str(), "The miasma covers the floor.");
  // With a start position of 0, rfind can match only at the very beginning, so a result of 0 means
  // that the text starts with the colour mark; a mark further on gives npos.
  EXPECT_EQ(sorvane::battle::bt_message_t(182).fill_skill(0x22000003).to_string().str().rfind("[ff80ff]", 0), 0u);
  const sorvane::data::difficulty_record_t easy = sorvane::data::find_difficulty_record(-1);
  ASSERT_EQ(easy.id(), -1);
  EXPECT_EQ(easy.tp_least(), 10);
  EXPECT_FLOAT_EQ(easy.tp_factor(), -0.25f);
  EXPECT_FLOAT_EQ(sorvane::data::find_difficulty_record(0).tp_factor(), 0.0f);
  EXPECT_EQ(log().find("btText"), std::string::npos) << log();
  sorvane::battle::bt_text_reset();
}

TEST_F(SampleBattleRows, OperationGuideTextsAndHunger) {
  sorvane::battle::bt_text_reset();
  // Eleven rows with four columns each make 44 texts, none of which may be empty.
  for (int id = 346; id <= 356; ++id) {
    for (int kind = 0; kind < 4; ++kind) EXPECT_FALSE(sorvane::battle::bt_text_at(0, id, kind).empty()) << id;
    // The guide's first column names the row's action; it never repeats the mouse column beside it.
    EXPECT_NE(sorvane::battle::bt_text_at(0, id, 0).str(), sorvane::battle::bt_text_at(0, id, 1).str()) << id;
  }
  EXPECT_EQ(sorvane::Interface::layout_lines(0, 2, false, 348).str(), "Stay");
  EXPECT_EQ(sorvane::Interface::layout_lines(1, 2, false, 348).str(), "Right click");
  EXPECT_EQ(sorvane::Interface::layout_lines(1, 0, true, 356).str(), "-");
  EXPECT_EQ(sorvane::battle::bt_text(5, 1).str(), "Esc");
  std::wstring line = L"Button 1";
  // The line is rewritten in place, with the button's generic name replaced by the one in the
  // table.
  sorvane::Interface::apply_pad_names(line, sorvane::Interface::build_pad_name_table());
  EXPECT_EQ(line, L"Pad A");
  EXPECT_FLOAT_EQ(sorvane::Interface::hunger_threshold(), 0.2f);
  EXPECT_EQ(log().find("btText"), std::string::npos) << log();
  sorvane::battle::bt_text_reset();
}

}  // namespace

namespace {

// The sample battle's floor as its script sets it up: the set-up bytes of its floor records give the
// counts of enemies, traps and items (the items of the next floor's record on the normal difficulty),
// drawn from the sample's appearance table.
class SampleFloorSetUp : public SampleBattleRows {
 protected:
  // The units' figures are preloaded from the built game folder's sprites, onto a device that draws
  // nothing.
  void SetUp() override {
    sorvane::files::SetFileRoots({std::string(SORVANE_BINARY_DIR) + "/game", {}, {}});
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 720;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(app.CreateDevice(std::make_unique<d3d9::NullBackend>(), pp), D3D_OK);
  }
  // The floor build read the sample's btField and btRoom rows, which stay prepared until reset.
  void TearDown() override {
    // The battle is released while the tables its floor was built from are still there. Google
    // Test runs TearDown even after a failed assertion, so this state does not reach the next
    // test.
    sorvane::battle::release();
    sorvane::data::reset_floor_tables();
    sorvane::files::SetFileRoots({});
  }
  // As a member of the fixture, the device is destroyed only after TearDown has released the
  // battle whose figures were loaded onto it.
  D3DApplication app;
};

// The steps build on each other: the player's race is set, the floor chosen, the battle created,
// its map loaded and the player placed, and only then are traps, items and enemies added. The
// counts are random, so they are checked against ranges.
TEST_F(SampleFloorSetUp, TheRandomFloorTakesItsEnemiesTrapsAndItemsFromItsSetUpRecords) {
  constexpr std::int32_t player_race = 0x01000001;
  sorvane::data::players().get_mutable() = {player_race};
  sorvane::data::set_int_var(0, player_race);
  ASSERT_EQ(sorvane::battle::init_floor(0x24000004, 0, 0, false), 0x25100001);
  ASSERT_TRUE(sorvane::battle::initialize(false, true));
  sorvane::battle::system_t& battle = *sorvane::battle::running_battle();
  ASSERT_TRUE(sorvane::battle::load_stratum(battle, false)) << log();
  ASSERT_TRUE(sorvane::battle::set_player(sorvane::battle::unset_script_cell, sorvane::battle::unset_script_cell, 4));
  // The steps before this one are asserted because the rest cannot go on without them. These three
  // are only expected, so that one failing still leaves the others to be counted.
  EXPECT_TRUE(sorvane::battle::add_initial_trap(battle, false, false));
  EXPECT_TRUE(sorvane::battle::add_initial_items(battle, false));
  EXPECT_TRUE(sorvane::battle::add_initial_enemy(battle, 0, sorvane::battle::unset_script_cell));

  int enemies = 0;
  // The player is in the unit list too; units with the low bit of type set are skipped so that it
  // is not counted as an enemy.
  for (const auto& [id, unit] : battle.units)
    if (unit && (unit->type & 1u) == 0) ++enemies;
  EXPECT_GE(enemies, 3);
  EXPECT_LE(enemies, 4);
  int traps = 0, weapons = 0, herbs = 0;
  std::set<const void*> lowers;
  for (const auto& entry : battle.lowers.entries()) {
    // One object may be listed under several entries, so it is counted by its address: insert
    // reports false for an address already seen.
    if (!lowers.insert(entry.lower.get()).second) continue;
    const std::int32_t id = entry.lower->record().id();
    if (id == 0x01000301 || id == 0x01000302) ++traps;
    if (id == 0x21000101) ++weapons;
    if (id == 0x21000401) ++herbs;
  }
  EXPECT_GE(traps, 1);
  EXPECT_LE(traps, 2);
  EXPECT_LE(weapons, 1);
  EXPECT_GE(herbs, 1);
  EXPECT_LE(herbs, 2);
  // The categories' own counts (a weapon 0-1, herbs 1-2) are cut down to the floor's total (2-3),
  // never raised to it: one herb alone is a whole draw.
  EXPECT_GE(weapons + herbs, 1);
  EXPECT_LE(weapons + herbs, 3);
  // Any object of another kind would raise the set's size above the sum. With 2 traps, 1 weapon
  // and 1 herb, the set must hold exactly 4 objects.
  EXPECT_EQ(traps + weapons + herbs, static_cast<int>(lowers.size())) << "nothing else lies on the floor";
  EXPECT_EQ(log().find("error"), std::string::npos) << log();
}

}  // namespace
