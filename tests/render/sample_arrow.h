// The sample's arrow model for pictures of the effects that fly it: its mesh source in content/
// compiled into an X file, and its pictures in the sample's main colours.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/texture_test_support.h"
#include "meshgen/mesh_source.h"

namespace texture_test {

// The X file of "mesh\obj\arrow01" (empty, with a test failure, when its source does not build).
inline std::vector<std::uint8_t> SampleArrowX() {
  std::ifstream in(std::filesystem::path(SORVANE_SOURCE_DIR) / "content/mesh/obj/arrow01.mesh", std::ios::binary);
  const std::string source{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error)) << error;
  return bytes;
}

// The arrow's pictures, "mesh/obj/arrow01_<name>.png", each of one colour.
struct sample_arrow_picture_t {
  const char* name;
  Rgba colour;
};
inline constexpr sample_arrow_picture_t kSampleArrowPictures[] = {
    {"wood", Rgba{140, 96, 52, 255}}, {"metal", Rgba{184, 190, 200, 255}}, {"feather", Rgba{240, 236, 224, 255}}};

}  // namespace texture_test
