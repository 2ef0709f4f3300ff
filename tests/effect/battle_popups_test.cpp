// The battle's pop-up numbers and words: the digits of a number (ones rightmost, at most ten, the
// most negative int whole), its atlas row by id, the sizes by the camera's distance, the big digits'
// slam, the labels' echoes, the curves, kinds that show nothing and a position that is not a number.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "effect/catalogue/battle_popups.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_view.h"

namespace {

const D3DXVECTOR3 kPopupUnit(2, 1, 3);

class BattlePopups : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    LookFrom(D3DXVECTOR3(0, 0, 1), 20.0f);
  }
  static void LookFrom(const D3DXVECTOR3& direction, float distance) {
    effect_view().direction = direction;
    effect_view().distance = distance;
  }
  // Plays the id and runs the pop-up's one update: the billboards it left on layer 8.
  static std::vector<CBillboard*> Pop(int id, std::int32_t number = 0, bool big = false) {
    EXPECT_EQ(Play(id, kPopupUnit, 1.0f, std::bit_cast<std::uint32_t>(number), big ? 1u : 0u), nullptr);
    efEffect::CPopup* popup = Only<efEffect::CPopup>();
    EXPECT_NE(popup, nullptr) << id;
    if (!popup) return {};
    EXPECT_FALSE(popup->Update(0.0));
    delete popup;
    return Held(8);
  }
  // The digits shown, left to right along +x, and the atlas row of the first.
  static std::string Shown(const std::vector<CBillboard*>& digits, int* row) {
    std::vector<std::pair<float, int>> by_x;
    for (const CBillboard* b : digits) by_x.emplace_back(b->base.position.x, static_cast<int>(b->base.rect.u0 * 10.0f));
    std::sort(by_x.begin(), by_x.end());
    std::string text;
    for (const auto& [x, d] : by_x) text += static_cast<char>('0' + d);
    if (!digits.empty()) *row = static_cast<int>(digits[0]->base.rect.v0 * 192.0f / 40.0f);
    return text;
  }
};

TEST_F(BattlePopups, ANumberShowsItsMagnitudeOnesRightmostInTheRowOfItsId) {
  struct row_t {
    int id;
    std::int32_t number;
    const char* shown;
    int row;
  };
  for (const row_t& r : {row_t{687, -25, "25", 1},
                         {686, -25, "25", 0},
                         {684, 25, "25", 0},
                         {688, 7, "7", 2},
                         {685, 7, "7", 3},
                         {689, 7, "7", 3},
                         {690, 7, "7", 4},
                         {687, 0, "0", 1},
                         {686, 1234567890, "1234567890", 0},
                         {687, INT_MIN, "2147483648", 1}}) {
    int row = -1;
    EXPECT_EQ(Shown(Pop(r.id, r.number), &row), r.shown) << r.id << " " << r.number;
    EXPECT_EQ(row, r.row) << r.id;
    ClearAllEffects();
  }
}

TEST_F(BattlePopups, TheDigitsCellsAreTheAtlasGridAndTheLastRowReachesTheBottom) {
  const std::vector<CBillboard*> nines = Pop(690, 9);
  ASSERT_EQ(nines.size(), 1u);
  const BillboardRect& r = nines[0]->base.rect;
  EXPECT_FLOAT_EQ(r.u0, 289.0f / 320.0f);
  EXPECT_FLOAT_EQ(r.u1, 319.0f / 320.0f);
  EXPECT_FLOAT_EQ(r.v0, 161.0f / 192.0f);
  EXPECT_FLOAT_EQ(r.v1, 1.0f);
  ClearAllEffects();
  const BillboardRect& two = Pop(687, 2)[0]->base.rect;
  EXPECT_FLOAT_EQ(two.v0, 41.0f / 192.0f);
  EXPECT_FLOAT_EQ(two.v1, 79.0f / 192.0f);
}

TEST_F(BattlePopups, TwoDigitsStandOnTheCamerasRightAPopupApartAndRise) {
  const std::vector<CBillboard*> digits = Pop(687, 25);
  ASSERT_EQ(digits.size(), 2u);
  // The ones digit is made first, 0.56 to the right; the tens 0.56 to the left.
  EXPECT_NEAR(digits[0]->base.position.x, kPopupUnit.x + 0.56f, 1e-5);
  EXPECT_NEAR(digits[1]->base.position.x, kPopupUnit.x - 0.56f, 1e-5);
  for (const CBillboard* b : digits) {
    EXPECT_NEAR(b->base.position.z, kPopupUnit.z, 1e-5);
    EXPECT_EQ(b->layer, 8);
    EXPECT_DOUBLE_EQ(b->life, 0.7);
    EXPECT_FALSE(b->depth_test);
    EXPECT_EQ(b->tracks[kTrackPosition].callback, &tween_vec3_offset);
    EXPECT_EQ(b->tracks[kTrackPosition].curve, &ease_sqrt);
    EXPECT_FLOAT_EQ(b->tracks[kTrackPosition].a[1], 1.5f);
    EXPECT_FLOAT_EQ(b->tracks[kTrackAlpha].b[0], 0.75f);
  }
}

