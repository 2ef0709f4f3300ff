// The two parts of a battle's scene core that other subsystems own: the 3D layer (camera, lights,
// the field and its models) and the script scope on the script host. A battle asks the maker for
// both when it is made and keeps them for its life.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/scene/has_3d.h"
#include "core/scene/has_adv.h"

namespace sorvane::stratum {
class floor_device_t;
class radar_textures_t;
}  // namespace sorvane::stratum

namespace sorvane::battle {

// The battle's 3D layer with what the battle sets on it.
class layer_3d_t : public core::has_3d_t {
 public:
  // The drawing side a floor the battle builds is given: the radar's textures and the device of its
  // drawing aids, kept by the layer for the battle's life. Null where nothing is drawn: such a floor
  // has no radar picture and draws no aids.
  virtual stratum::radar_textures_t* radar_textures() { return nullptr; }
  virtual stratum::floor_device_t* floor_device() { return nullptr; }
  // Replaces the layer's two parameter records (six floats and four floats).
  virtual void set_parameter_records(const std::array<float, 6>& six, const std::array<float, 4>& four) = 0;
  // The layer's models, appended to out at the battle's teardown.
  virtual void collect_models(std::vector<std::shared_ptr<void>>& out) = 0;
};

// The battle's script scope: the queue of the labels the battle asks its script to run, and whether
// the label it started last is still running.
class script_scope_t : public core::has_adv_t {
 public:
  // Whether the label the scope started last has not ended yet. Asking notices its end: the
  // request's end function is called then.
  virtual bool label_running() = 0;
};

class scene_parts_maker_t {
 public:
  virtual ~scene_parts_maker_t() = default;
  virtual std::unique_ptr<layer_3d_t> make_layer_3d() = 0;
  // Opens the battle's script scope; destroying the scope ends it.
  virtual std::unique_ptr<script_scope_t> open_scope() = 0;
  // Refreshes the input devices for the new scene.
  virtual void refresh_input_devices() = 0;
};

}  // namespace sorvane::battle
