// A model figure over a real X model: the sample walker loaded through a field map of its own, its
// sets played by name, its end callback counting a play, and its frames as locaters in the world.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "battle/puppet/field_model.h"
#include "battle/puppet/locater.h"
#include "battle/puppet/model_figure.h"
#include "battle/puppet/puppet.h"
#include "battle/services/field_context.h"
#include "core/scene/core.h"
#include "device/texture_test_support.h"
#include "field/field_map.h"

namespace {

using sorvane::string_t;
using sorvane::puppet::model_t;

string_t model_text(const char* s) { return string_t::from_cstr(s); }

class FieldModelFigure : public texture_test::TextureEnv {
 protected:
  void SetUp() override {
    TextureEnv::SetUp();
    std::ifstream in(std::filesystem::path(SORVANE_BINARY_DIR) / "game" / "mesh" / "walker.x", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    WriteFile("mesh/walker.x", bytes);
  }
};

TEST_F(FieldModelFigure, TheWalkerPlaysItsSetsAndCountsItsLoops) {
  {
    model_t figure(model_text("walker"), 0, true);
    ASSERT_NE(figure.model(), nullptr);
    EXPECT_EQ(CFieldMap::List().size(), 1u);
    EXPECT_NEAR(figure.length(model_text("run")), 20.0 / 30, 1e-9);
    ASSERT_TRUE(figure.play(model_text("stand"), false));
    ASSERT_TRUE(figure.play_count(model_text("Run"), 0.5, 2));  // from 0.5 s: one end to go besides
    EXPECT_EQ(figure.model()->current_set(), figure.model()->find_set("RUN"));
    figure.advance(0.2);
    EXPECT_TRUE(figure.playing);
    figure.advance(0.7);
    EXPECT_FALSE(figure.playing);
    EXPECT_FALSE(figure.play(model_text("FLY"), false));
  }
  EXPECT_TRUE(CFieldMap::List().empty());  // the figure gave its map and model back

  texture_test::LogRecorder log;
  model_t missing(model_text("nothing"), 0, true);
  EXPECT_EQ(missing.model(), nullptr);
  EXPECT_FALSE(missing.play(model_text("RUN"), false));
  EXPECT_TRUE(log.Contains("nothing")) << log.text();  // the loader says which file failed
}

TEST_F(FieldModelFigure, FramesAreLocatersInTheWorld) {
  sorvane::core::core_t core;
  sorvane::render::container_t nodes;
  sorvane::Interface::field_context_t context(core, nodes);
  auto puppet = std::make_unique<sorvane::puppet::puppet_t>(context, 'M', model_text("walker"), 1.0f, true, false);
  sorvane::puppet::implement_t& body = puppet->body();
  body.base_position = D3DXVECTOR3(3, 0, 2);
  body.set_toward_eye(0.0f, 0.0f);
  body.prepare();
  auto leg = body.figure().locater(puppet->shared_body(), model_text("LEG"));
  ASSERT_NE(leg, nullptr);
  const D3DXVECTOR3 at = leg->position();
  EXPECT_NEAR(at.x, 3, 1e-4);
  EXPECT_NEAR(at.y, 1, 1e-4);
  EXPECT_NEAR(at.z, 2, 1e-4);
  EXPECT_EQ(body.figure().locater(puppet->shared_body(), model_text("arm")), nullptr);
  puppet.reset();
  EXPECT_EQ(leg->position(), D3DXVECTOR3(0, 0, 0));
}

}  // namespace
