// The actor of a floor object: the interface's add operation for an item or a trap puts a figure of
// the object's appearance on its cell, with the object's actor kind as its marker kind; an object
// whose record hides it may be put out at once (a hidden trap unseen) and faded in when found; an
// appearance without a figure row makes no actor; an erased object's actor goes; finding an actor
// keeps the one made.
#include <gtest/gtest.h>

#include "actor_registry_fixture.h"
#include "battle/services/actor_description.h"
#include "stratum/grid.h"

namespace {

using namespace actor_test;

class LowerActor : public registry_test_t {
 protected:
  Interface::lower_actor_description_t lower(std::int32_t id, int kind, horizontal_t<int> cell, bool flag,
                                             std::int32_t appearance = kRecord) {
    Interface::lower_actor_description_t d;
    d.id = id;
    d.appearance = appearance;
    d.kind = kind;
    d.cell = cell;
    d.flag = flag;
    return d;
  }
};

TEST_F(LowerActor, AnItemAndATrapStandOnTheirCellsWithTheirKindsAsMarkerKinds) {
  run(ui.add_lower_actor(lower(0x20000001, 2, {3, 4}, false)));
  run(ui.add_lower_actor(lower(0x20000002, 4, {6, 2}, true, kOther)));
  const struct {
    std::int32_t id;
    std::int32_t record;
    int kind;
    horizontal_t<int> cell;
    std::uint8_t can_fade_out;
  } expected[] = {{0x20000001, kRecord, 2, {3, 4}, 0}, {0x20000002, kOther, 4, {6, 2}, 1}};
  for (const auto& e : expected) {
    const std::shared_ptr<Interface::actor_t> actor = impl.find_actor(e.id);
    ASSERT_TRUE(actor) << e.id;
    EXPECT_EQ(actor->record_id, e.record);
    EXPECT_EQ(actor->marker.kind, e.kind);
    EXPECT_EQ(actor->marker.cell.x, e.cell.x);
    EXPECT_EQ(actor->marker.cell.y, e.cell.y);
    const D3DXVECTOR3 world = stratum::grid_to_world(e.cell);
    EXPECT_FLOAT_EQ(actor->base_position().x, world.x);
    EXPECT_FLOAT_EQ(actor->base_position().z, world.z);
    EXPECT_EQ(actor->can_fade_out, e.can_fade_out);
    EXPECT_TRUE(alphas(*actor).empty()) << "shown at once";
  }
}

TEST_F(LowerActor, AHiddenTrapIsUnseenUntilItIsFoundAndFadesIn) {
  constexpr std::int32_t trap = 0x20000003;
  run(ui.add_lower_actor(lower(trap, 3, {2, 2}, true)));
  // The link step of a trap that starts hidden: put out at once.
  run(ui.ignite_actor(trap, false, 1));
  const std::shared_ptr<Interface::actor_t> actor = impl.find_actor(trap);
  ASSERT_TRUE(actor);
  EXPECT_EQ(alphas(*actor), std::vector<double>{0.0});
  actor->marker.marked = 1;
  actor->marker.update(impl);
  EXPECT_FALSE(actor->marker.shown) << "its mark stays off the radar while hidden";

  // Found: it fades in at two a second.
  run(ui.ignite_actor(trap, true, 0));
  step(0.25);
  ASSERT_EQ(alphas(*actor).size(), 1u);
  EXPECT_NEAR(alphas(*actor)[0], 0.5, 1e-9);
  step(0.5);
  EXPECT_TRUE(alphas(*actor).empty());
  actor->marker.update(impl);
  EXPECT_TRUE(actor->marker.shown);
}

TEST_F(LowerActor, OnlyAnObjectWhoseRecordHidesItCanBePutOut) {
  constexpr std::int32_t item = 0x20000004;
  run(ui.add_lower_actor(lower(item, 2, {1, 1}, false)));
  run(ui.ignite_actor(item, false, 1));
  const std::shared_ptr<Interface::actor_t> actor = impl.find_actor(item);
  ASSERT_TRUE(actor);
  EXPECT_TRUE(alphas(*actor).empty());
}

TEST_F(LowerActor, AnAppearanceWithoutAFigureRowMakesNoActorAndTheChainGoesOn) {
  const auto node = ui.add_lower_actor(lower(0x20000005, 2, {1, 1}, false, 0x7F000000));
  ASSERT_TRUE(node) << "the battle chains the link step behind it";
  run(node);
  EXPECT_FALSE(impl.find_actor(0x20000005));
  EXPECT_TRUE(impl.actors.empty());
}

TEST_F(LowerActor, APickedUpItemsActorGoes) {
  constexpr std::int32_t item = 0x20000006;
  run(ui.add_lower_actor(lower(item, 2, {5, 5}, false)));
  std::shared_ptr<Interface::actor_t> actor = impl.find_actor(item);
  ASSERT_TRUE(actor);
  run(ui.erase_actor(item));
  EXPECT_EQ(impl.actors.count(item), 0u);
  EXPECT_FALSE(impl.find_actor(item));
  EXPECT_EQ(alphas(*actor), std::vector<double>{0.0}) << "unseen while a command still holds it";
}

// Finding an object's actor keeps the one it entered with; one is made only when it has none.
TEST_F(LowerActor, FindingAnActorKeepsTheOneMadeAndMakesOneOnlyWhenMissing) {
  constexpr std::int32_t item = 0x20000007;
  run(ui.add_lower_actor(lower(item, 2, {5, 5}, false)));
  const std::shared_ptr<Interface::actor_t> entered = impl.find_actor(item);
  ASSERT_TRUE(entered);
  run(ui.find_or_add_lower_actor(lower(item, 2, {5, 5}, false, kOther)));
  EXPECT_EQ(impl.find_actor(item), entered);
  EXPECT_EQ(entered->record_id, kRecord);
  constexpr std::int32_t missing = 0x20000008;
  run(ui.find_or_add_lower_actor(lower(missing, 2, {3, 3}, false, kOther)));
  const std::shared_ptr<Interface::actor_t> made = impl.find_actor(missing);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->record_id, kOther);
}

}  // namespace
