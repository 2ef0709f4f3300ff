// The figures of the sample battle's floor objects, played in-process: on the sample's random floor
// (its set-up's traps and items) every item and trap whose appearance has a figure row stands on its cell with its
// actor kind as its marker kind, a trap that starts hidden unseen and the others shown; on the 5 x 5 floor a hidden
// trap fades in once the floor's reveal order reaches it, and a herb the player walks onto is picked
// up and its figure goes.
#include <gtest/gtest.h>

#include <string>

#include "battle/interface/actor.h"
#include "battle/puppet/puppet.h"
#include "battle/system/actor_entry.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/lower.h"
#include "data/record_tables.h"
#include "platform/input/dik_codes.h"
#include "sample_battle_fixture.h"
#include "stratum/grid.h"

namespace {

using sorvane::battle::unit::litem_t;
using sorvane::battle::unit::lower_t;
using sorvane::battle::unit::ltrap_t;

constexpr std::int32_t sample_spike_trap = 0x01000301;  // hidden until found (record byte 71 bit 0)
constexpr std::int32_t sample_herb = 0x21000401;

// The product of the figure's alpha factors.
double lower_alpha(const sorvane::Interface::actor_t& actor) {
  double alpha = 1.0;
  for (const auto& source : actor.figure().alpha_sources())
    if (source) alpha *= *source;
  return alpha;
}

// The sample's 5 x 5 floor with the player in the middle row facing east, one cell in; the set-up
// waits once the player stands, so that the test can lay objects on the floor before it starts.
const char* const lower_floor_trial = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000005, 0, 0, false)
    _BTL_Initialize(false)
    if not _BTL_LoadStratum(false) then print("trial: no floor") return end
    if not _BTL_SetPlayer(1, 2, 2) then print("trial: no player") return end
    coroutine.yield(nil)
    BTL_Initialized()
    _BTL_SetActive(true, false)
    BTL_SetVisible(true)
    if not _BTL_Run() then print("trial: the opening failed") return end
    coroutine.yield(nil)
    _BTL_Release()
  end,
})
)";

// The sample's random floor laid out as a new battle lays it: the player, the floor's traps and items.
const char* const random_floor_trial = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000004, 0, 0, false)
    _BTL_Initialize(false)
    if not _BTL_LoadStratum(false) then print("trial: no floor") return end
    _BTL_SetPlayer(0x80000000, 0x80000000, 4)
    BTL_AddInitialTrap_(false)
    BTL_AddInitialItem()
    BTL_Initialized()
    _BTL_SetActive(true, false)
    BTL_SetVisible(true)
    if not _BTL_Run() then print("trial: the opening failed") return end
    coroutine.yield(nil)
    _BTL_Release()
  end,
})
)";

class SampleLowerActors : public battle_test::sample_battle_test_t {
 protected:
  void play_until_idle() {
    for (int i = 0; i < 300 && !battle()->main_idle(); ++i) frame();
    ASSERT_TRUE(battle()->main_idle()) << run_log();
  }
  std::shared_ptr<sorvane::Interface::actor_t> actor_of(const lower_t& lower) { return face().find_actor(lower.id()); }

  // The floor object's actor stands on its cell, of its kind, seen or unseen as it should be.
  void expect_standing(const lower_t& lower) {
    SCOPED_TRACE(lower.full_name());
    const auto actor = actor_of(lower);
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->marker.cell.x, lower.x);
    EXPECT_EQ(actor->marker.cell.y, lower.z);
    const D3DXVECTOR3 world = sorvane::stratum::grid_to_world(sorvane::horizontal_t<int>{lower.x, lower.z});
    EXPECT_FLOAT_EQ(actor->base_position().x, world.x);
    EXPECT_FLOAT_EQ(actor->base_position().z, world.z);
    const int kind = sorvane::battle::lower_actor_description(*battle(), lower).kind;
    EXPECT_EQ(actor->marker.base_kind, kind);
    const auto* trap = dynamic_cast<const ltrap_t*>(&lower);
    EXPECT_EQ(lower_alpha(*actor), trap != nullptr && trap->ext ? 0.0 : 1.0);
  }
};

