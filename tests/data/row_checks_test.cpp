// The validation pass of the battle's tables at load: a damaged row is clamped into what its users
// can bear or left out, and one log line names the table, the row and each field; sound rows pass
// unchanged and silent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/record_layouts.h"
#include "data/record_tables.h"
#include "data/row_checks.h"
#include "data_fixture.h"

namespace {

using namespace sorvane::data;
using data_test::record_t;

// NaN equals nothing, itself included, so the cases that expect a NaN to stay in the row test it
// with std::isnan instead of ==.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class RowChecks : public data_test::data_test_t {
 protected:
  // The number of lines of the log holding `text`.
  int lines_with(const std::string& text) const {
    // Each hit moves the search on by one character, so this counts occurrences; it equals the
    // number of lines as long as `text` stands at most once in a line.
    int n = 0;
    for (std::size_t at = log().find(text); at != std::string::npos; at = log().find(text, at + 1)) ++n;
    return n;
  }
};

// One damaged row and what must become of it. `taken` is called only when `kept` is true, so a row
// that is left out may give nullptr there. An empty `said` demands silence about rows.
struct row_case_t {
  const char* name;
  const char* table;
  table_id id;
  std::size_t size;
  std::function<void(record_t&)> damage;
  bool kept;                                       // the row stays in the table
  std::vector<std::string> said;                   // what its log line holds; none: no line at all
  std::function<bool(const std::uint8_t*)> taken;  // the row as its users now read it
};

// Reads a little-endian field at a byte offset from the start of the row. Nothing here checks the
// range: the offset plus the size of T must stay within the row size given in the case.
template <class T>
T at(const std::uint8_t* row, std::size_t offset) {
  return sorvane::read_le<T>(row + offset);
}

