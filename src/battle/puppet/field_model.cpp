/*
 * Adapts a field model to the interface a model figure uses. load makes a field map for each
 * figure, loads the mesh through it and hands both to the figure model. That wires the object's
 * end callback to on_end, indexes the animation sets by normalised name and forwards the remaining
 * calls to the model and its object.
 */
#include "battle/puppet/field_model.h"

#include <map>

#include "device/object/d3d_object.h"
#include "field/field_map.h"
#include "field/xfile_extend.h"

namespace sorvane::puppet {

namespace {

class field_figure_model_t final : public figure_model_t {
 public:
  // Takes the map's reference and one more of its model.
  field_figure_model_t(CFieldMap* map, CModel* model) : map_(map), model_(model) {
    // This reference is the figure model's own; the destructor gives it back.
    model_->AddRef();
    D3DObject* object = model_->object;
    object->end_callback = [](D3DObject*, void* value) {
      auto* self = static_cast<field_figure_model_t*>(value);
      if (self->on_end) self->on_end();
    };
    // The lambda captures nothing and finds its figure model through this pointer, so the figure
    // model must stay at one address; copying is deleted below.
    object->end_value = this;
    // When two names normalise alike, emplace keeps the first set. Without a controller the index
    // stays empty and find_set answers -1.
    if (ID3DXAnimationController* controller = object->Controller())
      for (UINT set = 0; set < controller->GetNumAnimationSets(); ++set)
        sets_.emplace(NormalizeAnimationName(controller->GetAnimationSetName(set)), static_cast<int>(set));
  }
  ~field_figure_model_t() override {
    // The callback is cleared before the releases: if something else still holds the model, a
    // later end of the animation must not reach a destroyed figure model.
    model_->object->end_callback = nullptr;
    model_->object->end_value = nullptr;
    model_->Release();
    map_->Release();
  }
  field_figure_model_t(const field_figure_model_t&) = delete;
  field_figure_model_t& operator=(const field_figure_model_t&) = delete;

  int find_set(const std::string& upper_name) const override {
    const auto it = sets_.find(upper_name);
    return it == sets_.end() ? -1 : it->second;
  }
  double period(const std::string& name) const override { return model_->object->GetAnimationPeriod(name.c_str()); }
  bool set_animation(int set, double fade) override { return SUCCEEDED(model_->object->SetAnimation(set, fade)); }
  int current_set() const override { return model_->object->AnimationSet(); }
  double current_time() const override { return model_->object->AnimationTime(); }
  double current_period() const override { return model_->object->AnimationPeriod(); }
  void advance(double seconds) override { model_->AdvanceTime(seconds, nullptr); }
  std::uint32_t track_flags() const override { return model_->object->flags & kD3DObjectPlayOnce; }
  void set_track_flags(std::uint32_t flags) override {
    // Replaces the play-once bit alone; the object's other flags stay as they were.
    model_->object->flags = (model_->object->flags & ~kD3DObjectPlayOnce) | (flags & kD3DObjectPlayOnce);
  }
  std::uint8_t& flags() override { return model_->flags; }
  void set_world(const D3DXMATRIX& world) override { model_->world = world; }
  void set_alpha(int alpha) override {
    model_->object->ForEachMeshContainer(
        [](D3DObject*, D3DXFRAME*, D3DMesh* container, void* value) {
          container->SetAlpha(*static_cast<int*>(value));
          return 1;
        },
        &alpha);
  }
  const frame_t* find_frame(const std::string& name) const override {
    return FindFrame(model_->object->Root(), name.c_str(), true);
  }
  const D3DXMATRIX& frame_matrix(const frame_t* frame) const override {
    // The cast from void is unchecked, so the frame must come from find_frame and must not be
    // null.
    return model_->object->CombinedMatrix(static_cast<const D3DXFRAME*>(frame));
  }

 private:
  CFieldMap* map_;
  CModel* model_;
  std::map<std::string, int> sets_;
};

}  // namespace

std::unique_ptr<figure_model_t> field_model_loader_t::load(const std::string& path, int) {
  auto* map = new CFieldMap;
  std::unique_ptr<CXFileExtend> extension(CXFileExtend::CreateForMesh(path.c_str()));
  CModel* model = map->LoadModel(path.c_str(), extension.get(), nullptr, nullptr, true);
  if (!model || !model->object) {
    // No figure model has taken over the map yet, so a failed load must release it here.
    map->Release();
    return nullptr;
  }
  return std::make_unique<field_figure_model_t>(map, model);
}

}  // namespace sorvane::puppet
