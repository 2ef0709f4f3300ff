// The program's window with its OpenGL 3.3 core context, made through SDL. Headless runs use SDL's
// "offscreen" video driver (EGL, Mesa llvmpipe), which needs no display server; the same code opens a
// real window on a desktop. The window also makes the drawing device that draws into it.
#pragma once

#include <memory>
#include <string>

#include "platform/d3d9/device.h"
#include "platform/gl/gl_backend.h"

struct SDL_Window;

namespace platform {

struct WindowOptions {
  std::string title = "sorvane";
  int width = 1280;
  int height = 720;
  bool headless = false;  // offscreen video driver, no visible window
  bool fullscreen = false;
  bool resizable = true;
};

class Window final : public gl::ContextWindow {
 public:
  // Null with the reason in `error` when SDL, the window or a GL 3.3 core context cannot be had.
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* Handle() const { return window_; }
  void DrawableSize(int* width, int* height) const override;
  void Swap() override;
  // The GL driver's renderer and version strings ("llvmpipe ...", "4.5 (Core Profile) Mesa ...").
  std::string Renderer() const;

  // Makes a device with the gl backend drawing into this window, which outlives the device.
  HRESULT CreateDevice(const D3DPRESENT_PARAMETERS& params, IDirect3DDevice9** device, std::string* error);

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool quit_video_ = false;
};

}  // namespace platform