// Each case loads a table of two rows, a plain one with id 3 and a damaged one with id 7, then
// checks the row count, the new log text and the fields as read back. The offsets in `damage` and
// `taken` are raw byte positions in the row.
TEST_F(RowChecks, DamagedRowsAreClampedOrLeftOutWithOneLineEach) {
  const row_case_t cases[] = {
      {"a sound unit",
       "btUnit",
       table_id::unit,
       76,
       [](record_t& r) { r.set<float>(44, 120.0f).set<std::int32_t>(16, 2); },
       true,
       {},
       [](const std::uint8_t* row) { return at<float>(row, 44) == 120.0f && at<std::int32_t>(row, 16) == 2; }},
      {"unit stats NaN, infinite, 1e30",
       "btUnit",
       table_id::unit,
       76,
       [](record_t& r) { r.set<float>(44, kNaN).set<float>(48, kInf).set<float>(52, 1e30f).set<float>(56, -1e30f); },
       true,
       {"btUnit", "stat[0] nan taken as 0", "stat[1] inf taken as 1e+09", "stat[3] -1e+30 taken as -1e+09"},
       [](const std::uint8_t* row) {
         // The stats are floats from offset 44 on, so stat[3] lies at 44 + 3 * 4 = 56. That one is
         // checked through its log text, the other three by value.
         return at<float>(row, 44) == 0.0f && at<float>(row, 48) == kMaxStatValue &&
                at<float>(row, 52) == kMaxStatValue;
       }},
      {"unit size beyond the cells",
       "btUnit",
       table_id::unit,
       76,
       [](record_t& r) { r.set<std::int32_t>(16, 2147483647); },
       true,
       {"rule16 2147483647 taken as 16"},
       [](const std::uint8_t* row) { return at<std::int32_t>(row, 16) == kMaxUnitSize; }},
      {"an item's rule16 is no size",
       "btUnit",
       table_id::unit,
       76,
       [](record_t& r) { r.set<std::int32_t>(12, 7).set<std::int32_t>(16, 5000); },
       true,
       {},
       [](const std::uint8_t* row) { return at<std::int32_t>(row, 16) == 5000; }},
      {"skill reals infinite, unset NaN kept, action naming itself",
       "btSkill",
       table_id::skill,
       84,
       [](record_t& r) { r.set<float>(52, kInf).set<float>(56, kNaN).set<std::int32_t>(12, 7); },
       true,
       {"btSkill", "fparam[0] inf taken as 1e+09", "action[1] names the skill itself"},
       [](const std::uint8_t* row) {
         // The action at offset 12 was set to 7, the damaged row's own id, and must read 0
         // afterwards. The NaN at 56 stays and is not among the expected messages.
         return at<float>(row, 52) == kMaxStatValue && std::isnan(at<float>(row, 56)) && at<std::int32_t>(row, 12) == 0;
       }},
      {"skill of kind 2^31 - 1: no effect kind",
       "btSkill",
       table_id::skill,
       84,
       [](record_t& r) { r.set<std::int32_t>(28, 2147483647).set<std::int32_t>(32, INT32_MIN); },
       true,
       {"btSkill", "kind 2147483647 is no effect kind (0 to 70); taken as 0"},
       [](const std::uint8_t* row) {
         // Only the kind is replaced: the INT32_MIN in the first parameter, at offset 32, must
         // come through untouched.
         return at<std::int32_t>(row, 28) == 0 && at<std::int32_t>(row, 32) == INT32_MIN;
       }},
      {"summons of INT_MAX units on a ring of INT_MIN cells",
       "btSkill",
       table_id::skill,
       84,
       [](record_t& r) {
         // The parameters are 32-bit integers from offset 32 on, so param[2] is at 32 + 2 * 4 = 40
         // and param[4] at 48. The kind at 28 is 41 here and in the next case, which shows values
         // that pass.
         r.set<std::int32_t>(28, 41).set<std::int32_t>(40, 2147483647).set<std::int32_t>(48, INT32_MIN);
       },
       true,
       {"btSkill", "param[2] 2147483647 taken as 64", "param[4] -2147483648 taken as -2048"},
       [](const std::uint8_t* row) {
         return at<std::int32_t>(row, 40) == 64 && at<std::int32_t>(row, 48) == -kMaxCellSpan;
       }},
      {"summons' unset parameters and a limit of INT_MAX pass",
       "btSkill",
       table_id::skill,
       84,
       [](record_t& r) {
         // The same INT_MAX that is cut to 64 in param[2] is allowed in param[3], at offset 44,
         // and the -1 in param[0] raises no message either.
         r.set<std::int32_t>(28, 41).set<std::int32_t>(32, -1).set<std::int32_t>(40, 6).set<std::int32_t>(44,
                                                                                                          2147483647);
       },
       true,
       {},
       [](const std::uint8_t* row) {
         return at<std::int32_t>(row, 40) == 6 && at<std::int32_t>(row, 44) == 2147483647;
       }},
      {"floor with -128 enemies and level INT_MIN",
       "btFloor",
       table_id::floor,
       168,
       [](record_t& r) {
         // The enemy counts are signed bytes side by side: -128 at 94 must become 0 while the 3 at
         // 95 stays.
         r.set<std::int8_t>(94, -128).set<std::int8_t>(95, 3).set<std::int32_t>(4, INT32_MIN).set<float>(100, kNaN);
       },
       true,
       {"btFloor", "enemies[0] -128 taken as 0", "level -2147483648 taken as 0", "races[0] nan taken as 0"},
       [](const std::uint8_t* row) {
         return at<std::int8_t>(row, 94) == 0 && at<std::int8_t>(row, 95) == 3 && at<std::int32_t>(row, 4) == 0;
       }},
      {"floor of kind 255",
       "btFloor",
       table_id::floor,
       168,
       [](record_t& r) { r.set<std::uint8_t>(14, 255); },
       false,
       {"btFloor", "kind 255 is no floor kind", "left out"},
       nullptr},
      {"actor of NaN scale and infinite lift; NaN width means 5",
       "btActor",
       table_id::actor,
       96,
       [](record_t& r) { r.set<float>(56, kNaN).set<float>(64, -kInf).set<float>(76, kNaN).set<float>(80, kInf); },
       true,
       {"btActor", "scale nan taken as 1", "lift -inf taken as -1e+06", "height inf taken as 1e+06"},
       [](const std::uint8_t* row) {
         // NaN is treated field by field: at 56 it is damage and becomes 1, at 76 it is a legal
         // value and must survive.
         return at<float>(row, 56) == 1.0f && at<float>(row, 64) == -1e6f && std::isnan(at<float>(row, 76));
       }},
      {"effect of infinite scale, travel 1e308 s, NaN time mark",
       "btEffect",
       table_id::effect,
       92,
       [](record_t& r) { r.set<float>(12, kInf).set<double>(60, 1e308).set<double>(76, std::nan("")); },
       true,
       {"btEffect", "scale inf taken as 1000", "travel 1e+308 taken as 60", "time2 nan taken as 0"},
       [](const std::uint8_t* row) {
         // 1e308 is a finite double, so a test for infinity alone would let it through; the upper
         // bound is what brings it down to 60.
         return at<float>(row, 12) == kMaxEffectScale && at<double>(row, 60) == kMaxEffectSeconds &&
                at<double>(row, 76) == 0.0;
       }},
  };
  for (const row_case_t& c : cases) {
    SCOPED_TRACE(c.name);
    clean_slate();
    // Taken after clean_slate() and before the table is written, so the text cut out below is only
    // what this case adds to the log.
    const std::size_t before = log().size();
    // The id is 7 in every case; the skill whose action is 7 relies on this to name itself.
    record_t damaged(c.size, 7);
    c.damage(damaged);
    // The plain row goes first, which makes the damaged one file row 1. A message about row 0
    // would therefore be a false alarm.
    put_table(c.table, c.size, {record_t(c.size, 3), damaged});
    record_table_t& table = record_table(c.id);
    // A failure here ends the whole test, so the later cases do not run.
    ASSERT_EQ(table.count(), c.kept ? 2u : 1u);
    const std::string said = log().substr(before);
    if (c.said.empty()) {
      // Only the word "row" is looked for, so log lines without it do not fail a silent case.
      EXPECT_EQ(said.find("row"), std::string::npos) << said;
    }
    for (const std::string& text : c.said) EXPECT_NE(said.find(text), std::string::npos) << text << "\n" << said;
    if (!c.said.empty()) {
      // One line, naming the damaged row (file row 1, id 7) only.
      EXPECT_NE(said.find("row 1 (id 0x00000007)"), std::string::npos) << said;
      EXPECT_EQ(said.find("row 0"), std::string::npos) << said;
      // The first and the last line break are the same one, so the case wrote at most one line.
      EXPECT_EQ(said.find('\n'), said.rfind('\n')) << said;
    }
    if (c.kept) {
      EXPECT_TRUE(c.taken(table.find(7)));
    }
    // A damaged neighbour must not cost the plain row its place, even when the damaged row itself
    // is left out.
    EXPECT_NE(table.find(3), nullptr);
  }
}

// The NaN stat makes the row worth a message, and two lookups must still leave just one. The row
// is the first in its file, hence row 0 although its id is 7.
TEST_F(RowChecks, ATableIsCheckedOnceAsItLoads) {
  put_table("btUnit", 76, {record_t(76, 7).set<float>(44, kNaN)});
  EXPECT_TRUE(find_unit_record(7));
  EXPECT_TRUE(find_unit_record(7));
  EXPECT_EQ(lines_with("data\\btUnit: row 0"), 1);
}

}  // namespace
