// ModelContext ("ModelDrawContext" in its error texts): everything that changes per model instance
// over its shared model data — the parameter table, the parts' opacities, one context per deformer
// and per draw data, and the draw-order lists — with the pivot tables every interpolation works on.
// Built from the model data after every load, updated once a frame.
#pragma once

#include <cstdint>

#include "live2d/memory/ld_object.h"
#include "live2d/type/hash_slots.h"
#include "live2d/type/ld_vector.h"

namespace live2d {

class ALive2DModel;
class BaseDataID;
class DrawDataID;
class DrawParam;
class IBaseContext;
class IBaseData;
class IDrawContext;
class IDrawData;
class ModelImpl;
class ParamID;
class PartsData;
class PartsDataContext;
class PartsDataID;

class ModelContext : public LDObject {
 public:
  static constexpr std::uint16_t kNoIndex = 0xFFFF;
  // The pivot table's least size (usable entries), and the weights'.
  static constexpr int kPivotTableSize = 65;
  static constexpr int kPivotWeightsSize = 10;

  explicit ModelContext(ALive2DModel* owner);
  ~ModelContext() override;
  ModelContext(const ModelContext&) = delete;
  ModelContext& operator=(const ModelContext&) = delete;

  // Builds the contexts and the parameter table from the model data.
  void init(ModelImpl& model);
  // Once a frame, after motions and physics have written the parameters.
  void update();
  // Draws the draw data by draw order (file order within one), each after its clip pass.
  void draw(DrawParam& param);
  // Every draw data lets go of what the device made for it (a device reset).
  void release_device_resources();

  // Parameters.
  int getParamIndex(ParamID* id);
  int add_float_param(ParamID* id, float value, float min, float max);
  // The value at `index`; an index beyond the table is reported and answered with 0.
  float getParamFloat(int index);
  // NaN becomes 0; the value is clamped to the parameter's range; a bad index is ignored.
  void set_param_float(int index, float value);
  float param_min(int index) const;
  float param_max(int index) const;
  int param_count() const { return param_ids_.size(); }
  bool is_param_updated(int index) const { return index >= 0 && index < updated_.size() && updated_[index]; }
  void save_param();
  void load_param();

  // Parts.
  int parts_index(PartsDataID* id) const;
  int parts_count() const { return parts_.size(); }
  void set_parts_opacity(int index, float opacity);
  float parts_opacity(int index) const;

  // Deformers (in update order) and draw data (in file order).
  int base_data_index(BaseDataID* id) const;
  // The same, looked up once into `cache` (−2 = not yet) and kept there: deformers and meshes keep
  // the index of the deformer they hang on in their contexts.
  int cached_base_data_index(BaseDataID* id, int& cache) const;
  int base_data_count() const { return base_data_.size(); }
  // The deformer at `index`; an index beyond the list is reported and answered with null.
  IBaseData* getBaseData(int index);
  IBaseContext* base_context(int index) const;
  int draw_data_index(DrawDataID* id) const;
  int draw_data_count() const { return draw_data_.size(); }
  IDrawData* draw_data(int index) const;
  IDrawContext* draw_context(int index) const;

  // The draw-order lists: the first and last draw index per draw order (from the runtime-wide
  // minimum) and the next draw index per draw data; kNoIndex for none.
  const LDVector<std::uint16_t>& order_first() const { return order_first_; }
  const LDVector<std::uint16_t>& order_last() const { return order_last_; }
  const LDVector<std::uint16_t>& order_next() const { return order_next_; }

  bool require_setup() const { return needs_setup_; }
  int init_version() const { return build_count_; }
  std::uint16_t* pivot_table() { return pivot_table_.data(); }
  float* pivot_weights() { return pivot_weights_.data(); }
  int pivot_table_size() const { return pivot_table_.size(); }
  MemoryParam* memory() const { return memory_; }
  ALive2DModel* owner() const { return owner_; }

 private:
  void release_contexts();
  void size_pivot_tables(ModelImpl& model);

  // The context's holders, which hold every vector and context below: declared first, so that they
  // go last.
  struct owned_memory_t {
    explicit owned_memory_t(MemoryParam* param) : param(param) {}
    ~owned_memory_t();
    owned_memory_t(const owned_memory_t&) = delete;
    owned_memory_t& operator=(const owned_memory_t&) = delete;
    MemoryParam* param;
  };
  owned_memory_t owned_memory_;
  MemoryParam* memory_;
  bool needs_setup_ = true;
  ALive2DModel* owner_;
  int build_count_ = -1;
  LDVector<ParamID*> param_ids_;
  LDVector<float> values_;
  LDVector<float> last_values_;
  LDVector<float> mins_;
  LDVector<float> maxs_;
  LDVector<float> saved_;
  LDVector<std::uint8_t> updated_;
  LDVector<IBaseData*> base_data_;
  LDVector<IBaseContext*> base_contexts_;
  LDVector<IDrawData*> draw_data_;
  LDVector<IDrawContext*> draw_contexts_;
  LDVector<PartsData*> parts_;
  LDVector<PartsDataContext*> parts_contexts_;
  LDVector<std::uint16_t> order_first_;
  LDVector<std::uint16_t> order_last_;
  LDVector<std::uint16_t> order_next_;
  LDVector<std::uint16_t> pivot_table_;
  LDVector<float> pivot_weights_;
  // The lists above by ID: parameters, deformers, draw data and parts (the last of an ID wins).
  hash_slots_t param_index_;
  hash_slots_t base_index_;
  hash_slots_t draw_index_;
  hash_slots_t parts_index_;
};

}  // namespace live2d
