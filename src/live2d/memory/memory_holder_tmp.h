// MemoryHolderTmp ("global-tmp"): the runtime's heap for short-lived objects, in six size classes of
// chunks carved from pages; a page whose chunks are all free again goes back to the page allocator
// unless the class would then be short of free chunks. MemoryHolderSocket lets it serve where a
// memory holder is expected.
#pragma once

#include <cstddef>
#include <cstdint>

#include "live2d/memory/ld_object.h"
#include "live2d/memory/memory_holder.h"

namespace live2d {

class MemoryHolderTmp : public LDUnmanagedObject {
 public:
  static constexpr int kClassCount = 6;

  MemoryHolderTmp(int alloc_type, const char* name);
  ~MemoryHolderTmp() override;

  // Made in and given back to the page allocator, outside every holder.
  static MemoryHolderTmp* create(int alloc_type, const char* name);
  static void destroy(MemoryHolderTmp* holder);

  void* allocate(std::size_t size);
  // Takes back a block of one of this holder's pages.
  void free(page_header_base_t* page, void* block);
  void clear();

  // The class a request of `size` bytes is served from (0 to 5).
  static int class_of(std::size_t size);
  // Pages of a class, with free chunks and in total.
  int free_page_count(int size_class) const;
  int page_count(int size_class) const;
  // The chunk size of the page that holds `block`.
  static int chunk_size_of(void* block);

 private:
  struct page_t;
  struct class_t {
    int chunk_size;
    int page_size;
    int chunks;
    std::uint32_t full_map[3];
    page_t* full;
    page_t* with_free;
  };

  page_t* new_page(int size_class, int chunk_size, std::size_t page_size, int chunks);
  void release_page(page_t* page);
  static void unlink(page_t*& list, page_t* page);

  const char* name_;
  int alloc_type_;
  int holder_number_;
  class_t classes_[kClassCount];
};

class MemoryHolderSocket : public AMemoryHolder {
 public:
  explicit MemoryHolderSocket(MemoryHolderTmp* holder) : holder_(holder) {}
  void* allocate(std::size_t size, std::size_t alignment) override;
  void free(void* memory) override;
  void clear() override;

 private:
  MemoryHolderTmp* holder_;
};

}  // namespace live2d
