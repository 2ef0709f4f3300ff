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

// The ID holder and the tables: made at runtime start, emptied and freed at its end (base-data IDs
// first, then parameter, draw-data and parts IDs).
void start_ids();
void release_ids();

#define LIVE2D_DECLARE_ID(Name)                                                                           \
  class Name : public ID {                                                                                \
   public:                                                                                                \
    static Name* get_id(const LDString& text) { return get_id(text.c_str(), text.length()); }             \
    static Name* get_id(const char* text);                                                                \
    static Name* get_id(const char* bytes, int length) { return id_detail::lookup<Name>(bytes, length); } \
                                                                                                          \
   private:                                                                                               \
    friend Name* id_detail::lookup<Name>(const char*, int);                                               \
    Name(const char* bytes, int length, MemoryParam* memory) : ID(bytes, length, memory) {}               \
  }

LIVE2D_DECLARE_ID(ParamID);
LIVE2D_DECLARE_ID(PartsDataID);
LIVE2D_DECLARE_ID(DrawDataID);
LIVE2D_DECLARE_ID(BaseDataID);

#undef LIVE2D_DECLARE_ID

// The BaseDataID "DST_BASE": the model's own space as a target.
BaseDataID* dst_base_id();

}  // namespace live2d
