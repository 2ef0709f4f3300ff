// Live2D pose files: the input is the file. The pose runs on a small model over a few frames of the
// Live2D clock while the arm parts' "VISIBLE:" parameters switch.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_l2d_framework.h"
#include "live2d/framework/l2d_pose.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  live2d::Live2DModelD3D* model = fuzz_l2d::model();
  if (!model || size > (1u << 20)) return 0;
  const std::unique_ptr<live2d::framework::L2DPose> pose(
      live2d::framework::L2DPose::load(data, static_cast<int>(size)));
  for (int frame = 0; frame <= 20; ++frame) {
    live2d::setUserTime(1000 + frame * 33);
    if (frame == 5) {
      model->setParamFloat("VISIBLE:PARTS_01_ARM_A", 0);
      model->setParamFloat("VISIBLE:PARTS_01_ARM_B", 1);
    }
    pose->updateParam(*model);
    model->update();
  }
  return 0;
}
