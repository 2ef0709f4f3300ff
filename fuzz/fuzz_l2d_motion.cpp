// Live2D motion files: the input is the file. It is read into a motion, which a motion queue plays
// on a small model over a few frames of the Live2D clock, faded in and out by a second motion.
#include <cstddef>
#include <cstdint>

#include "l2dc/model_source.h"
#include "l2dc/model_writer.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"
#include "live2d/motion/live2d_motion.h"
#include "live2d/motion/motion_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static live2d::Live2DModelD3D* model = [] {
    live2d::Live2D::init(nullptr);
    l2dc::model_t source;
    source.params = {{"PARAM_ANGLE_X", -30, 30, 0}, {"PARAM_EYE_L_OPEN", 0, 1, 1}};
    const std::vector<std::uint8_t> bytes = l2dc::write_model(source);
    return live2d::Live2DModelD3D::loadModel(bytes.data(), static_cast<int>(bytes.size()));
  }();
  if (!model || size > (1u << 20)) return 0;
  live2d::Live2DMotion* motion = live2d::Live2DMotion::loadMotion(data, static_cast<int>(size));
  live2d::MotionQueueManager queue;
  live2d::setUserTime(1000);
  queue.startMotion(motion, true);
  for (int frame = 1; frame <= 40; ++frame) {
    live2d::setUserTime(1000 + frame * 50);
    if (frame == 20) queue.startMotion(live2d::Live2DMotion::loadMotion(data, static_cast<int>(size / 2)), true);
    queue.updateParam(*model);
    model->update();
  }
  queue.isFinished();
  return 0;
}