TEST_F(BattlePopups, TheSizesFollowTheCamerasDistancePast40) {
  struct row_t {
    float distance;
    bool big;
    float j;
  };
  for (const row_t& r : {row_t{40.0f, false, 1.0f}, {40.0f, true, 1.5f}, {80.0f, false, 2.0f}, {80.0f, true, 3.0f}}) {
    LookFrom(D3DXVECTOR3(0, 0, 1), r.distance);
    const std::vector<CBillboard*> digits = Pop(686, 3, r.big);
    ASSERT_EQ(digits.size(), 1u);
    const float w = 0.84f * 0.93f * r.j, h = 1.05f * 0.93f * r.j;
    const BillboardDesc& d = digits[0]->base;
    EXPECT_NEAR(d.size.x, r.big ? 3.0f * w : w, 1e-5) << r.distance << " " << r.big;
    EXPECT_NEAR(d.size.y, r.big ? 3.0f * h : h, 1e-5);
    ClearAllEffects();
  }
  for (const auto& [distance, label] : {std::pair{40.0f, 3.5f}, {80.0f, 5.25f}}) {
    LookFrom(D3DXVECTOR3(0, 0, 1), distance);
    const std::vector<CBillboard*> words = Pop(682);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_NEAR(words[0]->base.size.x, 0.5f * label, 1e-5) << distance;
    EXPECT_NEAR(words[0]->tracks[kTrackSize].a[0], label, 1e-5);
    EXPECT_NEAR(words[1]->base.size.x, label, 1e-5);
    ClearAllEffects();
  }
}

TEST_F(BattlePopups, ABigDigitStartsThreeTimesAsLargeRaisedAndIsFullSizeAt014WithoutRising) {
  const std::vector<CBillboard*> digits = Pop(687, 7, true);
  ASSERT_EQ(digits.size(), 1u);
  const CBillboard& b = *digits[0];
  EXPECT_NEAR(b.base.position.y, kPopupUnit.y + 0.75f * 1.5f, 1e-5);
  EXPECT_FALSE(b.tracks[kTrackPosition].set());
  EXPECT_EQ(b.tracks[kTrackSize].curve, &ease_popup_slam);
  EXPECT_FLOAT_EQ(ease_popup_slam(0.14 / 0.7), 1.0f);
  EXPECT_LT(ease_popup_slam(0.13 / 0.7), 1.0f);
  EXPECT_FLOAT_EQ(b.tracks[kTrackAlpha].a[0], 0.2f);
}

TEST_F(BattlePopups, TheMissWordHasOneEchoAndTheLevelUpWordTwo) {
  for (const auto& [id, echoes] : {std::pair{682, 1}, {683, 2}}) {
    const std::vector<CBillboard*> words = Pop(id);
    ASSERT_EQ(words.size(), 1u + echoes) << id;
    EXPECT_DOUBLE_EQ(words[0]->life, 1.2);
    EXPECT_EQ(words[0]->tracks[kTrackPosition].curve, &ease_popup_jump);
    EXPECT_EQ(words[0]->tracks[kTrackSize].curve, &ease_popup_grow);
    for (int i = 0; i < echoes; ++i) {
      const CBillboard& echo = *words[1 + i];
      EXPECT_NEAR(echo.age, -(0.36 + 0.1 * i), 1e-12) << id;
      EXPECT_EQ(echo.base.colour, 0x28FFFFFFu);
      EXPECT_NEAR(echo.base.position.y, kPopupUnit.y + 1.5f, 1e-5);
      EXPECT_DOUBLE_EQ(echo.life, 0.5);
    }
    ClearAllEffects();
  }
}

TEST_F(BattlePopups, TheLabelsJumpAndGrowAsTheirCurvesSay) {
  struct row_t {
    double x;
    float jump;
  };
  for (const row_t& r : {row_t{0.0, 0.0f}, {0.15, 1.0f}, {0.3, 0.5f}, {0.4, 0.75f}, {0.5, 0.5f}, {2.0, 0.5f}})
    EXPECT_NEAR(ease_popup_jump(r.x), r.jump, 1e-6) << r.x;
  EXPECT_FLOAT_EQ(ease_popup_grow(0.15), 0.5f);
  EXPECT_FLOAT_EQ(ease_popup_grow(0.36), 1.0f);
  EXPECT_FLOAT_EQ(ease_popup_slam(0.1), 0.25f);
}

TEST_F(BattlePopups, TheRightDirectionTurnsWithTheCameraAndIsXLookingStraightDown) {
  struct row_t {
    D3DXVECTOR3 look;
    D3DXVECTOR3 right;
  };
  for (const row_t& r : {row_t{{0, 0, 1}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}}}) {
    LookFrom(r.look, 10.0f);
    const std::vector<CBillboard*> digits = Pop(686, 10);
    ASSERT_EQ(digits.size(), 2u);
    const D3DXVECTOR3 along = digits[0]->base.position - digits[1]->base.position;
    EXPECT_NEAR(along.x, 1.12f * r.right.x, 1e-5) << r.look.x << r.look.y;
    EXPECT_NEAR(along.z, 1.12f * r.right.z, 1e-5);
    ClearAllEffects();
  }
}

TEST_F(BattlePopups, KindsWithoutARowShowNothingAndEndAfterOneUpdate) {
  for (const int kind : {5, 9, 12, -1}) {
    auto* popup = new efEffect::CPopup(kPopupUnit, kind);
    EXPECT_FALSE(popup->Update(0.0));
    delete popup;
    EXPECT_EQ(HeldEverywhere(), 0u) << kind;
  }
}

TEST_F(BattlePopups, APositionThatIsNotANumberMakesNothingWithALine) {
  texture_test::LogRecorder log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const int id : {682, 687}) {
    EXPECT_EQ(Play(id, D3DXVECTOR3(nan, 0, 0), 1.0f, 5), nullptr);
    EXPECT_TRUE(Registered<efEffect::CPopup>().empty());
  }
  EXPECT_NE(log.text().find("effect 687: a position or scale that is not a finite number"), std::string::npos);
}

}  // namespace
