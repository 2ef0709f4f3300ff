// The effect rows of a skill in their order of use: additional rows in table order, the flagged ones
// first, the skill's own row between the groups.
#include "battle/logic/skill_variants.h"

#include <gtest/gtest.h>

#include "battle_fixture.h"

namespace {

using sorvane::battle::logic::skill_variants;

data_test::record_t skill(std::int32_t id, std::int32_t type, std::uint8_t flags81 = 0) {
  return data_test::record_t(84, id).set<std::int32_t>(28, type).set<std::uint8_t>(81, flags81);
}

class SkillVariants : public battle_test::battle_test_t {};

TEST_F(SkillVariants, FlaggedRowsComeFirstAndTheSkillBetween) {
  put_table("btSkill", 84,
            {skill(0x13000001, 2), skill(0x13800001, 11), skill(0x13800001, 12, 0x20), skill(0x13800001, 13),
             skill(0x13800001, 14, 0x20), skill(0x13000002, 5), skill(0x13800003, 6)});
  sorvane::data::reset_record_tables();

  std::vector<std::int32_t> types;
  for (const auto& row : skill_variants(sorvane::data::find_skill_record_by_id(0x13000001)))
    types.push_back(row.at<std::int32_t>(28));
  EXPECT_EQ(types, (std::vector<std::int32_t>{12, 14, 2, 11, 13}));

  // Without additional rows: the skill alone.
  const auto alone = skill_variants(sorvane::data::find_skill_record_by_id(0x13000002));
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone.front().at<std::int32_t>(28), 5);
  EXPECT_TRUE(skill_variants(sorvane::data::skill_record_t{}).empty());
}

}  // namespace
