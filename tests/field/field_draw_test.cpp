// The field renderer on a device that draws nothing: the sides of its targets, what the settings and
// the device switch off, the glare copies, the clears, the order of the model pass's categories and
// hook stages, the stencil marks, the shadow sub-passes, the filters, and the states put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/log.h"
#include "field/field_define.h"
#include "field/field_draw_support.h"
#include "field/field_extend.h"
#include "field/field_model_draw.h"
#include "field/field_renderer.h"
#include "field/shadow_map.h"

namespace {

using fieldtest::event_t;
using fieldtest::Events;
using slot = FieldRenderState::texture_slot_t;

// The expected sides hang together. The base is a power of two taken from the screen, 1024 for
// 1280x720, and at level 1 without reduction the reflection is a quarter of it (256), the
// under-water view twice the reflection (512), the glare an eighth (128) and the shadow map the
// base itself (1024). A reduction of 1 halves all of these except the base.
TEST(FieldTargetSizesTest, SidesFollowTheScreenTheReductionAndTheReflectLevel) {
  struct case_t {
    UINT width, height;
    int reduce, level;
    // These are 64-bit because the level 40 row expects 2^39, which a 32-bit side could not hold.
    std::int64_t base, reflect, under, glare, shadow;
  };
  // Each further reflect level doubles the reflection and the under-water side: 256 and 512 at
  // level 1, 512 and 1024 at level 2. Level 0 means neither is wanted, so both are 0 while glare
  // and shadow keep their sides. The doubling stops at a factor of 2^30, which is why level 40
  // gives 2^38 and not 2^47.
  const case_t cases[] = {
      {1280, 720, 0, 1, 1024, 256, 512, 128, 1024},
      {1280, 720, 1, 1, 1024, 128, 256, 64, 512},
      {1280, 720, 0, 2, 1024, 512, 1024, 128, 1024},
      {320, 180, 0, 1, 256, 64, 128, 32, 256},  // never below 256
      {1024, 1024, 0, 1, 1024, 256, 512, 128, 1024},
      {1280, 720, -3, 1, 1024, 256, 512, 128, 1024},  // a reduction below 1 counts as 1
      {1280, 720, 0, 0, 1024, 0, 0, 128, 1024},
      // Sides worked out in 64 bits: 2^30 × 256 is no side a texture can have, but it does not wrap.
      {1280, 720, 0, 40, 1024, std::int64_t{1} << 38, std::int64_t{1} << 39, 128, 1024},
  };
  for (const case_t& c : cases) {
    const field_target_sizes_t s = FieldTargetSizes(c.width, c.height, c.reduce, c.level);
    EXPECT_EQ(s.base, c.base) << c.width << "x" << c.height << " reduce " << c.reduce << " level " << c.level;
    EXPECT_EQ(s.reflect, c.reflect) << c.reduce << " " << c.level;
    EXPECT_EQ(s.under, c.under) << c.reduce << " " << c.level;
    EXPECT_EQ(s.glare, c.glare) << c.reduce << " " << c.level;
    EXPECT_EQ(s.shadow, c.shadow) << c.reduce << " " << c.level;
  }
}

TEST(GlareCopiesTest, FourDirectionsSmearAlongTheDiagonalsOneGrowsAboutTheCentre) {
  const RECT rect{0, 0, 1280, 720};
  // The arguments after the screen size are directions, steps, length and intensity. The list runs
  // through the steps of one direction before the next, so copy i belongs to direction i / 2 here.
  const auto four = GlareCopies(rect, 1280, 720, 4, 2, 0.1f, 0.3f);
  ASSERT_EQ(four.size(), 8u);
  // Direction i, step j: the edge on the side of the direction moves by j/2 of 0.1 of the screen.
  struct expected_t {
    float left, top, right, bottom;
  };
  // With a length of 0.1 the full shift at 45 degrees is about 90.5 across and 50.9 down, and the
  // first of two steps moves half of that. Only the edges facing the direction move; the opposite
  // ones stay on the screen's edge, so a copy stretches and does not slide.
  const float dx = 1280 * 0.1f * std::cos(3.14159265f / 4), dy = 720 * 0.1f * std::sin(3.14159265f / 4);
  const expected_t expected[] = {
      {0, 0, 1280 + dx / 2, 720 + dy / 2}, {0, 0, 1280 + dx, 720 + dy},  // 45°
      {-dx / 2, 0, 1280, 720 + dy / 2},    {-dx, 0, 1280, 720 + dy},     // 135°
      {-dx / 2, -dy / 2, 1280, 720},       {-dx, -dy, 1280, 720},        // 225°
      {0, -dy / 2, 1280 + dx / 2, 720},    {0, -dy, 1280 + dx, 720},     // 315°
  };
  for (std::size_t i = 0; i < four.size(); ++i) {
    // The intensity is shared among the copies: 255 × 0.3 / 8 = 9.56, which rounds to 10, or 0x0A
    // in each channel.
    EXPECT_EQ(four[i].colour, 0xFF0A0A0Au) << i;
    EXPECT_NEAR(four[i].rect.left, expected[i].left, 0.01) << i;
    EXPECT_NEAR(four[i].rect.top, expected[i].top, 0.01) << i;
    EXPECT_NEAR(four[i].rect.right, expected[i].right, 0.01) << i;
    EXPECT_NEAR(four[i].rect.bottom, expected[i].bottom, 0.01) << i;
  }
  const auto one = GlareCopies(rect, 1280, 720, 1, 2, 0.1f, 0.3f);
  ASSERT_EQ(one.size(), 2u);
  // Two copies share the intensity here, so 255 × 0.3 / 2 = 38.25 rounds to 38, or 0x26.
  EXPECT_EQ(one[0].colour, 0xFF262626u);
  // The last step grows the whole width by a tenth, half on each side: 1280 × 0.1 / 2 = 64, and
  // 720 × 0.1 / 2 = 36 for the height.
  EXPECT_NEAR(one[1].rect.left, -64, 0.01);
  EXPECT_NEAR(one[1].rect.top, -36, 0.01);
  EXPECT_NEAR(one[1].rect.right, 1280 + 64, 0.01);
  EXPECT_NEAR(one[1].rect.bottom, 720 + 36, 0.01);
  EXPECT_TRUE(GlareCopies(rect, 1280, 720, 4, 0, 0.1f, 0.3f).empty());
  // An intensity beyond 1 per copy stays white.
  EXPECT_EQ(GlareCopies(rect, 1280, 720, 1, 1, 0.1f, 5.0f)[0].colour, 0xFFFFFFFFu);
  // The grey adds its half in float: 255 times this intensity is the float just below 0.5, and the
  // sum rounds up to 1.
  const float just_below_half = 0x1.0101p-9f;
  // The product is exactly 0.5 - 2^-25. Adding 0.5 gives 1 - 2^-25, halfway between two floats,
  // and the tie goes to the even one, 1. A sum kept in double would truncate to 0 instead, so
  // changing the type of that addition changes the colour.
  ASSERT_LT(255.0f * just_below_half, 0.5f);
  EXPECT_EQ(GlareCopies(rect, 1280, 720, 1, 1, 0.1f, just_below_half)[0].colour, 0xFF010101u);
  // A negative direction count grows the glare about the centre, as one direction does.
  const auto negative = GlareCopies(rect, 1280, 720, -5, 2, 0.1f, 0.3f);
  // The sizes must match before the loop below indexes both lists with one counter.
  ASSERT_EQ(negative.size(), one.size());
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(negative[i].colour, one[i].colour) << i;
    EXPECT_EQ(negative[i].rect.left, one[i].rect.left) << i;
    EXPECT_EQ(negative[i].rect.bottom, one[i].rect.bottom) << i;
  }
  // Counts whose copies no list could hold are drawn as at most kMaxGlareCopies copies: fewer steps
  // over the same length, and fewer directions only beyond that many; each copy keeps the grey of
  // its share of the given counts (here too small a share to show).
  const struct {
    int directions, steps;
    glare_counts_t drawn;
  } bounded[] = {
      {65, 2, {65, 2}},           {64, 64, {64, 64}},
      {4, 2147483647, {4, 1024}}, {2147483647, 2147483647, {4096, 1}},
      {1, 2147483647, {1, 4096}}, {-2147483647, 5000, {-2147483647, 4096}},
  };
  for (const auto& b : bounded) {
    const glare_counts_t drawn = DrawnGlareCounts(b.directions, b.steps);
    EXPECT_EQ(drawn.directions, b.drawn.directions) << b.directions << " " << b.steps;
    EXPECT_EQ(drawn.steps, b.drawn.steps) << b.directions << " " << b.steps;
  }
  const auto many = GlareCopies(rect, 1280, 720, 4, 2147483647, 0.1f, 0.3f);
  ASSERT_EQ(many.size(), static_cast<std::size_t>(kMaxGlareCopies));
  EXPECT_EQ(many.front().colour, 0xFF000000u);
  // Cutting the steps must not shorten the glare: with 1024 steps drawn for each direction, index
  // 1023 still reaches the full shift of about 90.5.
  EXPECT_NEAR(many[1023].rect.right, 1280 + dx, 0.01);  // the last step of the first direction
  // NaN is dark.
  EXPECT_EQ(GlareCopies(rect, 1280, 720, 1, 1, 0.1f, std::nanf(""))[0].colour, 0xFF000000u);
}

