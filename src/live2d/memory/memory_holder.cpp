/*
 * Hands out blocks by moving a position forward through large pages, and gives memory back only as
 * whole pages in clear(). Pages wait in two lists: rooms_, sorted from most to least room, and
 * full_, which is not searched again. Each allocation takes a page out of rooms_ or makes a new
 * one, cuts the block and files the page anew. The word before each block stores the distance to
 * its page header, which lets page_of_block() find the page from the block alone.
 */
#include "live2d/memory/memory_holder.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "live2d/memory/ld_allocator.h"
#include "live2d/memory/memory_system.h"
#include "live2d/ut_debug.h"

namespace live2d {
namespace {

int next_holder_number = 0;

// The 4-byte word before a block.
std::uint32_t* back_word(void* block) { return static_cast<std::uint32_t*>(block) - 1; }

}  // namespace

void write_back_word(void* block, const void* header) {
  const auto distance = static_cast<std::uint32_t>(static_cast<const char*>(block) - static_cast<const char*>(header));
  std::memcpy(back_word(block), &distance, sizeof distance);
}

// Valid only for blocks prepared by write_back_word(); for other pointers the word before them is
// meaningless.
page_header_base_t* page_of_block(void* block) {
  std::uint32_t distance = 0;
  std::memcpy(&distance, back_word(block), sizeof distance);
  return reinterpret_cast<page_header_base_t*>(static_cast<char*>(block) - distance);
}

MemoryHolderFixed::MemoryHolderFixed(int alloc_type, const char* name, std::size_t page_size)
    : name_(name), holder_number_(next_holder_number++), alloc_type_(alloc_type), default_page_size_(page_size) {}

MemoryHolderFixed::~MemoryHolderFixed() { clear(); }

// Leaves room for the 4-byte word, then rounds up. With the position at 100 and alignment 16, 104
// becomes 112 and the word sits at 108.
char* MemoryHolderFixed::block_start(const page_t* page, std::size_t alignment) {
  const auto at = reinterpret_cast<std::uintptr_t>(page->position) + 4;
  return reinterpret_cast<char*>((at + alignment - 1) / alignment * alignment);
}

void* MemoryHolderFixed::allocate(std::size_t size, std::size_t alignment) {
  if (alignment < 4) alignment = 4;
  // A request no page could hold is refused before any size arithmetic can wrap.
  if (size > (std::size_t{1} << 31)) throw std::bad_alloc();
  // Both tests are needed: if alignment pushes the start past the end, the negative difference
  // turns into a huge unsigned number and would pass the first one.
  const auto fits = [&](const page_t* page) {
    return static_cast<std::size_t>(page->end - block_start(page, alignment)) >= size &&
           block_start(page, alignment) <= page->end;
  };
  page_t* page = nullptr;
  // The head has the most room, so if it does not fit, the list is not searched and a new page is
  // made.
  if (rooms_ && fits(rooms_)) {
    // The page with the least room that still fits.
    page_t* before = nullptr;
    page = rooms_;
    while (page->next && fits(page->next)) {
      before = page;
      page = page->next;
    }
    (before ? before->next : rooms_) = page->next;
  } else {
    static_assert(sizeof(page_t) + 4 <= 68, "a new page holds its header, the word and the block");
    // 68 covers header and word, and `alignment` the padding. A 100-byte request aligned to 16
    // needs 184 bytes, raised to the default page size if that is larger.
    std::size_t page_size = size + alignment + 68;
    if (page_size < default_page_size_) page_size = default_page_size_;
    void* raw = memory::allocator().allocate_page(page_size, alloc_type_);
    if (!raw) throw std::bad_alloc();
    page = static_cast<page_t*>(raw);
    page->size_class_owner = nullptr;
    page->size = page_size;
    page->end = static_cast<char*>(raw) + page_size;
    page->position = static_cast<char*>(raw) + sizeof(page_t);
    page->number = page_number_++;
  }
  char* block = block_start(page, alignment);
  write_back_word(block, page);
  page->position = block + size;
  page->rest = static_cast<std::size_t>(page->end - page->position);
  // The page is in neither list at this point, and its smaller rest decides its new place.
  file_page(page);
  return block;
}

// Keeps rooms_ in falling order, which the search in allocate() relies on: a page with 300 bytes
// left goes between those with 500 and 200. Below 32 bytes a page is retired to full_.
void MemoryHolderFixed::file_page(page_t* page) {
  if (page->rest < 32) {
    page->next = full_;
    full_ = page;
    return;
  }
  page_t** link = &rooms_;
  while (*link && (*link)->rest > page->rest) link = &(*link)->next;
  page->next = *link;
  *link = page;
}

void MemoryHolderFixed::clear() {
  for (page_t* list : {rooms_, full_}) {
    while (list) {
      // Read before the page is freed, because the link lies inside the page itself. Destructors
      // of objects still in the page are not run.
      page_t* next = list->next;
      memory::allocator().free_page(list, alloc_type_);
      list = next;
    }
  }
  rooms_ = nullptr;
  full_ = nullptr;
}

void MemoryHolderFixed::health_check() {
  for (const page_t* list : {rooms_, full_}) {
    for (; list; list = list->next) {
      // Size and end are written together when the page is made and not changed by later
      // allocations, so a mismatch means the header was overwritten.
      if (static_cast<std::size_t>(list->end - reinterpret_cast<const char*>(list)) != list->size) {
        UtDebug::error("PageHeader is corrupted!");
      }
    }
  }
}

int MemoryHolderFixed::page_count() const {
  int count = 0;
  for (const page_t* list : {rooms_, full_}) {
    for (; list; list = list->next) ++count;
  }
  return count;
}

}  // namespace live2d
