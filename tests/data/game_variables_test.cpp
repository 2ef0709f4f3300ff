/*
 * Checks the integer, real and text variables that scripts read and write by index. The setters
 * refuse an index outside 0 to 65535, grow a store as far as the index needs and trim empty values
 * off its end, while a load keeps such values as they were read. The tests also follow two side
 * effects of a store: whether the item's saved bytes are still current and whether the passive
 * index has to be rebuilt.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/state/game_variables.h"
#include "state_fixture.h"

namespace {

using namespace sorvane::data;
using data_test::array_doc;
using data_test::bytes_t;
using ints_t = std::vector<std::int32_t>;

class GameVariables : public data_test::state_test_t {
 protected:
  GameVariables() {
    // Start from an empty integer store that a save would write as it is.
    int_vars_item().reset();
    // Encoding once makes the blob current, so a later blob_current() reports only what the test
    // itself did.
    int_vars_item().blob_for_save();
  }
};

// A store grows just far enough to hold a value and is trimmed once its last value is cleared.
// Clearing index 3 of {1, 0, 0, 9} also removes the two zeros before it and leaves {1}, while a
// zero at index 1 stays because 9 follows it.
TEST_F(GameVariables, SparseStoresNeverEndWithAnEmptyValue) {
  const struct {
    ints_t start;
    std::size_t index;
    std::int32_t value;
    ints_t after;
  } cases[] = {
      {{}, 40, 0, {}},           {{}, 5, 7, {0, 0, 0, 0, 0, 7}},     {{0, 0, 0, 0, 0, 7}, 5, 0, {}},
      {{1, 0, 0, 9}, 3, 0, {1}}, {{1, 0, 0, 9}, 1, 0, {1, 0, 0, 9}}, {{1, 2}, 0, 3, {3, 2}},
  };
  for (const auto& c : cases) {
    ints_t vars = c.start;
    EXPECT_TRUE(set_sparse(vars, c.index, c.value));
    EXPECT_EQ(vars, c.after) << c.index << " = " << c.value;
  }
}

TEST_F(GameVariables, AStoreOfTheValueAlreadyThereChangesNothing) {
  // Index 40 lies past the end and reads as 0 already, so storing 0 neither grows the store nor
  // makes its bytes stale.
  EXPECT_TRUE(set_int_var(40, 0));
  EXPECT_TRUE(int_vars().empty());
  EXPECT_TRUE(int_vars_item().blob_current());
  const std::uint64_t revision = passive_index_revision();
  EXPECT_TRUE(set_int_var(15, 4));
  EXPECT_FALSE(int_vars_item().blob_current());
  EXPECT_NE(passive_index_revision(), revision);  // variable 15 feeds the passive index
  // Makes the blob current again, so that the repeated store of 4 can be seen to leave it alone.
  int_vars_item().blob_for_save();
  const std::uint64_t after = passive_index_revision();
  EXPECT_TRUE(set_int_var(15, 4));
  EXPECT_TRUE(int_vars_item().blob_current());
  EXPECT_EQ(passive_index_revision(), after);
  EXPECT_TRUE(set_int_var(20, 4));
  EXPECT_EQ(passive_index_revision(), after);  // a free index does not
}

TEST_F(GameVariables, ScriptWritesOutsideTheIndexBoundAreRefusedAndLogged) {
  // The first index past the bound, a negative one, and 2^32 - 1, which would turn into -1 if it
  // were narrowed to 32 bits before the test.
  for (std::int64_t index : {std::int64_t{65536}, std::int64_t{-1}, std::int64_t{4294967295}}) {
    EXPECT_FALSE(set_int_var(index, 1)) << index;
    EXPECT_FALSE(set_real_var(index, 1.5)) << index;
    EXPECT_FALSE(set_string_var(index, "x")) << index;
    // A read outside the bound is no error: it gives the empty value of its type.
    EXPECT_EQ(get_variable(index), 0);
    EXPECT_EQ(get_real_variable(index), 0.0);
    EXPECT_TRUE(get_string_variable(index).empty());
  }
  EXPECT_TRUE(int_vars().empty());
  EXPECT_TRUE(real_vars().empty());
  EXPECT_TRUE(string_vars().empty());
  EXPECT_TRUE(int_vars_item().blob_current());
  EXPECT_NE(log().find("data\\state("), std::string::npos);
  EXPECT_NE(log().find("variable 65536 is refused"), std::string::npos);
  EXPECT_NE(log().find("variable -1 is refused"), std::string::npos);

  // The last index allowed. The store grows to 65536 elements, with zeros before the one that was
  // set.
  EXPECT_TRUE(set_int_var(65535, -3));
  EXPECT_EQ(int_vars().size(), 65536u);
  EXPECT_EQ(get_variable(65535), -3);
  std::vector<std::int32_t> vars;
  EXPECT_FALSE(set_sparse(vars, 65536, 1));  // the direct store keeps the same bound
  EXPECT_TRUE(vars.empty());
}

TEST_F(GameVariables, TextsStoreNonEmptyAndClearWithEmpty) {
  EXPECT_TRUE(set_string_var(2, ""));
  EXPECT_TRUE(string_vars().empty());
  EXPECT_TRUE(set_string_var(2, "abc"));
  // Index 2 needs three elements, the first two being empty texts. Clearing it below therefore
  // empties the whole store.
  EXPECT_EQ(string_vars().size(), 3u);
  EXPECT_EQ(get_string_variable(2).view(), "abc");
  EXPECT_TRUE(set_string_var(2, ""));
  EXPECT_TRUE(string_vars().empty());
  EXPECT_TRUE(set_real_var(1, 2.5));
  EXPECT_EQ(get_real_variable(1), 2.5);
  EXPECT_TRUE(set_real_var(1, 0.0));
  EXPECT_TRUE(real_vars().empty());
}

TEST_F(GameVariables, EncodingsKeepTrailingEmptiesAsRead) {
  ASSERT_TRUE(load_item("ivalue", array_doc([](vdl::writer_t& w) {
                          w.put_int(5);
                          w.put_tag(1);
                          w.put_tag(1);
                        })));
  EXPECT_EQ(int_vars(), (ints_t{5, 0, 0}));
  // Without the mark the loaded bytes would be returned as they are. Now the encoder has to write
  // the zeros as tag 1 again, not as the integer 0, to match.
  int_vars_item().mark_changed();
  const bytes_t expected = array_doc([](vdl::writer_t& w) {
    w.put_int(5);
    w.put_tag(1);
    w.put_tag(1);
  });
  EXPECT_EQ(int_vars_item().blob_for_save(), expected);

  ASSERT_TRUE(load_item("svalue", array_doc([](vdl::writer_t& w) {
                          w.put_string("a");
                          w.put_string("");
                          w.put_int(3);  // not a text: null
                        })));
  ASSERT_EQ(string_vars().size(), 3u);
  EXPECT_EQ(string_vars()[0].view(), "a");
  EXPECT_TRUE(string_vars()[1].empty());
  EXPECT_TRUE(string_vars()[2].empty());

  ASSERT_TRUE(load_item("fvalue", array_doc([](vdl::writer_t& w) {
                          w.put_double(0.25);
                          w.put_tag(1);
                          // An integer among the reals is taken as a number, where an integer
                          // among the texts above counts as null.
                          w.put_int(4);
                        })));
  EXPECT_EQ(real_vars(), (std::vector<double>{0.25, 0.0, 4.0}));
}

TEST_F(GameVariables, AHostileStoreIsCutAtTheIndexBound) {
  ASSERT_TRUE(load_item("ivalue", array_doc([](vdl::writer_t& w) {
                          for (int i = 0; i < 65540; ++i) w.put_int(1);
                        })));
  EXPECT_EQ(int_vars().size(), 65536u);
  // The message gives the count found in the data, not the 65536 that were kept; the last four are
  // dropped.
  EXPECT_NE(log().find("\"ivalue\" holds 65540 variables"), std::string::npos);
}

}  // namespace
