// The battle's 3D layer: the implementation behind the battle core's 3D part. It holds the floor's field
// (the definition, one field map per mesh path and the placed models), runs the floor's scenery
// request on it, steps it on the battle core's sub-steps (the core's eased camera and perspective put
// into the definition, the global model clock, the models and the effects advanced), keeps eight
// light slots and draws one frame of the scene: the field through the field renderer, with the
// figures' render passes and the effect layers drawn from the renderer's hook (scene_stages.h).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/services/scene_parts.h"
#include "battle/services/scene_view.h"
#include "core/scene/advancer.h"
#include "field/floor_field.h"
#include "stratum/stratum.h"
#include "stratum_draw/device_floor.h"
#include "stratum_draw/device_radar.h"

namespace sorvane::battle::view {

class implement_t final : public layer_3d_t, public scene_view_t {
 public:
  implement_t();
  ~implement_t() override;
  implement_t(const implement_t&) = delete;
  implement_t& operator=(const implement_t&) = delete;

  // --- has_3d_t
  float camera_time() const override { return camera_time_; }
  float default_light_distance() const override { return light_distance_; }
  bool set_light(int slot, const D3DLIGHT9& light) override;
  void clear_light(int slot) override;
  bool light_in_use(int slot) const override;
  // The core's camera stepped by `step` (0: set at once), its current values put into the floor's
  // definition, the global model clock moved on, the models and the effects advanced.
  void step_field(double step) override;
  // Runs the request with this layer as the one a floor's scenery is loaded into; a new floor field
  // replaces the old one first.
  void load_model(std::function<void()> request) override;
  // The ground under a screen point as the frame shows it: the camera the layer draws with, in the
  // viewport the frame is drawn into.
  D3DXVECTOR3 pick_ground(const POINT& screen) const override;

  // --- layer_3d_t
  // The radar's textures and the drawing aids' device on the current drawing device (made with the
  // layer when there is one), handed to the floors the battle builds.
  stratum::radar_textures_t* radar_textures() override { return radar_.get(); }
  stratum::floor_device_t* floor_device() override { return floor_device_.get(); }
  // The six camera lags and the four perspective lags, taken as their defaults too.
  void set_parameter_records(const std::array<float, 6>& six, const std::array<float, 4>& four) override;
  // A reference to each mesh object of the floor, so that a following battle or scene finds them
  // loaded; the floor's placed models themselves go with the layer.
  void collect_models(std::vector<std::shared_ptr<void>>& out) override;

  // --- scene_view_t
  void join_core(core::core_t& core, core::camera_3d_t& camera) override;
  void draw_scene(render::container_t& figures) override;

  // The layer running a load request, whose floor field the scenery goes into; null outside one.
  static implement_t* loading();
  // Dresses the floor of the grid in the art set at `path` (seed and variant mode as the floor's
  // scenery loader takes them). A scenery that cannot be loaded whole is said once in the log; the
  // floor is drawn with what loaded. The floor's definition then gives the camera's view (its yaw,
  // pitch and distance, the field of view and the planes) as targets and defaults. True when
  // everything loaded.
  bool load_floor(stratum::stratum_t& grid, const stratum::seed_t& seed, int variant_mode, const std::string& path);

  field::floor_field_t& floor() { return *floor_; }
  // The camera the layer looks through: the core's once joined, else its own.
  core::camera_3d_t& view_camera() { return *camera_; }
  // One light slot: the light last written and whether it is in use.
  struct light_slot_t {
    D3DLIGHT9 light{};
    bool in_use = false;
  };
  const std::array<light_slot_t, 8>& light_slots() const { return slots_; }

 private:
  class stepper_t;
  void adopt_floor_view();
  void apply_view(const D3DVIEWPORT9& viewport);
  // The viewport of the frame: the game's rectangle on the screen, else the camera's own.
  D3DVIEWPORT9 frame_viewport() const;
  void apply_lights();
  static void device_reset(int phase, BOOL ok, void* user);

  std::unique_ptr<field::floor_field_t> floor_;
  std::unique_ptr<stratum::device_radar_t> radar_;
  std::unique_ptr<stratum::device_floor_t> floor_device_;
  core::camera_3d_t* camera_;
  std::array<light_slot_t, 8> slots_{};
  std::shared_ptr<stepper_t> stepper_;
  float camera_time_ = 0.5f;
  float light_distance_ = 10.0f;
  bool listening_ = false;
};

}  // namespace sorvane::battle::view
