#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "data/bt_config.h"
#include "data/deviltry.h"
#include "data/difficulty.h"
#include "data/floor_kinds.h"
#include "data/levels.h"
#include "data/param_table.h"
#include "data/record_tables.h"
#include "data_fixture.h"

namespace {

using namespace sorvane::data;

// The sample game's tables, as the content build compiled them into <build>/game/data.
class SampleTables : public data_test::data_test_t {
 protected:
  SampleTables() { use_sample_game_data(); }
};

TEST_F(SampleTables, LoadWithoutErrorsAndHoldTheSampleGame) {
  // btConfig passes all fifteen checkers.
  EXPECT_EQ(sorvane::battle::bt_config_t::instance().values().size(), 202u);
  EXPECT_EQ(sorvane::battle::bt_config_int(0, 0), 15);
  EXPECT_EQ(sorvane::battle::bt_config_double(24, 0.0), 0.2);

  for (int id = 0; id < static_cast<int>(table_id::count); ++id) record_table(static_cast<table_id>(id)).load();
  EXPECT_EQ(log().find("error"), std::string::npos) << log();

  EXPECT_EQ(find_unit_record(0x21000102).category(), 3);
  EXPECT_EQ(level_exp(5), 100);
  EXPECT_EQ(level_limit(0), 100);
  player_record_t player;
  player.set_exp(120, level_limit(0));
  EXPECT_EQ(player.level, 5);
  EXPECT_EQ(find_difficulty_record(1).id(), 0);
  EXPECT_EQ(find_difficulty_record(-5).id(), -1);
  EXPECT_EQ(deviltry_info(2, 2)->skills.size(), 2u);
  EXPECT_EQ(deviltry_info(2, 2)->party_count_value(), 2);
  // The valet at level 5 and youriki rank 1: its two skills by level, the one by rank and its basic attack.
  EXPECT_EQ(youriki_skills(0x01000010, 5, 1).size(), 4u);
  EXPECT_EQ(param_deliverable(find_param(0x22000003), 0).total, 40.0);
  EXPECT_EQ(find_floor_record_by_id(0x25100004).id(), 0x24000003);
  weighted_list_t units;
  weighted_units(units, 1);
  EXPECT_EQ(units.entries.size(), 2u);
  floor_info() = {1, 1, 0, 0};
  std::vector<int> kaerazu;
  units_on_floor(kaerazu, 1);
  EXPECT_EQ(kaerazu, std::vector<int>{0x01000302});
}

}  // namespace
