// The small record functions beside the orders: whether an action hit, the skill a btSkill record
// links to and its flag for the computer-controlled units' choice, and the rates of their data by
// a count; a vector's length, a unit's flag pair, the pointer holder, the keyed set and the payload
// of a tagged value.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/record_functions.h"
#include "battle/ai/ai_rate.h"
#include "battle/logic/skill_links.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"

namespace {

using namespace sorvane;

// Builds a skill record of 84 zero bytes with just the link id and two flag bytes filled in. The
// buffer belongs to the caller because the record is made from a pointer into it: the vector must
// outlive the record, and filling it again for the next case replaces the bytes of the last one.
data::skill_record_t skill_of(std::vector<std::uint8_t>& bytes, std::int32_t linked, std::uint8_t byte76,
                              std::uint8_t byte80) {
  bytes.assign(84, 0);
  // The id goes in least significant byte first, at offsets 16 to 19: 0x220000F6 becomes F6 00 00
  // 22. The cast to unsigned keeps the shift clear of sign extension.
  for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(linked) >> (8 * i));
  bytes[76] = byte76;
  bytes[80] = byte80;
  return data::skill_record_t(bytes.data());
}

TEST(RecordFunctions, TheLinkedSkillAnswersTheRandomCellFormsAsTheWholeFloor) {
  struct link_case_t {
    std::int32_t id, base;
    bool linked;
  };
  // 0x220000F6 and 0x220000F7 both come back as 0x220000F0, while their neighbour 0x220000F5 keeps
  // its own id, which pins the lower edge of the special range. Id 0 means no link.
  const link_case_t cases[] = {{0x220000F6, 0x220000F0, true},
                               {0x220000F7, 0x220000F0, true},
                               {0, 0, false},
                               {5, 5, true},
                               {0x220000F5, 0x220000F5, true}};
  std::vector<std::uint8_t> bytes;
  for (const link_case_t& c : cases) {
    SCOPED_TRACE(c.id);
    const data::skill_record_t skill = skill_of(bytes, c.id, 0, 0);
    EXPECT_EQ(battle::logic::base_skill_id(skill), c.base);
    EXPECT_EQ(battle::logic::has_linked_skill(skill), c.linked);
  }
}

TEST(RecordFunctions, TheChoiceFlagIsEitherOfTwoBits) {
  struct flag_case_t {
    std::uint8_t byte76, byte80;
    bool flag;
  };
  // The bits are 0x40 of byte 76 and 0x80 of byte 80. The case 0xBF, 0x7F sets every other bit of
  // both bytes and still expects false, so a test for a nonzero byte would fail here.
  const flag_case_t cases[] = {
      {0, 0, false}, {0, 0x80, true}, {0x40, 0, true}, {0xBF, 0x7F, false}, {0x40, 0x80, true}};
  std::vector<std::uint8_t> bytes;
  for (const flag_case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.byte76} << " " << int{c.byte80});
    EXPECT_EQ(battle::logic::skill_ai_flag(skill_of(bytes, 0, c.byte76, c.byte80)), c.flag);
  }
}

class ActionHit : public battle_test::battle_test_t {};

TEST_F(ActionHit, WhenItsHitMaximumIsTwoOrMore) {
  constexpr std::int32_t kind = 0x01000310;
  add_unit(data_test::unit(kind, 2));
  const auto battle = make();
  auto user = std::make_shared<battle::unit::enemy_unit_t>(battle_test::make_of(*battle, kind, 0x100));
  battle->insert_unit(user);
  const std::pair<std::int32_t, bool> cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
  for (const auto& [hit_max, hit] : cases) {
    SCOPED_TRACE(hit_max);
    // Each case gets a fresh action with an empty skill record, so the maximum written below is
    // the one thing that differs between cases.
    battle::act::action_t action(battle::act::user_t(*user, 0, 0), 0, 3, data::skill_record_t{}, nullptr);
    action.hit_max = hit_max;
    EXPECT_EQ(action.has_hit(), hit);
  }
}

