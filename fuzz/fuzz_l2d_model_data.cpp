// Live2D model data files: the input is the file. It is loaded into a model (a damaged file gives a
// logged error and no model), whose context is built, updated once with its parameters moved,
// asked for its meshes, and drawn once with a mask on a device that draws nothing.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "device/d3d/d3d_application.h"
#include "live2d/context/model_context.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/null_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    live2d::Live2D::init(nullptr);
    static auto* app = new D3DApplication();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (app->CreateDevice(d3d9::MakeNullBackend(), pp) != D3D_OK) return false;
    IDirect3DTexture9* mask = nullptr;
    IDirect3DSurface9* surface = nullptr;
    app->device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &mask, nullptr);
    if (mask) mask->GetSurfaceLevel(0, &surface);
    live2d::Live2DModelD3D::setDevice(app->device);
    live2d::Live2DModelD3D::setMaskTexture(mask);
    live2d::Live2DModelD3D::setMaskSurface(surface);
    return true;
  }();
  (void)started;
  if (size > (1u << 22)) return 0;
  live2d::Live2DModelD3D* model = live2d::Live2DModelD3D::loadModel(data, static_cast<int>(size));
  if (!model) return 0;
  model->update();
  live2d::ModelContext& context = *model->model_context();
  for (int i = 0; i < context.param_count(); ++i) context.set_param_float(i, context.param_max(i) * 0.37f);
  model->update();
  for (int i = 0; i < context.draw_data_count(); ++i) {
    int count = 0;
    model->index_array(i, &count);
    model->transformed_points(i, &count);
  }
  model->draw();
  delete model;
  return 0;
}
