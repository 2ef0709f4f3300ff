/*
 * Keeps one model's live state: parameter values, and lists of parts, deformers and draw data,
 * each paired by position with a list of contexts. init fills them from the model data. update
 * then marks changed parameters, evaluates deformers before draw data and links the draw data into
 * one chain per draw order; draw walks those chains, so it shows what the latest update left.
 * Positions in these lists serve as the indices handed to callers, and hash tables lead from an ID
 * to its position.
 */
#include "live2d/context/model_context.h"

#include <algorithm>
#include <functional>

#include "live2d/context/contexts.h"
#include "live2d/draw/draw_param.h"
#include "live2d/id/id.h"
#include "live2d/memory/memory_system.h"
#include "live2d/model/base_data.h"
#include "live2d/model/draw_data.h"
#include "live2d/model/model_impl.h"
#include "live2d/model/pivot_manager.h"
#include "live2d/type/hash_slots.h"
#include "live2d/ut_debug.h"

namespace live2d {
namespace {

// The last position of a list whose key (`key_of` a position) is `key`, through its index.
template <class KeyOf>
int find_key(const hash_slots_t& index, const void* key, KeyOf key_of) {
  // IDs are compared by address, so two lookups agree only when they use the same ID object.
  return index.find(hash_slots_t::hash_pointer(key), [&](int position) { return key_of(position) == key; });
}

// Indexes `position` of a list under its key, in place of an earlier position of the same key.
template <class KeyOf>
void index_key(hash_slots_t& index, int position, KeyOf key_of) {
  // The key is read back from the list, so the element has to be appended before its position is
  // indexed.
  const void* key = key_of(position);
  index.set(
      hash_slots_t::hash_pointer(key), position, [&](int other) { return key_of(other) == key; },
      [&](int other) { return hash_slots_t::hash_pointer(key_of(other)); });
}

// The deformers in the order in which passes over the list take them: each pass walks the list
// and takes every deformer whose target is the base or a deformer taken before it (earlier in this
// pass or in an earlier one), until a pass takes nothing; those never taken are left out. Instead
// of repeating the passes, each deformer's pass is worked out as its target is first taken: a
// deformer takes the pass of the first deformer of its target's ID to be taken when it lies after
// that one in the list, else the pass after. Taking deformers by (pass, position) then gives the
// passes' order in n log n steps, where the passes themselves could take n³.
void order_deformers(const LDVector<IBaseData*>& list, LDVector<int>& order) {
  MemoryParam* memory = memory::global_param();
  const int n = list.size();
  // A deformer with no target counts as hanging on the base.
  const auto is_root = [&](int i) { return !list[i]->target_id || list[i]->target_id == dst_base_id(); };
  // The deformers hanging on each target ID, chained through `next`.
  LDVector<int> next(memory);
  next.resize(n, -1);
  hash_slots_t first_on_target(memory);
  const auto target_of = [&](int i) -> const void* { return list[i]->target_id; };
  LDVector<long long> heap(memory);  // (pass << 32) | position, smallest first
  // With the pass in the high half, plain number order compares passes first and positions second:
  // pass 2, position 7 comes out before pass 3, position 1.
  const auto push = [&](long long pass, int position) {
    heap.push_back((pass << 32) | position);
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
  };
  for (int i = 0; i < n; ++i) {
    if (is_root(i)) {
      push(1, i);
      continue;
    }
    // Each newcomer becomes the head and points to the one before it: with 2 and 5 on one target,
    // the head is 5, next[5] is 2 and next[2] is −1. The heap later restores list order.
    next[i] = find_key(first_on_target, target_of(i), target_of);
    index_key(first_on_target, i, target_of);
  }
  hash_slots_t taken_ids(memory);
  const auto base_of = [&](int i) -> const void* { return list[i]->base_id; };
  // A deformer has one target and a target's chain is followed once, so each enters the heap at
  // most once and the loop ends even when targets form a circle.
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), std::greater<>());
    const long long key = heap[heap.size() - 1];
    heap.erase(heap.size() - 1);
    const long long pass = key >> 32;
    const auto j = static_cast<int>(key & 0xFFFFFFFF);
    order.push_back(j);
    // A second deformer with an ID already taken is kept in the order, but its dependents are not
    // pushed again; they would otherwise appear twice, and init would find their contexts already
    // handed over.
    if (find_key(taken_ids, base_of(j), base_of) >= 0) continue;
    index_key(taken_ids, j, base_of);
    // For the list A on B, B on the base, C on B, taking B (position 1, pass 1) pushes C at pass 1
    // and A at pass 2, giving the order B, C, A.
    for (int i = find_key(first_on_target, base_of(j), target_of); i >= 0; i = next[i])
      push(i > j ? pass : pass + 1, i);
  }
}

}  // namespace