// Each test starts the set-up with every flag of kAll raised, so a bit missing afterwards was
// cleared by SetUpFieldTargets. The definition asks for glare and shadows with non-zero values,
// because zero directions or steps would switch the glare off by themselves.
class FieldTargetsTest : public fieldtest::FieldDrawTest {
 protected:
  // Everything asked for: reflection, under-water view, glare, shadows, normal maps.
  static constexpr std::uint32_t kAll = 0x20 | 0x100 | field_flag::kUnderWater | field_flag::kGlare |
                                        field_flag::kShadowCaster | field_flag::kShadowReceiver | 0x2 | 0x4;
  void SetUp() override {
    FieldDrawTest::SetUp();
    define_.glare_directions = 4;
    define_.glare_steps = 2;
    define_.shadow_map_strength = 0.5f;
  }
  // An empty slot reads as side 0, which lets the tables write "no target" as a plain number.
  static int Side(slot s) {
    D3DTexture* t = GetFieldRenderState().textures[s];
    return t ? t->width : 0;
  }
  SFieldDefine define_;
};

TEST_F(FieldTargetsTest, TargetsOfTheirSizesOrNoneAsTheSettingsSay) {
  struct case_t {
    int reduce, level, bump, shadow, glare;
    int reflect, under, glare_side, shadow_side;
    std::uint32_t cleared;  // flags the set-up clears
  };
  // A setting that turns something off only leaves its target out and keeps the flag, hence the
  // zeros in the last column. Only a target that was wanted and could not be made costs its flag.
  // Turning normal maps off takes the reflection and the under-water view with it, but neither
  // glare nor shadows.
  const case_t cases[] = {
      {0, 1, 1, 1, 1, 256, 512, 128, 1024, 0},
      {1, 1, 1, 1, 1, 128, 256, 64, 512, 0},
      {0, 2, 1, 1, 1, 512, 1024, 128, 1024, 0},
      {0, 0, 1, 1, 1, 0, 0, 128, 1024, 0},
      {0, 1, 0, 1, 1, 0, 0, 128, 1024, 0},
      {0, 1, 1, 0, 0, 256, 512, 0, 0, 0},
      // A side beyond the device's largest texture fails like any target: the flag goes.
      {0, 40, 1, 1, 1, 0, 0, 128, 1024, 0x20 | field_flag::kUnderWater},
  };
  for (const case_t& c : cases) {
    ResetState();
    Setting("FieldReduce", static_cast<DWORD>(c.reduce));
    Setting("ReflectLevel", static_cast<DWORD>(c.level));
    Setting("BumpEnable", static_cast<DWORD>(c.bump));
    Setting("ShadowEnable", static_cast<DWORD>(c.shadow));
    Setting("GlareEnable", static_cast<DWORD>(c.glare));
    // The flags are raised after the reset and before the set-up, which looks at them to decide
    // what to make and clears those it cannot serve.
    GetFieldRenderState().flags = kAll;
    SetUpFieldTargets(&define_, nullptr);
    const FieldRenderState& state = GetFieldRenderState();
    const std::string what =
        "reduce " + std::to_string(c.reduce) + " level " + std::to_string(c.level) + " bump " + std::to_string(c.bump);
    EXPECT_EQ(Side(slot::kReflect), c.reflect) << what;
    EXPECT_EQ(Side(slot::kUnder), c.under) << what;
    EXPECT_EQ(Side(slot::kGlare), c.glare_side) << what;
    // The scene copy is as wide as the screen and not a power of two, and it exists only for the
    // glare.
    EXPECT_EQ(Side(slot::kScene), c.glare ? 1280 : 0) << what;
    // The shadow map hangs on its own pointer and not in the texture slots, so Side cannot report
    // it.
    EXPECT_EQ(state.shadow_map ? static_cast<int>(state.shadow_map->texture->width) : 0, c.shadow_side) << what;
    // This leaves just the bits that were asked for and are now gone; bits the set-up might add do
    // not show here.
    EXPECT_EQ(kAll & ~state.flags, c.cleared) << what;
    // The divisor is global, so a set-up has to leave it at 1 whatever reduction it worked with,
    // also in the row where a target fails.
    EXPECT_EQ(TextureReduceDivisor, 1) << what;
    if (D3DTexture* t = state.textures[slot::kReflect]) {
      EXPECT_EQ(t->name, "REFLECT");
    }
    if (D3DTexture* t = state.textures[slot::kUnder]) {
      EXPECT_EQ(t->name, "UNDER");
    }
    if (state.shadow_map) {
      EXPECT_FLOAT_EQ(state.shadow_map->strength, 0.5f);
    }
    // A material effect whenever normal maps or shadows are on.
    EXPECT_EQ(state.effect_holder != nullptr, c.bump || c.shadow) << what;
  }
}

