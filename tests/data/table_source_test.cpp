/*
 * Compiles small text tables with vdlc and checks both outcomes. Good text is installed as a table
 * and read back through the record accessors, so field names, offsets and number ranges must agree
 * between compiler and reader. Bad text must end in a compile_error whose message gives the line
 * and the offending piece.
 */
#include <gtest/gtest.h>

#include "data/record_tables.h"
#include "data_fixture.h"
#include "vdlc/table_text.h"

namespace {

using namespace sorvane::data;

class TableSource : public data_test::data_test_t {};

TEST_F(TableSource, NamedFieldsLandAtTheirOffsets) {
  put("btUnit", vdlc::compile(R"(
# two units, out of id order
records btUnit
record id=0x01000002 kind=7 class_bits=0x04 stat[1]=2.5 flags68=0xFF
record id=0x01000001 kind=1 min_level=-3 family=0xFFFFFFFF   # hex reaches the unsigned range
)"));
  const unit_record_t weapon = find_unit_record(0x01000002);
  ASSERT_TRUE(weapon);
  EXPECT_EQ(weapon.category(), 3);
  EXPECT_EQ(weapon.stat(1), 2.5f);
  EXPECT_EQ(weapon.flags68(), 0xFF);
  // Rows keep the order of the text while lookup goes by id: 0x01000002 was written first, so it
  // is row 0.
  EXPECT_EQ(weapon.row(), 0);
  const unit_record_t race = find_unit_record(0x01000001);
  // Read by raw offset as a signed byte, which pins both the place and the sign of min_level.
  EXPECT_EQ(race.at<std::int8_t>(33), -3);
  // 0xFFFFFFFF is stored as the same 32 bits as -1, which the signed accessor returns.
  EXPECT_EQ(race.family(), -1);
  EXPECT_EQ(race.row(), 1);
}

TEST_F(TableSource, FaultsNameTheirLine) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"records btNothing\n", "line 1: unknown table btNothing"},
      {"record id=1\n", "line 1: record before the records line"},
      {"records btLevel\nrecord exp=1 nope=2\n", "line 2: no field nope in btLevel"},
      {"records btUnit\nrecord flags68=256\n", "line 2: out of range: 256"},
      {"records btUnit\nrecord flags68=-1\n", "line 2: out of range: -1"},
      {"records btMaster\nrecord skill[10]=1\n", "line 2: element past the end: skill[10]=1"},
      {"records btLevel\nrecord base=x\n", "line 2: not a number: x"},
      // An odd id above 2^24 in a race column would read as its even neighbour.
      {"records btFloor\nrecord races[0]=16777473\n",
       "line 2: a float does not hold this whole number exactly: 16777473"},
      {"records btFloor\nrecord races[0]=16777473.0\n",
       "line 2: a float does not hold this whole number exactly: 16777473.0"},
      {"records btLevel\nrecord exp\n", "line 2: expected name=value: exp"},
      {"# empty\n", "line 1: no records line"},
  };
  // An even id above 2^24, and a fraction, are held as they are written.
  EXPECT_NO_THROW(vdlc::compile_table("records btFloor\nrecord races[0]=16777480 races[1]=0.3\n"));
  for (const auto& c : cases) {
    try {
      vdlc::compile_table(c.source);
      // Reached only when the compiler accepted the text, since a throw skips it.
      ADD_FAILURE() << c.source;
    } catch (const vdlc::compile_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
