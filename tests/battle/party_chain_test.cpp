// The valet chain's order numbers: registration under a free number, restoring after a load and
// renumbering to the game data's party list.
#include <gtest/gtest.h>

#include "battle/system/party_chain.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/state/containers.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;

// Builds valets with chosen order numbers and reads the chain back. The party map holds weak
// pointers, and the battle's unit list keeps the valets alive, so a test may drop its own pointer.
class PartyOrder : public battle_test::battle_test_t {
 protected:
  // The index is added to valet_a to give the record id, and the number goes in as the place the
  // valet asks for. Registering or restoring may still give it another one.
  std::shared_ptr<valet_unit_t> valet(int index, std::int32_t number) {
    const std::int32_t race = data_test::valet_a + index;
    sorvane::data::valets_mutable()[race].id = race;
    unit_make_t m = battle_test::make_of(*battle, race, 0x2);
    m.valet_place = number;
    auto v = std::make_shared<valet_unit_t>(m);
    battle->insert_unit(v);
    return v;
  }
  // {valet index, order number} in map order.
  std::vector<std::pair<int, std::int32_t>> chain() {
    std::vector<std::pair<int, std::int32_t>> out;
    for (const auto& [number, member] : battle->party) {
      auto v = std::dynamic_pointer_cast<valet_unit_t>(member.lock());
      out.emplace_back(v->valet_id - data_test::valet_a, number);
      EXPECT_EQ(v->valet, number);
      EXPECT_EQ(battle->party_slot[v->id()], number);
      EXPECT_EQ(battle->valets[v->valet_id].lock(), v);
    }
    return out;
  }
  std::shared_ptr<system_t> battle = make();
};

using chain_t = std::vector<std::pair<int, std::int32_t>>;

// Going through the party list, a valet keeps its number if that is above the last one given,
// otherwise it takes the last plus one. In the second row valet 2 comes first and keeps 7, so
// valets 0 and 1, both asking for 3, get 8 and 9.
TEST_F(PartyOrder, RestoringNumbersEachValetAboveTheOneBefore) {
  struct case_t {
    std::vector<std::int32_t> party;  // valet indices in the game data's list
    std::vector<std::int32_t> numbers;
    chain_t expected;
  };
  const case_t cases[] = {
      {{0, 1, 2}, {3, 3, 7}, {{0, 3}, {1, 4}, {2, 7}}},
      {{2, 0, 1}, {3, 3, 7}, {{2, 7}, {0, 8}, {1, 9}}},
      {{1, 0}, {1, 2, 3}, {{1, 2}, {0, 3}, {2, 4}}},  // valet 2 is not listed: it goes last
      {{0, 1}, {0, 1}, {{0, 1}, {1, 2}}},             // numbering starts above 0, the empty map's last number
      {{0, 1}, {-1, -1}, {{0, 1}, {1, 2}}},           // saved without numbers: from 0 on
  };
  for (const case_t& c : cases) {
    // A new battle for each row keeps the chain of the row before out of the result.
    battle = make();
    std::vector<std::int32_t> ids;
    for (const std::int32_t i : c.party) ids.push_back(data_test::valet_a + i);
    sorvane::data::party_item().get_mutable() = ids;
    std::vector<std::shared_ptr<valet_unit_t>> loaded;
    for (std::size_t i = 0; i < c.numbers.size(); ++i) loaded.push_back(valet(static_cast<int>(i), c.numbers[i]));
    // An empty entry among the loaded valets must be skipped without using up a number.
    loaded.insert(loaded.begin() + 1, nullptr);
    restore_party_chain(*battle, loaded);
    EXPECT_EQ(chain(), c.expected);
    // The walk depth must be back at 0, or later walks would count as inner ones and stop erasing
    // gone members.
    EXPECT_EQ(battle->party_depth, 0);
  }
}

// Valet 2 asks for 2, which valet 0 holds. It gets 6, one above the last number 5, and not the
// free 3, so a newcomer goes to the end of the chain.
TEST_F(PartyOrder, RegisteringATakenNumberTakesTheNextAfterTheLast) {
  sorvane::data::party_item().get_mutable() = {data_test::valet_a, data_test::valet_a + 1, data_test::valet_a + 2};
  const auto a = valet(0, 2);
  const auto b = valet(1, 5);
  const auto c = valet(2, 2);
  register_valet(*battle, a);
  register_valet(*battle, b);
  register_valet(*battle, c);
  register_valet(*battle, a);  // already in: stays
  EXPECT_EQ(chain(), (chain_t{{0, 2}, {1, 5}, {2, 6}}));
}

// Valet 2 leads the list and keeps 9. Valets 0 and 1 hold 1 and 2, both below that, so they move
// up to 10 and 11. The numbers then rise in list order, which is why a second call changes
// nothing.
TEST_F(PartyOrder, RenumberingFollowsThePartyList) {
  sorvane::data::party_item().get_mutable() = {data_test::valet_a + 2, data_test::valet_a, data_test::valet_a + 1};
  register_valet(*battle, valet(0, 1));
  register_valet(*battle, valet(1, 2));
  register_valet(*battle, valet(2, 9));
  renumber_party(*battle);
  EXPECT_EQ(chain(), (chain_t{{2, 9}, {0, 10}, {1, 11}}));
  renumber_party(*battle);  // already in order: unchanged
  EXPECT_EQ(chain(), (chain_t{{2, 9}, {0, 10}, {1, 11}}));
}

}  // namespace
