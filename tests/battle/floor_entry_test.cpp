// Floor entry: the current floor in the game variables, the next floor, the grid built for a floor
// record with the record of how it was built, and the battle's reading of dungeon ids.
#include <gtest/gtest.h>

#include "battle/system/floor_entry.h"
#include "battle/system/race_distributer.h"
#include "battle/system/system.h"
#include "battle_fixture.h"
#include "data/bt_config.h"
#include "data/floor_kinds.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "stratum/floor_tables.h"
#include "vdlc/vdl_text.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace {

using namespace sorvane::battle;
using sorvane::data::get_variable;
using sorvane::data::set_int_var;

constexpr std::uint32_t bit25 = 1u << 25;
constexpr std::uint32_t bit26 = 1u << 26;
constexpr std::uint32_t bit29 = 1u << 29;

std::int32_t word(int kind, std::uint32_t bits = 0, int number = 1) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(kind) << 16) | bits |
                                   static_cast<std::uint32_t>(number));
}

data_test::record_t kind_floor_row(std::int32_t id, std::int32_t kind_word, std::int32_t level = 3) {
  return data_test::record_t(168, id).set<std::int32_t>(4, level).set<std::int32_t>(12, kind_word);
}

TEST(FloorEntry, MazeKindOfTheDungeonId) {
  const std::pair<std::int32_t, int> cases[] = {
      {0x25100003, 0}, {0x25100004, 1}, {0x25100005, 2}, {0x25100006, 3}, {0x25100007, 3}, {0x25100008, 0}, {0, 0},
  };
  for (const auto& [id, kind] : cases) EXPECT_EQ(sorvane::battle::maze_kind(id), kind) << std::hex << id;
}

class FloorVariables : public battle_test::battle_test_t {
 protected:
  void floors(const std::vector<data_test::record_t>& rows) {
    put_table("btFloor", 168, rows);
    sorvane::data::reset_record_tables();
  }
  static std::uint32_t kind_word() { return static_cast<std::uint32_t>(get_variable(6)); }
};

TEST_F(FloorVariables, EnteringARecordWritesTheKindWordTheIdAndTheBaseLevel) {
  struct case_t {
    std::int32_t record_word;
    int mode;
    int kind;
    bool bit25_set;
  };
  const case_t cases[] = {
      {word(3), 0, 2, true},          // kind 3 without bit 26 becomes a fixed floor of kind 2
      {word(3), 1, 3, false},         // ... and back to kind 3 in a mode above 0
      {word(3, bit26), 0, 3, false},  // its own kind
      {word(2), 2, 3, false},         //
      {word(0), 1, 0, false},         //
      {word(2, bit25), 0, 2, true},   //
  };
  for (const case_t& c : cases) {
    floors({kind_floor_row(100, c.record_word, 12)});
    sorvane::data::floor_info().kind = c.mode;
    set_int_var(22, 5);
    EXPECT_TRUE(enter_floor_record(sorvane::data::find_floor_record(100)));
    EXPECT_EQ(floor_kind_of(get_variable(6)), c.kind) << std::hex << c.record_word << " mode " << c.mode;
    EXPECT_EQ((kind_word() & bit25) != 0, c.bit25_set) << std::hex << c.record_word << " mode " << c.mode;
    EXPECT_EQ(get_variable(7), 100);
    EXPECT_EQ(get_variable(18), 12);
    EXPECT_EQ(get_variable(22), 0);
  }
  floors({kind_floor_row(101, word(1))});
  set_int_var(22, 5);
  enter_floor_record(sorvane::data::find_floor_record(101));
  EXPECT_EQ(get_variable(22), 5) << "a side floor keeps the side-trip switch";
}

