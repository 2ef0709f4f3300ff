// Who may be targeted and what lies in reach: side filters, targeting scopes for hidden units, the
// corridor line check, proximity, the reach radius; and whether a unit may act and use a skill.
#include <gtest/gtest.h>

#include "battle/logic/reach.h"
#include "battle/logic/records.h"
#include "battle/logic/restrictions.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/party_resources.h"
#include "battle_fixture.h"
#include "data/state/game_variables.h"
#include "floor_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;
using cell = sorvane::horizontal_t<int>;
using record_t = data_test::record_t;

using battle_test::flagged_race;  // record flag 2 (byte 70 bit 0x2)
using battle_test::race;
constexpr std::int32_t keen_race = 0x01000202;  // byte 72 bit 0x8: a wider reach radius

record_t skill(std::int32_t id) { return record_t(84, id); }

class Reach : public battle_test::battle_test_t {
 protected:
  Reach() {
    add_unit(data_test::unit(race, 0));
    add_unit(data_test::unit(flagged_race, 0).set<std::uint8_t>(70, 0x02));
    add_unit(data_test::unit(keen_race, 0).set<std::uint8_t>(72, 0x08));
    sorvane::data::reset_range_table();
  }
  ~Reach() override { sorvane::data::reset_range_table(); }
  std::shared_ptr<enemy_unit_t> unit(std::uint32_t type, cell at = {1, 1}, std::int32_t of = race) {
    unit_make_t m = battle_test::make_of(*battle, of, type);
    m.x = at.x;
    m.z = at.y;
    auto u = std::make_shared<enemy_unit_t>(m);
    battle->insert_unit(u);
    return u;
  }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(Reach, SideFilters) {
  const auto user = unit(0x1);
  const auto friend_ = unit(0x2);
  const auto foe = unit(0x100);
  const auto flagged_foe = unit(0x100, {1, 1}, flagged_race);
  const auto neutral = unit(0);
  struct case_t {
    const enemy_unit_t* candidate;
    int filter;
    bool flag, match;
  };
  const case_t cases[] = {
      {friend_.get(), 1, false, true}, {friend_.get(), 1, true, false},      {foe.get(), 1, false, false},
      {foe.get(), 2, false, true},     {friend_.get(), 2, false, false},     {friend_.get(), 2, true, true},
      {neutral.get(), 3, true, true},  {foe.get(), 4, false, false},         {foe.get(), 4, true, true},
      {friend_.get(), 4, false, true}, {foe.get(), 5, false, true},          {foe.get(), 5, true, false},
      {neutral.get(), 6, false, true}, {neutral.get(), 6, true, false},      {neutral.get(), 7, true, true},
      {foe.get(), 8, false, true},     {flagged_foe.get(), 8, false, false}, {neutral.get(), 8, false, false},
      {foe.get(), 0, true, false},     {foe.get(), 9, false, false},
  };
  for (const case_t& c : cases)
    EXPECT_EQ(side_match(*user, *c.candidate, c.filter, c.flag), c.match)
        << "type " << c.candidate->type << " filter " << c.filter << " flag " << c.flag;
  // The candidate test takes the flag from the candidate's record.
  EXPECT_TRUE(is_target_candidate(*flagged_foe, *user, 7));
  EXPECT_FALSE(is_target_candidate(*foe, *user, 7));
}

TEST_F(Reach, HiddenUnitsNeedAScope) {
  const auto user = unit(0x1);
  const auto hidden = unit(0x100, {3, 4});
  sorvane::stratum::set_floor_size(10, 10);
  // Watched and hidden near the player.
  hidden->has_passive_91 = true;
  ai_of(*hidden).hidden_near = true;
  EXPECT_FALSE(is_target_candidate(*hidden, *user, 2));
  {
    const auto scope = push_target_scope();
    EXPECT_EQ(scope->treatment, IS_MEDDLING_UNIT::hidden_allowed);
    EXPECT_EQ(push_target_scope(), scope);
    EXPECT_TRUE(is_target_candidate(*hidden, *user, 2));
  }
  EXPECT_FALSE(is_target_candidate(*hidden, *user, 2));
  {
    const auto scope = push_target_scope_with({sorvane::stratum::to_grid_no({3, 4})});
    EXPECT_TRUE(is_target_candidate(*hidden, *user, 2));
    EXPECT_FALSE(is_target_candidate(*hidden, *user, 1));
  }
  {
    const auto scope = push_target_scope_with({sorvane::stratum::to_grid_no({4, 4})});
    EXPECT_FALSE(is_target_candidate(*hidden, *user, 2));
    // A scope pushed above an expired one applies; the expired one is forgotten.
    std::shared_ptr<target_scope_t> inner;
    { inner = push_target_scope(); }
    EXPECT_TRUE(is_target_candidate(*hidden, *user, 2));
  }
  EXPECT_EQ(current_target_scope()->treatment, IS_MEDDLING_UNIT::hidden_refused);
  sorvane::stratum::set_floor_size(0, 0);
}

TEST_F(Reach, LineCheckFromCorridorsAndRooms) {
  // Corridor cells (1..5, 1..4) with rock at (1, 2), (3, 2) and (5, 2); room 1 on the right.
  // clang-format off
  battle_test::put_floor(*battle, {{"##########",
                                    "#.....111#",
                                    "##.#.#111#",
                                    "#.....111#",
                                    "#.....111#",
                                    "##########"},
                                   {}});
  // clang-format on
  std::vector<cell> everywhere;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) everywhere.push_back({x, y});
  struct case_t {
    cell user, target;
    bool line_check, reached;
  };
  const case_t cases[] = {
      {{1, 4}, {4, 1}, true, false},  // the diagonal passes the rock at (3, 2)
      {{1, 4}, {4, 1}, false, true},  // without the check the cells decide
      {{1, 4}, {1, 1}, true, true},   // same column: no walk, though (1, 2) is rock
      {{1, 4}, {5, 4}, true, true},   // same row
      {{1, 4}, {3, 1}, true, false},  // off every line
      {{1, 4}, {2, 3}, true, true},   // touching
      {{2, 4}, {5, 1}, true, true},   // a clear diagonal: (3, 3), (4, 2)
      {{7, 3}, {8, 1}, true, true},   // room to room: always
      {{7, 4}, {4, 1}, true, false},  // room to corridor, walked from the corridor: rock at (5, 2)
      {{8, 4}, {5, 1}, true, true},   // room to corridor along a clear diagonal
  };
  for (const case_t& c : cases) {
    const auto user = unit(0x1, c.user);
    EXPECT_EQ(in_reach(*user, {c.target.x, c.target.y, c.target.x + 1, c.target.y + 1}, c.line_check, everywhere),
              c.reached)
        << c.user.x << "," << c.user.y << " to " << c.target.x << "," << c.target.y;
  }
  const auto user = unit(0x1, {1, 4});
  EXPECT_FALSE(in_reach(*user, {4, 1, 5, 2}, false, {{4, 2}, {1, 1}}));
}

