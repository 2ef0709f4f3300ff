// ModelImpl: the root of a model's data — the parameter definitions, the parts with their deformers
// and draw data, and the canvas size — with the classes it is made of. A loaded tree lives in the
// memory of its load ("ModelImpl" and "ModelImpl-GPU") and goes with it as a whole: an object may be
// reached twice through a back-reference, and no object is ever deleted on its own.
#pragma once

#include "live2d/io/serializable.h"

namespace live2d {

class IBaseData;
class IDrawData;
class ParamID;
class PartsDataID;

class ParamDefFloat : public ISerializableV2 {
 public:
  void read(BReader& reader, MemoryParam* memory) override;

  float min_value = 0;
  float max_value = 0;
  float default_value = 0;
  ParamID* param_id = nullptr;
};

class ParamDefSet : public ISerializableV2 {
 public:
  void read(BReader& reader, MemoryParam* memory) override;

  LDVector<ParamDefFloat*> params{nullptr};
};

class PartsData : public ISerializableV2 {
 public:
  void read(BReader& reader, MemoryParam* memory) override;

  bool locked = false;  // kept with the part, not used
  bool visible = true;
  PartsDataID* parts_id = nullptr;
  LDVector<IBaseData*> base_data{nullptr};
  LDVector<IDrawData*> draw_data{nullptr};
};

class AvatarPartsItem : public ISerializableV2 {
 public:
  void read(BReader& reader, MemoryParam* memory) override;

  LDObject* first = nullptr;
  LDObject* second = nullptr;
  LDObject* third = nullptr;
};

class ModelImpl : public ISerializableV2 {
 public:
  void read(BReader& reader, MemoryParam* memory) override;

  // An empty model (no parameters, no parts) in memory of its own.
  static ModelImpl* make_empty();
  // The model read from a load whose memory it takes over.
  void take_memory(MemoryParam* memory) { owned_memory_ = memory; }
  // Deletes the model and the memory of its load with everything in it.
  static void release(ModelImpl* model);

  ParamDefSet* param_def_set = nullptr;
  LDVector<PartsData*> parts{nullptr};
  int canvas_width = 0;
  int canvas_height = 0;

 private:
  MemoryParam* owned_memory_ = nullptr;
};

}  // namespace live2d