TEST_F(FieldTargetsTest, WhatTheDeviceLacksIsSwitchedOff) {
  struct case_t {
    DWORD pixel, vertex;
    D3DFORMAT depth;
    std::uint32_t cleared;
  };
  // These are the flags that need pixel shader 2.0. The expected values mask them with kAll, since
  // a flag that was never raised cannot be seen to be cleared.
  constexpr std::uint32_t kPixel = 0x20 | 0x100 | 0x800 | 0x4000000 | 0x10000000 | 0x20000000;
  // Shader version and depth format are judged apart. Pixel shader 1.4 or vertex shader 1.1 costs
  // the shader flags and leaves 0x2 and 0x4; D16 and D24X8 have no stencil bits and cost just
  // those two. D24X4S4 has four stencil bits, and that is enough.
  const case_t cases[] = {
      {D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), D3DFMT_D24S8, 0},
      {D3DPS_VERSION(1, 4), D3DVS_VERSION(2, 0), D3DFMT_D24S8, kPixel & kAll},
      // Without vertex programs the shadow effect cannot be had either.
      {D3DPS_VERSION(2, 0), D3DVS_VERSION(1, 1), D3DFMT_D24S8, kPixel & kAll},
      {D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), D3DFMT_D16, 0x2 | 0x4},
      {D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), D3DFMT_D24X8, 0x2 | 0x4},
      {D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), D3DFMT_D24X4S4, 0},
  };
  for (const case_t& c : cases) {
    ResetState();
    app_->pixel_shader_version = c.pixel;
    app_->vertex_shader_version = c.vertex;
    app_->depth_stencil_format = c.depth;
    GetFieldRenderState().flags = kAll;
    SetUpFieldTargets(&define_, nullptr);
    EXPECT_EQ(kAll & ~GetFieldRenderState().flags, c.cleared) << c.pixel << " " << c.vertex << " " << c.depth;
  }
  // The last row left both shader versions at 2.0, so with the depth format back as well the
  // device can do everything, and whatever is lost below is lost through the setting alone.
  app_->depth_stencil_format = D3DFMT_D24S8;

  // "ShaderEnable" off: the programs a device offers are not used, from this set-up on.
  Setting("ShaderEnable", 0);
  ResetState();
  GetFieldRenderState().flags = kAll;
  SetUpFieldTargets(&define_, nullptr);
  EXPECT_FALSE(app_->shader_enable);
  EXPECT_FALSE(CanUsePixelShader2());
  EXPECT_EQ(kAll & ~GetFieldRenderState().flags, kPixel & kAll);
  Setting("ShaderEnable", 1);
  // No reset comes before this call: the set-up reads the setting each time, so an earlier "off"
  // does not stick.
  SetUpFieldTargets(&define_, nullptr);
  EXPECT_TRUE(app_->shader_enable);
}