// Members are initialised in the order of their declaration, so owned_memory_ has to be declared
// before memory_, and memory_ before the lists that allocate from it.
ModelContext::ModelContext(ALive2DModel* owner)
    : owned_memory_(memory::make_fixed_param(memory::kModelContextMemory)),
      memory_(owned_memory_.param),
      owner_(owner),
      param_ids_(memory_),
      values_(memory_),
      last_values_(memory_),
      mins_(memory_),
      maxs_(memory_),
      saved_(memory_),
      updated_(memory_),
      base_data_(memory_),
      base_contexts_(memory_),
      draw_data_(memory_),
      draw_contexts_(memory_),
      parts_(memory_),
      parts_contexts_(memory_),
      order_first_(memory_),
      order_last_(memory_),
      order_next_(memory_),
      pivot_table_(memory_),
      pivot_weights_(memory_),
      param_index_(memory_),
      base_index_(memory_),
      draw_index_(memory_),
      parts_index_(memory_) {
  pivot_table_.resize(kPivotTableSize + 1, 0);
  pivot_weights_.resize(kPivotWeightsSize, 0);
}

// Members die in reverse order, so the lists have let go of this memory by the time it is deleted.
ModelContext::owned_memory_t::~owned_memory_t() { memory::delete_fixed_param(param); }

ModelContext::~ModelContext() { release_contexts(); }

// The contexts belong to this object and are deleted; the data objects belong to the model and are
// merely dropped from the lists. The indexes go too, since their positions would point into
// emptied lists.
void ModelContext::release_contexts() {
  for (IBaseContext* context : base_contexts_) delete context;
  for (IDrawContext* context : draw_contexts_) delete context;
  for (PartsDataContext* context : parts_contexts_) delete context;
  base_data_.clear();
  base_contexts_.clear();
  draw_data_.clear();
  draw_contexts_.clear();
  parts_.clear();
  parts_contexts_.clear();
  for (hash_slots_t* index : {&base_index_, &draw_index_, &parts_index_}) index->clear();
}

void ModelContext::size_pivot_tables(ModelImpl& model) {
  // Sized for the model's largest pivot manager, so that no evaluation writes past the tables.
  int axes = 0;
  const auto widen = [&axes](const PivotManager* manager) {
    const int count = manager->axes_that_can_interpolate();
    if (count > axes) axes = count;
  };
  for (const PartsData* part : model.parts) {
    for (const IBaseData* data : part->base_data) widen(data->pivot_manager);
    for (const IDrawData* data : part->draw_data) widen(data->pivot_manager);
  }
  // The table doubles with each axis: three axes need 9 entries and 4 weights. Tables grow here
  // but do not shrink, so a smaller model keeps the larger ones.
  const int entries = (1 << axes) + 1;
  if (pivot_table_.size() < entries) pivot_table_.resize(entries, 0);
  if (pivot_weights_.size() < axes + 1) pivot_weights_.resize(axes + 1, 0);
}

void ModelContext::init(ModelImpl& model) {
  ++build_count_;
  // Existing parts mean an earlier build. Context pointers and parameter indices taken before this
  // call are void afterwards.
  if (parts_.size() > 0) {
    // A rebuild over new data starts from an empty table as well.
    release_contexts();
    for (auto* list : {&values_, &last_values_, &mins_, &maxs_, &saved_}) list->clear();
    param_ids_.clear();
    param_index_.clear();
    updated_.clear();
  }
  size_pivot_tables(model);
  LDVector<IBaseData*> pending(memory::global_param());
  LDVector<IBaseContext*> pending_contexts(memory::global_param());
  for (int k = 0; k < model.parts.size(); ++k) {
    PartsData* part = model.parts[k];
    parts_.push_back(part);
    index_key(parts_index_, parts_.size() - 1, [this](int i) -> const void* { return parts_[i]->parts_id; });
    parts_contexts_.push_back(new (memory_) PartsDataContext(part));
    // Deformers wait in the pending lists until their order is known, while draw data go straight
    // into the final list, whose order decides ties in drawing.
    for (IBaseData* data : part->base_data) {
      IBaseContext* context = data->make_context(*this);
      context->parts_index = k;
      pending.push_back(data);
      pending_contexts.push_back(context);
    }
    for (IDrawData* data : part->draw_data) {
      IDrawContext* context = data->make_context(*this);
      context->parts_index = k;
      draw_data_.push_back(data);
      index_key(draw_index_, draw_data_.size() - 1, [this](int i) -> const void* { return draw_data_[i]->draw_id; });
      draw_contexts_.push_back(context);
    }
  }
  // Deformers in an order where every target comes before what hangs on it; those whose target
  // never comes stay out of the model.
  LDVector<int> order(memory::global_param());
  order_deformers(pending, order);
  for (const int i : order) {
    base_data_.push_back(pending[i]);
    base_contexts_.push_back(pending_contexts[i]);
    index_key(base_index_, base_data_.size() - 1, [this](int k) -> const void* { return base_data_[k]->base_id; });
    // Ownership has passed to base_contexts_; the null keeps the clean-up loop below from deleting
    // a context in use.
    pending_contexts[i] = nullptr;
  }
  for (IBaseContext* left_out : pending_contexts) delete left_out;
  for (const ParamDefFloat* param : model.param_def_set->params) {
    add_float_param(param->param_id, param->default_value, param->min_value, param->max_value);
  }
  needs_setup_ = true;
}

