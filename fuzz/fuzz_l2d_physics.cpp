// Live2D physics files: the input is the file. Its hair chains run on a small model over a few
// frames of the Live2D clock while the head turns.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_l2d_framework.h"
#include "live2d/framework/l2d_physics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  live2d::Live2DModelD3D* model = fuzz_l2d::model();
  if (!model || size > (1u << 20)) return 0;
  live2d::setUserTime(1000);
  const std::unique_ptr<live2d::framework::L2DPhysics> physics(
      live2d::framework::L2DPhysics::load(data, static_cast<int>(size)));
  for (int frame = 1; frame <= 30; ++frame) {
    live2d::setUserTime(1000 + frame * 33);
    model->setParamFloat("PARAM_ANGLE_X", frame < 10 ? 0.0f : 30.0f);
    physics->updateParam(*model);
    model->update();
  }
  return 0;
}