TEST_F(Reach, NearAreaAndSight) {
  sorvane::stratum::set_floor_size(10, 10);
  const auto a = unit(0x1, {3, 3});
  const auto b = unit(0x100, {5, 3});
  struct case_t {
    std::int32_t radius;
    bool near;
  };
  for (const case_t& c : {case_t{-2, false}, case_t{0, false}, case_t{1, false}, case_t{2, true}})
    EXPECT_EQ(near_area(c.radius, *a, *b), c.near) << c.radius;
  const auto same = unit(0x100, {3, 3});
  EXPECT_TRUE(near_area(-2, *a, *same));
  EXPECT_FALSE(can_see(*a, *b, -1, {1, false}));
  EXPECT_TRUE(can_see(*a, *b, -1, {2, true}));
  sorvane::stratum::set_floor_size(0, 0);
}

TEST_F(Reach, ReachRadiusOfSkills) {
  put("btRange", vdlc::compile(R"(document {
    "570425345": { "1": [0, [0,-1, 0,-2]] }
    "570425346": { "1": [0, [0,-1, 0,-2, 0,-3, 0,-4, 0,-5], [1,-1, 2,-2]] }
    "570425347": { "1": [0, [3,-6], [1,-1]] }
  })"));
  put_table(
      "btSkill", 84,
      {skill(0x22000011).set<std::int32_t>(12, 0x22000001).set<std::uint8_t>(80, 0x20),
       skill(0x22000012).set<std::int32_t>(12, 0x220000f0).set<std::uint8_t>(80, 0x20),
       skill(0x22000013).set<std::int32_t>(12, 0x22000002).set<std::uint8_t>(80, 0x20),
       skill(0x22000014).set<std::int32_t>(12, 0x220000f0),
       skill(0x22000015).set<std::int32_t>(12, 0x22000003).set<std::uint8_t>(80, 0x20),
       skill(0x22000016).set<std::int32_t>(12, 0x22000003).set<std::uint8_t>(80, 0x20).set<std::uint8_t>(76, 0x08),
       skill(0x22000017).set<std::int32_t>(12, 0x22ffffff).set<std::uint8_t>(80, 0x20)});
  sorvane::data::reset_record_tables();
  const auto foe = unit(0x100);
  const auto keen = unit(0x100, {1, 1}, keen_race);
  const auto boss = unit(0x300);
  struct case_t {
    std::vector<std::int32_t> skills;
    const enemy_unit_t* unit;
    std::int32_t radius;
  };
  const case_t cases[] = {
      {{0x22000011}, foe.get(), 3},              // two cells straight: the minimum
      {{0x22000012}, foe.get(), 10},             // the whole floor
      {{0x22000014}, foe.get(), 3},              // a skill enemies may not use is skipped
      {{0x22000011, 0x22000013}, foe.get(), 5},  // the longest line
      {{0x22000015}, foe.get(), 3},              // enemies reach along the lines only
      {{0x22000015}, boss.get(), 6},             // a boss (hostile bit 0x2) with the whole shape
      {{0x22000016}, foe.get(), 3},              // forced straight: the cell off the lines is cut away
      {{0x22000017, 0x22999999}, foe.get(), 3},  // the basic attack and an unknown id
      {{0x22000011}, keen.get(), 5},             // btConfig 160 added
  };
  for (const case_t& c : cases) EXPECT_EQ(reach_radius(c.skills, *c.unit), c.radius) << c.skills.front();
}

