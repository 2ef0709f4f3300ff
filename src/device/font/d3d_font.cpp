/*
 * Makes font handles and draws or measures text through the glyph object that fonts of equal
 * description share. Creation encodes the description as a key, finds or builds the object and
 * wraps it in a handle. Drawing lays the run out against that object, which renders and stores
 * missing glyphs on the way, then sends the quads to the device once per origin. The font lock
 * guards the maps, lists and glyph caches. When the last handle goes, its object moves to a short
 * list from which a new font can take it back.
 */
#include "device/font/d3d_font.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/font/font_flags.h"
#include "device/font/font_lock.h"
#include "device/font/font_renderer.h"
#include "device/font/glyph_rasterizer.h"
#include "device/font/user_icon.h"

using sorvane::font::FontLock;

namespace {

// The growth limit for large glyphs is above the 2048 that PageSizeFor can return, so even the
// largest requested page can still double once.
constexpr int kDefaultPageSize = 512;
constexpr int kMaxPageSize = 4096;
// Glyph objects no font uses any more that are kept for fonts made again from their description
// (a screen closed and opened again draws from its pictures, pages and textures at once).
constexpr std::size_t kRetainedObjects = 16;

// Live glyph objects by description, and the live fonts (both under the font lock).
std::map<sorvane::font::DescriptionKey, std::weak_ptr<D3DFont::SSharedObject>>& SharedObjects() {
  // The weak pointers keep nothing alive: objects are owned by their fonts or by the retained
  // list.
  static std::map<sorvane::font::DescriptionKey, std::weak_ptr<D3DFont::SSharedObject>> objects;
  return objects;
}

// The kept glyph objects, the latest released last (under the font lock). Never destroyed: their
// faces outlive the font library's statics at program end.
std::deque<std::shared_ptr<D3DFont::SSharedObject>>& RetainedObjects() {
  static auto* retained = new std::deque<std::shared_ptr<D3DFont::SSharedObject>>();
  return *retained;
}

// Takes a kept object out of the list: a font uses it again, or it is dropped. False when not kept.
bool TakeRetained(const D3DFont::SSharedObject* object) {
  // After the erase the caller's own shared_ptr is what keeps the object alive.
  auto& retained = RetainedObjects();
  const auto it =
      std::find_if(retained.begin(), retained.end(), [&](const auto& kept) { return kept.get() == object; });
  if (it == retained.end()) return false;
  retained.erase(it);
  return true;
}

std::vector<D3DFont*>& FontList() {
  // Never destroyed: objects held by other statics leave it at program end, in any order.
  static auto* fonts = new std::vector<D3DFont*>();
  return *fonts;
}

// An option of 300 steps through 128 and 256 to 512; 1 gives 128, and 5000 stops at 2048.
int PageSizeFor(int option) {
  if (option <= 0) return kDefaultPageSize;
  int size = 128;
  while (size < option && size < 2048) size *= 2;
  return size;
}

}  // namespace

// ---- the shared glyph object ----

std::shared_ptr<D3DFont::SSharedObject> D3DFont::SSharedObject::Get(const D3DFontDesc& desc, int page_size) {
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  const sorvane::font::DescriptionKey key = sorvane::font::EncodeDescription(desc);
  auto& objects = SharedObjects();
  if (auto it = objects.find(key); it != objects.end()) {
    if (auto live = it->second.lock()) {
      // A kept object serves a font asking for the same page size; for another it makes way.
      if (!TakeRetained(live.get()) || live->asked_page_size_ == page_size) return live;
      // Drops the last reference, so the destructor runs here and erases the map entry. The
      // iterator is invalid from this point, and the new object is registered under the same key
      // below.
      live.reset();
    }
  }
  // Remembered before the page grows. If 512 is asked and the glyphs need 600, the page becomes
  // 1024, yet a later request for 512 still matches the kept object.
  const int asked_page_size = page_size;
  auto raster = sorvane::font::GlyphRasterizer::Open(desc);
  if (raster == nullptr) return nullptr;
  // A page holds at least a few glyphs of the largest sizes.
  const float needed = 2.0f * std::max(raster->Metrics().cell_height, raster->Metrics().nominal_size * 1.5f);
  while (static_cast<float>(page_size) < needed && page_size < kMaxPageSize) page_size *= 2;
  std::shared_ptr<SSharedObject> made(new SSharedObject(desc, page_size, std::move(raster)));
  made->asked_page_size_ = asked_page_size;
  objects[key] = made;
  return made;
}

