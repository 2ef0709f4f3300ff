// A test fixture that draws with the sample game's files on a 480 × 270 gl window: the window opens
// once for the suite; each test gets a device, the built sample game as its file root and the
// skinning workers off (so a model is skinned on the drawing thread, as a golden needs).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/files/file_roots.h"
#include "device/d3d/d3d_application.h"
#include "device/object/object_workers.h"
#include "render/gl_window.h"

namespace render_test {

class sample_game_render_test_t : public ::testing::Test {
 protected:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 270;

  static void SetUpTestSuite() { gl_.open(kWidth, kHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    ASSERT_TRUE(gl_.attach_device(app_, true, &device_));
    sorvane::files::SetFileRoots(sorvane::files::DefaultFileRoots(std::string(SORVANE_BINARY_DIR) + "/game"));
    SetObjectWorkersEnabled(false);
  }
  void TearDown() override {
    SetObjectWorkersEnabled(true);
    sorvane::files::SetFileRoots({});
    app_.ReleaseDevice();
    device_ = nullptr;
  }

  static inline gl_window_t gl_;
  D3DApplication app_;
  IDirect3DDevice9* device_ = nullptr;
};

}  // namespace render_test