// Either count being zero means there are no copies to draw. The scene copy must then be missing
// too, because a scene drawn into it would have no glare step to bring it to the screen.
TEST_F(FieldTargetsTest, GlareWithoutDirectionsOrStepsIsSwitchedOff) {
  for (const auto& [directions, steps] : {std::pair{0, 2}, std::pair{4, 0}}) {
    ResetState();
    define_.glare_directions = directions;
    define_.glare_steps = steps;
    GetFieldRenderState().flags = kAll;
    SetUpFieldTargets(&define_, nullptr);
    EXPECT_EQ(GetFieldRenderState().flags & field_flag::kGlare, 0u);
    EXPECT_EQ(GetFieldRenderState().textures[slot::kScene], nullptr);
  }
}

// A negative direction count keeps the glare on (it grows about the centre); counts whose copies
// are bounded keep it on too, and the log says so once, not every frame.
TEST_F(FieldTargetsTest, GlareOfANegativeOrHugeCountStaysOnAndABoundIsToldOnce) {
  const bool was_logging = IsDebugLog();
  SetDebugLog(true);
  std::string log;
  // The listener holds a reference to the local string, so it has to be removed before the test
  // returns.
  const int listener = sorvane::AddLogListener([&log](std::string_view text) { log += text; });
  for (const auto& [directions, steps] : {std::pair{-5, 2}, std::pair{4, 2147483647}}) {
    ResetState();
    define_.glare_directions = directions;
    define_.glare_steps = steps;
    GetFieldRenderState().flags = kAll;
    // Three set-ups stand for three frames, which is what shows whether the message repeats.
    for (int frame = 0; frame < 3; ++frame) SetUpFieldTargets(&define_, nullptr);
    EXPECT_NE(GetFieldRenderState().flags & field_flag::kGlare, 0u) << directions << " " << steps;
    EXPECT_NE(GetFieldRenderState().textures[slot::kGlare], nullptr) << directions << " " << steps;
  }
  sorvane::RemoveLogListener(listener);
  SetDebugLog(was_logging);
  const std::string told =
      "Field: the glare of 4 directions and 2147483647 steps is drawn with 4 directions and 1024 steps";
  const std::size_t at = log.find(told);
  EXPECT_NE(at, std::string::npos) << log;
  // Searching again from one past the first hit finds a second copy of the message, if there is
  // one.
  EXPECT_EQ(log.find(told, at + 1), std::string::npos) << log;
  // Five negative directions with 2 steps stay within the bound, so nothing about them belongs in
  // the log.
  EXPECT_EQ(log.find("-5 directions"), std::string::npos) << log;
}

