// The OpenGL 3.3 core backend of the drawing device. Render targets, the back buffer and textures are
// GL textures stored top row first (so Direct3D's top-left pixel rows map to GL rows unchanged and
// only the final present flips, with one draw over the window); depth-stencil surfaces are
// renderbuffers.
// State is applied to GL by dirty group, the fixed-function part into one uniform block; every draw
// goes through the fixed-function shader specialised for the block's code-path choices (built on
// first use, then cached); draws from user memory that follow each other with equal state are
// batched into one GL draw. Lists drawn from vertex and index buffers not made dynamic read GL
// buffers of their own, copied at their first draw and again after each write; every other draw
// streams its vertices and indices through rings.
#pragma once

#include <memory>
#include <string>

#include "platform/d3d9/backend.h"

namespace gl {

// The window the backend's GL context draws into: presenting blits to its default framebuffer and
// shows it.
class ContextWindow {
 public:
  virtual ~ContextWindow() = default;
  // Shows the default framebuffer.
  virtual void Swap() = 0;
  virtual void DrawableSize(int* width, int* height) const = 0;
};

// What the backend needs of the GL context it draws in (made current before the backend is made).
// The window outlives the backend.
struct ContextHooks {
  void* (*lookup)(const char* name) = nullptr;  // GL procedure lookup
  ContextWindow* window = nullptr;              // null: presents to nothing
};

// Null (with the reason in `error`) when the context lacks a function. Programs are built when a draw
// first needs them: one that does not build is logged then, and its draws are skipped.
std::unique_ptr<d3d9::DeviceBackend> MakeGlBackend(const ContextHooks& hooks, std::string* error);

}  // namespace gl
