// The party walks of the effects: living members only for the shares, the member on a cell, the first
// member a query answers for, numbered members and member placements.
#include <gtest/gtest.h>

#include "battle/logic/party_visitors.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "stratum/grid.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

// Sets a floor 10 wide for the cell keys and clears that global size again when each test ends.
class PartyVisitors : public battle_test::battle_test_t {
 protected:
  PartyVisitors() { sorvane::stratum::set_floor_size(10, 10); }
  ~PartyVisitors() override { sorvane::stratum::set_floor_size(0, 0); }

  // Valets at places 0, 1, 2 ..., standing at (2 + 2i, 3) facing i.
  std::vector<std::shared_ptr<valet_unit_t>> add_valets(int count) {
    return battle_test::add_party_valets(*battle, count, [](int i, unit_make_t& m) {
      m.x = 2 + 2 * i;
      m.z = 3;
      m.dir = i;
    });
  }

  std::shared_ptr<system_t> battle = make();
};

// The fallen valet 1 is still in the party, so it is the visitor's HP check that leaves it out.
TEST_F(PartyVisitors, SharesGoToLivingMembersOnly) {
  auto valets = add_valets(3);
  valets[1]->set_hp(0.0, false);
  std::vector<std::int32_t> shared;
  for_each_living_member(*battle, [&shared](unit_t& member) { shared.push_back(member.id()); });
  EXPECT_EQ(shared, (std::vector<std::int32_t>{valets[0]->id(), valets[2]->id()}));
}

// Only the exact cell counts: (3, 3) lies between the two valets and gives false.
TEST_F(PartyVisitors, TheMemberOnACell) {
  add_valets(2);  // at (2, 3) and (4, 3)
  struct case_t {
    int x, y;
    bool found;
  };
  for (const case_t k :
       {case_t{2, 3, true}, case_t{4, 3, true}, case_t{3, 3, false}, case_t{2, 4, false}, case_t{5, 3, false}})
    EXPECT_EQ(member_at_cell(*battle, {k.x, k.y}), k.found) << k.x << "," << k.y;
}

// The walk hands on what the query returned, not the member it asked: valet 1 is asked second and
// the answer is valet 0. It ends there, so valet 2 is never asked. If no member answers, the
// result is null.
TEST_F(PartyVisitors, TheFirstAnsweringMemberStopsTheWalk) {
  auto valets = add_valets(3);
  int asked = 0;
  const auto answer = first_answering_member(*battle, [&](unit_t& member) -> std::shared_ptr<unit_t> {
    ++asked;
    return member.id() == valets[1]->id() ? valets[0] : nullptr;  // the query's own answer
  });
  EXPECT_EQ(answer, valets[0]);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(first_answering_member(*battle, [](unit_t&) { return std::shared_ptr<unit_t>(); }), nullptr);
}

// The counter goes up before each use, so 5 numbers the valets 6 and 7 and ends on the last number
// given. Entries already in the map stay.
TEST_F(PartyVisitors, NumbersFollowTheCallersCounter) {
  auto valets = add_valets(2);
  std::int32_t counter = 5;
  std::map<std::int32_t, std::shared_ptr<unit_t>> numbered{{1, nullptr}};
  number_members(*battle, counter, numbered);
  EXPECT_EQ(counter, 7);
  ASSERT_EQ(numbered.size(), 3u);
  EXPECT_EQ(numbered.at(6), valets[0]);
  EXPECT_EQ(numbered.at(7), valets[1]);
}

// A placement is the cell key and the facing. Valet 0 at (2, 3) gives 2 + 3 * 10 = 32 with facing
// 0, and valet 1 at (4, 3) gives 34 with facing 1.
TEST_F(PartyVisitors, PlacementsUnderTheBaseRecordId) {
  auto valets = add_valets(2);
  std::map<std::int32_t, member_placement_t> placements;
  member_placements(*battle, placements);
  ASSERT_EQ(placements.size(), 2u);
  EXPECT_EQ(placements.at(data_test::valet_a), (member_placement_t{32, 0}));
  EXPECT_EQ(placements.at(data_test::valet_b), (member_placement_t{34, 1}));
}

}  // namespace