TEST(RecordFunctions, ARateByCountReadsItsArrayWithinBounds) {
  // The whole numbers are ten-thousandths and the floats are taken as they are. Counts 1 to 4 read
  // the integers from index 1, so 2 gives -5000 / 10000 = -0.5; counts from 5 read the floats, so
  // 5 gives 0.5. The leading 100 would be 0.01, which no case expects.
  const battle::ai::ai_rate_table_t table{{100, 2500, -5000, 7500, 10000}, {0.5f, 1.5f, 2.0f, 4.0f}};
  // Counts below 1 answer as 1 does (2500 / 10000 = 0.25), and 9 and 12 both stay on the last
  // float, 4.0.
  const std::pair<int, double> cases[] = {{-3, 0.25}, {0, 0.25}, {1, 0.25}, {2, -0.5},
                                          {4, 1.0},   {5, 0.5},  {9, 4.0},  {12, 4.0}};
  for (const auto& [k, rate] : cases) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(battle::ai::ai_rate(table, k), rate);
  }
}

TEST(RecordFunctions, AVectorsLengthAndTheValueOfKind1) {
  EXPECT_FLOAT_EQ(battle::act::vector_length(3.0f, -4.0f), 5.0f);
  EXPECT_FLOAT_EQ(battle::act::vector_length(0.0f, 0.0f), 0.0f);
  const int payload = 7;
  // The addresses are compared, so the answer has to be the very pointer passed in; kinds on
  // either side of 1 give null.
  EXPECT_EQ(battle::act::value_if_kind1({&payload, 1}), &payload);
  EXPECT_EQ(battle::act::value_if_kind1({&payload, 2}), nullptr);
  EXPECT_EQ(battle::act::value_if_kind1({&payload, 0}), nullptr);
}

TEST(RecordFunctions, TheHolderIsSetOnlyWithAPointerAndAMoveEmptiesItsSource) {
  int value = 3;
  battle::act::pointer_holder_t<int> empty;
  EXPECT_FALSE(battle::act::is_set(empty));
  battle::act::pointer_holder_t<int> source(&value);
  EXPECT_TRUE(battle::act::is_set(source));
  battle::act::pointer_holder_t<int> moved(std::move(source));
  EXPECT_EQ(moved.pointer, &value);
  EXPECT_FALSE(battle::act::is_set(source));  // NOLINT(bugprone-use-after-move): the move empties it
  // Move assignment has to empty its source just as move construction does, so both are checked.
  empty = std::move(moved);
  EXPECT_EQ(empty.pointer, &value);
  EXPECT_EQ(moved.pointer, nullptr);  // NOLINT(bugprone-use-after-move)
}

TEST(RecordFunctions, TheKeyedSetStartsEmptyWithItsKey) {
  const battle::act::keyed_set_t plain;
  EXPECT_EQ(plain.key, 0);
  EXPECT_TRUE(plain.ids.empty());
  EXPECT_FALSE(plain.flag);
  // Only the first number becomes the key; the 5 behind it must not turn up among the ids.
  const std::int32_t record[] = {0x01000007, 5};
  const battle::act::keyed_set_t keyed(record);
  EXPECT_EQ(keyed.key, 0x01000007);
  EXPECT_TRUE(keyed.ids.empty());
  EXPECT_FALSE(keyed.flag);
}

class UnitFlagPair : public battle_test::battle_test_t {};

TEST_F(UnitFlagPair, ReadsBits0x10And0x20AsANumber) {
  constexpr std::int32_t kind = 0x01000311;
  add_unit(data_test::unit(kind, 1));
  const auto battle = make();
  // The two bits are read as a number from 0 to 3: 0x131 has both and gives 3, its bits 0x1 and
  // 0x100 adding nothing. 0x1000 has neither and gives 0.
  const std::pair<std::uint32_t, std::int32_t> cases[] = {{0x100, 0}, {0x110, 1}, {0x120, 2}, {0x131, 3}, {0x1000, 0}};
  for (const auto& [side, pair] : cases) {
    SCOPED_TRACE(side);
    const battle::unit::enemy_unit_t unit(battle_test::make_of(*battle, kind, side));
    EXPECT_EQ(battle::act::unit_flag_pair(unit), pair);
  }
}

}  // namespace
