// What the Live2D runtime's tests share: a started runtime over a page allocator that counts its
// pages, the runtime's output caught from the program log, and model data written with l2dc's writer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/log.h"
#include "l2dc/model_source.h"
#include "l2dc/model_writer.h"
#include "live2d/live2d.h"
#include "live2d/memory/ld_allocator.h"
#include "live2d/model/alive2d_model.h"

namespace live2d_test {

// Pages from the heap, counted by type, with the bytes they hold now and at most; start and end
// counted too.
class counting_allocator_t : public live2d::LDAllocator {
 public:
  void* allocate_page(std::size_t size, int type) override {
    ++pages[type == 1 ? 1 : 0];
    ++live;
    void* page = ::operator new(size);
    sizes[page] = size;
    bytes += size;
    peak_bytes = std::max(peak_bytes, bytes);
    return page;
  }
  void free_page(void* memory, int type) override {
    --pages[type == 1 ? 1 : 0];
    --live;
    bytes -= sizes[memory];
    sizes.erase(memory);
    ::operator delete(memory);
  }
  void start() override { ++starts; }
  void end() override { ++ends; }

  int pages[2] = {0, 0};
  int live = 0;
  int starts = 0;
  int ends = 0;
  std::size_t bytes = 0;
  std::size_t peak_bytes = 0;
  std::unordered_map<void*, std::size_t> sizes;
};

// A started runtime for each test; what it writes to the log is kept in log_.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_ = sorvane::AddLogListener([this](std::string_view text) { log_ += text; });
    live2d::Live2D::init(&allocator_);
  }
  void TearDown() override {
    live2d::Live2D::dispose();
    sorvane::RemoveLogListener(listener_);
    EXPECT_EQ(allocator_.live, 0) << "pages left after the runtime ended";
  }

  counting_allocator_t allocator_;
  std::string log_;
  int listener_ = 0;
};

// A model of one part: a box grid "D_GRID" (2 × 1 cells) on the base, a rotation "D_ROT" on the grid,
// and two meshes of three points: "M_A" on the rotation and "M_B" on the base, each along the axis
// of "PARAM_X" (pivots −10, 0, 10).
inline l2dc::model_t small_model(int version = 11) {
  l2dc::model_t model;
  model.version = version;
  model.canvas_width = 640;
  model.canvas_height = 480;
  model.params = {{"PARAM_X", -10, 10, 0}, {"PARAM_Y", 0, 1, 1}};
  l2dc::part_t part;
  part.id = "PARTS_BODY";
  const l2dc::axis_t axis{"PARAM_X", {-10, 0, 10}};
  l2dc::deformer_t grid;
  grid.id = "D_GRID";
  grid.target = "DST_BASE";
  grid.rows = 1;
  grid.cols = 2;
  grid.axes = {axis};
  for (int c = 0; c < 3; ++c) grid.shapes.push_back({0, 0, 0.5f, 0, 1, 0, 0, 1, 0.5f, 1, 1, 1});
  grid.opacities = {1, 1, 1};
  l2dc::deformer_t rotation;
  rotation.rotation = true;
  rotation.id = "D_ROT";
  rotation.target = "D_GRID";
  rotation.axes = {axis};
  rotation.affines = {{0.5f, 0.5f, 1, 1, -30}, {0.5f, 0.5f, 1, 1, 0}, {0.5f, 0.5f, 1, 1, 30, true, false}};
  part.deformers = {grid, rotation};
  for (const char* name : {"M_A", "M_B"}) {
    l2dc::mesh_t mesh;
    mesh.id = name;
    mesh.target = name == std::string("M_A") ? "D_ROT" : "DST_BASE";
    mesh.axes = {axis};
    mesh.average_order = 500;
    mesh.orders = {400, 500, 600};
    mesh.opacities = {0, 1, 0.5f};
    mesh.triangles = {0, 1, 2};
    mesh.uvs = {0, 0, 1, 0, 0, 1};
    for (int c = 0; c < 3; ++c) mesh.shapes.push_back({0, 0, 1, 0, 0, 1});
    part.meshes.push_back(mesh);
  }
  model.parts.push_back(part);
  return model;
}

inline live2d::Live2DModelD3D* load(const std::vector<std::uint8_t>& bytes) {
  return live2d::Live2DModelD3D::loadModel(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace live2d_test

namespace live2d_test {

// The sample character's model data, compiled from its source in content/ as the content build does.
inline std::vector<std::uint8_t> sample_model_data() {
  std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/content/model/sample/sample.l2d");
  std::stringstream text;
  text << in.rdbuf();
  l2dc::model_t model;
  std::string error;
  EXPECT_TRUE(l2dc::parse_model_source(text.str(), model, error)) << error;
  return l2dc::write_model(model);
}

}  // namespace live2d_test