// A ground, a glass pane in front of it and whatever the test adds, seen from above and aside.
constexpr const char* kScene =
    "material g 0.6 0.6 0.6 1\n"
    "material a 1 1 1 0.5\n"
    "plane ground -10 -10 10 10 0 material g\n"
    "plane glass -2 -2 2 2 1 material a\n";

// The tests read one shared list of events: the hook adds its stages, the subset callbacks their
// categories, and the device its draws and clears. The order in that list is what they check.
class FieldModelDrawTest : public fieldtest::FieldDrawTest {
 protected:
  void SetUp() override {
    FieldDrawTest::SetUp();
    // No stage is numbered -1, so the hook lets the pass run to its end unless a test picks a
    // stage to stop at.
    stop_at = -1;
    GetFieldRenderState().hook = RecordHook;
  }
  CFieldMap* Scene(const std::string& text, const std::string& more = {}) {
    CFieldMap* map = LoadMap(std::string(kScene) + more, "mesh/scene.x", text);
    // Without this the map draws just the same but leaves no subset events, and Categories would
    // come back empty.
    RecordSubsets(map);
    return map;
  }
  static std::vector<int> Categories(std::uint32_t pass_mask = 0) {
    std::vector<int> out;
    for (const event_t& e : Events())
      if (e.kind == event_t::kSubset && e.pass_mask == pass_mask) out.push_back(e.value);
    return out;
  }
};

TEST_F(FieldModelDrawTest, CategoriesAndHookStagesComeInTheirOrder) {
  CFieldMap* map = Scene("@material glass @blend alpha");
  EXPECT_EQ(DrawFieldModel(map), 1);
  EXPECT_EQ(Stages(), (std::vector<int>{32, 1, 5, 8, 12, 6, 14, 9, 10, 13, 11}));
  // The ground before stage 1, the glass between stages 14 and 9.
  std::vector<int> order;
  // Hook stages go in as they are and subset categories negated, so one list shows how they
  // interleave. A stage follows the category of the same number: -1 then 1 for the ground, -9 then
  // 9 for the glass.
  for (const event_t& e : Events())
    if (e.kind != event_t::kDraw && e.kind != event_t::kClear)
      order.push_back(e.kind == event_t::kHook ? e.value : -e.value);
  EXPECT_EQ(order, (std::vector<int>{32, -1, 1, 5, 8, 12, 6, 14, -9, 9, 10, 13, 11}));
}

TEST_F(FieldModelDrawTest, AHookAnsweringZeroEndsThePass) {
  CFieldMap* map = Scene("@material glass @blend alpha");
  // The category is drawn before its stage is announced, so stopping at stage 1 still leaves the
  // ground drawn.
  stop_at = 1;
  EXPECT_EQ(DrawFieldModel(map), 0);
  EXPECT_EQ(Stages(), (std::vector<int>{32, 1}));
  EXPECT_EQ(Categories(), (std::vector<int>{1}));  // the alpha glass is never drawn
  // This stage comes ahead of the first category, so ending the pass here draws no subset at all.
  stop_at = kFieldStageBegin;
  Events().clear();
  EXPECT_EQ(DrawFieldModel(map), 0);
  EXPECT_TRUE(Categories().empty());
}

TEST_F(FieldModelDrawTest, StencilMarksOnlyWithClipSubsets) {
  // A marking draw must leave the picture alone, which the blend of zero times source plus one
  // times destination does. It passes only where the stencil is 0 and raises it to 1, so
  // overlapping clip subsets mark a pixel once and never reach 2.
  auto marks = [] {
    int n = 0;
    for (const event_t& e : Of(event_t::kDraw))
      n += e.render[D3DRS_STENCILENABLE] && e.render[D3DRS_STENCILPASS] == D3DSTENCILOP_INCR &&
           e.render[D3DRS_STENCILFUNC] == D3DCMP_EQUAL && e.render[D3DRS_STENCILREF] == 0 && !e.render[D3DRS_ZENABLE] &&
           e.render[D3DRS_SRCBLEND] == D3DBLEND_ZERO && e.render[D3DRS_DESTBLEND] == D3DBLEND_ONE &&
           e.render[D3DRS_ALPHABLENDENABLE];
    return n;
  };
  // The counterpart of the marks: these draws pass only where the stencil is already 1, and keep
  // it, so they show solely inside the marked area.
  auto seen_through = [] {
    int n = 0;
    for (const event_t& e : Of(event_t::kDraw))
      n += e.render[D3DRS_STENCILENABLE] && e.render[D3DRS_STENCILREF] == 1 &&
           e.render[D3DRS_STENCILFUNC] == D3DCMP_EQUAL && e.render[D3DRS_STENCILPASS] == D3DSTENCILOP_KEEP;
    return n;
  };
  CFieldMap* map = Scene("@material glass @poket");
  DrawFieldModel(map);
  EXPECT_EQ(marks(), 0);
  EXPECT_EQ(seen_through(), 1);  // drawn, but where no mark is, nothing shows

  ResetState();
  // The maps of the first half are released here, so the list is emptied straight after and holds
  // no pointer to a released map.
  for (CFieldMap* m : maps_) m->Release();
  maps_.clear();
  Events().clear();
  // The hook is set again because the render state has been reset since SetUp.
  GetFieldRenderState().hook = RecordHook;
  map = LoadMap(std::string(kScene) + "material w 1 1 1 1\nplane window -1 -1 1 1 2 material w\n", "mesh/clip.x",
                "@material glass @poket\n@material window @clip");
  DrawFieldModel(map);
  EXPECT_EQ(marks(), 1);
  EXPECT_EQ(seen_through(), 1);
  EXPECT_EQ(GetFieldRenderState().flags & 0x6, 0x6u);
}

