// A btEffect entry whose value names the player: the key of the btUnit record of the running
// battle's player unit, read through the battle's own interface.
#include <gtest/gtest.h>

#include <bit>

#include "battle/interface/battle_interface.h"
#include "battle/services/battle_services.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "core/scene/driver.h"
#include "effect/recording_effect_runtime.h"

namespace effect_player_value_tests {

using namespace sorvane;

class effect_player_value_test_t : public battle_test::battle_test_t {
 protected:
  // The battle's own interface, not the recording one.
  effect_player_value_test_t() { battle::battle_services().interfaces.Use(nullptr); }

  effect_test::recording_effect_runtime_t effects;
};

TEST_F(effect_player_value_test_t, ThePlayersRecordKeyIsTheValue) {
  const auto row = [](std::int32_t key, std::uint8_t flags_a, std::uint8_t flags_b, std::uint8_t flags_c) {
    data_test::record_t r(92, key);
    r.set<std::int32_t>(4, 40).set<std::uint8_t>(8, flags_a).set<std::uint8_t>(9, flags_b);
    r.set<std::uint8_t>(10, flags_c).set<float>(12, 1.0f).set<float>(52, 9.0f);
    return r;
  };
  put_table("btEffect", 92, {row(1, 0x40, 0x02, 0), row(2, 0, 0, 0x02), row(3, 0x40, 0x06, 0)});
  const std::shared_ptr<battle::system_t> fight = make();
  auto& ui = dynamic_cast<Interface::battle_interface_t&>(fight->ui());
  const auto run = [&](std::int32_t key) {
    effects.commands.clear();
    driver::push_into(ui.impl->primary, ui.effect(key, {2, 2, 3, 3}, 0, {{5.0f, 2.0f}}, {}, {}));
    return effects.commands.size() == 1 ? effects.commands[0].number : 0xDEADu;
  };
  // No player yet: 0.
  EXPECT_EQ(run(1), 0u);
  battle_test::add_unit_of<battle::unit::player_unit_t>(*fight, data_test::player_id, 0x1);
  EXPECT_EQ(run(1), static_cast<std::uint32_t>(data_test::player_id));
  // As a float without flags_a 0x40; value 0 still wins.
  EXPECT_EQ(run(2), std::bit_cast<std::uint32_t>(static_cast<float>(data_test::player_id)));
  EXPECT_EQ(run(3), 0u);
}

}  // namespace effect_player_value_tests
