// The headless window of a render test suite (SDL offscreen video, EGL on Mesa llvmpipe) and the
// devices its tests draw with.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/d3d/d3d_application.h"
#include "platform/window.h"

namespace render_test {

class gl_window_t {
 public:
  // In SetUpTestSuite.
  void open(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::WindowOptions options;
    options.width = width;
    options.height = height;
    options.headless = true;
    width_ = width;
    height_ = height;
    window_ = platform::Window::Create(options, &open_error_).release();
  }
  // In TearDownTestSuite.
  void close() {
    delete window_;
    window_ = nullptr;
  }

  // A device drawing into the window with a back buffer of the window's size (and a D24S8
  // depth-stencil buffer when asked). False with the reason when none can be had.
  bool make_device(bool depth_stencil, IDirect3DDevice9** device, std::string* error) const {
    if (!window_) {
      *error =
          "render tests need an OpenGL 3.3 core context (SDL offscreen video, EGL, Mesa llvmpipe) and none "
          "could be made: " +
          open_error_;
      return false;
    }
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = static_cast<UINT>(width_);
    pp.BackBufferHeight = static_cast<UINT>(height_);
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (depth_stencil) {
      pp.EnableAutoDepthStencil = TRUE;
      pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    }
    return window_->CreateDevice(pp, device, error) == D3D_OK;
  }

  // A device made as make_device makes it and attached to the application, which releases it.
  ::testing::AssertionResult attach_device(D3DApplication& app, bool depth_stencil, IDirect3DDevice9** device) const {
    std::string error;
    if (!make_device(depth_stencil, device, &error)) return ::testing::AssertionFailure() << error;
    if (app.AttachDevice(*device) != D3D_OK) return ::testing::AssertionFailure() << "the device could not be attached";
    return ::testing::AssertionSuccess();
  }

 private:
  platform::Window* window_ = nullptr;
  std::string open_error_;
  int width_ = 0, height_ = 0;
};

// The back buffer of a device as RGBA rows, top first (empty when it cannot be read).
inline std::vector<std::uint8_t> read_back_buffer(IDirect3DDevice9* device) {
  std::vector<std::uint8_t> rgba;
  IDirect3DSurface9* back = nullptr;
  if (device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK || !back) return rgba;
  if (device->ReadPixelsRGBA(back, &rgba) != D3D_OK) rgba.clear();
  back->Release();
  return rgba;
}

}  // namespace render_test
