// The status clouds and cures drawn on the gl backend through the effect layers, with the shared random
// stream seeded and a fixed frame step: the poison cloud of id 29 as its bubbles rise. Each picture is
// a golden.
#include <string>

#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// Four bubbles, one in each cell of a two by two grid.
Rgba BubbleCells(int x, int y) { return ThinRing((x % 16) * 2, (y % 16) * 2); }

class EffectStatusAndCureRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "smoke", "smoke_00"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    WritePicture("bmp/effect/bubble_00.png", 32, 32, BubbleCells);
    StartScene(D3DXVECTOR3(0, 10, -14), D3DXVECTOR3(0, 2, 0), 0xFF504840u);
  }
  void Show(int id, float scale, double seconds) {
    Play(id, D3DXVECTOR3(0, 0, 0), scale);
    RunTo(seconds);
    DrawLayers();
  }
};

TEST_F(EffectStatusAndCureRenderTest, ThePoisonCloudOfId29AtEightTenths) {
  Show(29, 3.0f, 0.8);
  ExpectGolden("effect_poison_29.png");
}

}  // namespace
}  // namespace texture_test
