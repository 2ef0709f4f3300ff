// The scene objects' fixture: the sprite tests' game folder and recording device (a camera at the
// origin looking down +z), sprite files and meshes written into it, the field camera at yaw 0, and
// the object list emptied before the tear-down's checks.
#pragma once

#include <string>
#include <vector>

#include "field/scene_field_define.h"
#include "field/scene_object.h"
#include "meshgen/mesh_source.h"
#include "sprite/sprite_test_support.h"

namespace fieldtest {

class SceneTest : public sprite_test::Sprite3DEnv {
 protected:
  void SetUp() override {
    Sprite3DEnv::SetUp();
    tolvenn::FieldDefine() = SFieldDefine();
    tolvenn::FieldDefine().camera.values[3] = 0.0f;
  }
  void Release() override {
    tolvenn::ObjectList().clear();
    tolvenn::FieldDefine() = SFieldDefine();
  }
  // sprite\<name>.spr: one 8 × 8 part per frame, every pattern showing frame 1 then 2, half a second
  // each.
  void WriteWalker(const std::string& name, const std::vector<std::string>& patterns) {
    SpriteSource src = sprite_test::OnePartPerFrame("SPA5", {1, 2}, {});
    for (const std::string& p : patterns) src.patterns.push_back({p, "s500p1,2"});
    WriteSprite(name, src);
  }
  // mesh\<name>.x built from a meshgen source.
  void WriteMesh(const std::string& name, const std::string& source) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error)) << error;
    WriteFile("mesh/" + name + ".x", bytes);
  }
  void WriteText(const std::string& relative, const std::string& text) {
    WriteFile(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
};

}  // namespace fieldtest
