// The interned IDs of the model data: ParamID, PartsDataID, DrawDataID and BaseDataID. Each class
// keeps one runtime-wide table; looking a text up answers the stored ID of equal text or stores a
// new one, so IDs are compared by identity everywhere else. Their texts live in the "ID" holder.
#pragma once

#include "live2d/memory/ld_object.h"
#include "live2d/type/ld_string.h"

namespace live2d {

class ID : public LDObject {
 public:
  const LDString& text() const { return text_; }
  const char* c_str() const { return text_.c_str(); }

 protected:
  ID(const char* bytes, int length, MemoryParam* memory) : text_(bytes, length, memory) {}

 private:
  LDString text_;
};

namespace id_detail {
template <class T>
T* lookup(const char* bytes, int length);
}

int text_length(const char* text);

// The ID holder and the tables: made at runtime start, emptied and freed at its end (base-data IDs
// first, then parameter, draw-data and parts IDs).
void start_ids();
void release_ids();

// The lookups every kind of ID shares; `Self` is the kind.
template <class Self>
class id_of_t : public ID {
 public:
  static Self* get_id(const LDString& text) { return get_id(text.c_str(), text.length()); }
  static Self* get_id(const char* text) { return get_id(text, text_length(text)); }
  static Self* get_id(const char* bytes, int length) { return id_detail::lookup<Self>(bytes, length); }

 protected:
  using ID::ID;
};

class ParamID : public id_of_t<ParamID> {
  friend ParamID* id_detail::lookup<ParamID>(const char*, int);
  using id_of_t::id_of_t;
};

class PartsDataID : public id_of_t<PartsDataID> {
  friend PartsDataID* id_detail::lookup<PartsDataID>(const char*, int);
  using id_of_t::id_of_t;
};

class DrawDataID : public id_of_t<DrawDataID> {
  friend DrawDataID* id_detail::lookup<DrawDataID>(const char*, int);
  using id_of_t::id_of_t;
};

class BaseDataID : public id_of_t<BaseDataID> {
  friend BaseDataID* id_detail::lookup<BaseDataID>(const char*, int);
  using id_of_t::id_of_t;
};

// The BaseDataID "DST_BASE": the model's own space as a target.
BaseDataID* dst_base_id();

}  // namespace live2d
