// The glyph pages of a font: square CPU pictures of 8-bit coverage that glyph pictures are packed
// into, shelf by shelf. Each page remembers the part written since it was last uploaded and the
// device texture that shows it (made and refreshed by the drawer).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/counted_ref.h"
#include "platform/d3d9/resources.h"
#include "platform/win_types.h"

namespace sorvane::font {

struct GlyphPage {
  explicit GlyphPage(int size) : size(size), coverage(static_cast<std::size_t>(size) * size, 0) {}
  GlyphPage(const GlyphPage&) = delete;
  GlyphPage& operator=(const GlyphPage&) = delete;

  int size;
  std::vector<std::uint8_t> coverage;  // size × size, top row first
  // Written since the last upload (empty when right <= left).
  RECT dirty{0, 0, 0, 0};
  // Shelf packing state.
  int shelf_x = 0, shelf_y = 0, shelf_height = 0;
  // The texture that shows this page; made by the drawer.
  CountedRef<IDirect3DTexture9> texture;

  void MarkDirty(int x, int y, int width, int height);
};

class GlyphPages {
 public:
  explicit GlyphPages(int page_size) : page_size_(page_size) {}

  // Room for a width × height picture (with a one-pixel gap): page index and top-left. False when
  // the picture is larger than a page.
  bool Allocate(int width, int height, int* page, int* x, int* y);
  // Copies a picture of `pitch` bytes a row into a page and marks it for upload.
  void Write(int page, int x, int y, int width, int height, const std::uint8_t* pixels, int pitch);

  int PageSize() const { return page_size_; }
  std::size_t Count() const { return pages_.size(); }
  GlyphPage& Page(int index) { return *pages_[static_cast<std::size_t>(index)]; }
  const GlyphPage& Page(int index) const { return *pages_[static_cast<std::size_t>(index)]; }

 private:
  int page_size_;
  std::vector<std::unique_ptr<GlyphPage>> pages_;
};

}  // namespace sorvane::font
