// The sample game's btField and btRoom tables: they compile, load, and every level they describe
// makes connected floors.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "stratum/floor_tables.h"
#include "stratum/stratum.h"
#include "stratum_test_support.h"

namespace sorvane::stratum {
namespace {

// Reads the whole file in binary, so line endings reach the table compiler unchanged. A file that
// cannot be opened gives an empty string here rather than an error, so a wrong path only shows up
// in what is done with the text afterwards.
std::string content_source(const std::string& name) {
  std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/content/data/" + name + ".src.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SampleTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.put_source("btField", content_source("btField"));
    files.put_source("btRoom", content_source("btRoom"));
    // The reset follows both put_source calls so that the tables are read from this fixture's
    // files; TearDown resets again so that its rows do not reach the next test.
    data::reset_floor_tables();
  }
  void TearDown() override { data::reset_floor_tables(); }
  stratum_test::memory_tables_t files;
};

TEST_F(SampleTablesTest, FieldsAreFoundByName) {
  EXPECT_EQ(data::field_rows().size(), 6u);
  const data::field_record_t cave = data::find_field_record("CAVE\\cave01");
  EXPECT_EQ(cave.flags, 2);
  EXPECT_EQ(cave.value, 1.0);                                   // NaN: the default row's value
  EXPECT_EQ(data::find_field_record("ruins\\old").value, 1.0);  // disabled: the default row
}

TEST_F(SampleTablesTest, EveryLevelMakesConnectedFloors) {
  ASSERT_EQ(data::room_rows().size(), 8u);
  for (int level : {1, 2, 3, 4, 5, 7, 10, 50, 1000}) {
    for (std::uint32_t n = 0; n < 40; ++n) {
      SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(n));
      stratum_t floor;
      ASSERT_TRUE(floor.make_rogue_floor(stratum_test::seed_for(n), nullptr, nullptr, 0, level));
      const implement_t& impl = *floor.implementation();
      EXPECT_EQ(impl.map->count_regions(), 1);
      for (int r = 1; r < impl.room_count; ++r) {
        // Routes are asked for between the top-left cells of the rooms, from room 0 to each other
        // one.
        const auto& a = impl.room_rects[0];
        const auto& b = impl.room_rects[static_cast<std::size_t>(r)];
        EXPECT_FALSE(floor.find_route(a.x0 + a.y0 * impl.width, b.x0 + b.y0 * impl.width).cells.empty());
      }
    }
  }
  horizontal_t<int> size{};
  stratum_t single;
  ASSERT_TRUE(single.make_rogue_floor(stratum_test::seed_for(1), nullptr, nullptr, 1, 1, &size));
  EXPECT_EQ(size, (horizontal_t<int>{15, 11}));
  // The rectangle's far edges are exclusive: 2 + 15 = 17 and 2 + 11 = 13.
  EXPECT_EQ(single.room_rect(0), (cell_rect_t{2, 2, 17, 13}));
}

}  // namespace
}  // namespace sorvane::stratum
