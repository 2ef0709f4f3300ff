// The sample's articulated figure "UNIT\CH016" as the content build made it (<build>/game/articulated):
// both packs with their animations load with the cell map's texture, and each animation shows its
// parts from the first frame.
#include "app/files/file_roots.h"
#include "sprite/ss_test_support.h"

namespace ss_test {
namespace {

class SsSampleProjectTest : public SsEnv {
 protected:
  void SetUp() override {
    SsEnv::SetUp();
    sorvane::files::SetFileRoots({std::string(SORVANE_BINARY_DIR) + "/game", user_, base_ / "config"});
  }
};

TEST_F(SsSampleProjectTest, TheValetsProjectLoadsBothPacksAndItsTexture) {
  auto project = Load("UNIT\\CH016");
  ASSERT_TRUE(project);
  ASSERT_EQ(project->animeList.size(), 2u);
  ASSERT_EQ(project->cellList.size(), 1u);
  ASSERT_TRUE(project->cellList[0]->texture);
  EXPECT_GT(project->cellList[0]->uFactor, 0.0f);

  const SsAnimePack* body = project->FindAnimePack("BODY");
  const SsAnimePack* flash = project->FindAnimePack("FLASH");
  ASSERT_TRUE(body);
  ASSERT_TRUE(flash);
  ASSERT_EQ(flash->animeList.size(), 1u);
  struct Expect {
    const SsAnimePack* pack;
    const char* animation;
    std::size_t drawn;
  };
  for (const Expect& e : {Expect{body, "STAND", 6}, Expect{body, "RUN", 6}, Expect{body, "DAMAGE", 6},
                          Expect{body, "DEAD", 6}, Expect{flash, "FLASH", 1}}) {
    SCOPED_TRACE(e.animation);
    const SsAnimation* animation = e.pack->FindAnimation(e.animation);
    ASSERT_TRUE(animation);
    articulated::PartBlock block;
    block.BuildStates(animation);
    for (int frame = 0; frame < animation->settings.frameCount; ++frame) {
      block.partsDirty = true;
      block.Evaluate(*e.pack, *animation, frame);
      EXPECT_EQ(block.drawList.size(), e.drawn) << "frame " << frame;
    }
    for (const articulated::PartState* state : block.drawList) {
      ASSERT_TRUE(state->cell) << state->part->name;
      EXPECT_EQ(state->blendKind, e.pack == flash ? 2 : 1) << state->part->name;
    }
  }
}

}  // namespace
}  // namespace ss_test
