// L2DPhysics: the hair chains of a physics file, each a pendulum whose root follows source
// parameters and which drives target parameters (see PhysicsHair), updated once a frame with the
// time since the file was loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "live2d/physics/physics_hair.h"

namespace live2d::framework {

class L2DPhysics {
 public:
  L2DPhysics() = default;
  ~L2DPhysics();
  L2DPhysics(const L2DPhysics&) = delete;
  L2DPhysics& operator=(const L2DPhysics&) = delete;

  // The chains of a file's bytes (never null): "physics_hair", each entry with "setup" ("length",
  // "regist", "mass"), "src" ("id", "ptype" "x" / "y" / "angle", "scale", "weight") and "targets"
  // ("id", "ptype" "angle" / "angle_v", "scale", "weight"). An unknown "ptype" is reported and
  // read as the first kind.
  static L2DPhysics* load(const void* bytes, int size);
  // Every chain, in file order, moves to now and writes its targets.
  void updateParam(ALive2DModel& model);

  int chain_count() const { return static_cast<int>(chains_.size()); }
  PhysicsHair& chain(int index) { return *chains_[index]; }

 private:
  std::vector<PhysicsHair*> chains_;
  std::int64_t start_time_ = 0;
};

}  // namespace live2d::framework
