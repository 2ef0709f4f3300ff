// L2DExpressionMotion: a face expression played as an endless motion. Each of its parameters is set
// toward, added to or multiplied by a value prepared from the expression file, with the fade weight
// of its motion queue; it holds until a newer motion on the same queue fades it out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "live2d/motion/amotion.h"

namespace live2d::framework {

struct L2DExpressionParam {
  static constexpr int kSet = 0;
  static constexpr int kAdd = 1;
  static constexpr int kMultiply = 2;

  std::string id;
  int calc = kAdd;
  float value = 0;  // add: val − def; multiply: val / def; set: val
};

class L2DExpressionMotion : public AMotion {
 public:
  // The expression of a file's bytes (never null): "fade_in" and "fade_out" (1000 ms each) and its
  // "params" ("id", "val", "calc" "add" / "mult" / "set", "def").
  static L2DExpressionMotion* loadJson(const void* bytes, int size);

  void updateParamExe(ALive2DModel& model, std::int64_t now, float weight, MotionQueueEnt& entry) override;

  const std::vector<L2DExpressionParam>& params() const { return params_; }

 private:
  std::vector<L2DExpressionParam> params_;
};

}  // namespace live2d::framework