void ModelContext::update() {
  for (int i = 0; i < values_.size(); ++i) {
    // Compares with the value seen by the previous update, so a parameter set several times in
    // between and ending where it began is not marked.
    if (!(values_[i] == last_values_[i])) {
      updated_[i] = 1;
      last_values_[i] = values_[i];
    }
  }
  const int min_order = IDrawData::total_min_order();
  // One chain per possible draw order: a range of 300 to 700 gives 401 chains, and order 500 goes
  // to chain 200.
  const int orders = IDrawData::total_max_order() - min_order + 1;
  order_first_.resize(orders);
  order_last_.resize(orders);
  order_next_.resize(draw_data_.size());
  for (auto* list : {&order_first_, &order_last_, &order_next_}) {
    for (std::uint16_t& entry : *list) entry = kNoIndex;
  }
  // The list holds targets before what hangs on them, so a deformer's target is already placed
  // when its own transform is set up.
  for (int i = 0; i < base_data_.size(); ++i) {
    base_data_[i]->setup_interpolate(*this, *base_contexts_[i]);
    base_data_[i]->setup_transform(*this, *base_contexts_[i]);
  }
  // Chains store 16-bit positions with kNoIndex as the end mark, so draw data from that position
  // on are neither set up nor drawn.
  for (int i = 0; i < draw_data_.size() && i < kNoIndex; ++i) {
    IDrawContext& context = *draw_contexts_[i];
    draw_data_[i]->setup_interpolate(*this, context);
    draw_data_[i]->setup_transform(*this, context);
    int order = context.interpolated_draw_order - min_order;
    // Orders outside the range are drawn with the nearest end chain instead of indexing past the
    // tables.
    if (order < 0) order = 0;
    if (order >= orders) order = orders - 1;
    const auto index = static_cast<std::uint16_t>(i);
    // Appending at the tail keeps list order among equal draw orders: 3 then 7 gives first 3,
    // next[3] = 7, last 7.
    if (order_last_[order] == kNoIndex) {
      order_first_[order] = index;
    } else {
      order_next_[order_last_[order]] = index;
    }
    order_last_[order] = index;
  }
  // Cleared after the last setup call, so a mark stands for the whole of one update and no longer.
  for (std::uint8_t& flag : updated_) flag = 0;
  needs_setup_ = false;
}

void ModelContext::draw(DrawParam& param) {
  param.setup_draw();
  // Chains go from the lowest order up, so higher orders are drawn over lower ones. Before the
  // first update there are no chains and nothing is drawn.
  for (int order = 0; order < order_first_.size(); ++order) {
    for (std::uint16_t i = order_first_[order]; i != kNoIndex && i < draw_data_.size();) {
      IDrawContext& context = *draw_contexts_[i];
      if (context.available && !context.outside_param) {
        // Read now and not in update, so a part opacity set between the two still counts in this
        // draw.
        context.parts_opacity = parts_opacity(context.parts_index);
        draw_data_[i]->clip_pass(param, *this, context);
        draw_data_[i]->draw(param, *this, context);
      }
      const std::uint16_t next = order_next_[i];
      // update links positions in rising order, so a link that does not rise ends the chain; this
      // also rules out an endless loop.
      if (next == kNoIndex || next <= i) break;
      i = next;
    }
  }
  param.end_draw();
}

void ModelContext::release_device_resources() {
  for (int i = 0; i < draw_data_.size(); ++i) draw_data_[i]->release_device_resources(*draw_contexts_[i]);
}

