// The watery aura (kind 2) switched on through the battle interface with the rules' rate, drawn on
// the gl backend through the effect layers: two actors of the same figure side by side, the left one
// at the rate 1 and the right one at 2.5, seen from above; the right ring of orbs is two and a half
// times as wide as the left. The picture is a golden.
#include <cmath>
#include <map>
#include <string>

#include "battle/actor_registry_fixture.h"
#include "render/effect_scene_render_support.h"
#include "stratum/grid.h"

namespace texture_test {
namespace {

using namespace sorvane;

// A small bright dot in the middle of the picture, so each orb of a ring stands apart.
Rgba SmallDot(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(d < 0.3 ? 255.0 : d < 0.4 ? 255.0 * (0.4 - d) * 10.0 : 0.0);
  return Rgba{255, 255, 255, a};
}

class BattleAuraRenderTest : public EffectSceneRenderTest {
 protected:
  void SetUp() override {
    EffectSceneRenderTest::SetUp();
    if (HasFatalFailure()) return;
    // A plain figure 4 wide, and the watery aura's row: a factor 0.5 of the figure width.
    tables_["btActor"] = data_test::fld_file(96, {actor_test::actor_row(actor_test::kRecord)});
    data_test::record_t singly(32, 35);
    singly.set<std::int32_t>(4, 0).set<float>(8, actor_test::kNan).set<float>(12, actor_test::kNan);
    singly.set<float>(16, actor_test::kNan).set<float>(20, 0.5f).set<float>(24, 0.0f);
    tables_["btSingly"] = data_test::fld_file(32, {singly});
    vdl::set_data_file_loader([this](std::string_view name) -> std::optional<data_test::bytes_t> {
      const auto found = tables_.find(std::string(name));
      if (found == tables_.end()) return std::nullopt;
      return found->second;
    });
    data::full_reset_record_tables();
    WritePictures({"ball_02"}, SmallDot);
  }
  void TearDown() override {
    data::full_reset_record_tables();
    vdl::set_data_file_loader(nullptr);
    EffectSceneRenderTest::TearDown();
  }

  // One running step of the core after the figures' frame preparation, as the battle's frame does.
  void Frame(double dt) {
    for (const auto& [id, actor] : ui.impl->actors) actor->figure().body().prepare_draw();
    advancer::step_t s;
    s.dt = s.running_dt = dt;
    s.running = s.front = true;
    core.suicides().begin_step();
    core.advancers().advance_all(s);
    core.suicides().end_step();
    core.suicides().release_removed();
  }

  std::map<std::string, data_test::bytes_t> tables_;
  core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  Interface::battle_interface_t ui{core, layer, scope, nullptr};
};

TEST_F(BattleAuraRenderTest, TheRingOfTheWateryAuraFollowsTheRate) {
  const horizontal_t<int> left{3, 4}, right{5, 4};
  const D3DXVECTOR3 centre = (stratum::grid_to_world(left) + stratum::grid_to_world(right)) * 0.5f;
  StartScene({5, 6, 7, 8}, centre + D3DXVECTOR3(0, 24, -1), centre);
  for (const auto& [unit, cell] : {std::pair{1, left}, std::pair{2, right}}) {
    auto init = std::make_shared<Interface::unit_actor_init_t>(unit, actor_test::kRecord, 1, 1.0, 1, cell);
    ASSERT_TRUE(ui.impl->add_actor(init));
  }
  driver::push_into(ui.impl->primary, ui.change_aura(1, {2, 1.0f}, true));
  driver::push_into(ui.impl->primary, ui.change_aura(2, {2, 2.5f}, true));
  Frame(0.0);   // the changes run
  Frame(0.01);  // each aura spawns its first ring
  RunTo(0.15);
  DrawLayers();
  ExpectGolden("battle_aura_rate.png");
}

}  // namespace
}  // namespace texture_test