TEST_F(FloorVariables, NextFloorByKindAndFlags) {
  floors({kind_floor_row(100, word(0)), kind_floor_row(120, word(0), 7), kind_floor_row(130, word(5), 9)});
  // Escape: kind 4 keeping the rest of the word.
  set_int_var(7, 100);
  set_int_var(6, word(0, bit29, 3));
  EXPECT_TRUE(next_floor(false, false, true));
  EXPECT_EQ(kind_word(), static_cast<std::uint32_t>(word(4, bit29, 3)));
  // Kind 4 returns to kind 0 without changing the floor.
  set_int_var(22, 3);
  EXPECT_TRUE(next_floor(false, false, false));
  EXPECT_EQ(kind_word(), static_cast<std::uint32_t>(word(0, bit29, 3)));
  EXPECT_EQ(get_variable(7), 100);
  EXPECT_EQ(get_variable(22), 0);
  // Kind 2 without the first flag becomes kind 3 in place; with it, the next record is entered.
  set_int_var(6, word(2, bit25));
  EXPECT_TRUE(next_floor(false, false, false));
  EXPECT_EQ(kind_word(), static_cast<std::uint32_t>(word(3)));
  set_int_var(6, word(2, bit25));
  EXPECT_TRUE(next_floor(true, false, false));
  EXPECT_EQ(get_variable(7), 120);
  EXPECT_EQ(get_variable(18), 7);
  // A jump target of 120 searches above 119, whatever the current floor.
  set_int_var(7, 130);
  set_int_var(6, word(0));
  set_int_var(33, 120);
  EXPECT_TRUE(next_floor(false, false, false));
  EXPECT_EQ(get_variable(7), 120);
  EXPECT_EQ(get_variable(33), 0);
  // The lowest jump target searches above one less than it: every record is above that.
  set_int_var(6, word(0));
  set_int_var(33, INT32_MIN);
  EXPECT_TRUE(next_floor(false, false, false));
  EXPECT_EQ(get_variable(7), 100);
  // Past the last record: false, the jump target still cleared.
  set_int_var(7, 130);
  set_int_var(33, 500);
  EXPECT_FALSE(next_floor(false, false, false));
  EXPECT_EQ(get_variable(33), 0);
  EXPECT_EQ(get_variable(7), 130);
  // No current floor.
  set_int_var(6, 0);
  set_int_var(33, 120);
  EXPECT_FALSE(next_floor(false, false, false));
  EXPECT_EQ(get_variable(33), 0);
}

TEST_F(FloorVariables, TheSecondFlagTakesASideTripOnASetSwitch) {
  floors({kind_floor_row(100, word(0)), kind_floor_row(120, word(0))});
  set_int_var(7, 100);
  set_int_var(6, word(0));
  set_int_var(22, 1);
  EXPECT_TRUE(next_floor(false, true, false));
  EXPECT_EQ(floor_kind_of(get_variable(6)), 1);
  // The return floor goes into the floor-change marker; the boss-voice marker is left as it was.
  EXPECT_EQ(sorvane::data::dungeon().get().floor_change_marker, 100);
  EXPECT_EQ(sorvane::data::dungeon().get().current_floor_id, INT32_MIN);
  // Kind 3 with the second flag only clears the switch.
  set_int_var(6, word(3));
  set_int_var(22, 1);
  EXPECT_TRUE(next_floor(false, true, false));
  EXPECT_EQ(floor_kind_of(get_variable(6)), 3);
  EXPECT_EQ(get_variable(22), 0);
}

