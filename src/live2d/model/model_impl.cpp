/*
 * Reads the tree of a model's data from a stream, and makes and destroys its root. Fields are
 * taken strictly in stream order, and nested objects and lists get the same memory parameter as
 * their parent. The root ends up owning that memory, so release takes the whole tree down at once.
 */
#include "live2d/model/model_impl.h"

#include "live2d/id/id.h"
#include "live2d/io/breader.h"
#include "live2d/memory/memory_system.h"
#include "live2d/model/base_data.h"
#include "live2d/model/draw_data.h"

namespace live2d {

void ParamDefFloat::read(BReader& reader, MemoryParam* memory) {
  min_value = reader.read_float();
  max_value = reader.read_float();
  default_value = reader.read_float();
  param_id = reader.read_as<ParamID>(memory);
}

void ParamDefSet::read(BReader& reader, MemoryParam* memory) { reader.read_list<ParamDefFloat>(memory, params); }

void PartsData::read(BReader& reader, MemoryParam* memory) {
  locked = reader.read_bit();
  visible = reader.read_bit();
  parts_id = reader.read_as<PartsDataID>(memory);
  reader.read_list<IBaseData>(memory, base_data);
  reader.read_list<IDrawData>(memory, draw_data);
}

void AvatarPartsItem::read(BReader& reader, MemoryParam* memory) {
  // The stream holds the third object before the second, so these reads can't be put in member
  // order.
  first = reader.readObject(memory);
  third = reader.readObject(memory);
  second = reader.readObject(memory);
}

void ModelImpl::read(BReader& reader, MemoryParam* memory) {
  param_def_set = reader.read_as<ParamDefSet>(memory);
  reader.read_list<PartsData>(memory, parts);
  canvas_width = reader.read_int();
  canvas_height = reader.read_int();
}

ModelImpl* ModelImpl::make_empty() {
  MemoryParam* memory = memory::make_fixed_param(memory::kModelImplMemory);
  auto* model = new (memory) ModelImpl();
  model->param_def_set = new (memory) ParamDefSet();
  model->param_def_set->params.use_memory(memory);
  model->parts.use_memory(memory);
  // From here the model owns the memory it lies in itself.
  model->take_memory(memory);
  return model;
}

void ModelImpl::release(ModelImpl* model) {
  if (!model) return;
  // Nothing of the tree is deleted on its own: it goes with the memory of its load.
  MemoryParam* memory = model->owned_memory_;
  // The destructor is called by hand because the storage goes with the memory freed next.
  model->~ModelImpl();
  memory::delete_fixed_param(memory);
}

}  // namespace live2d
