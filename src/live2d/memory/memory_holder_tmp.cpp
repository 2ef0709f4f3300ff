/*
 * Serves small requests from fixed-size chunks and larger ones from a page of their own, and takes
 * blocks back one by one. A request picks a class by size, then the first page of that class with
 * a free chunk, or else a new page; a bitmap in the page header marks the chunks in use. Each
 * class keeps its pages in two lists, full and with free chunks, and allocate and free move a page
 * between them as its free_count reaches or leaves zero. Pages come from memory::allocator(),
 * which must stay the same until the holder is destroyed.
 */
#include "live2d/memory/memory_holder_tmp.h"

#include <initializer_list>
#include <new>

#include "live2d/memory/ld_allocator.h"
#include "live2d/memory/memory_system.h"

namespace live2d {
namespace {

int next_tmp_number = 0;

// A page's header lies 32-aligned inside the raw page; its chunks follow 64 bytes after the header,
// and the first word of each chunk is the word before the caller's block: chunk k spans header +
// 60 + k × size to the next, so that blocks (at header + 64 + k × size) stay aligned.
constexpr std::size_t kHeaderAlign = 32;
constexpr std::size_t kChunksOffset = 64;
constexpr std::size_t kPageOverhead = 96;

struct class_shape_t {
  int chunk_size;
  int page_size;
};
// Chunks per page follow as (page_size - 96) / chunk_size: 64, 32, 16, 16 and 8, so the three map
// words hold them with room left.
constexpr class_shape_t kClassShapes[5] = {{32, 2144}, {64, 2144}, {128, 2144}, {256, 4192}, {512, 4192}};

}  // namespace

struct MemoryHolderTmp::page_t : page_header_base_t {
  std::uint32_t raw_offset;  // from the raw page to the header
  std::uint32_t map[3];      // chunk 0 in the most significant bit of map[0]
  int free_count;
  int chunk_total;
  int chunk_size;
  int page_size;
  int class_no;
  page_t* next;

  char* block(int k) {
    return reinterpret_cast<char*>(this) + kChunksOffset + static_cast<std::size_t>(k) * chunk_size;
  }
};

MemoryHolderTmp::MemoryHolderTmp(int alloc_type, const char* name)
    : name_(name), alloc_type_(alloc_type), holder_number_(next_tmp_number++) {
  static_assert(sizeof(page_t) <= kChunksOffset - 4, "the header ends before the first chunk");
  for (int c = 0; c < kClassCount; ++c) {
    class_t& cls = classes_[c];
    cls = class_t{};
    if (c < 5) {
      cls.chunk_size = kClassShapes[c].chunk_size;
      cls.page_size = kClassShapes[c].page_size;
      cls.chunks = static_cast<int>((cls.page_size - kPageOverhead) / cls.chunk_size);
    } else {
      cls.chunks = 1;
    }
    // Sets one bit for each chunk that exists, so a page is full when its map equals full_map: 16
    // chunks give 0xFFFF0000, 0, 0.
    for (int k = 0; k < cls.chunks; ++k) cls.full_map[k / 32] |= 0x80000000u >> (k % 32);
  }
}

MemoryHolderTmp::~MemoryHolderTmp() { clear(); }

MemoryHolderTmp* MemoryHolderTmp::create(int alloc_type, const char* name) {
  void* raw = memory::allocator().allocate_page(sizeof(MemoryHolderTmp), alloc_type);
  if (!raw) throw std::bad_alloc();
  return new (raw) MemoryHolderTmp(alloc_type, name);
}

void MemoryHolderTmp::destroy(MemoryHolderTmp* holder) {
  if (!holder) return;
  // Copied first, as the holder's fields are gone once its destructor has run.
  const int type = holder->alloc_type_;
  holder->~MemoryHolderTmp();
  memory::allocator().free_page(holder, type);
}

// Four bytes go to the word before the block, so 28 bytes still fit class 0, 29 go to class 1, and
// 509 or more get class 5.
int MemoryHolderTmp::class_of(std::size_t size) {
  for (int c = 0; c < 5; ++c) {
    if (static_cast<std::size_t>(kClassShapes[c].chunk_size) >= size + 4) return c;
  }
  return 5;
}

// Returns a page that is in no list and has all its chunks free; the caller marks a chunk and
// links the page. A failed page request throws before any list changes.
MemoryHolderTmp::page_t* MemoryHolderTmp::new_page(int size_class, int chunk_size, std::size_t page_size, int chunks) {
  void* raw = memory::allocator().allocate_page(page_size, alloc_type_);
  if (!raw) throw std::bad_alloc();
  const auto at = reinterpret_cast<std::uintptr_t>(raw);
  auto* page = reinterpret_cast<page_t*>((at + kHeaderAlign - 1) / kHeaderAlign * kHeaderAlign);
  page->size_class_owner = this;
  page->raw_offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(page) - at);
  page->map[0] = page->map[1] = page->map[2] = 0;
  page->free_count = chunks;
  page->chunk_total = chunks;
  page->chunk_size = chunk_size;
  page->page_size = static_cast<int>(page_size);
  page->class_no = size_class;
  page->next = nullptr;
  return page;
}