// metrics_ is read through the raster_ member, because the parameter has been moved from; this
// depends on raster_ being declared before metrics_.
D3DFont::SSharedObject::SSharedObject(const D3DFontDesc& desc, int page_size,
                                      std::unique_ptr<sorvane::font::GlyphRasterizer> raster)
    : desc_(desc), raster_(std::move(raster)), metrics_(raster_->Metrics()), pages_(page_size) {}

D3DFont::SSharedObject::~SSharedObject() {
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  auto& objects = SharedObjects();
  const auto it = objects.find(sorvane::font::EncodeDescription(desc_));
  // The entry is erased only when expired: if the key already belongs to a newer object, that
  // entry must stay.
  if (it != objects.end() && it->second.expired()) objects.erase(it);
}

// Takes no lock itself; the text functions here hold the font lock while the layout asks for
// advances and pictures.
float D3DFont::SSharedObject::Advance(char32_t code) {
  if (auto it = advances_.find(code); it != advances_.end()) return it->second;
  const float advance = raster_->Advance(code);
  advances_.emplace(code, advance);
  return advance;
}

sorvane::font::GlyphImage D3DFont::SSharedObject::Image(char32_t code) {
  if (auto it = images_.find(code); it != images_.end()) return it->second;
  sorvane::font::GlyphImage image;
  sorvane::font::RasterGlyph glyph;
  // Both steps must succeed: a glyph that renders but finds no room on the pages is treated like
  // one that cannot be rendered.
  if (raster_->Render(code, &glyph) && pages_.Allocate(glyph.width, glyph.height, &image.page, &image.x, &image.y)) {
    pages_.Write(image.page, image.x, image.y, glyph.width, glyph.height, glyph.coverage.data(), glyph.width);
    image.width = glyph.width;
    image.height = glyph.height;
    image.left = glyph.left;
    image.top = glyph.top;
  } else {
    image.page = -1;
  }
  // Failures are cached too, as page -1, so a missing glyph is not rendered again each time it
  // appears.
  images_.emplace(code, image);
  return image;
}

D3DXVECTOR2 D3DFont::SSharedObject::GetTextSize(const char* begin, const char* end, DWORD flags,
                                                const D3DFont_UserIcon* icons) {
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  sorvane::font::LayoutStyle style;
  style.flags = flags;
  style.icons = icons;
  sorvane::font::TextLayout layout;
  // The false is what Draw passes when it has no device: the layout is wanted for its sizes only.
  sorvane::font::LayoutText(*this, begin, end, style, false, &layout);
  return D3DXVECTOR2(layout.width, layout.height);
}

// ---- the handle ----

D3DFont::D3DFont(std::shared_ptr<SSharedObject> shared) : shared_(std::move(shared)) {
  const D3DFontDesc& desc = shared_->Description();
  flags = desc.flags;
  logfont = desc.logfont;
  line_height = shared_->LineHeight();
  FontList().push_back(this);
}

D3DFont::~D3DFont() {
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  auto& list = FontList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  user_icon.reset();
  // The count is reliable as the lock is held. The newest object goes to the back, and a
  // seventeenth pushes out the oldest, whose destructor takes the lock again on this thread.
  if (shared_.use_count() == 1) {  // the last font of its description: keep its glyph object a while
    auto& retained = RetainedObjects();
    retained.push_back(std::move(shared_));
    if (retained.size() > kRetainedObjects) retained.pop_front();
  }
  // After the move above this does nothing; otherwise it gives up one of several references.
  shared_.reset();
}

std::shared_ptr<D3DFont_UserIcon> D3DFont::IconsForDraw() const {
  if (user_icon != nullptr) return user_icon;
  return DefaultUserIcon();
}