TEST_F(FieldModelDrawTest, ShadowSubPassesRunOnlyInTheScenePass) {
  CFieldMap* map = Scene("");
  SFieldDefine define;
  define.shadow_map_strength = 0.6f;
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  // The sub-passes need an enabled directional light with a real direction and a non-zero shadow
  // strength; the next test shows what happens when the direction is missing.
  light.Direction = {0.5f, -1.0f, 0.3f};
  app_->device->SetLight(0, &light);
  app_->device->LightEnable(0, TRUE);
  SetUpFieldTargets(&define, map);
  // With no shadow map there would be no sub-passes in any pass, and the checks on the reflection
  // and under-water passes would hold for the wrong reason.
  ASSERT_NE(GetFieldRenderState().shadow_map, nullptr);
  GetFieldRenderState().hook = RecordHook;

  // In both of these passes the categories are walked once, and no event may carry either shadow
  // bit.
  for (std::uint32_t pass : {0x20u, field_flag::kUnderWater}) {
    Events().clear();
    GetFieldRenderState().pass_mask = pass;
    DrawFieldModel(map);
    const std::vector<int> stages = Stages(pass);
    EXPECT_EQ(std::count(stages.begin(), stages.end(), 1), 1) << pass;
    for (const event_t& e : Events()) EXPECT_EQ(e.pass_mask & 0x30000000u, 0u) << pass;
  }
  GetFieldRenderState().pass_mask = 0;
  Events().clear();
  DrawFieldModel(map);
  // Stage 1 once in each of the scene, caster and receiver sub-passes.
  std::vector<std::uint32_t> stage1;
  for (const event_t& e : Events())
    if (e.kind == event_t::kHook && e.value == 1) stage1.push_back(e.pass_mask);
  EXPECT_EQ(stage1, (std::vector<std::uint32_t>{0, field_flag::kShadowCaster, field_flag::kShadowReceiver}));
  // The sub-passes put their own bits into the pass mask, so it has to be back at 0 for whatever
  // is drawn next.
  EXPECT_EQ(GetFieldRenderState().pass_mask, 0u);
}

TEST_F(FieldModelDrawTest, ALightThatCannotBeFittedStillLeavesTheTranslucentCategoriesBlended) {
  CFieldMap* map = Scene("@material glass @blend alpha");
  SFieldDefine define;
  define.shadow_map_strength = 0.6f;
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;  // no direction: no light space can be fitted
  app_->device->SetLight(0, &light);
  app_->device->LightEnable(0, TRUE);
  SetUpFieldTargets(&define, map);
  ASSERT_NE(GetFieldRenderState().shadow_map, nullptr);
  GetFieldRenderState().hook = RecordHook;
  Events().clear();
  DrawFieldModel(map);
  // A category is remembered only until the first device draw after its callback. Setting it back
  // to -1 keeps draws that belong to no subset out of the list.
  int category = -1;
  std::vector<std::pair<int, DWORD>> drawn;
  for (const event_t& e : Events()) {
    if (e.kind == event_t::kSubset) category = e.value;
    if (e.kind == event_t::kDraw && category >= 0) {
      drawn.emplace_back(category, e.render[D3DRS_ALPHABLENDENABLE]);
      category = -1;
    }
  }
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().first, kBlendAlpha);
  // The glass still has to be blended when the shadow sub-passes cannot do their work; an opaque
  // pane would hide the ground behind it.
  EXPECT_EQ(drawn.back().second, static_cast<DWORD>(TRUE));
}