void* MemoryHolderTmp::allocate(std::size_t size) {
  if (size > (std::size_t{1} << 30)) throw std::bad_alloc();
  const int c = class_of(size);
  class_t& cls = classes_[c];
  page_t* page = nullptr;
  int chunk = -1;
  if (c < 5) {
    for (page_t* p = cls.with_free; p && chunk < 0; p = p->next) {
      for (int w = 0; w < 3 && chunk < 0; ++w) {
        if (p->map[w] == cls.full_map[w]) continue;
        for (int b = 0; b < 32; ++b) {
          const std::uint32_t bit = 0x80000000u >> b;
          // full_map is tested too, because map bits past the page's last chunk are clear without
          // being free.
          if ((cls.full_map[w] & bit) && !(p->map[w] & bit)) {
            chunk = w * 32 + b;
            page = p;
            break;
          }
        }
      }
    }
  }
  if (page) {
    page->map[chunk / 32] |= 0x80000000u >> (chunk % 32);
    if (--page->free_count == 0) {
      unlink(cls.with_free, page);
      page->next = cls.full;
      cls.full = page;
    }
  } else {
    const int chunk_size = c < 5 ? cls.chunk_size : static_cast<int>(size + 4);
    std::size_t page_size = c < 5 ? cls.page_size : size + 100;
    if (page_size < static_cast<std::size_t>(chunk_size) + kPageOverhead) page_size = chunk_size + kPageOverhead;
    page = new_page(c, chunk_size, page_size, cls.chunks);
    chunk = 0;
    page->map[0] = 0x80000000u;
    --page->free_count;
    page_t*& list = page->free_count == 0 ? cls.full : cls.with_free;
    page->next = list;
    list = page;
  }
  char* block = page->block(chunk);
  write_back_word(block, page);
  return block;
}

void MemoryHolderTmp::free(page_header_base_t* header, void* block) {
  auto* page = static_cast<page_t*>(header);
  class_t& cls = classes_[page->class_no];
  const int chunk = static_cast<int>((static_cast<char*>(block) - page->block(0)) / page->chunk_size);
  page->map[chunk / 32] &= ~(0x80000000u >> (chunk % 32));
  // Read before the count goes up, since it tells which list holds the page now.
  const bool was_full = page->free_count == 0;
  ++page->free_count;
  if (page->free_count == page->chunk_total) {
    // An emptied page is given back only if the other pages of its class have at least half a page
    // of free chunks, 32 for class 0; otherwise the next request could need a new page at once.
    // For class 5 half of one chunk rounds to 0, so its page goes immediately.
    int others_free = 0;
    for (const page_t* p = cls.with_free; p; p = p->next) {
      if (p != page) others_free += p->free_count;
    }
    if (others_free >= page->chunk_total / 2) {
      unlink(was_full ? cls.full : cls.with_free, page);
      release_page(page);
      return;
    }
  }
  if (was_full) {
    unlink(cls.full, page);
    page->next = cls.with_free;
    cls.with_free = page;
  }
}

// Walks the links rather than the pages, so the head needs no case of its own. page->next keeps
// its old value, and the callers overwrite it or release the page.
void MemoryHolderTmp::unlink(page_t*& list, page_t* page) {
  for (page_t** link = &list; *link; link = &(*link)->next) {
    if (*link == page) {
      *link = page->next;
      return;
    }
  }
}

void MemoryHolderTmp::release_page(page_t* page) {
  memory::allocator().free_page(reinterpret_cast<char*>(page) - page->raw_offset, alloc_type_);
}

// Releases pages even with blocks still in use and runs no destructors for the objects in them;
// the class shapes stay, so the holder can serve again.
void MemoryHolderTmp::clear() {
  for (class_t& cls : classes_) {
    for (page_t* list : {cls.full, cls.with_free}) {
      while (list) {
        page_t* next = list->next;
        release_page(list);
        list = next;
      }
    }
    cls.full = cls.with_free = nullptr;
  }
}

int MemoryHolderTmp::free_page_count(int size_class) const {
  int count = 0;
  for (const page_t* p = classes_[size_class].with_free; p; p = p->next) ++count;
  return count;
}

int MemoryHolderTmp::page_count(int size_class) const {
  int count = free_page_count(size_class);
  for (const page_t* p = classes_[size_class].full; p; p = p->next) ++count;
  return count;
}

int MemoryHolderTmp::chunk_size_of(void* block) {
  page_header_base_t* header = page_of_block(block);
  return header->size_class_owner ? static_cast<page_t*>(header)->chunk_size : 0;
}

// The alignment goes unused: blocks start on 32-byte boundaries, since the header is 32-aligned
// and the chunk sizes of the shared pages are multiples of 32.
void* MemoryHolderSocket::allocate(std::size_t size, std::size_t) { return holder_->allocate(size); }

void MemoryHolderSocket::free(void* memory) {
  if (memory) holder_->free(page_of_block(memory), memory);
}

void MemoryHolderSocket::clear() { holder_->clear(); }

}  // namespace live2d
