// The headless window (SDL offscreen video, EGL on Mesa llvmpipe) a benchmark draws in with the gl
// backend: made on first use, kept for the program's run; null (with the reason printed) when no GL
// context can be had.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "device/d3d/d3d_application.h"
#include "platform/window.h"

namespace bench {

inline platform::Window* SharedHeadlessWindow(int width, int height) {
  static std::unique_ptr<platform::Window> window = [&] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::WindowOptions o;
    o.width = width;
    o.height = height;
    o.headless = true;
    std::string error;
    auto w = platform::Window::Create(o, &error);
    if (!w) std::fprintf(stderr, "no GL context: %s\n", error.c_str());
    return w;
  }();
  return window.get();
}

// The back buffer of the benchmarks' devices: that size, 32-bit colour, a 24-bit depth buffer.
inline D3DPRESENT_PARAMETERS BackBufferParameters(int width, int height) {
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = static_cast<UINT>(width);
  pp.BackBufferHeight = static_cast<UINT>(height);
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  return pp;
}

// A device of that size made on the shared headless window and attached to `app`; null with the
// reason in `error` when no window, device or attachment can be had.
inline IDirect3DDevice9* HeadlessDevice(int width, int height, D3DApplication& app, std::string& error) {
  platform::Window* window = SharedHeadlessWindow(width, height);
  if (!window) {
    error = "no GL context";
    return nullptr;
  }
  IDirect3DDevice9* device = nullptr;
  if (FAILED(window->CreateDevice(BackBufferParameters(width, height), &device, &error)) ||
      FAILED(app.AttachDevice(device)))
    return nullptr;
  return device;
}

}  // namespace bench