TEST_F(FieldModelDrawTest, MaskAndMultiplyCategoriesDrawUnderTheFilterClamp) {
  CFieldMap* map = Scene("@material glass @blend mask");
  // Anisotropic filtering is set so that the clamp has something to lower: the ground keeps it,
  // while the masked glass is drawn with the linear filter.
  app_->device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
  app_->device->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 8);
  DrawFieldModel(map);
  // Each subset's device draw follows its callback's event.
  std::vector<std::pair<int, DWORD>> drawn;
  int category = -1;
  for (const event_t& e : Events()) {
    if (e.kind == event_t::kSubset) category = e.value;
    if (e.kind == event_t::kDraw && category >= 0) {
      drawn.emplace_back(category, e.min_filter);
      category = -1;
    }
  }
  EXPECT_EQ(drawn,
            (std::vector<std::pair<int, DWORD>>{{kBlendCopy, D3DTEXF_ANISOTROPIC}, {kBlendMask, D3DTEXF_LINEAR}}));
  DWORD after = 0, anisotropy = 0;
  app_->device->GetSamplerState(0, D3DSAMP_MINFILTER, &after);
  app_->device->GetSamplerState(0, D3DSAMP_MAXANISOTROPY, &anisotropy);
  // The clamp is lifted after the draw, and both the filter and its anisotropy of 8 must be back.
  EXPECT_EQ(after, static_cast<DWORD>(D3DTEXF_ANISOTROPIC));
  EXPECT_EQ(anisotropy, 8u);
  // Without such a subset the categories are skipped: nothing of them is drawn.
  EXPECT_EQ(CModel::TopLayer(kBlendCopyM), -1);
  EXPECT_EQ(CModel::TopLayer(kBlendMulti), -1);
}

TEST_F(FieldModelDrawTest, ReflectionPassReversesTheCullAndShowsReflectionOnlySubsets) {
  CFieldMap* map = Scene("@material glass @reflect_caster 1\n@material ground @reflect_caster 0");
  auto culls = [](std::uint32_t pass) {
    std::vector<std::pair<int, DWORD>> out;
    int category = -1;
    for (const event_t& e : Events()) {
      if (e.kind == event_t::kSubset && e.pass_mask == pass) category = e.value;
      if (e.kind == event_t::kDraw && category >= 0) {
        out.emplace_back(category, e.render[D3DRS_CULLMODE]);
        category = -1;
      }
    }
    return out;
  };
  // Mirroring turns the winding of each triangle round, so the cull mode has to turn with it or
  // the reflection would show back faces.
  GetFieldRenderState().pass_mask = 0x20;
  DrawFieldModel(map);
  // In the reflection only the glass (0x200) is drawn, clockwise; the ground (0x400) is skipped.
  EXPECT_EQ(culls(0x20), (std::vector<std::pair<int, DWORD>>{{kBlendCopy, D3DCULL_CW}}));
  GetFieldRenderState().pass_mask = 0;
  Events().clear();
  DrawFieldModel(map);
  // Both subsets share one category, so the single entry is the ground: the glass is left out of
  // the scene, and the cull is the usual one again.
  EXPECT_EQ(culls(0), (std::vector<std::pair<int, DWORD>>{{kBlendCopy, D3DCULL_CCW}}));
}

class DrawFieldTest : public fieldtest::FieldDrawTest {
 protected:
  void SetUp() override {
    FieldDrawTest::SetUp();
    GetFieldRenderState().hook = RecordHook;
    stop_at = -1;
  }
  IDirect3DSurface9* BackBuffer() {
    IDirect3DSurface9* s = nullptr;
    app_->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s);
    // GetBackBuffer adds a reference, which is given back at once. The pointer is used only to
    // compare surfaces while the device still owns the buffer.
    if (s) s->Release();
    return s;
  }
  // Clears of depth or stencil alone are left out, since their colour means nothing.
  static std::vector<D3DCOLOR> ClearsOf(IDirect3DSurface9* target) {
    std::vector<D3DCOLOR> out;
    for (const event_t& e : Of(event_t::kClear))
      if (e.target == target && (e.clear_flags & D3DCLEAR_TARGET)) out.push_back(e.colour);
    return out;
  }
};

TEST_F(DrawFieldTest, ABackgroundColourOfZeroClearsToTheFogColourWithFogOn) {
  CFieldMap* map = LoadMap(kScene, "mesh/water.x", "@material glass @water @reflect");
  // Loading a map with a reflecting water material raises the flag by itself. Without it DrawField
  // would make no reflection target to look at.
  ASSERT_TRUE(GetFieldRenderState().flags & 0x20);
  struct case_t {
    D3DCOLOR background;
    BOOL fog;
    D3DCOLOR cleared;
  };
  // Zero stands for "no colour given". It becomes the fog colour with fog on and opaque black with
  // fog off, while a colour that is given wins even over fog.
  const case_t cases[] = {
      {0, TRUE, 0xFF336699},
      {0, FALSE, 0xFF000000},
      {0xFF102030, TRUE, 0xFF102030},
  };
  for (const case_t& c : cases) {
    Events().clear();
    SFieldDefine define;
    define.background_color = c.background;
    app_->device->SetRenderState(D3DRS_FOGENABLE, c.fog);
    app_->device->SetRenderState(D3DRS_FOGCOLOR, 0xFF336699);
    DrawField(nullptr, &define, nullptr, map);
    ASSERT_NE(SurfaceOf(slot::kReflect), nullptr);
    // Comparing with a list of one also shows that the target's colour is cleared exactly once in
    // a frame.
    EXPECT_EQ(ClearsOf(SurfaceOf(slot::kReflect)), std::vector<D3DCOLOR>{c.cleared}) << c.background << c.fog;
    EXPECT_EQ(ClearsOf(BackBuffer()), std::vector<D3DCOLOR>{c.cleared}) << c.background << c.fog;
  }
}