// An unknown ID is added with value 0 and a very wide range, so the caller gets a usable index
// even for a parameter the model does not define.
int ModelContext::getParamIndex(ParamID* id) {
  const int found = find_key(param_index_, id, [this](int i) -> const void* { return param_ids_[i]; });
  return found >= 0 ? found : add_float_param(id, 0, -1000000, 1000000);
}

int ModelContext::add_float_param(ParamID* id, float value, float min, float max) {
  param_ids_.push_back(id);
  index_key(param_index_, param_ids_.size() - 1, [this](int i) -> const void* { return param_ids_[i]; });
  values_.push_back(value);
  last_values_.push_back(value);
  mins_.push_back(min);
  maxs_.push_back(max);
  // Since last_values_ starts equal to the value, comparison alone would miss a new parameter; the
  // mark makes the next update treat it as changed.
  updated_.push_back(1);
  return param_ids_.size() - 1;
}

float ModelContext::getParamFloat(int index) {
  if (index < 0 || index >= values_.size()) {
    UtDebug::error("out of range ModelDrawContext@getParamFloat()");
    return 0;
  }
  return values_[index];
}

void ModelContext::set_param_float(int index, float value) {
  if (index < 0 || index >= values_.size()) return;
  // NaN is unequal to itself. It would pass both range checks below, as every comparison with it
  // is false.
  if (!(value == value)) value = 0;
  if (value < mins_[index]) value = mins_[index];
  if (value > maxs_[index]) value = maxs_[index];
  values_[index] = value;
}

float ModelContext::param_min(int index) const { return index >= 0 && index < mins_.size() ? mins_[index] : 0; }
float ModelContext::param_max(int index) const { return index >= 0 && index < maxs_.size() ? maxs_[index] : 0; }

void ModelContext::save_param() {
  if (saved_.size() < values_.size()) {
    // Capacity doubles from 10 until it fits: 25 parameters reserve 40.
    int capacity = saved_.capacity() == 0 ? 10 : saved_.capacity();
    while (capacity < values_.size()) capacity *= 2;
    saved_.reserve(capacity);
    saved_.resize(values_.size(), 0);
  }
  for (int i = 0; i < values_.size(); ++i) saved_[i] = values_[i];
}

void ModelContext::load_param() {
  // Parameters added since the save have no saved entry and keep their current value. last_values_
  // is left alone, so the next update notices what the restore changed.
  for (int i = 0; i < values_.size() && i < saved_.size(); ++i) values_[i] = saved_[i];
}

int ModelContext::parts_index(PartsDataID* id) const {
  return find_key(parts_index_, id, [this](int i) -> const void* { return parts_[i]->parts_id; });
}

void ModelContext::set_parts_opacity(int index, float opacity) {
  // An index from a failed parts_index lookup is ignored here, and parts_opacity answers it with
  // 0. The opacity is stored as given, without clamping.
  if (index < 0 || index >= parts_contexts_.size()) return;
  parts_contexts_[index]->opacity = opacity;
}

float ModelContext::parts_opacity(int index) const {
  return index >= 0 && index < parts_contexts_.size() ? parts_contexts_[index]->opacity : 0;
}

int ModelContext::base_data_index(BaseDataID* id) const {
  return find_key(base_index_, id, [this](int i) -> const void* { return base_data_[i]->base_id; });
}

int ModelContext::cached_base_data_index(BaseDataID* id, int& cache) const {
  // −2 means not looked up yet. The result is stored even when the ID is missing, so the search is
  // not repeated.
  if (cache == -2) cache = base_data_index(id);
  return cache;
}

// Logs a bad index before returning null, whereas base_context, draw_data and draw_context return
// null silently; callers have to check in each case.
IBaseData* ModelContext::getBaseData(int index) {
  if (index < 0 || index >= base_data_.size()) {
    UtDebug::error("out of range ModelDrawContext@getBaseData()");
    return nullptr;
  }
  return base_data_[index];
}

IBaseContext* ModelContext::base_context(int index) const {
  return index >= 0 && index < base_contexts_.size() ? base_contexts_[index] : nullptr;
}

int ModelContext::draw_data_index(DrawDataID* id) const {
  return find_key(draw_index_, id, [this](int i) -> const void* { return draw_data_[i]->draw_id; });
}

IDrawData* ModelContext::draw_data(int index) const {
  return index >= 0 && index < draw_data_.size() ? draw_data_[index] : nullptr;
}

IDrawContext* ModelContext::draw_context(int index) const {
  return index >= 0 && index < draw_contexts_.size() ? draw_contexts_[index] : nullptr;
}

}  // namespace live2d