class StratumLoad : public FloorVariables {
 protected:
  bool load(std::int32_t id, std::int32_t kind_word, data_test::record_t row) {
    floors({row.set<std::int32_t>(12, kind_word)});
    set_int_var(7, id);
    set_int_var(6, kind_word);
    set_int_var(18, 4);
    return load_stratum(*battle, false);
  }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(StratumLoad, FixedSizeKindsBuildTheirConfiguredSizes) {
  struct case_t {
    std::int32_t kind_word;
    std::int16_t x, z;
    int want_x, want_z;
  };
  const case_t cases[] = {
      {word(5), 0, 0, 9, 9},         // btConfig 72 and 73 absent
      {word(2), 0, 0, 5, 5},         // btConfig 70 and 71 absent
      {word(3), 7, 6, 7, 6},         // its own size
      {word(0, bit29), 8, 5, 8, 5},  // kind 0 with its own layout size
  };
  for (const case_t& c : cases) {
    data_test::record_t row = kind_floor_row(100, 0);
    row.set<std::int16_t>(16, c.x).set<std::int16_t>(18, c.z);
    EXPECT_TRUE(load(100, c.kind_word, row)) << std::hex << c.kind_word;
    ASSERT_TRUE(battle->stratum_source);
    EXPECT_EQ(battle->stratum_source->type, 2);
    EXPECT_EQ(battle->stratum_source->ver, 2);
    EXPECT_EQ(battle->stratum_source->x, c.want_x) << std::hex << c.kind_word;
    EXPECT_EQ(battle->stratum_source->z, c.want_z) << std::hex << c.kind_word;
    EXPECT_EQ(battle->floor->value_a, c.want_x);
    EXPECT_EQ(battle->floor->value_b, c.want_z);
    EXPECT_EQ(battle->floor->base_level, 4);
    EXPECT_TRUE(battle->grid().has_floor());
  }
}

// A random floor of kinds 1 and 4 is one room whose size is drawn within btConfig 66 to 69 (width
// 66 to 68, height 67 to 69).
TEST_F(StratumLoad, ASingleRoomFloorTakesItsSizeRangeFromBtConfig) {
  put("btRoom", vdlc::compile(R"(fld FLD1 68
record { i32 5 i32 4 i32 4 i32 1 i32 1 i32 2 i32 2 i32 3 i32 6 i32 8 i32 8 i32 9 i32 9 i32 3 i32 3 i32 11 i32 12 }
)"));
  sorvane::data::reset_floor_tables();
  std::string config = "document [";
  for (int i = 0; i < 66; ++i) config += " 0";
  config += " 7 9 7 9 ]";  // 66 to 69
  put("btConfig", vdlc::compile(config));
  sorvane::battle::bt_config_t::instance().reset();
  for (const int kind : {1, 4}) {
    data_test::record_t row = kind_floor_row(100, 0);
    row.set<std::int32_t>(16, 5);
    EXPECT_TRUE(load(100, word(kind), row)) << kind;
    EXPECT_EQ(battle->floor->value_a, 7) << kind;
    EXPECT_EQ(battle->floor->value_b, 9) << kind;
  }
  sorvane::battle::bt_config_t::instance().reset();
  sorvane::data::reset_floor_tables();
}

// A floor load leaves the shading of its scenery in the battle's 3D layer: mode 1 for the floors
// whose layout asks for no other.
TEST_F(StratumLoad, AFloorLoadSetsTheLayersShadingMode) {
  battle->set_shading_mode(0);
  EXPECT_EQ(battle->layer().shading_mode(), 0);
  EXPECT_TRUE(load(100, word(5), kind_floor_row(100, 0)));
  EXPECT_EQ(battle->layer().shading_mode(), 1);
  EXPECT_EQ(battle->shading_mode(), 1);
}

TEST_F(StratumLoad, AnUnknownFloorFailsAfterUpdatingTheHolder) {
  floors({kind_floor_row(100, word(0))});
  battle->race_picker = std::make_shared<race_distributer_t>(battle->seeds);
  battle->race_picker->entries.push_back({3.0, 7});
  set_int_var(7, 101);
  set_int_var(6, word(0));
  EXPECT_FALSE(load_stratum(*battle, false));
  EXPECT_EQ(battle->floor->id, 101);
  EXPECT_FALSE(battle->floor->record);
  EXPECT_FALSE(battle->field_flag);
  EXPECT_TRUE(battle->race_picker->entries.empty()) << "the picker refills from the next floor";
}

TEST(StratumSource, SavedFormRoundTrips) {
  const stratum_source_t sources[] = {{1, 2, 7, 0, 0, "cave\\Cave01"}, {2, 2, 0, 9, 65535, "ruins\\Hall01"}};
  for (const stratum_source_t& s : sources) {
    vdl::writer_t root(vdl::writer_t::root_t::array);
    {
      vdl::writer_t object = root.begin_object();
      save_stratum_source(object, s);
    }
    const std::vector<std::uint8_t> bytes = root.close();
    vdl::node_t doc;
    ASSERT_TRUE(vdl::parse(doc, bytes.data(), bytes.size()));
    const stratum_source_t back = read_stratum_source(doc[0]);
    EXPECT_EQ(back.type, s.type);
    EXPECT_EQ(back.ver, s.ver);
    EXPECT_EQ(back.rank, s.rank);
    EXPECT_EQ(back.x, s.x);
    EXPECT_EQ(back.z, s.z);
    EXPECT_EQ(back.name, s.name);
  }
}

}  // namespace