TEST_F(DrawFieldTest, TheLastHookStageComesOnceAfterTheGlare) {
  CFieldMap* map = LoadMap(kScene, "mesh/glare.x");
  SFieldDefine define;
  define.glare_directions = 4;
  define.glare_steps = 2;
  define.glare_length = 0.1f;
  define.glare_intensity = 0.3f;
  DrawField(nullptr, &define, nullptr, map);
  ASSERT_NE(SurfaceOf(slot::kScene), nullptr);
  ASSERT_NE(SurfaceOf(slot::kGlare), nullptr);
  ASSERT_FALSE(Events().empty());
  EXPECT_EQ(Events().back().kind, event_t::kHook);
  EXPECT_EQ(Events().back().value, 15);
  const std::vector<int> stages = Stages();
  EXPECT_EQ(std::count(stages.begin(), stages.end(), 15), 1);
  // After the scene pass: the scene into the glare target, then one draw into the back buffer that
  // carries the scene with the eight glare copies added over it (each covering the whole screen).
  std::vector<IDirect3DSurface9*> after;
  bool scene_done = false;
  for (const event_t& e : Events()) {
    // The last category of the scene pass marks its end; draws before this stage belong to the
    // scene and are not counted.
    if (e.kind == event_t::kHook && e.value == kBlendAlpha3) scene_done = true;
    if (scene_done && e.kind == event_t::kDraw) after.push_back(e.target);
  }
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], SurfaceOf(slot::kGlare));
  EXPECT_EQ(after[1], BackBuffer());
}

TEST_F(DrawFieldTest, EveryChangedStateIsPutBack) {
  CFieldMap* map = LoadMap(kScene, "mesh/states.x", "@material glass @water @reflect @blend alpha");
  IDirect3DDevice9* device = app_->device;
  // Each value set here differs from the Direct3D default, so code that put back defaults instead
  // of the caller's values would be caught.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
  const D3DXMATRIX view = app_->view, projection = app_->projection;
  const D3DXVECTOR3 eye = app_->eye;
  SFieldDefine define;
  define.glare_directions = 1;
  define.glare_steps = 1;
  // The rectangle is 640 by 360 and off the corner, so a viewport width of 1280 afterwards shows
  // that the full viewport came back.
  const RECT rect{10, 20, 650, 380};
  DrawField(nullptr, &define, &rect, map);
  DWORD v = 0;
  device->GetRenderState(D3DRS_CULLMODE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_NONE));
  device->GetRenderState(D3DRS_ZWRITEENABLE, &v);
  EXPECT_EQ(v, 0u);
  device->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
  EXPECT_EQ(v, 1u);
  device->GetRenderState(D3DRS_SRCBLEND, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DBLEND_DESTCOLOR));
  // The test never sets this state, so 0 is simply what it was before the frame.
  device->GetRenderState(D3DRS_CLIPPLANEENABLE, &v);
  EXPECT_EQ(v, 0u);
  device->GetSamplerState(0, D3DSAMP_ADDRESSU, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DTADDRESS_BORDER));
  IDirect3DSurface9* target = nullptr;
  device->GetRenderTarget(0, &target);
  EXPECT_EQ(target, BackBuffer());
  // GetRenderTarget hands out a reference of its own, which has to be released once the pointer
  // has been compared.
  if (target) target->Release();
  EXPECT_EQ(app_->viewport.Width, 1280u);
  // The matrices are compared byte for byte, so they must be restored from a copy; undoing the
  // mirroring by calculation could differ in the last bits.
  EXPECT_EQ(std::memcmp(&app_->view, &view, sizeof view), 0);
  EXPECT_EQ(std::memcmp(&app_->projection, &projection, sizeof projection), 0);
  EXPECT_EQ(app_->eye, eye);
  EXPECT_EQ(GetFieldRenderState().pass_mask, 0u);
  // The reflection was drawn from the mirrored eye, below the water.
  bool reflected = false;
  // This guards the checks above: if the reflection pass had not run, finding the states unchanged
  // would prove little.
  for (const event_t& e : Events()) reflected = reflected || (e.kind == event_t::kHook && e.pass_mask == 0x20);
  EXPECT_TRUE(reflected);
}

TEST_F(DrawFieldTest, WithoutAMapOnlyTheBackgroundIsDrawn) {
  SFieldDefine define;
  define.background_color = 0xFF445566;
  // With no map the model pass is not entered, so not even its opening stage appears. The clear
  // and the closing stage 15 still come, and a hook can rely on that last call in a frame without
  // a field.
  DrawField(nullptr, &define, nullptr, nullptr);
  EXPECT_EQ(ClearsOf(BackBuffer()), std::vector<D3DCOLOR>{0xFF445566});
  EXPECT_EQ(Stages(), std::vector<int>{15});
  EXPECT_TRUE(Of(event_t::kDraw).empty());
}

}  // namespace
