/*
 * Interns ID texts, with one table and one hash index for each kind of ID. A lookup hashes the
 * text, asks the index for a position in the table and creates the ID only when none matches. The
 * IDs are allocated from id_memory, so start_ids must run before the first lookup, and release_ids
 * ends the life of every ID pointer handed out.
 */
#include "live2d/id/id.h"

#include <cstring>
#include <new>

#include "live2d/memory/memory_system.h"
#include "live2d/type/hash_slots.h"
#include "live2d/type/ld_vector.h"

namespace live2d {
namespace {

MemoryParam* id_memory = nullptr;
BaseDataID* dst_base = nullptr;

// Every ID of a kind, in the order interned, and an index of them by text.
template <class T>
struct id_table_t {
  static LDVector<T*>* table;
  static hash_slots_t* index;
};
template <class T>
LDVector<T*>* id_table_t<T>::table = nullptr;
template <class T>
hash_slots_t* id_table_t<T>::index = nullptr;

// Uses the stored length, so the view compares and hashes like the text passed to lookup.
template <class T>
std::string_view text_of(const T* id) {
  return std::string_view(id->text().c_str(), static_cast<std::size_t>(id->text().length()));
}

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
  // A kind that was never looked up has no table and no index to free.
  if (!table) return;
  for (T* id : *table) delete id;
  // The table was built by placement new in allocated memory, so it needs an explicit destructor
  // call before the free; the index below is the same.
  table->~LDVector<T*>();
  memory::free(table);
  table = nullptr;
  hash_slots_t*& index = id_table_t<T>::index;
  index->~hash_slots_t();
  memory::free(index);
  index = nullptr;
}

}  // namespace

namespace id_detail {

template <class T>
T* lookup(const char* bytes, int length) {
  LDVector<T*>*& table = id_table_t<T>::table;
  hash_slots_t*& index = id_table_t<T>::index;
  // Table and index are made together on the first lookup, so testing one covers both.
  if (!table) {
    MemoryParam* memory = memory::static_param();
    table = new (memory::allocate(sizeof(LDVector<T*>), memory)) LDVector<T*>(memory);
    table->reserve(initial_room<T>());
    index = new (memory::allocate(sizeof(hash_slots_t), memory)) hash_slots_t(memory);
  }
  const std::string_view text(bytes, static_cast<std::size_t>(length > 0 ? length : 0));
  const std::size_t hash = hash_slots_t::hash_text(text);
  const auto matches = [&](int position) { return text_of((*table)[position]) == text; };
  const int found = index->find(hash, matches);
  if (found >= 0) return (*table)[found];
  T* id = new (id_memory) T(bytes, length, id_memory);
  table->push_back(id);
  // Follows the push_back because the index stores only positions: both callbacks read the texts
  // back from the table.
  index->set(hash, table->size() - 1, matches,
             [&](int position) { return hash_slots_t::hash_text(text_of((*table)[position])); });
  return id;
}

// The template body is visible only here, so each kind needs its instantiation for callers
// elsewhere to link.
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
  // The cached pointer died with its table; clearing it makes the next dst_base_id look the ID up
  // again.
  dst_base = nullptr;
  release_table<ParamID>();
  release_table<DrawDataID>();
  release_table<PartsDataID>();
  // Comes last, after the IDs allocated from this holder are deleted.
  memory::delete_fixed_param(id_memory);
  id_memory = nullptr;
}

}  // namespace live2d
