// The battle interface's route preview for the pointer: the cells of the target rectangle outlined
// by the floor's cell marker, yellow beside the player (mode 3) and orange farther away (mode 2),
// the floor's live marker given again for the same request; nothing for another mode, an empty
// rectangle or a battle without a floor.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/actor_registry_fixture.h"
#include "battle/counting_radar_textures.h"
#include "battle/interface/battle_interface.h"
#include "stratum/floor_markers.h"
#include "stratum/stratum.h"

namespace {

using namespace sorvane;

// A battle interface over a floor of one room of 6 x 5 cells, whose first cell is (2, 2).
class RoutePreview : public data_test::data_test_t {
 protected:
  RoutePreview() {
    EXPECT_TRUE(floor.make_single_room_floor({6, 5}, nullptr, nullptr, &textures));
    ui = std::make_unique<Interface::battle_interface_t>(core, layer, scope, &floor);
  }

  // The floor's live marker of these cells in this colour (the one the floor hands out again).
  std::shared_ptr<void> floor_marker(std::vector<horizontal_t<int>> cells, D3DCOLOR colour) {
    return floor.cells_drawer(cells, colour);
  }

  battle_test::counting_textures_t textures;
  stratum::stratum_t floor;
  core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  std::unique_ptr<Interface::battle_interface_t> ui;
};

TEST_F(RoutePreview, TheTargetsCellsAreOutlinedInTheModesColour) {
  const std::shared_ptr<void> beside = ui->route_drawer({4, 3, 5, 4}, 3);
  ASSERT_NE(beside, nullptr);
  EXPECT_EQ(beside, floor_marker({{4, 3}}, stratum::kObliqueColour)) << "a target in reach beside: yellow";

  // A unit of two by two cells farther away: its four cells, row by row.
  const std::shared_ptr<void> far = ui->route_drawer({5, 4, 7, 6}, 2);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far, floor_marker({{5, 4}, {6, 4}, {5, 5}, {6, 5}}, stratum::kDirectionColour)) << "farther: orange";
  EXPECT_NE(far, floor_marker({{5, 4}, {6, 4}, {5, 5}, {6, 5}}, stratum::kObliqueColour));

  EXPECT_EQ(ui->route_drawer({4, 3, 5, 4}, 3), beside) << "the live marker again for the same request";
}

TEST_F(RoutePreview, NothingIsDrawnForAnotherModeOrAnEmptyRectangle) {
  EXPECT_EQ(ui->route_drawer({4, 3, 5, 4}, 1), nullptr);
  EXPECT_EQ(ui->route_drawer({4, 3, 5, 4}, 0), nullptr);
  EXPECT_EQ(ui->route_drawer({4, 3, 4, 3}, 3), nullptr);
  EXPECT_EQ(ui->route_drawer({5, 3, 4, 4}, 2), nullptr) << "a rectangle turned inside out";

  core::core_t other_core;
  Interface::battle_interface_t floorless(other_core, layer, scope, nullptr);
  EXPECT_EQ(floorless.route_drawer({4, 3, 5, 4}, 3), nullptr);
}

}  // namespace
