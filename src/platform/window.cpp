/*
 * Opens an SDL window with its OpenGL context and builds the drawing device on top of it. Create
 * leaves the context current, and CreateDevice makes it current again before the backend looks up
 * its functions. What Create acquires is held in the Window from the start, so the destructor also
 * cleans up after a partial start.
 */
#include "platform/window.h"

#include <SDL2/SDL.h>

#include "platform/gl/gl_backend.h"

namespace platform {

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    // SDL's error text is copied before the return destroys the half-made window, whose cleanup
    // makes further SDL calls.
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  std::unique_ptr<Window> w(new Window());
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // The driver hint is read when video starts, so it must come before the init call; if video
    // already runs, its driver stays.
    if (options.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video does not start");
    // Remembered so that the destructor stops video only if this window started it.
    w->quit_video_ = true;
  }
  // The attributes must be set before the window is made, because SDL chooses its pixel format
  // from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.headless) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
  if (!w->window_) return fail("the window cannot be made");
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail("no OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
  // Headless swaps do not wait for a display refresh; otherwise one swap per refresh is asked for.
  SDL_GL_SetSwapInterval(options.headless ? 0 : 1);
  return w;
}

Window::~Window() {
  // The context goes before its window, and both before the video subsystem they depend on.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (quit_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::DrawableSize(int* width, int* height) const { SDL_GL_GetDrawableSize(window_, width, height); }

void Window::Swap() { SDL_GL_SwapWindow(window_); }

std::string Window::Renderer() const {
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  // Without the function the result is empty; a null string from the driver leaves its side of the
  // " | " blank.
  if (!get) return {};
  const unsigned char* renderer = get(0x1F01);  // GL_RENDERER
  const unsigned char* version = get(0x1F02);   // GL_VERSION
  return std::string(renderer ? reinterpret_cast<const char*>(renderer) : "") + " | " +
         (version ? reinterpret_cast<const char*>(version) : "");
}

HRESULT Window::CreateDevice(const D3DPRESENT_PARAMETERS& params, IDirect3DDevice9** device, std::string* error) {
  // Past this check the caller's pointer is nulled first, so a missing backend leaves it null.
  if (!device) return D3DERR_INVALIDCALL;
  *device = nullptr;
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  gl::ContextHooks hooks;
  hooks.lookup = [](const char* name) { return SDL_GL_GetProcAddress(name); };
  hooks.window = this;
  auto backend = gl::MakeGlBackend(hooks, error);
  if (!backend) return D3DERR_NOTAVAILABLE;
  return IDirect3DDevice9::Create(std::move(backend), params, device);
}

}  // namespace platform
