/*
 * Pins down how the variant CAny stores, copies, looks up, converts and prints values. Each kind
 * of content has its own number from kind(), and the tests use that number to tell a finished
 * conversion from an input handed back as it was. Copies are expected to be deep, and lookups that
 * find nothing to yield an empty value. The tests build their own values and share no state, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/any.h"

namespace {

using any::CAny;

TEST(Any, KindsCopiesAndClear) {
  EXPECT_EQ(CAny().kind(), 0);
  EXPECT_EQ(CAny(true).kind(), 1);
  EXPECT_EQ(CAny(std::int64_t{-3}).kind(), 2);
  EXPECT_EQ(CAny(std::uint64_t{3}).kind(), 3);
  EXPECT_EQ(CAny(1.5f).kind(), 4);
  EXPECT_EQ(CAny("text").kind(), 5);
  EXPECT_EQ(CAny(CAny::vector_t{CAny(1), CAny(2)}).kind(), 6);
  EXPECT_EQ(CAny(CAny::map_t{{"a", CAny(1)}}).kind(), 7);
  EXPECT_EQ(CAny::box(0.1).kind(), 8);

  CAny nested(CAny::map_t{{"list", CAny(CAny::vector_t{CAny("x"), CAny::box(0.25)})}});
  CAny copy = nested;
  // Pushing two levels down would make nested's list grow to 3 if the copy shared any level with
  // it.
  copy.get_map()->at("list").get_vector()->push_back(CAny(7));
  EXPECT_EQ(nested.member("list").get_vector()->size(), 2u);                      // deep copy
  EXPECT_EQ(*copy.member("list").get_vector()->at(1).get_boxed<double>(), 0.25);  // box cloned
  copy.clear();
  EXPECT_EQ(copy.kind(), 0);
}

TEST(Any, AssigningFromAPartOfItself) {
  CAny v(CAny::vector_t{CAny(CAny::vector_t{CAny("inner")})});
  // The source lives inside v, so its contents must be taken out before v's old vector is
  // destroyed.
  v = std::move(v.get_vector()->at(0));
  ASSERT_EQ(v.kind(), 6);
  EXPECT_EQ(*v.get_vector()->at(0).get_string(), "inner");
  CAny m(CAny::map_t{{"k", CAny(3)}});
  // The same hazard by copy: member() returns a reference into the map being replaced.
  m = m.member("k");
  EXPECT_EQ(*m.get_int64(), 3);
}

TEST(Any, MemberFallsBackToASharedEmptyValue) {
  const CAny map(CAny::map_t{{"a", CAny(1)}});
  EXPECT_EQ(*map.member("a").get_int64(), 1);
  EXPECT_TRUE(map.member("b").is_empty());
  EXPECT_TRUE(CAny(5).member("a").is_empty());
  EXPECT_EQ(&map.member("b"), &CAny(5).member("a"));
}

TEST(Any, ToBool) {
  struct Case {
    CAny in;
    bool out;
  };
  const Case cases[] = {
      {CAny(0.49f), false}, {CAny(0.5f), true},    {CAny(std::int64_t{-1}), true}, {CAny(std::uint64_t{0}), false},
      {CAny("0.5"), true},  {CAny("0.49"), false}, {CAny::box(0.5), true},         {CAny(false), false}};
  for (const Case& c : cases) {
    const CAny r = CAny::to_bool(c.in);
    // ASSERT, so that get_bool() is not dereferenced on a result of another kind.
    ASSERT_EQ(r.kind(), 1) << c.in;
    EXPECT_EQ(*r.get_bool(), c.out) << c.in;
  }
  EXPECT_EQ(CAny::to_bool(CAny("yes")).kind(), 5);  // not a number: unchanged
  EXPECT_EQ(CAny::to_bool(CAny()).kind(), 0);
}

TEST(Any, ToFloatToInt64ToDouble) {
  EXPECT_EQ(*CAny::to_float(CAny(true)).get_real(), 1.0f);
  EXPECT_EQ(*CAny::to_float(CAny(std::int64_t{-7})).get_real(), -7.0f);
  EXPECT_EQ(*CAny::to_float(CAny(" 2.5 ")).get_real(), 2.5f);
  EXPECT_EQ(*CAny::to_float(CAny::box(0.1)).get_real(), 0.1f);
  EXPECT_EQ(CAny::to_float(CAny("2.5x")).kind(), 5);
  EXPECT_EQ(CAny::to_float(CAny(CAny::vector_t{})).kind(), 6);

  EXPECT_EQ(*CAny::to_int64(CAny(-2.9f)).get_int64(), -2);
  // 2^53 + 1 has no exact double; parsing through one would give ...992.
  EXPECT_EQ(*CAny::to_int64(CAny("9007199254740993")).get_int64(), 9007199254740993);
  EXPECT_EQ(*CAny::to_int64(CAny("3.75")).get_int64(), 3);
  EXPECT_EQ(*CAny::to_int64(CAny(true)).get_int64(), 1);
  // 1e30 is far above the int64 maximum of about 9.2e18, so the result saturates.
  EXPECT_EQ(*CAny::to_int64(CAny(1e30f)).get_int64(), std::numeric_limits<std::int64_t>::max());

  EXPECT_EQ(*CAny::to_double(CAny(0.5f)).get_boxed<double>(), 0.5);
  EXPECT_EQ(*CAny::to_double(CAny(false)).get_boxed<double>(), 0.0);
  EXPECT_EQ(CAny::to_double(CAny("none")).kind(), 5);
}

TEST(Any, Prints) {
  std::ostringstream os;
  os << CAny(CAny::map_t{{"a", CAny(CAny::vector_t{CAny(1), CAny(true), CAny("s")})}, {"b", CAny::box(0.5)}});
  EXPECT_EQ(os.str(), "{a: [1, true, s], b: 0.5}");
}

}  // namespace
