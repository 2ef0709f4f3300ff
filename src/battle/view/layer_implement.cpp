/*
 * Builds the battle's floor field, steps it and ties it to the camera. load_model() puts in an
 * empty field and marks this layer as the loading one while the request runs; load_floor() fills
 * that field and gives its view to the camera. After join_core() the core's advancers drive
 * step_field(). The loading mark, the render hook and the effects are shared by the whole program,
 * so the destructor has to leave them in order.
 */
#include "battle/view/layer_implement.h"

#include <unordered_set>
#include <utility>

#include "battle/view/scenery_report.h"
#include "core/scene/core.h"
#include "device/d3d/d3d_application.h"
#include "device/object/d3d_object.h"
#include "field/field_effects.h"
#include "field/field_map.h"
#include "field/model.h"

namespace sorvane::battle::view {
namespace {

implement_t* loading_layer = nullptr;

// After the core's other advancers, so that the camera steps toward the targets they set.
constexpr std::int32_t kStepPriority = 0x7fff0000;

}  // namespace

// Steps the layer's field on every sub-step of the core it joined, by the time the core runs.
class implement_t::stepper_t final : public advancer::node_t {
 public:
  // The layer is held by plain reference and has to outlive any step taken through this node.
  explicit stepper_t(implement_t& layer) : advancer::node_t(kStepPriority), layer_(layer) {}
  bool advance(const advancer::step_t& step) override {
    if (step.running) layer_.step_field(step.running_dt);
    return true;
  }

 private:
  implement_t& layer_;
};

implement_t::implement_t() : floor_(std::make_unique<field::floor_field_t>()), camera_(&camera()) {
  // Without an application object there is no radar or floor device, and their getters give null.
  // listening_ records that the listener was added, so the destructor removes it only then.
  if (D3DApplication* app = D3DApplication::Instance()) {
    app->AddDeviceResetListener(&device_reset, this);
    listening_ = true;
    radar_ = std::make_unique<stratum::device_radar_t>();
    floor_device_ = std::make_unique<stratum::device_floor_t>();
  }
}

implement_t::~implement_t() {
  if (listening_) {
    if (D3DApplication* app = D3DApplication::Instance()) app->RemoveDeviceResetListener(&device_reset, this);
  }
  if (loading_layer == this) loading_layer = nullptr;
  FieldRenderState& state = GetFieldRenderState();
  // The hook is cleared only if it still carries this layer as its context; one set by another
  // layer stays in place.
  if (state.hook_context == this) {
    state.hook = nullptr;
    state.hook_context = nullptr;
  }
  // The scene is left: its effects go with it.
  field::ClearAllEffects();
}

implement_t* implement_t::loading() { return loading_layer; }

bool implement_t::set_light(int slot, const D3DLIGHT9& light) {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return false;
  slots_[static_cast<std::size_t>(slot)] = {light, true};
  return true;
}

void implement_t::clear_light(int slot) {
  // Only the mark is dropped. The light's values stay in the slot until set_light() writes it
  // again.
  if (slot >= 0 && slot < static_cast<int>(slots_.size())) slots_[static_cast<std::size_t>(slot)].in_use = false;
}

bool implement_t::light_in_use(int slot) const {
  return slot >= 0 && slot < static_cast<int>(slots_.size()) && slots_[static_cast<std::size_t>(slot)].in_use;
}

void implement_t::step_field(double step) {
  // The camera moves first, so that the definition receives this step's view and not the one
  // before.
  camera_->step(step);
  SFieldDefine& define = floor_->define();
  define.camera = camera_->current_camera();
  define.perspective = camera_->current_perspective();
  CModel::global_clock += step;
  const auto& maps = CFieldMap::List();
  // The first field map goes along with the step, or null when none is loaded.
  CModel::AdvanceAll(step, maps.empty() ? nullptr : maps.front());
  CModel::UpdateSlotMaxima();
  field::UpdateEffectView();
  field::RestoreEffectLights();
  field::UpdateAllEffects(step);
  field::ClearEffectViewMark();
}

void implement_t::load_model(std::function<void()> request) {
  floor_ = std::make_unique<field::floor_field_t>();
  field::ClearAllEffects();  // the scene is rebuilt
  implement_t* const outer = loading_layer;
  loading_layer = this;
  // The destructor puts the mark back even if the request throws. A load started inside another
  // one gives the mark back to the outer layer, not to null.
  struct restore_t {
    implement_t* outer;
    ~restore_t() { loading_layer = outer; }
  } restore{outer};
  if (request) request();
}

bool implement_t::load_floor(stratum::stratum_t& grid, const stratum::seed_t& seed, int variant_mode,
                             const std::string& path) {
  battle::scenery_report_t report(*floor_);
  const bool loaded = grid.load(report, seed, variant_mode, path);
  // A failed load does not return early: what did arrive is still merged, and the view is still
  // taken from the definition.
  if (!loaded) report.say_once(path);
  floor_->merge_static_models();
  adopt_floor_view();
  return loaded;
}

// The floor's definition says how it is looked at: its yaw, pitch and distance, its field of view
// and planes become the camera's targets and defaults.
void implement_t::adopt_floor_view() {
  const SFieldDefine& define = floor_->define();
  graphic::raw_camera_t& camera = camera_->detach_camera();
  // Camera values 0 to 2 and perspective value 1 are not written here. The others go both to the
  // current target and to the default, so the two agree after a load.
  for (std::size_t i = 3; i < 6; ++i) {
    camera.values[i] = define.camera.values[i];
    camera_->default_camera[i] = define.camera.values[i];
  }
  graphic::_FLDPERS& perspective = camera_->detach_perspective();
  for (const std::size_t i : {0u, 2u, 3u}) {
    perspective.values[i] = define.perspective.values[i];
    camera_->default_perspective[i] = define.perspective.values[i];
  }
}

void implement_t::set_parameter_records(const std::array<float, 6>& six, const std::array<float, 4>& four) {
  camera_->camera_lags = six;
  camera_->default_camera_lags = six;
  camera_->perspective_lags = four;
  camera_->default_perspective_lags = four;
}

void implement_t::collect_models(std::vector<std::shared_ptr<void>>& out) {
  std::unordered_set<D3DObject*> seen;
  for (CModel* model : floor_->models()) {
    D3DObject* object = model->object;
    // Models can share a mesh object: three models on one mesh add a single entry, and a model
    // without an object adds none.
    if (!object || !seen.insert(object).second) continue;
    object->AddRef();
    // The deleter gives back the reference taken just above, so the mesh lives at least as long as
    // the caller's entry.
    out.emplace_back(object, [](void* p) { static_cast<D3DObject*>(p)->Release(); });
  }
}

void implement_t::join_core(core::core_t& core, core::camera_3d_t& camera) {
  // Kept as a plain pointer, so the core's camera has to stay alive while the layer steps or draws
  // with it.
  camera_ = &camera;
  stepper_ = std::make_shared<stepper_t>(*this);
  core.advancers().push(std::shared_ptr<advancer::node_t>(stepper_));
}

// The render state is shared, so the layer passed as the user pointer is not needed here.
void implement_t::device_reset(int phase, BOOL /*ok*/, void* /*user*/) {
  // The field's targets, shadow map and material effect are made again at the next draw.
  if (phase == 0) GetFieldRenderState().ReleaseResources();
}

}  // namespace sorvane::battle::view
