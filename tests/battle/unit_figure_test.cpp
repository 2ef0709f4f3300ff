// The unit's flat figure of the preparation screens: only sprite records make one, placed and
// scaled on the letterboxed layout, starting its standing pattern (or the first fallback there
// is), its alpha truncated when made and rounded afterwards, and bobbing when the record floats.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "app/shell/screen_geometry.h"
#include "battle/interface/unit_figure.h"
#include "battle/services/interface.h"
#include "core/scene/core.h"
#include "data/data_fixture.h"
#include "data/record_tables.h"
#include "sprite/sprite_test_support.h"
#include "vlib/file_source.h"

namespace {

using namespace sorvane;

constexpr std::int32_t kStand = 0x02000001;   // ch001: STAND_1 and RUN_1
constexpr std::int32_t kRun = 0x02000002;     // ch002: RUN_1 and BASIC_1
constexpr std::int32_t kBasic = 0x02000003;   // ch003: BASIC_1 only, floating
constexpr std::int32_t kModel = 0x02000004;   // an articulated record
constexpr std::int32_t kNoFile = 0x02000005;  // ch009 has no file

data_test::record_t sprite_row(std::int32_t id, std::int32_t kind, std::int32_t number, std::uint8_t flags = 0) {
  data_test::record_t r(96, id);
  r.set<std::int32_t>(4, kind).set<std::int32_t>(8, number).set<float>(56, 2.0f);
  r.set<float>(84, 10.0f).set<float>(88, -20.0f).set<std::uint8_t>(92, flags);
  return r;
}

class UnitFigure : public sprite_test::SpriteEnv {
 protected:
  void SetUp() override {
    SpriteEnv::SetUp();
    const data_test::bytes_t table =
        data_test::fld_file(96, {sprite_row(kStand, 'S', 1), sprite_row(kRun, 'S', 2), sprite_row(kBasic, 'S', 3, 0x04),
                                 sprite_row(kModel, 'A', 1), sprite_row(kNoFile, 'S', 9)});
    vdl::set_data_file_loader([table](std::string_view name) -> std::optional<data_test::bytes_t> {
      if (name == "btActor") return table;
      return std::nullopt;
    });
    data::full_reset_record_tables();
    WritePicture("sprite/unit/tex.png", 16, 16);
    Write("unit/ch001", {"STAND_1", "RUN_1"});
    Write("unit/ch002", {"RUN_1", "BASIC_1"});
    Write("unit/ch003", {"BASIC_1"});
    SetClientSize(1920, 1200);  // layout scale 1.5, 60 pixels of border above and below
  }
  void TearDown() override {
    figures_.clear();
    SetClientSize(kVirtualWidth, kVirtualHeight);
    data::full_reset_record_tables();
    vdl::set_data_file_loader(nullptr);
    SpriteEnv::TearDown();
  }
  void Write(const std::string& name, const std::vector<std::string>& patterns) {
    SpriteSource src = sprite_test::OnePartPerFrame("SPA5", {1}, {});
    for (const std::string& p : patterns) src.patterns.push_back({p, "s500p1"});
    WriteSprite(name, src);
  }
  std::shared_ptr<Interface::puppet_t> Load(std::int32_t race, double alpha = 1.0) {
    auto made = Interface::interface_t::load_puppet(core_, race, D3DXVECTOR2(1184.0f, 684.0f), 0.4f, 0x7fff800f, alpha);
    if (made) figures_.push_back(made);
    return made;
  }
  static ISprite* SpriteOf(const std::shared_ptr<Interface::puppet_t>& figure) {
    return static_cast<Interface::unit_sprite_t&>(*figure).sprite();
  }
  void Step(double dt) {
    advancer::step_t s;
    s.dt = s.running_dt = dt;
    s.running = s.front = true;
    core_.advancers().advance_all(s);
  }

  core::core_t core_;
  std::vector<std::shared_ptr<Interface::puppet_t>> figures_;
};

TEST_F(UnitFigure, OnlySpriteRecordsMakeAFigure) {
  EXPECT_FALSE(Load(0x7777));
  EXPECT_FALSE(Load(kModel));
  EXPECT_EQ(core_.draws().live_count(), 0u);

  // A sprite record whose file is missing: a figure without a sprite, never registered.
  const auto bare = Load(kNoFile);
  ASSERT_TRUE(bare);
  EXPECT_EQ(SpriteOf(bare), nullptr);
  EXPECT_EQ(core_.draws().live_count(), 0u);
  bare->set_alpha(0.5);
  bare->draw();
}

TEST_F(UnitFigure, PlacedOnTheLayoutWithTheFirstPatternThereIs) {
  struct Case {
    std::int32_t race;
    const char* pattern;
  };
  for (const Case& c : {Case{kStand, "STAND_1"}, Case{kRun, "RUN_1"}, Case{kBasic, "BASIC_1"}}) {
    const auto figure = Load(c.race);
    ASSERT_TRUE(figure);
    const ISprite* sprite = SpriteOf(figure);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->pattern_name(), c.pattern);
    EXPECT_EQ(sprite->flags, 24u);
    // c = 2 (record) × 0.4 × 1.5 = 1.2; x = 1184 × 1.5 + 0 + 10c, y = 684 × 1.5 + 60 − 20c.
    EXPECT_FLOAT_EQ(sprite->scale_x, 1.2f);
    EXPECT_FLOAT_EQ(sprite->x, 1776.0f + 12.0f);
    EXPECT_FLOAT_EQ(sprite->y, 1026.0f + 60.0f - 24.0f);
  }
  EXPECT_EQ(core_.draws().live_count(), 3u);
}

TEST_F(UnitFigure, AlphaIsTruncatedWhenMadeAndRoundedLater) {
  EXPECT_EQ(SpriteOf(Load(kStand, 1.0))->color >> 24, 255u);
  const auto half = Load(kStand, 0.5);
  EXPECT_EQ(SpriteOf(half)->color >> 24, 127u);
  half->set_alpha(0.5);
  EXPECT_EQ(SpriteOf(half)->color, 0x80FFFFFFu);
  half->set_alpha(2.0);
  EXPECT_EQ(SpriteOf(half)->color >> 24, 255u);
  half->set_alpha(-1.0);
  EXPECT_EQ(SpriteOf(half)->color >> 24, 0u);

  // The drawing bit is up only while the figure draws.
  half->draw();
  EXPECT_EQ(SpriteOf(half)->flags & sprite_flag::kVisible, 0u);
}

TEST_F(UnitFigure, AFloatingRecordBobsFiveLayoutPixelsWithAPeriodOfPi) {
  const auto still = Load(kStand);
  const auto floating = Load(kBasic);
  const float base = SpriteOf(floating)->y;
  Step(std::numbers::pi / 4.0);
  EXPECT_NEAR(SpriteOf(floating)->y, base + 5.0f * 1.5f, 1e-3);
  EXPECT_FLOAT_EQ(SpriteOf(still)->y, 1026.0f + 60.0f - 24.0f);
  Step(std::numbers::pi / 2.0);
  EXPECT_NEAR(SpriteOf(floating)->y, base - 5.0f * 1.5f, 1e-3);
  Step(std::numbers::pi / 4.0);
  EXPECT_NEAR(SpriteOf(floating)->y, base, 1e-3);
  EXPECT_FLOAT_EQ(SpriteOf(floating)->x, 1776.0f + 12.0f);
}

}  // namespace
