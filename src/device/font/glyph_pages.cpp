/*
 * Packs glyph bitmaps into square pages, left to right along shelves as high as their tallest
 * glyph. Allocate reserves a place on the last page or opens a new one; Write then copies the
 * coverage there and widens the dirty area that a later texture upload reads.
 */
#include "device/font/glyph_pages.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d9/resources.h"

namespace sorvane::font {

void GlyphPage::MarkDirty(int x, int y, int width, int height) {
  // An empty area is replaced, not merged; merging with zeros would stretch it to the page's
  // top-left corner.
  if (dirty.right <= dirty.left) {
    dirty = RECT{x, y, x + width, y + height};
    return;
  }
  dirty.left = std::min<LONG>(dirty.left, x);
  dirty.top = std::min<LONG>(dirty.top, y);
  dirty.right = std::max<LONG>(dirty.right, x + width);
  dirty.bottom = std::max<LONG>(dirty.bottom, y + height);
}

bool GlyphPages::Allocate(int width, int height, int* page, int* x, int* y) {
  // One spare pixel to the right and below separates neighbours: a 10 by 12 glyph takes 11 by 13.
  const int w = width + 1;
  const int h = height + 1;
  if (width <= 0 || height <= 0 || w > page_size_ || h > page_size_) return false;
  if (!pages_.empty()) {
    GlyphPage& last = *pages_.back();
    // On a 256-pixel page with shelf_x at 250, a width of 11 would end at 261, so the glyph starts
    // a new shelf.
    if (last.shelf_x + w > page_size_) {  // next shelf
      last.shelf_y += last.shelf_height;
      last.shelf_x = 0;
      last.shelf_height = 0;
    }
    if (last.shelf_y + h <= page_size_) {
      *page = static_cast<int>(pages_.size() - 1);
      *x = last.shelf_x;
      *y = last.shelf_y;
      last.shelf_x += w;
      last.shelf_height = std::max(last.shelf_height, h);
      return true;
    }
  }
  pages_.push_back(std::make_unique<GlyphPage>(page_size_));
  GlyphPage& fresh = *pages_.back();
  *page = static_cast<int>(pages_.size() - 1);
  *x = 0;
  *y = 0;
  fresh.shelf_x = w;
  fresh.shelf_height = h;
  return true;
}

void GlyphPages::Write(int page, int x, int y, int width, int height, const std::uint8_t* pixels, int pitch) {
  GlyphPage& target = Page(page);
  for (int row = 0; row < height; ++row) {
    std::memcpy(&target.coverage[static_cast<std::size_t>(y + row) * target.size + x],
                pixels + static_cast<std::ptrdiff_t>(row) * pitch, static_cast<std::size_t>(width));
  }
  target.MarkDirty(x, y, width, height);
}

}  // namespace sorvane::font
