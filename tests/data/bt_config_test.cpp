/*
 * Checks how the btConfig document is loaded into typed elements and read back as int, float or
 * double. A test writes a root array, and the first access loads it, logs elements of unknown type
 * and runs the checkers; later accesses use the loaded values until reset() is called. The
 * instance is shared, so a second document within one test takes effect only after a reset. The
 * captured log grows through the whole test, which is why some checks compare counts taken before
 * and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "data/bt_config.h"
#include "data_fixture.h"

namespace {

using sorvane::battle::bt_config_double;
using sorvane::battle::bt_config_float;
using sorvane::battle::bt_config_int;
using sorvane::battle::bt_config_t;

class BtConfig : public data_test::data_test_t {
 protected:
  // A btConfig document whose root array the function fills.
  void put_config(const std::function<void(vdl::writer_t&)>& fill) {
    vdl::writer_t root(vdl::writer_t::root_t::array);
    fill(root);
    put("btConfig", root.close());
  }
  // Counts matches of the part, going on one character after each hit, so that a message logged
  // twice can be told from one logged once.
  static std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(BtConfig, ElementsConvertByType) {
  put_config([](vdl::writer_t& w) {
    w.put_double(0.5);                                       // 0
    w.put_double(0.1);                                       // 1
    w.put_uint(4294967295u);                                 // 2
    w.put_double(2.9);                                       // 3
    w.put_double(-2.9);                                      // 4
    w.put_tag(3);                                            // 5 true
    w.put_int64(-5000000000LL);                              // 6
    w.put_double(std::numeric_limits<double>::quiet_NaN());  // 7
    w.put_float(0.25f);                                      // 8
    w.put_uint64(0x8000000000000001ull);                     // 9
  });
  const auto& values = bt_config_t::instance().values();
  ASSERT_EQ(values.size(), 10u);
  // 0.5 is exact as a float and is stored narrowed. 0.1 would change its value, so it keeps the
  // full double, and the exact comparison below depends on that.
  EXPECT_EQ(values[0].kind(), any::CAny::KIND_REAL);
  EXPECT_EQ(values[1].kind(), any::CAny::KIND_BODY);
  EXPECT_EQ(values[7].kind(), any::CAny::KIND_BODY);  // NaN never narrows
  EXPECT_EQ(values[8].kind(), any::CAny::KIND_REAL);
  EXPECT_EQ(values[9].kind(), any::CAny::KIND_UINT64);

  // Integers keep their low 32 bits: 4294967295 reads as -1, and 0x8000000000000001 as 1. Reals
  // are cut toward zero, so -2.9 gives -2. Element 7 is left out because NaN never equals itself
  // and is checked separately.
  const struct {
    unsigned index;
    int as_int;
    double as_double;
  } cases[] = {
      {0, 0, 0.5},
      {1, 0, 0.1},
      {2, -1, 4294967295.0},
      {3, 2, 2.9},
      {4, -2, -2.9},
      {5, 1, 1.0},
      {6, static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(-5000000000LL))), -5000000000.0},
      {8, 0, 0.25},
      {9, 1, 9223372036854775809.0},
  };
  for (const auto& c : cases) {
    // The default 77 matches no expected value, so a wrongly used default would fail.
    EXPECT_EQ(bt_config_int(c.index, 77), c.as_int) << c.index;
    EXPECT_EQ(bt_config_double(c.index, 77.0), c.as_double) << c.index;
  }
  EXPECT_EQ(bt_config_int(7, 77), 0);
  EXPECT_TRUE(std::isnan(bt_config_double(7, 0.0)));
  EXPECT_EQ(bt_config_float(1, 9.0f), 0.1f);
  // Defaults apply only past the end.
  EXPECT_EQ(bt_config_int(10, 77), 77);
  EXPECT_EQ(bt_config_double(10, 0.75), 0.75);
  EXPECT_EQ(bt_config_float(500, 1.5f), 1.5f);
}

TEST_F(BtConfig, OtherTypesAreStoredEmptyAndLogged) {
  put_config([](vdl::writer_t& w) {
    w.put_int(4);
    w.put_string("abc");
    // The nested array counts as one element, so the null after it has index 3.
    w.begin_array().put_int(1);
    w.put_tag(1);
  });
  EXPECT_EQ(bt_config_int(0, 0), 4);
  EXPECT_NE(log().find("battle\\btConfig(72): error: unknown config type. 1:\"abc\"\r\n"), std::string::npos) << log();
  EXPECT_NE(log().find("unknown config type. 2:[1]\r\n"), std::string::npos) << log();
  EXPECT_NE(log().find("unknown config type. 3:null\r\n"), std::string::npos) << log();
  for (unsigned i : {1u, 2u, 3u}) {
    EXPECT_TRUE(bt_config_t::instance().find(i)->is_empty());
    // The element exists although it is empty, so the result is 0 and not the default 9.
    EXPECT_EQ(bt_config_int(i, 9), 0);
    EXPECT_EQ(bt_config_float(i, 9.0f), 0.0f);
  }
  // Read as a real, an empty element gives 0.0 and a log line; nothing is thrown.
  const std::size_t before = count(log(), "not a number. #1");
  EXPECT_EQ(bt_config_double(1, 9.0), 0.0);
  EXPECT_EQ(count(log(), "not a number. #1"), before + 1);
}

TEST_F(BtConfig, CheckersReportMissingAndWrongWords) {
  // 63 elements: every checker index is past the end.
  put_config([](vdl::writer_t& w) {
    // The values fill indices 0 to 62, and the first checker sits at 63.
    for (int i = 0; i < 63; ++i) w.put_int(i);
  });
  // The result is ignored; the call is there to load the document, which runs the checkers.
  bt_config_t::instance().values();
  EXPECT_EQ(count(log(), "battle\\btConfig(91): error: mismatch config id. #"), 15u);
  EXPECT_NE(log().find("mismatch config id. #63 checker0\r\n"), std::string::npos);
  EXPECT_NE(log().find("mismatch config id. #201 checker14\r\n"), std::string::npos);
  EXPECT_EQ(bt_config_int(63, 5), 5);

  // The word as unsigned, as signed, and a real 1.0 (written by hand: the writer makes it an int).
  bt_config_t::instance().reset();
  // The reset before this makes the next access load the new document instead of keeping the 63
  // elements.
  vdl::writer_t root(vdl::writer_t::root_t::array);
  for (int i = 0; i < 63; ++i) root.put_int(0);
  root.put_uint(0xFEEBBEEFu);  // 63: passes
  // Thirteen fillers cover 64 to 76, and four more below cover 78 to 81, so the appended float
  // lands on 82.
  for (int i = 64; i < 77; ++i) root.put_int(0);
  root.put_int(static_cast<std::int32_t>(0xFEEBBEEFu));  // 77: passes
  for (int i = 78; i < 82; ++i) root.put_int(0);
  data_test::bytes_t doc = root.close();
  doc.pop_back();  // the root's end marker; append element 82 as a float32 1.0, then the end
  doc.push_back(0x36);
  sorvane::append_le<float>(doc, 1.0f);
  doc.push_back(0x80);
  put("btConfig", doc);
  // Taken before values() triggers the load, so that only lines from this load are counted.
  const std::size_t before89 = count(log(), "(89)");
  ASSERT_EQ(bt_config_t::instance().values().size(), 83u);
  // The trailing "is" matters: the first load logged "#63 checker0" without it, and that line is
  // still in the log.
  EXPECT_EQ(log().find("#63 checker0 is"), std::string::npos);
  EXPECT_EQ(log().find("#77 checker1 is"), std::string::npos);
  EXPECT_NE(log().find("battle\\btConfig(89): error: mismatch config id. #82 checker2 is 1\r\n"), std::string::npos)
      << log();
  EXPECT_EQ(count(log(), "(89)"), before89 + 1);
}

TEST_F(BtConfig, MissingOrBrokenDocumentGivesDefaults) {
  EXPECT_EQ(bt_config_int(0, 15), 15);
  EXPECT_EQ(bt_config_double(24, 0.2), 0.2);
  EXPECT_NE(log().find("deserialize. not array \"btConfig\""), std::string::npos) << log();
  // Two reads have been made, yet there are 15 lines and not 30, so a failed load is remembered
  // and not tried again.
  EXPECT_EQ(count(log(), "(91): error: mismatch config id."), 15u);

  // A root object is "not array" too; a reset reads the file again.
  vdl::writer_t object;
  object.put_string("a");
  object.put_int(1);
  put("btConfig", object.close());
  bt_config_t::instance().reset();
  EXPECT_EQ(bt_config_int(0, 15), 15);
  // The loader also counts requests for an absent file: one before the reset and one after it.
  EXPECT_EQ(reads("btConfig"), 2);
}

}  // namespace