class Restrictions : public Reach {
 protected:
  void passives(std::vector<std::pair<std::uint8_t, std::uint8_t>> words, bool with54 = false) {
    std::vector<record_t> rows;
    std::int32_t key = 1;
    for (const auto& [low, high] : words)
      rows.push_back(data_test::passive(race, key++, 25).set<std::uint8_t>(16, low).set<std::uint8_t>(17, high));
    if (with54) rows.push_back(data_test::passive(race, key++, 54));
    put_passives(rows);
    battle->units.clear();  // units made before read records of the dropped tables
  }
};

TEST_F(Restrictions, RestrictionCodeOfPassive54) {
  passives({}, true);
  const auto u = unit(0x100);
  struct case_t {
    std::vector<std::int32_t> conditions;
    int code;
  };
  const case_t cases[] = {{{}, 2}, {{0x24000004}, 3}, {{0x24000002}, 4}, {{0x24000004, 0x24000002}, 5}};
  for (const case_t& c : cases) {
    u->passive_table().clear();
    for (const std::int32_t id : c.conditions) {
      sorvane::data::condition_entry_t entry;
      entry.passive_id = id;
      u->passive_table().emplace(0, entry);
    }
    EXPECT_EQ(restriction_code(*u), c.code);
    EXPECT_FALSE(can_use_skills(*u));
    EXPECT_FALSE(skill_allowed(*u, sorvane::data::skill_record_t(skill(0x22000001).bytes().data())));
  }
}

