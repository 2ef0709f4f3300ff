// The ground shadow under a puppet: darkness by alpha and size, layers past one alpha of 255, one
// square per batch frame, the centre under its anchors, and the batch kept in the shared objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/puppet/ground_shadow.h"
#include "battle/puppet/locater.h"
#include "core/log.h"
#include "device/mesh/d3dx_bounds.h"
#include "puppet_fixture.h"

namespace puppet_test {
namespace {

using sorvane::puppet::ground_shadow_t;

class GroundShadow : public puppet_test_t {
 protected:
  void SetUp() override {
    ground_shadow_t::batch();  // made by the first shadow of the process, or already there
  }
  // Moves the batch to a frame no shadow has seen and empties it.
  static void next_frame() {
    if (ground_shadow_t::batch()) ground_shadow_t::batch()->draw();
  }
};

TEST_F(GroundShadow, AlphaStrengthAndSizeGiveTheLayers) {
  struct Case {
    int alpha;
    float strength, radius, size;
    int layers;
    std::uint32_t alpha_byte;
    std::size_t indices;  // added to the batch in one frame
  };
  const Case cases[] = {
      {255, 100, 1, 1, 2, 127, 12},
      {200, 100, 2, 4, 2, 150, 12},
      {200, 100, 1, 1, 1, 200, 6},
      {255, 50, 1, 1, 1, 127, 6},
      {8, 100, 1, 1, 1, 8, 0},
      {9, 100, 1, 1, 1, 9, 6},
      {0, 100, 1, 1, 1, 0, 0},
      {255, 100, 1, 0.125f, 1, 127, 6},
      // Far above 100 % the layers go on (v = 3825); a damaged record's strength is cut to 16,384.
      {255, 1000, 2, 4, 16, 239, 96},
      {255, 1e9f, 2, 4, 16384, 254, std::size_t{16384} * 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alpha << " at " << c.strength << "% of size " << c.radius * c.size);
    ground_shadow_t shadow(context, c.radius, D3DXVECTOR3(0, 0, 0), {}, c.strength);
    next_frame();
    shadow.set_position(D3DXVECTOR3(3, 1, 4), c.size);
    shadow.set_alpha(c.alpha);
    shadow.place();
    EXPECT_EQ(shadow.layers(), c.layers);
    EXPECT_EQ(shadow.colour(), c.alpha_byte << 24 | 0xFFFFFFu);
    const auto& batch = *ground_shadow_t::batch();
    EXPECT_EQ(batch.indices().size(), c.indices);
    EXPECT_EQ(batch.vertices().size(), c.indices ? 4u : 0u);
    // Once per frame.
    shadow.place();
    EXPECT_EQ(batch.indices().size(), c.indices);
  }
}

// A strength that asks for more layers than a frame can take says so once; NaN is no shadow.
TEST_F(GroundShadow, ACutStrengthLogsOnceAndNaNIsNoShadow) {
  std::string logged;
  const int listener = sorvane::AddLogListener([&logged](std::string_view t) { logged.append(t); });
  ground_shadow_t shadow(context, 2.0f, D3DXVECTOR3(0, 0, 0), {}, 1e9f);
  shadow.set_position(D3DXVECTOR3(0, 0, 0), 4.0f);
  shadow.place();
  for (int alpha : {255, 200, 255}) shadow.set_alpha(alpha);
  ground_shadow_t plain(context, 2.0f, D3DXVECTOR3(0, 0, 0), {}, 1000.0f);
  plain.set_position(D3DXVECTOR3(0, 0, 0), 4.0f);
  plain.place();
  plain.set_alpha(255);
  ground_shadow_t broken(context, 2.0f, D3DXVECTOR3(0, 0, 0), {}, std::nanf(""));
  broken.set_position(D3DXVECTOR3(0, 0, 0), 4.0f);
  broken.place();
  broken.set_alpha(255);
  sorvane::RemoveLogListener(listener);
  EXPECT_EQ(logged, "battle shadow: a strength of 1e+09% is cut to 16384 layers\r\n");
  EXPECT_EQ(broken.layers(), 1);
  EXPECT_EQ(broken.colour(), 0xFFFFFFu);
}

TEST_F(GroundShadow, TheSquareLiesUnderItsCentreJustAboveTheGround) {
  ground_shadow_t shadow(context, 2.0f, D3DXVECTOR3(1, 0.5f, -1), {}, 100);
  shadow.set_position(D3DXVECTOR3(3, 7, 4), 1.5f);
  shadow.set_alpha(255);
  shadow.place();
  const auto* v = shadow.vertices();
  // Side radius × size = 3, centred at (3 + 1, 4 − 1), at 0.2 raised by the offset's 0.5.
  EXPECT_FLOAT_EQ(v[0].x, 2.5f);
  EXPECT_FLOAT_EQ(v[0].z, 1.5f);
  EXPECT_FLOAT_EQ(v[3].x, 5.5f);
  EXPECT_FLOAT_EQ(v[3].z, 4.5f);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v[i].y, 0.7f);
  EXPECT_EQ(v[3].u, 1.0f);
  EXPECT_EQ(v[3].v, 1.0f);
}

TEST_F(GroundShadow, AnchorsSetTheCentre) {
  struct Case {
    std::vector<D3DXVECTOR3> anchors;
    float x, z;
  };
  const Case cases[] = {
      {{}, 10, 20},
      {{{1, 5, 2}}, 1, 2},
      {{{1, 5, 2}, {3, 0, 6}}, 2, 4},
      {{{0, 0, 0}, {4, 0, 0}, {2, 0, 6}}, 2, 2},  // the bounding sphere's centre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchors.size());
    std::vector<std::unique_ptr<sorvane::puppet::locater_t>> anchors;
    for (const D3DXVECTOR3& p : c.anchors) anchors.push_back(std::make_unique<fixed_locater_t>(p));
    ground_shadow_t shadow(context, 1.0f, D3DXVECTOR3(0, 0, 0), std::move(anchors), 100);
    shadow.set_position(D3DXVECTOR3(10, 0, 20), 1.0f);
    shadow.set_alpha(255);
    shadow.place();
    const auto* v = shadow.vertices();
    EXPECT_FLOAT_EQ((v[0].x + v[3].x) / 2, c.x);
    EXPECT_FLOAT_EQ((v[0].z + v[3].z) / 2, c.z);
  }
  D3DXVECTOR3 centre(0, 0, 0);
  float radius = 0;
  EXPECT_EQ(D3DXComputeBoundingSphere(nullptr, 0, 12, &centre, &radius), D3DERR_INVALIDCALL);
}

TEST_F(GroundShadow, APuppetMakesItsShadowUnderItsAnchorsAndTheBatchIsSharedOnce) {
  document(R"(document { S: { F: { ".l": ["foot", "hand", "tail"], ".s": [2, 0, 7] } } })");
  maker.locater_points = {{"foot", {1, 0, 0}}, {"hand", {0, 2, 4}}};
  auto puppet = make("F");
  puppet->body().make_shadow(1.0f, 100, D3DXVECTOR3(0, 0, 0));
  auto* shadow = dynamic_cast<ground_shadow_t*>(puppet->body().shadow());
  ASSERT_NE(shadow, nullptr);
  // Only "foot" answers ("tail" has no point, 7 names nothing): the square lies under it.
  next_frame();
  puppet->body().prepare();
  EXPECT_FLOAT_EQ((shadow->vertices()[0].x + shadow->vertices()[3].x) / 2, 1.0f);
  const std::size_t shared = context.shared_objects().size();
  puppet->body().make_shadow(2.0f, 100, D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(context.shared_objects().size(), shared);
  EXPECT_LE(shared, 1u);
  puppet->body().make_shadow(0.0f, 100, D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(puppet->body().shadow(), nullptr);
}

TEST_F(GroundShadow, AFieldThatGoesTakesItsBatchAndTheNextFieldGetsItsOwn) {
  document(R"(document { S: { F: {} } })");
  std::shared_ptr<void> first;
  {
    sorvane::Interface::field_context_t field(core, render_list);
    auto puppet = std::make_unique<sorvane::puppet::puppet_t>(field, 'S', text("F"), 1.0f, false, false);
    puppet->body().make_shadow(1.0f, 100, D3DXVECTOR3(0, 0, 0));
    ASSERT_EQ(field.shared_objects().size(), 1u);
    first = field.shared_objects()[0];
  }
  // The first field and its shadows are gone: only this test still holds the old batch.
  EXPECT_NE(ground_shadow_t::batch(), nullptr);
  first.reset();
  EXPECT_EQ(ground_shadow_t::batch(), nullptr);
  sorvane::Interface::field_context_t next(core, render_list);
  auto puppet = std::make_unique<sorvane::puppet::puppet_t>(next, 'S', text("F"), 1.0f, false, false);
  puppet->body().make_shadow(1.0f, 100, D3DXVECTOR3(0, 0, 0));
  ASSERT_EQ(next.shared_objects().size(), 1u);
  EXPECT_EQ(next.shared_objects()[0], std::static_pointer_cast<void>(ground_shadow_t::batch()));
}

}  // namespace
}  // namespace puppet_test
