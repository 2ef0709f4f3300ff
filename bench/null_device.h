// The device a benchmark draws through when only the CPU side of drawing is measured: the null
// backend at the virtual screen's 1280 × 720 with a depth buffer.
#pragma once

#include "device/d3d/d3d_application.h"
#include "platform/d3d9/null_backend.h"

namespace bench {

// False when the device cannot be made.
inline bool CreateNullDevice(D3DApplication& app) {
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = 1280;
  params.BackBufferHeight = 720;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.Windowed = TRUE;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D24S8;
  return SUCCEEDED(app.CreateDevice(d3d9::MakeNullBackend(), params));
}

}  // namespace bench
