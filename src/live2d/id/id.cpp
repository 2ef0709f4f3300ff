#include "live2d/id/id.h"

#include <cstring>
#include <new>

#include "live2d/memory/memory_system.h"
#include "live2d/type/ld_vector.h"

namespace live2d {
namespace {

MemoryParam* id_memory = nullptr;
BaseDataID* dst_base = nullptr;

template <class T>
struct id_table_t {
  static LDVector<T*>* table;
};
template <class T>
LDVector<T*>* id_table_t<T>::table = nullptr;

template <class T>
int initial_room() {
  return 64;
}
template <>
int initial_room<BaseDataID>() {
  return 128;
}

template <class T>
void release_table() {
  LDVector<T*>*& table = id_table_t<T>::table;
  if (!table) return;
  for (T* id : *table) delete id;
  table->~LDVector<T*>();
  memory::free(table);
  table = nullptr;
}

}  // namespace

namespace id_detail {

template <class T>
T* lookup(const char* bytes, int length) {
  LDVector<T*>*& table = id_table_t<T>::table;
  if (!table) {
    MemoryParam* memory = memory::static_param();
    table = new (memory::allocate(sizeof(LDVector<T*>), memory)) LDVector<T*>(memory);
    table->reserve(initial_room<T>());
  }
  for (int i = table->size() - 1; i >= 0; --i) {
    const LDString& text = (*table)[i]->text();
    if (text.length() == length && (length == 0 || std::memcmp(text.c_str(), bytes, length) == 0)) return (*table)[i];
  }
  T* id = new (id_memory) T(bytes, length, id_memory);
  table->push_back(id);
  return id;
}

template ParamID* lookup<ParamID>(const char*, int);
template PartsDataID* lookup<PartsDataID>(const char*, int);
template DrawDataID* lookup<DrawDataID>(const char*, int);
template BaseDataID* lookup<BaseDataID>(const char*, int);

}  // namespace id_detail

int text_length(const char* text) { return static_cast<int>(std::strlen(text)); }

BaseDataID* dst_base_id() {
  if (!dst_base) dst_base = BaseDataID::get_id("DST_BASE");
  return dst_base;
}

void start_ids() { id_memory = memory::make_fixed_param(memory::kIdMemory); }

void release_ids() {
  release_table<BaseDataID>();
  dst_base = nullptr;
  release_table<ParamID>();
  release_table<DrawDataID>();
  release_table<PartsDataID>();
  memory::delete_fixed_param(id_memory);
  id_memory = nullptr;
}

}  // namespace live2d
