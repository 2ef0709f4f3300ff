// The sample game's material and field definition texts are read whole; the sample fields' lights
// shine down on them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "field_test_support.h"

namespace {

// Reads the hand-written texts straight from the source tree, with no device and no loaded mesh.
// Each text goes as one string to a reader, which must accept it and leave its list of lines
// empty; the tests then sample a few parsed values. The field reader fills the SFieldDefine it was
// constructed on, so that object has to outlive it.
std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SampleTexts, TheCourtyardMaterialsAreAccepted) {
  fieldtest::MaterialReader reader;
  EXPECT_TRUE(reader.ParseText(ReadSource("content/mesh/map/courtyard.txt")));
  // The front() call is evaluated only when the expectation fails, so it never runs on an empty
  // list.
  EXPECT_TRUE(reader.lines.empty()) << reader.lines.front();
  ASSERT_EQ(reader.entries.size(), 5u);
  const SXFileMaterialEntry* ivy = reader.FindEntry(kMaterialEntryTexture, "IVY LEAVES.PNG");
  ASSERT_NE(ivy, nullptr);
  EXPECT_EQ(ivy->second_layer.name, "moss.png");
  const SXFileMaterialEntry* banner = reader.FindEntry(kMaterialEntryMaterial, "Banner");
  ASSERT_NE(banner, nullptr);
  EXPECT_NE(banner->flags & material_flag::kTrans, 0u);
}

TEST(SampleTexts, TheCourtyardDefinitionIsAccepted) {
  SFieldDefine define;
  fieldtest::FieldReader reader(&define);
  EXPECT_TRUE(reader.ParseText(ReadSource("content/mesh/map/courtyard_env.txt")));
  EXPECT_TRUE(reader.lines.empty()) << reader.lines.front();
  EXPECT_EQ(define.background_form, SFieldDefine::kFormSphere);
  EXPECT_EQ(define.light_enabled[0], 1);
  EXPECT_EQ(define.fog_enabled, 1);
  EXPECT_GT(define.camera_max[3], define.camera_min[3]);
}

// Each sample field is lit from above: its light shines downward (a negative elevation).
TEST(SampleTexts, TheSampleFieldsAreLitFromAbove) {
  for (const char* path :
       {"content/mesh/map/courtyard_env.txt", "content/mesh/map/cave/Cave01_env.txt", "content/mesh/field01_env.txt"}) {
    // A fresh definition for each path, so a value left by the previous text cannot satisfy the
    // checks.
    SFieldDefine define;
    fieldtest::FieldReader reader(&define);
    EXPECT_TRUE(reader.ParseText(ReadSource(path))) << path;
    EXPECT_EQ(define.light_enabled[0], 1) << path;
    // For a direction of unit length, y below -0.5 means the light falls more than 30° below the
    // horizontal.
    EXPECT_LT(define.lights[0].Direction.y, -0.5f) << path;
  }
}

}  // namespace