TEST_F(Restrictions, Passive25Words) {
  const record_t strike = skill(0x22000001).set<std::uint8_t>(80, 0x80);
  const record_t kind1 = skill(0x22000002).set<std::int32_t>(28, 1);
  const record_t plain = skill(0x22000003).set<std::int32_t>(28, 3);
  const auto view = [](const record_t& r) { return sorvane::data::skill_record_t(r.bytes().data()); };
  struct case_t {
    std::vector<std::pair<std::uint8_t, std::uint8_t>> words;
    bool strike, kind1, plain, acts;
  };
  const case_t cases[] = {
      {{}, true, true, true, true},
      {{{0x08, 0x00}}, false, true, true, true},
      {{{0x08, 0x00}, {0x00, 0x01}}, false, false, true, true},  // two words together refuse both
      {{{0x38, 0x0F}}, false, false, false, false},              // every act cleared
      {{{0x38, 0x0E}}, false, true, true, true},
  };
  for (const case_t& c : cases) {
    passives(c.words);
    const auto u = unit(0x100);
    EXPECT_EQ(skill_allowed(*u, view(strike)), c.strike) << c.words.size();
    EXPECT_EQ(skill_allowed(*u, view(kind1)), c.kind1) << c.words.size();
    EXPECT_EQ(skill_allowed(*u, view(plain)), c.plain) << c.words.size();
    EXPECT_EQ(acts_freely(*u), c.acts) << c.words.size();
    EXPECT_EQ(passive25_target(*u), 0) << c.words.size();
  }
  // The skill bit of the low byte also ends the target code's mask.
  passives({{0x3A, 0x0F}});
  EXPECT_EQ(passive25_target(*unit(0x100)), 6);
  EXPECT_FALSE(can_use_skills(*unit(0x100)));
  passives({{0x00, 0x01}});
  EXPECT_FALSE(unit_passive25_ok(*unit(0x100)));
}

// Bits 0x200, 0x400 and 0x800 of a restriction word bar the use of an item of the families
// 0x21000060, 0x21000061 and 0x21000063 (kinds 6 to 10); the use's skill has the item's own id.
TEST_F(Restrictions, Passive25WordsBarItemUsesByFamily) {
  struct item_t {
    std::int32_t id, kind, family;
  };
  const item_t herb{0x21000501, 10, 0x21000060}, bomb{0x21000502, 10, 0x21000061}, scroll{0x21000503, 10, 0x21000063},
      pouch{0x21000504, 11, 0x21000060}, plain{0x21000505, 10, 0x21000062};
  std::vector<record_t> skills;
  for (const item_t& i : {herb, bomb, scroll, pouch, plain}) {
    add_unit(data_test::unit(i.id, i.kind).set<std::int32_t>(8, i.family));
    skills.push_back(skill(i.id).set<std::uint8_t>(81, 0x04));
  }
  put_table("btSkill", 84, skills);
  struct case_t {
    std::uint8_t high;  // the restriction word's high byte
    std::int32_t item;
    bool allowed;
  };
  const case_t cases[] = {
      {0x02, herb.id, false},   {0x02, bomb.id, true},   {0x04, bomb.id, false},
      {0x08, scroll.id, false}, {0x04, scroll.id, true}, {0x02, pouch.id, true},
      {0x0E, plain.id, true},   {0x0E, herb.id, false},  {0x00, herb.id, true},
  };
  for (const case_t& c : cases) {
    passives({{0x00, c.high}});
    const auto u = unit(0x100);
    const sorvane::data::skill_record_t use = sorvane::data::find_skill_record_by_id(c.item);
    ASSERT_TRUE(use);
    EXPECT_EQ(skill_allowed(*u, use), c.allowed) << std::hex << "word 0x" << int{c.high} << "00, item 0x" << c.item;
  }
}

TEST_F(Restrictions, MpCostOf127NeedsOneMp) {
  sorvane::data::set_int_var(sorvane::data::var::max_mp, 50);
  const record_t all = skill(0x22000004).set<std::uint8_t>(4, 127);
  const record_t five = skill(0x22000005).set<std::uint8_t>(4, 5);
  const auto view = [](const record_t& r) { return sorvane::data::skill_record_t(r.bytes().data()); };
  const auto u = unit(0x1);
  struct case_t {
    std::int32_t mp;
    bool all, five;
  };
  for (const case_t& c : {case_t{0, false, false}, case_t{1, true, false}, case_t{5, true, true}}) {
    set_player_mp(c.mp);
    EXPECT_EQ(can_use_skill(*u, view(all)), c.all) << c.mp;
    EXPECT_EQ(can_use_skill(*u, view(five)), c.five) << c.mp;
  }
  // A difficulty whose flag byte has bit 0x2 makes skills free, but the restrictions still apply.
  record_t free_skills(120);
  free_skills.set<std::uint8_t>(116, 0x02);
  battle->difficulty = sorvane::data::difficulty_record_t(free_skills.bytes().data());
  set_player_mp(0);
  EXPECT_TRUE(can_use_skill(*u, view(all)));
  EXPECT_FALSE(can_use_skill(*u, view(skill(0x22000006).set<std::uint8_t>(81, 0x80))));
  battle->difficulty = {};
}

}  // namespace