TEST_F(SampleLowerActors, TheRandomFloorsItemsAndTrapsStandOnTheirCells) {
  battle_script = "trial";
  load_script("trial", random_floor_trial);
  ASSERT_TRUE(run_label("trial", "top")) << run_log();
  ASSERT_NE(battle(), nullptr) << run_log();
  play_until_idle();
  int items = 0, traps = 0;
  for (const auto& entry : battle()->lowers.entries()) {
    const lower_t& lower = *entry.lower;
    if (dynamic_cast<const litem_t*>(&lower) != nullptr) ++items;
    if (dynamic_cast<const ltrap_t*>(&lower) != nullptr) ++traps;
    expect_standing(lower);
  }
  EXPECT_GE(items, 2) << "the random floor lays 2 or 3 items";
  EXPECT_GE(traps, 1) << "and 1 or 2 traps";
  EXPECT_EQ(run_log().find("error"), std::string::npos) << run_log();
}

TEST_F(SampleLowerActors, AHiddenTrapFadesInWhenFoundAndAHerbWalkedOntoIsPickedUpAndGoes) {
  battle_script = "trial";
  load_script("trial", lower_floor_trial);
  ASSERT_TRUE(run_label("trial", "top")) << run_log();
  ASSERT_NE(battle(), nullptr) << run_log();
  ASSERT_TRUE(pc()) << run_log();
  sorvane::battle::system_t& b = *battle();
  const auto trap = std::dynamic_pointer_cast<ltrap_t>(sorvane::battle::put_lower(
      b, sorvane::data::find_unit_record(sample_spike_trap), {pc()->x, pc()->z + 2}, 0, 0, {}, false));
  ASSERT_TRUE(trap) << run_log();
  ASSERT_TRUE(trap->ext) << "the spike trap starts hidden";
  const sorvane::data::item_t leaf(sorvane::data::find_unit_record(sample_herb), 2);
  const auto laid = sorvane::battle::put_item(b, leaf.record(), {pc()->x + 1, pc()->z}, leaf, {}, false);
  ASSERT_TRUE(laid.object) << run_log();
  const std::shared_ptr<litem_t> item = laid.object;
  ASSERT_TRUE(resume_label("trial", "top")) << run_log();
  play_until_idle();
  expect_standing(*trap);
  expect_standing(*item);

  // The idle battle's snapshot makes the next advance a zero-length one: it passes first.
  frame();
  // Found: the floor's reveal order fades the trap in over half a second.
  trap->ext = false;
  sorvane::driver::push(b.ui().secondary_driver(), b.ui().ignite_actor(trap->id(), true, 0));
  frame();
  const auto trap_figure = actor_of(*trap);
  ASSERT_TRUE(trap_figure);
  // The reveal may wait a frame behind the condition icons the turn refreshed; then it has begun.
  if (lower_alpha(*trap_figure) == 0.0) frame();
  EXPECT_GT(lower_alpha(*trap_figure), 0.0);
  EXPECT_LT(lower_alpha(*trap_figure), 1.0);
  // Half a second of fading.
  frames(15);
  expect_standing(*trap);

  // The player steps east onto the herb and picks it up: its figure leaves the actors.
  const std::int32_t item_id = item->id();
  ASSERT_TRUE(face().find_actor(item_id));
  key(DIK_RIGHT, true);
  for (int i = 0; i < 60 && pc()->x != item->x; ++i) frame();
  key(DIK_RIGHT, false);
  play_until_idle();
  ASSERT_EQ(pc()->x, item->x) << run_log();
  EXPECT_EQ(b.lowers.entries().size(), 1u) << "only the trap is left on the floor";
  frames(5);
  EXPECT_FALSE(face().find_actor(item_id)) << run_log();
  EXPECT_TRUE(face().find_actor(trap->id()));
  EXPECT_EQ(run_log().find("error"), std::string::npos) << run_log();
}

}  // namespace
