// Sprite frames drawn in 2D through the gl backend and read back: a plain quad, rotated strips (a
// part's own turn and the sprite's turn about its pivot) and the blend modes of the textures.
#include <cmath>

#include "render/texture_render_support.h"
#include "spr/sprite_writer.h"
#include "sprite/sprite.h"

namespace texture_test {
namespace {

constexpr Rgba kSpriteRed{255, 0, 0, 255}, kSpriteBlack{0, 0, 0, 255};
constexpr float kSpriteHalfTurn = 3.14159265f;

class SpriteRenderTest : public GlTextureEnv {
 protected:
  void SetUp() override {
    GlTextureEnv::SetUp();
    WritePicture("sprite/red.png", 16, 4, [](int, int) { return kSpriteRed; });
    // Frame 1: a 16 × 4 bar whose top left sits at the sprite's position. Frame 2: the same bar
    // turned a quarter about its centre. Frame 3: the bar from the additive texture.
    SpriteSource s;
    s.textures = {{"red.png", 0}, {"red.png", 2}};
    SpritePart bar;
    bar.frame = 1, bar.right = 16, bar.bottom = 4;
    s.parts.push_back(bar);
    bar.frame = 2, bar.rotation[2] = kSpriteHalfTurn / 2;
    s.parts.push_back(bar);
    bar.frame = 3, bar.rotation[2] = 0.0f, bar.texture = 1;
    s.parts.push_back(bar);
    s.patterns = {{"BAR", "p1"}, {"TURNED", "p2"}, {"ADD", "p3"}};
    std::string error;
    const auto bytes = WriteSpriteFile(s, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    WriteFile("sprite/bar.spr", bytes);
    sprite_ = ISprite::Create("bar", 1);
    ASSERT_NE(sprite_, nullptr);
    sprite_->x = 24.0f, sprite_->y = 30.0f;
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  }
  void TearDown() override {
    delete sprite_;
    GlTextureEnv::TearDown();
  }
  void Show(const char* pattern) {
    ASSERT_TRUE(sprite_->SetPatternByName(pattern, sprite_flag::kPlaying | sprite_flag::kVisible, 0.0));
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    sprite_->Draw(true);
  }

  ISprite* sprite_ = nullptr;
};

TEST_F(SpriteRenderTest, QuadAndRotatedStripsCoverTheirPixels) {
  Show("BAR");
  auto screen = Screen();
  EXPECT_EQ(ScreenAt(screen, 24, 30), kSpriteRed);
  EXPECT_EQ(ScreenAt(screen, 39, 33), kSpriteRed);
  EXPECT_EQ(ScreenAt(screen, 40, 31), kSpriteBlack);
  EXPECT_EQ(ScreenAt(screen, 30, 34), kSpriteBlack);
  EXPECT_EQ(sprite_->rect().left, 24);
  EXPECT_EQ(sprite_->rect().bottom, 34);

  // The part turned about its centre (32, 32): a 4 × 16 upright bar.
  Show("TURNED");
  screen = Screen();
  EXPECT_EQ(ScreenAt(screen, 32, 25), kSpriteRed);
  EXPECT_EQ(ScreenAt(screen, 32, 38), kSpriteRed);
  EXPECT_EQ(ScreenAt(screen, 26, 32), kSpriteBlack);
  EXPECT_EQ(ScreenAt(screen, 37, 32), kSpriteBlack);
  EXPECT_EQ(sprite_->rect().left, 24);  // the rectangle is taken before the turn

  // The whole sprite turned a quarter about its pivot (x, the bar's vertical centre 32).
  sprite_->rotation = kSpriteHalfTurn / 2;
  Show("BAR");
  sprite_->rotation = 0.0f;
  screen = Screen();
  EXPECT_EQ(ScreenAt(screen, 24, 40), kSpriteRed);
  EXPECT_EQ(ScreenAt(screen, 24, 34), kSpriteRed);
  EXPECT_EQ(ScreenAt(screen, 35, 31), kSpriteBlack);
}

TEST_F(SpriteRenderTest, BlendModesFollowTheTextureAndTheSprite) {
  struct Case {
    const char* pattern;
    int sprite_blend;
    Rgba expect;  // over a grey 0x80 backdrop, the sprite's colour at half alpha
  };
  const Case cases[] = {
      {"BAR", 5, {191, 64, 64, 255}},    // texture mode 0: alpha blend
      {"ADD", 5, {255, 128, 128, 255}},  // texture mode 2: added
      {"ADD", 0, {255, 128, 128, 255}},  // mode 2 of the texture wins over the sprite's mode
      {"BAR", 2, {255, 128, 128, 255}},  // the sprite's mode 2 for a texture of mode 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " sprite mode " << c.sprite_blend);
    ASSERT_TRUE(sprite_->SetPatternByName(c.pattern, sprite_flag::kPlaying, 0.0));
    sprite_->blend = c.sprite_blend;
    sprite_->color = 0x80FFFFFFu;
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
    sprite_->Draw(true);
    const Rgba p = ScreenAt(Screen(), 30, 32);
    EXPECT_NEAR(p.r, c.expect.r, 3);
    EXPECT_NEAR(p.g, c.expect.g, 3);
    EXPECT_NEAR(p.b, c.expect.b, 3);
  }
}

}  // namespace
}  // namespace texture_test
