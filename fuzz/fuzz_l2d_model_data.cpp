// Live2D model data files: the input is the file. It is loaded into a model (a damaged file gives a
// logged error and no model), whose context is built, updated once with its parameters moved, and
// asked for its meshes.
#include <cstddef>
#include <cstdint>

#include "live2d/context/model_context.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    live2d::Live2D::init(nullptr);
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
  delete model;
  return 0;
}
