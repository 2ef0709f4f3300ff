// Live2DMotion: a motion file's parameter tracks sampled at a fixed frame rate, read from its text
// by loadMotion (grammar in docs/formats.md) and played through the motion queue: each frame a
// track's value is interpolated between two frames (not across a jump of more than 40 % of the
// parameter's range) and faded by the motion's or the track's own fade times. Motion is one track.
#pragma once

#include <cstdint>

#include "live2d/memory/memory_system.h"
#include "live2d/motion/amotion.h"
#include "live2d/type/ld_string.h"
#include "live2d/type/ld_vector.h"

namespace live2d {

class ParamID;

class Motion : public LDObject {
 public:
  static constexpr int kTypeParam = 0;
  static constexpr int kTypeVisible = 1;
  static constexpr int kTypeLayoutX = 100;
  static constexpr int kTypeLayoutY = 101;
  static constexpr int kTypeLayoutAnchorX = 102;
  static constexpr int kTypeLayoutAnchorY = 103;
  static constexpr int kTypeLayoutScaleX = 104;
  static constexpr int kTypeLayoutScaleY = 105;

  Motion(const char* name, int length, MemoryParam* memory) : name(name, length, memory), values(memory) {}

  LDString name;
  ParamID* param_id = nullptr;
  int param_index = -1;
  const ALive2DModel* index_model = nullptr;  // the model the index was looked up for
  LDVector<float> values;                     // one per frame
  int type = kTypeParam;
  int fade_in_ms = -1;  // −1 = the motion's own
  int fade_out_ms = -1;
};

class Live2DMotion : public AMotion {
 public:
  Live2DMotion();
  ~Live2DMotion() override;
  Live2DMotion(const Live2DMotion&) = delete;
  Live2DMotion& operator=(const Live2DMotion&) = delete;

  // A motion read from the whole text of a motion file (never null).
  static Live2DMotion* loadMotion(const void* bytes, int size);

  int duration_ms() const override { return loop ? -1 : duration_; }
  int loop_duration_ms() const override { return duration_; }
  void updateParamExe(ALive2DModel& model, std::int64_t now, float weight, MotionQueueEnt& entry) override;

  float fps() const { return fps_; }
  int frame_count() const { return frame_count_; }
  int track_count() const { return tracks_.size(); }
  const Motion& track(int index) const { return *tracks_[index]; }

  bool loop = false;
  bool loop_fade_in = true;

 private:
  void parse(const char* text, int length);

  memory::owned_param_t memory_;
  LDVector<Motion*> tracks_;
  float fps_ = 30;
  int frame_count_ = 0;
  int duration_ = -1;
  int serial_;
  float last_weight_ = 0;
};

}  // namespace live2d
