// The active valet slot: which valets are valid for it, and the choice of the first valid member.
#include <gtest/gtest.h>

#include <limits>

#include "battle/system/active_valet.h"
#include "battle/system/party_chain.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/player_records.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;
using slot_t = sorvane::data::dung2_t::valet_slot_t;

// Checks valid_valet and choose_active_valet against shared player state: the valet list, the
// stored HP, the party and the current slot. The fixture lists three valets, and a test calls
// on_floor for one that must count as present. valid_valet writes as well as answers, since it
// refills the HP of a fallen valet it accepts. The chooser changes the slot in place, so the tests
// read its result there.
constexpr std::int32_t gauged = 0x01000006;  // a valet race with gauge 5 in the low 10 bits

class ActiveValet : public battle_test::battle_test_t {
 protected:
  ActiveValet() {
    // 0x405 has bit 10 set besides the gauge: 0x405 & 0x3FF = 5.
    add_unit(data_test::unit(gauged, 1).set<std::uint16_t>(38, 0x405));
    for (const std::int32_t v : {data_test::valet_a, data_test::valet_b, gauged})
      sorvane::data::valets_mutable()[v].id = v;
  }
  std::shared_ptr<valet_unit_t> on_floor(std::int32_t id) {
    auto v = std::make_shared<valet_unit_t>(battle_test::make_of(*battle, id, 2));
    battle->insert_unit(v);
    register_valet(*battle, v);
    return v;
  }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(ActiveValet, ValidityByFloorPresenceHpAndTheValetList) {
  constexpr double full = std::numeric_limits<double>::max();
  // 0.5 already counts as fallen, so the call stores the largest double as the new HP and accepts
  // the valet.
  sorvane::data::set_valet_hp(data_test::valet_a, 0.5);
  EXPECT_TRUE(valid_valet(*battle, data_test::valet_a)) << "a fallen valet off the floor is revived";
  EXPECT_EQ(sorvane::data::valet_hp(data_test::valet_a), full);

  auto b = on_floor(data_test::valet_b);
  EXPECT_FALSE(valid_valet(*battle, data_test::valet_b)) << "alive on the floor";
  sorvane::data::set_valet_hp(data_test::valet_b, 0.0);
  EXPECT_FALSE(valid_valet(*battle, data_test::valet_b)) << "fallen but on the floor";
  EXPECT_EQ(sorvane::data::valet_hp(data_test::valet_b), 0.0);

  EXPECT_FALSE(valid_valet(*battle, data_test::valet_d)) << "not in the valet list";
}

TEST_F(ActiveValet, TheFirstValidPartyMemberTakesTheSlot) {
  // valet_d comes first but is not in the valet list, so the choice passes on to gauged before it
  // reaches valet_a.
  sorvane::data::party_item().get_mutable() = {data_test::valet_d, gauged, data_test::valet_a};
  slot_t& slot = sorvane::data::current_valet_slot();
  slot.id = data_test::valet_a;
  auto a = on_floor(data_test::valet_a);  // alive on the floor: no longer valid
  choose_active_valet(*battle, false);
  EXPECT_EQ(slot.id, gauged);
  EXPECT_EQ(slot.packed & 0x3FFu, 0x005u);

  slot.id = gauged;
  choose_active_valet(*battle, false);
  EXPECT_EQ(slot.id, gauged) << "a valid valet is kept";

  slot.id = data_test::valet_a;
  // All bits start set so that clearing shows; the mask below covers bits 10 to 29 and leaves out
  // the gauge bits and the top two.
  slot.packed = 0xFFFFFFFFu;
  choose_active_valet(*battle, true);
  EXPECT_EQ(slot.id, slot_t::blocked) << "the floor flag names nobody";
  EXPECT_EQ(slot.packed & 0x3FFFFC00u, 0u);
}

}  // namespace
