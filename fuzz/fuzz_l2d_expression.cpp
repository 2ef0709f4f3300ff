// Live2D expression files: the input is the file. The expression is played on a small model by a
// motion queue over a few frames of the Live2D clock, faded out by a second copy of itself.
#include <cstddef>
#include <cstdint>

#include "fuzz_l2d_framework.h"
#include "live2d/framework/l2d_expression_motion.h"
#include "live2d/motion/motion_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  live2d::Live2DModelD3D* model = fuzz_l2d::model();
  if (!model || size > (1u << 20)) return 0;
  using live2d::framework::L2DExpressionMotion;
  live2d::MotionQueueManager queue;
  live2d::setUserTime(1000);
  queue.startMotion(L2DExpressionMotion::loadJson(data, static_cast<int>(size)), true);
  for (int frame = 1; frame <= 30; ++frame) {
    live2d::setUserTime(1000 + frame * 50);
    if (frame == 15) queue.startMotion(L2DExpressionMotion::loadJson(data, static_cast<int>(size)), true);
    model->loadParam();
    queue.updateParam(*model);
    model->update();
  }
  return 0;
}
