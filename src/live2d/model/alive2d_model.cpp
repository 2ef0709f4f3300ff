/*
 * Loads a model from bytes and passes parameter, opacity, update and draw calls on to a
 * ModelContext, which the model owns along with the ModelImpl that holds the loaded data. A load
 * reads the whole tree into memory of its own, checks it, and only then replaces the old data and
 * sets the context up again through init. Live2DModelD3D adds a DrawParam_D3D per model for its
 * textures, while device and mask settings go to that class as a whole and so are shared between
 * models.
 */
#include "live2d/model/alive2d_model.h"

#include <cstring>
#include <new>

#include "live2d/context/contexts.h"
#include "live2d/context/model_context.h"
#include "live2d/draw/draw_param_d3d.h"
#include "live2d/id/id.h"
#include "live2d/io/breader.h"
#include "live2d/live2d.h"
#include "live2d/memory/memory_system.h"
#include "live2d/model/draw_data.h"
#include "live2d/model/model_impl.h"
#include "live2d/ut_debug.h"

namespace live2d {
namespace {

int live_models = 0;

// Closes the data of models from format version 8 on.
constexpr std::int32_t kEndMark = static_cast<std::int32_t>(0x88888888u);

}  // namespace

ALive2DModel::ALive2DModel() : context_(new ModelContext(this)) { ++live_models; }

ALive2DModel::~ALive2DModel() {
  ModelImpl::release(model_impl_);
  delete context_;
  --live_models;
}

int ALive2DModel::live_count() { return live_models; }

// Works before a load too, since getModelImpl then makes an empty model.
void ALive2DModel::init() { context_->init(*getModelImpl()); }

void ALive2DModel::update() { context_->update(); }

int ALive2DModel::draw_data_index(const char* id) { return context_->draw_data_index(DrawDataID::get_id(id)); }

IDrawData* ALive2DModel::draw_data(int index) {
  if (index < 0 || index >= context_->draw_data_count()) {
    UtDebug::error("out of range ModelDrawContext@getBaseData()");
    return nullptr;
  }
  return context_->draw_data(index);
}

// The count is zeroed first, so a null return comes with a count of 0.
const float* ALive2DModel::transformed_points(int index, int* count) {
  *count = 0;
  const IDrawData* data = context_->draw_data(index);
  if (!data || data->type() != IDrawData::kTypeDDTexture) return nullptr;
  return context_->draw_context(index)->vertex_records(count);
}

const std::uint16_t* ALive2DModel::index_array(int index, int* count) {
  *count = 0;
  const auto* mesh = dynamic_cast<const DDTexture*>(context_->draw_data(index));
  if (!mesh) return nullptr;
  *count = mesh->indices->items.size();
  return mesh->indices->items.data();
}

int ALive2DModel::loadModel_exe(const void* bytes, int size) {
  BReader reader(bytes, size);
  ByteBuffer& buffer = reader.buffer();
  int version = 0;
  // The length is tested before memcmp reads three bytes. Data without the prefix only draws a
  // warning: it is read on from its first byte as version 0.
  if (buffer.remaining() >= 3 && std::memcmp(bytes, "moc", 3) == 0) {
    buffer.take(3);
    version = buffer.read_byte();
  } else {
    UtDebug::error("Warning: Invalid model data or too old version @ALive2DModel#loadModel_exe().\n");
  }
  if (version > kNewestVersion) {
    UtDebug::error("Illegal data version ( available : %d < loaded :: %d )@ALive2DModel#loadModel_exe()\n",
                   kNewestVersion, version);
    // Returns before the load's memory is made, so there is no holder to give back.
    return kLoadTooNew;
  }
  reader.set_format_version(version);
  // Everything the load reads lives in its own memory, which the model takes over on success and
  // which goes whole otherwise: no partly read tree is ever kept.
  MemoryParam* memory = memory::make_fixed_param(memory::kModelImplMemory);
  ModelImpl* model = nullptr;
  // Null means no failure so far, an empty string a failure already logged, and other text one
  // still to be logged below.
  const char* failure = nullptr;
  try {
    model = dynamic_cast<ModelImpl*>(reader.readObject(memory));
    if (!model) failure = "the data holds no model";
  } catch (const model_data_error_t& error) {
    UtDebug::error("%s @ALive2DModel#loadModel_exe()", error.what());
    failure = "";
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
  }
  // The mark stands right behind the object tree, so it is read only when the tree itself came
  // through.
  if (!failure && version >= 8 && buffer.read_int() != kEndMark) {
    UtDebug::error("Load Model EOF Check Error @ALive2DModel#loadModel_exe() \n");
    failure = "";
  }
  if (!failure && buffer.error_count() > 0) {
    UtDebug::error("model data damaged (%d errors, the first %s) @ALive2DModel#loadModel_exe()", buffer.error_count(),
                   buffer.errors()[0].c_str());
    failure = "";
  }
  if (failure) {
    if (*failure) UtDebug::error("%s @ALive2DModel#loadModel_exe()", failure);
    memory::delete_fixed_param(memory);
    return kLoadDamaged;
  }
  // The old model is released only after the checks have passed, so a failed load leaves the
  // current one in use.
  model->take_memory(memory);
  ModelImpl::release(model_impl_);
  model_impl_ = model;
  init();
  return kLoadOk;
}

float ALive2DModel::getParamFloat(const char* id) {
  return context_->getParamFloat(context_->getParamIndex(ParamID::get_id(id)));
}

// Blends by weight: a current value of 10, a value of 20 and a weight of 0.25 give 7.5 + 5 = 12.5.
// A weight of 1 skips reading the current value.
void ALive2DModel::setParamFloat(const char* id, float value, float weight) {
  const int index = context_->getParamIndex(ParamID::get_id(id));
  if (weight != 1) value = context_->getParamFloat(index) * (1 - weight) + value * weight;
  context_->set_param_float(index, value);
}

void ALive2DModel::addToParamFloat(const char* id, float value, float weight) {
  const int index = context_->getParamIndex(ParamID::get_id(id));
  context_->set_param_float(index, context_->getParamFloat(index) + value * weight);
}

// The weight scales the factor's distance from 1: value 3 at weight 0.5 multiplies by 2, and
// weight 0 multiplies by 1.
void ALive2DModel::multParamFloat(const char* id, float value, float weight) {
  const int index = context_->getParamIndex(ParamID::get_id(id));
  context_->set_param_float(index, context_->getParamFloat(index) * (1 + (value - 1) * weight));
}

void ALive2DModel::saveParam() { context_->save_param(); }
void ALive2DModel::loadParam() { context_->load_param(); }

void ALive2DModel::setPartsOpacity(int index, float opacity) { context_->set_parts_opacity(index, opacity); }

// A negative index from the lookup is ignored here, while the overload above passes its index
// straight on.
void ALive2DModel::setPartsOpacity(const char* id, float opacity) {
  const int index = context_->parts_index(PartsDataID::get_id(id));
  if (index >= 0) context_->set_parts_opacity(index, opacity);
}

float ALive2DModel::getPartsOpacity(int index) { return context_->parts_opacity(index); }

float ALive2DModel::getCanvasWidth() const { return model_impl_ ? static_cast<float>(model_impl_->canvas_width) : 0; }
float ALive2DModel::getCanvasHeight() const { return model_impl_ ? static_cast<float>(model_impl_->canvas_height) : 0; }

// The empty model is kept in model_impl_, so the destructor or the next successful load releases
// it.
ModelImpl* ALive2DModel::getModelImpl() {
  if (!model_impl_) model_impl_ = ModelImpl::make_empty();
  return model_impl_;
}

Live2DModelD3D::Live2DModelD3D() : draw_param_(new DrawParam_D3D()) {}

// The base destructor deletes the context afterwards, so its device resources must go here, while
// it still exists.
Live2DModelD3D::~Live2DModelD3D() {
  model_context()->release_device_resources();
  delete draw_param_;
}

void Live2DModelD3D::draw() { model_context()->draw(*draw_param_); }
int Live2DModelD3D::take_texture_no() { return draw_param_->generate_texture_no(); }
void Live2DModelD3D::release_texture_no(int no) { draw_param_->release_texture_no(no); }
DrawParam* Live2DModelD3D::draw_param() { return draw_param_; }
void Live2DModelD3D::setTexture(int no, IDirect3DTexture9* texture) { draw_param_->set_texture(no, texture); }
void Live2DModelD3D::setDevice(IDirect3DDevice9* device) { DrawParam_D3D::set_device(device); }
void Live2DModelD3D::setMaskSurface(IDirect3DSurface9* surface) { DrawParam_D3D::set_mask_surface(surface); }
void Live2DModelD3D::setMaskTexture(IDirect3DTexture9* texture) { DrawParam_D3D::set_mask_texture(texture); }
void Live2DModelD3D::deviceLostD3D() { DrawParam_D3D::device_lost(); }
void Live2DModelD3D::deviceResetD3D() { DrawParam_D3D::device_reset(); }

void Live2DModelD3D::releaseDeviceResources() {
  model_context()->release_device_resources();
  draw_param_->release_device_resources();
}

// The caller owns the returned model. On failure the result code goes to setError, the half-made
// model is deleted and null comes back.
Live2DModelD3D* Live2DModelD3D::loadModel(const void* bytes, int size) {
  auto* model = new Live2DModelD3D();
  const int result = model->loadModel_exe(bytes, size);
  if (result != kLoadOk) {
    setError(result);
    delete model;
    return nullptr;
  }
  return model;
}

}  // namespace live2d
