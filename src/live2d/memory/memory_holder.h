// The memory holders of the Live2D runtime: AMemoryHolder, the interface a memory parameter
// allocates through, and MemoryHolderFixed, a holder that only grows and is released as a whole
// (model data, model contexts, motions, documents).
//
// Every block a holder hands out is preceded by one 4-byte word holding the distance back to the
// header of the page that holds it, so that a block is freed by its address alone; every page
// header begins with a page_header_base_t that names how its blocks are taken back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "live2d/memory/ld_object.h"

namespace live2d {

class MemoryHolderTmp;

struct page_header_base_t {
  MemoryHolderTmp* size_class_owner;  // the size-class holder of the page, null for a fixed page
};

// The word before a block: the distance back to its page's header.
void write_back_word(void* block, const void* header);
page_header_base_t* page_of_block(void* block);

class AMemoryHolder : public LDObject {
 public:
  virtual void* allocate(std::size_t size, std::size_t alignment) = 0;
  virtual void free(void* memory) = 0;
  virtual void clear() = 0;
  virtual void health_check() {}
};

class MemoryHolderFixed : public AMemoryHolder {
 public:
  MemoryHolderFixed(int alloc_type, const char* name, std::size_t page_size);
  ~MemoryHolderFixed() override;

  void* allocate(std::size_t size, std::size_t alignment) override;
  void free(void*) override {}
  void clear() override;
  // Reports "PageHeader is corrupted!" for every page whose end does not match its size.
  void health_check() override;

  const char* name() const { return name_; }
  int page_count() const;

 private:
  struct page_t : page_header_base_t {
    page_t* next;
    char* end;
    std::size_t size;
    char* position;
    std::size_t rest;
    int number;
  };

  static char* block_start(const page_t* page, std::size_t alignment);
  void file_page(page_t* page);

  const char* name_;
  int holder_number_;
  int alloc_type_;
  std::size_t default_page_size_;
  int page_number_ = 0;
  page_t* rooms_ = nullptr;  // pages with room, most room first
  page_t* full_ = nullptr;
};

}  // namespace live2d
