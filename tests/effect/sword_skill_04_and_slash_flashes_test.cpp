// Sword skill 04 (six rings and no seventh however long the frames, the pillar and glows outliving it,
// a ring without a mesh kept bare, the foot smoke per 0.01 s) and the slash flashes (the stroke's
// direction in the plane facing the camera, vertical at 72°, and taken across +z, never NaN, when the
// camera looks straight down).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "device/d3d/d3d_application.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/sword_skill_04_and_slash_flashes.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kPillarAt(2, 0, -3);
constexpr float kSlashPi = 3.14159265f;

class SwordSkill04AndSlashFlashes : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    ASSERT_NE(D3DApplication::Instance(), nullptr);
    kept_view_ = D3DApplication::Instance()->view_direction;
  }
  void TearDown() override {
    D3DApplication::Instance()->view_direction = kept_view_;
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  static std::size_t Rings() {
    std::size_t n = 0;
    for (CEffectModel* m : Registered<CEffectModel>())
      if (m->life == 0.4) ++n;
    return n;
  }
  D3DXVECTOR3 kept_view_;
};

TEST_F(SwordSkill04AndSlashFlashes, LongFramesMakeSixRingsNeverASeventhAndThePillarOutlivesTheSkill) {
  auto* skill = new efEffect::CSwordSkill04(kPillarAt, 2.0f);
  // The pillar and the three glows, made for a second.
  std::size_t pillar_pieces = 0;
  for (CBillboard* b : Held(5))
    if (b->life == 1.0) ++pillar_pieces;
  EXPECT_EQ(pillar_pieces, 4u);
  EXPECT_TRUE(Step(*skill, 0.0));
  EXPECT_TRUE(Step(*skill, 0.25));  // two ring ticks
  EXPECT_EQ(Rings(), 2u);
  EXPECT_FALSE(Step(*skill, 0.5));  // five ticks: it ends with the sixth
  EXPECT_EQ(skill->rings, 6u);
  EXPECT_EQ(Rings(), 6u);
  EXPECT_LT(skill->time, 1.0);
  delete skill;
}

TEST_F(SwordSkill04AndSlashFlashes, ARingWhoseMeshCannotBeBuiltStaysBareForItsLife) {
  auto* skill = new efEffect::CSwordSkill04(kPillarAt, 2.0f);
  EXPECT_TRUE(Step(*skill, 0.0));
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* device = app->device;
  app->device = nullptr;  // no mesh buffer can be made
  const bool running = Step(*skill, 0.1);
  app->device = device;
  EXPECT_TRUE(running);
  EXPECT_EQ(skill->rings, 1u);
  ASSERT_EQ(Rings(), 1u);
  for (CEffectModel* ring : Registered<CEffectModel>()) {
    EXPECT_EQ(ring->model.index_count(), 0u);
    EXPECT_EQ(ring->texture, nullptr);
    EXPECT_FALSE(ring->tracks[kModelScale].set() || ring->tracks[kModelAngle].set() || ring->tracks[kModelAlpha].set());
    EXPECT_EQ(ring->outer_colour, 0x78C85032u);  // its colours as described
  }
  delete skill;
}

TEST_F(SwordSkill04AndSlashFlashes, TheFootSmokeRisesPerHundredthOfASecond) {
  auto* skill = new efEffect::CSwordSkill04(kPillarAt, 2.0f);
  const std::size_t before = Held(5).size();
  EXPECT_TRUE(Step(*skill, 0.0));
  EXPECT_TRUE(Step(*skill, 0.055));  // no ring yet, five puffs
  EXPECT_EQ(Held(5).size(), before + 5u);
  delete skill;
}

TEST_F(SwordSkill04AndSlashFlashes, ASlashAtSeventyTwoDegreesIsVerticalAndAStraightDownCameraGivesNoNaN) {
  struct row_t {
    D3DXVECTOR3 view;
    D3DXVECTOR3 stroke_at_zero;  // the direction for angle 0
  };
  const float a = std::sin(-0.4f * kSlashPi), b = std::cos(-0.4f * kSlashPi);
  for (const row_t& r :
       {row_t{D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(a, b, 0)}, row_t{D3DXVECTOR3(0, -1, 0), D3DXVECTOR3(a, b, 0)},
        row_t{D3DXVECTOR3(3, -4, 0), D3DXVECTOR3(0, b, -a)}}) {
    D3DApplication::Instance()->view_direction = r.view;
    const D3DXVECTOR3 vertical = sorvane::effect::catalogue::slash_direction(0.4f * kSlashPi);
    EXPECT_NEAR(vertical.x, 0.0f, 1e-6f);
    EXPECT_NEAR(vertical.y, 1.0f, 1e-6f);
    EXPECT_NEAR(vertical.z, 0.0f, 1e-6f);
    const D3DXVECTOR3 d = sorvane::effect::catalogue::slash_direction(0.0f);
    EXPECT_NEAR(d.x, r.stroke_at_zero.x, 1e-6f);
    EXPECT_NEAR(d.y, r.stroke_at_zero.y, 1e-6f);
    EXPECT_NEAR(d.z, r.stroke_at_zero.z, 1e-6f);
  }
  D3DApplication::Instance()->view_direction = D3DXVECTOR3(0, -1, 0);
  EXPECT_DOUBLE_EQ(SpawnSlashFlashes(kPillarAt, 0x8CDC4669u, 1.0f, 0.0f, 0xC8DC4669u), 0.025);
  ASSERT_FALSE(Held(5).empty());
  for (int layer = 0; layer < 8; ++layer)
    for (CBillboard* flash : Held(layer)) {
      EXPECT_TRUE(std::isfinite(flash->base.position.x) && std::isfinite(flash->base.position.y) &&
                  std::isfinite(flash->base.position.z));
    }
}

}  // namespace
