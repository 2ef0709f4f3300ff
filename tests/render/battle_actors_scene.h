// The battle interface for the render tests of its actors: a bare scene core with the test 3D layer
// and scope, the interface over them, the sample's actors placed on their cells at the scale their
// actor rows give, one running step that makes them stand, and two frames drawn on the device (the
// round shadows join the batch from the first frame it moves on to after they were made).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "battle/interface/actor.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface_fixture.h"
#include "core/scene/core.h"
#include "device/d3d/d3d_application.h"

namespace render_test {

class battle_actors_scene_t {
 public:
  struct placed_t {
    gameid::UNIT_ID unit;
    std::int32_t record;
    sorvane::horizontal_t<int> cell;
    int direction;
    std::int32_t marker_kind = 1;
  };

  // The actor of the placement, or null when its record makes none.
  std::shared_ptr<sorvane::Interface::actor_t> place(const placed_t& p) {
    auto init =
        std::make_shared<sorvane::Interface::unit_actor_init_t>(p.unit, p.record, p.marker_kind, 100.0, 1, p.cell);
    init->direction = p.direction;  // at the placement's scale 1: the sample's actor rows size the figures
    return ui.impl->add_actor(init);
  }
  // One running step of 0.01 s of the core.
  void step() {
    sorvane::advancer::step_t s;
    s.dt = s.running_dt = 0.01;
    s.running = s.front = true;
    core.advancers().advance_all(s);
  }
  // Two frames on the cleared device, each drawn by `draw`.
  static void draw_frames(IDirect3DDevice9* dev, const std::function<void()>& draw) {
    for (int frame = 0; frame < 2; ++frame) {
      ASSERT_EQ(dev->BeginScene(), D3D_OK);
      ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF506070u, 1.0f, 0), D3D_OK);
      draw();
      dev->EndScene();
    }
  }

  sorvane::core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  sorvane::Interface::battle_interface_t ui{core, layer, scope, nullptr};
};

}  // namespace render_test
