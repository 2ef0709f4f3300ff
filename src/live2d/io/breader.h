// BReader: reads the model data's self-describing object stream: primitives through its ByteBuffer,
// bits most significant first, and objects by tag, with back-references into the table of every
// object read so far (in post-order). A read that cannot go on throws model_data_error_t with the
// reason, and so does the first read past the end of the data; everything read lives in the memory
// given to the read, so an abandoned load leaves only what that memory holds.
#pragma once

#include <stdexcept>
#include <string>

#include "live2d/io/byte_buffer.h"
#include "live2d/io/serializable.h"

namespace live2d {

class model_data_error_t : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BReader : public LDObject {
 public:
  BReader(const void* data, int size);

  int format_version() const { return format_version_; }
  void set_format_version(int version) { format_version_ = version; }
  ByteBuffer& buffer() { return buffer_; }

  // One object by its tag (read first when `tag` is negative). Class instances, vectors and values
  // come back as objects; IDs as their interned ID; tags 0 and 16, and tags naming no class, as null.
  LDObject* readObject(MemoryParam* memory, int tag = -1, bool short_indices = false);

  bool read_bit();
  int readNum();
  std::int32_t read_int();
  float read_float();
  double read_double();
  bool read_boolean();

  // An object that must be a T (null allowed when `optional`); anything else ends the read.
  template <class T>
  T* read_as(MemoryParam* memory, bool optional = false) {
    LDObject* object = readObject(memory);
    if (!object) {
      if (optional) return nullptr;
      fail("missing object");
    }
    auto* typed = dynamic_cast<T*>(object);
    if (!typed) fail("unexpected object");
    return typed;
  }

  // A vector object whose elements are all T (none null); null when `optional` and absent.
  template <class T>
  void read_list(MemoryParam* memory, LDVector<T*>& out, bool optional = false) {
    object_array_t* list = read_as<object_array_t>(memory, optional);
    if (!list) return;
    out.use_memory(memory);
    out.reserve(list->items.size());
    for (LDObject* item : list->items) {
      auto* typed = dynamic_cast<T*>(item);
      if (!typed) fail("unexpected object in a list");
      out.push_back(typed);
    }
  }

  [[noreturn]] void fail(const char* text);
  int loaded_count() const { return loaded_.size(); }

 private:
  // Ends the read once the data has run out: whatever followed would only read as zeros and nulls.
  void stop_past_end();
  LDObject* read_tagged(MemoryParam* memory, int tag, bool short_indices);
  LDObject* read_class(MemoryParam* memory, int tag);
  object_array_t* read_array_int(MemoryParam* memory, int type, int dims);
  // `count` objects, each with its own tag, into a vector.
  object_array_t* read_objects(MemoryParam* memory, int count);
  template <class T, class Read>
  ld_array_t<T>* read_primitive_array(MemoryParam* memory, int element_size, Read read);

  int format_version_ = 0;
  ByteBuffer buffer_;
  int bit_count_ = 0;
  std::uint8_t bit_byte_ = 0;
  LDVector<LDObject*> loaded_;
  int depth_ = 0;
};

}  // namespace live2d