HRESULT D3DFont::Draw(float x, float y, const D3DXVECTOR2* offsets, int offset_count, const char* begin,
                      const char* end, const D3DFont_UserIcon* icons, D3DFont* font, DWORD draw_flags, D3DCOLOR colour,
                      float scale_x, float scale_y, sorvane::font::TextLayout* layout) {
  if (font == nullptr || font->shared_ == nullptr) return E_INVALIDARG;
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  // Owns the sheet until the quads are drawn, as icons is only a raw pointer.
  std::shared_ptr<D3DFont_UserIcon> held;
  if (icons == nullptr) {
    held = font->IconsForDraw();
    icons = held.get();
  }
  sorvane::font::LayoutStyle style;
  style.flags = draw_flags;
  style.colour = colour;
  style.scale_x = scale_x;
  style.scale_y = scale_y;
  style.icons = icons;
  // One scratch layout per thread, reused between calls for callers that want no layout back.
  static thread_local sorvane::font::TextLayout scratch;
  sorvane::font::TextLayout& result = layout != nullptr ? *layout : scratch;
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* device = app != nullptr ? app->device : nullptr;
  sorvane::font::LayoutText(*font->shared_, begin, end, style, device != nullptr, &result);
  // Checked only after the layout is made, so a caller without a device still receives the sizes
  // along with E_FAIL.
  if (device == nullptr) return E_FAIL;

  static thread_local std::vector<D3DXVECTOR2> origins;
  origins.clear();
  const D3DXVECTOR2 zero(0, 0);
  // A null array or a count of zero or less becomes one zero offset, so the text is drawn once at
  // (x, y).
  if (offsets == nullptr || offset_count <= 0) {
    offsets = &zero;
    offset_count = 1;
  }
  for (int i = 0; i < offset_count; ++i) {
    D3DXVECTOR2 origin(x + offsets[i].x, y + offsets[i].y);
    // The sum is rounded, not its parts: x 10.4 with offset 0.3 gives 10.7 and snaps to 11.
    if (draw_flags & sorvane::font::kFlagSnapOrigin) origin = D3DXVECTOR2(std::round(origin.x), std::round(origin.y));
    origins.push_back(origin);
  }
  return sorvane::font::DrawTextQuads(device, font->shared_->Pages(), icons, result.quads, origins.data(),
                                      static_cast<int>(origins.size()), QuadDepth);
}

HRESULT D3DFont::DrawAt(float x, float y, const char* begin, const char* end) {
  // The public fields are read at the time of the call, so a change to colour or scale takes
  // effect with the next draw.
  return Draw(x, y, nullptr, 0, begin, end, nullptr, this, flags, color, scale.x, scale.y, nullptr);
}

// Unlike the shared object's function of the same name, this one applies the font's scale. The
// local icons reference keeps the sheet alive while the layout reads it.
D3DXVECTOR2 D3DFont::GetTextSize(const char* begin, const char* end) const {
  if (shared_ == nullptr) return D3DXVECTOR2(0, 0);
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  const std::shared_ptr<D3DFont_UserIcon> icons = IconsForDraw();
  sorvane::font::LayoutStyle style;
  style.flags = flags;
  style.scale_x = scale.x;
  style.scale_y = scale.y;
  style.icons = icons.get();
  sorvane::font::TextLayout layout;
  sorvane::font::LayoutText(*shared_, begin, end, style, false, &layout);
  return D3DXVECTOR2(layout.width, layout.height);
}

D3DXVECTOR2 D3DFont::MeasureString(const std::string& text) const {
  // The end comes from the string's size, so a zero byte inside the text does not shorten the
  // range.
  return GetTextSize(text.data(), text.data() + text.size());
}

void D3DFont::SelectUserIcon(int key) {
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  // If this yields null, IconsForDraw falls back to the default sheet.
  user_icon = SharedUserIcon(key);
}

// ---- making fonts ----

HRESULT CreateD3DFont(D3DFont** out, const D3DFontDesc* desc, int option) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (desc == nullptr) return E_INVALIDARG;
  D3DFontDesc made = *desc;
  // Clamped before the key is made, so all heights beyond the limit share one glyph object. Both
  // bounds are needed because LOGFONT heights carry a sign: negative asks for character height,
  // positive for cell height.
  made.logfont.lfHeight =
      std::clamp(made.logfont.lfHeight, -sorvane::font::kMaxFontHeight, sorvane::font::kMaxFontHeight);
  // Held from the lookup until the font is built, since the constructor adds to the font list
  // without locking.
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  auto shared = D3DFont::SSharedObject::Get(made, PageSizeFor(option));
  if (shared == nullptr) {
    DebugPrintf("CreateD3DFont: cannot make the font \"%s\"\n", sorvane::font::FaceName(desc->logfont).c_str());
    return E_FAIL;
  }
  *out = new D3DFont(std::move(shared));
  return S_OK;
}

HRESULT CreateD3DFont(D3DFont** out, const void* description, std::size_t size, int option) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  D3DFontDesc desc;
  // Bytes that cannot be decoded leave *out null, as it was cleared above.
  if (!sorvane::font::DecodeDescription(static_cast<const std::uint8_t*>(description), size, &desc)) {
    return E_INVALIDARG;
  }
  return CreateD3DFont(out, &desc, option);
}

HRESULT CreateD3DFontFromLogFont(D3DFont** out, const LOGFONTA* logfont, int option) {
  // Tested here because the structure is copied below; *out is cleared as in the other overloads.
  if (logfont == nullptr) {
    if (out != nullptr) *out = nullptr;
    return E_INVALIDARG;
  }
  // Only the LOGFONTA part is filled in; the other members keep their defaults.
  D3DFontDesc desc;
  desc.logfont = *logfont;
  return CreateD3DFont(out, &desc, option);
}
