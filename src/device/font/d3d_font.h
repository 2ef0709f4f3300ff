// D3DFont: a reference-counted font handle. Fonts made from equal descriptions (LOGFONTA, outline
// weight, flag word) share one glyph object (D3DFont::SSharedObject) and so its glyph pages. The
// handle keeps the values callers read and change around a call: flag word, colour, scale, icon
// sheet. Text is CP932 with the inline markup of text_markup.h; the flag bits are in font_flags.h.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "device/font/font_description.h"
#include "device/font/font_lock.h"
#include "device/font/glyph_pages.h"
#include "device/font/glyph_source.h"
#include "device/font/text_layout.h"
#include "platform/counted_object.h"
#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

struct D3DFont_UserIcon;
class IDirect3DDevice9;

namespace sorvane::font {
class GlyphRasterizer;
}

// Counted under the font lock; the last Release detaches and deletes the font.
class D3DFont : public CountedObject<counted::CountUnderLock<sorvane::font::FontLockHold>> {
 public:
  // The glyph object shared by the fonts of one description: the FreeType face at the description's
  // size, the advances and pictures made so far and the glyph pages holding them.
  class SSharedObject final : public sorvane::font::GlyphSource {
   public:
    // The object of that description, made when no live font uses it yet. Null when no face exists.
    // Objects are kept a while after their last font is released (the 16 most recently released): a font made again
    // from such a description and page size takes it back with its pictures and pages.
    static std::shared_ptr<SSharedObject> Get(const D3DFontDesc& desc, int page_size);
    ~SSharedObject() override;

    const sorvane::font::FontMetrics& Metrics() const override { return metrics_; }
    float Advance(char32_t code) override;
    sorvane::font::GlyphImage Image(char32_t code) override;

    // Width and height of a run with its markup for a flag word and icon sheet (no scale); the line
    // height is added per line.
    D3DXVECTOR2 GetTextSize(const char* begin, const char* end, DWORD flags, const D3DFont_UserIcon* icons);

    int PixelHeight() const { return static_cast<int>(metrics_.pixel_height); }
    int CellHeight() const { return static_cast<int>(metrics_.cell_height); }
    int NominalSize() const { return static_cast<int>(metrics_.nominal_size); }
    int LineHeight() const { return static_cast<int>(metrics_.line_height); }
    float Ascent() const { return metrics_.ascent; }
    DWORD Flags() const { return desc_.flags; }
    bool HasFlag2() const { return (desc_.flags & 0x4) != 0; }
    const D3DFontDesc& Description() const { return desc_; }
    sorvane::font::GlyphPages& Pages() { return pages_; }

   private:
    SSharedObject(const D3DFontDesc& desc, int page_size, std::unique_ptr<sorvane::font::GlyphRasterizer> raster);
    D3DFontDesc desc_;
    std::unique_ptr<sorvane::font::GlyphRasterizer> raster_;
    sorvane::font::FontMetrics metrics_;
    sorvane::font::GlyphPages pages_;
    std::unordered_map<char32_t, float> advances_;
    std::unordered_map<char32_t, sorvane::font::GlyphImage> images_;
    int asked_page_size_ = 0;  // the page size asked for before growing for large glyphs
  };

  // Draws a run once per offset at (x, y) + offset (no offsets: once at (x, y)) with the font's glyph
  // object, the icon sheet (null: the font's, else the sheet LoadUserIcon loaded), the flag word, the
  // drawing colour and the horizontal and vertical scale. `layout` (may be null) receives the layout:
  // sizes, the pen and the colour in force after the run. Without a device only the layout is made
  // and E_FAIL returned.
  static HRESULT Draw(float x, float y, const D3DXVECTOR2* offsets, int offset_count, const char* begin,
                      const char* end, const D3DFont_UserIcon* icons, D3DFont* font, DWORD flags, D3DCOLOR colour,
                      float scale_x, float scale_y, sorvane::font::TextLayout* layout);
  // One pass at (x, y) with the font's own flag word, colour, scale and icons.
  HRESULT DrawAt(float x, float y, const char* begin, const char* end);
  // Width and height of a run with the font's flag word, icons and scale.
  D3DXVECTOR2 GetTextSize(const char* begin, const char* end) const;
  D3DXVECTOR2 MeasureString(const std::string& text) const;
  // The font takes the icon sheet shared under `key` (the icon cell size).
  void SelectUserIcon(int key);

  SSharedObject* Shared() const { return shared_.get(); }
  // The icon sheet a draw of this font uses: its own, else the default one (may be null).
  std::shared_ptr<D3DFont_UserIcon> IconsForDraw() const;

  DWORD flags = 0;
  D3DCOLOR color = 0xFFFFFFFF;
  D3DXVECTOR2 scale{1.0f, 1.0f};
  std::shared_ptr<D3DFont_UserIcon> user_icon;
  LOGFONTA logfont{};
  int line_height = 0;

 private:
  friend HRESULT CreateD3DFont(D3DFont** out, const D3DFontDesc* desc, int option);
  explicit D3DFont(std::shared_ptr<SSharedObject> shared);
  ~D3DFont() override;
  std::shared_ptr<SSharedObject> shared_;
};

// Makes a font (first reference the caller's) from a description; `option` is the glyph page size
// (0: 512; else rounded up to a power of two between 128 and 2048; grown for large glyphs; the first
// font of a description decides). E_INVALIDARG for a null argument, E_FAIL (logged) when no face can be opened.
HRESULT CreateD3DFont(D3DFont** out, const D3DFontDesc* desc, int option);
// The same from the 68 stored bytes (60 bytes: a plain LOGFONTA).
HRESULT CreateD3DFont(D3DFont** out, const void* description, std::size_t size, int option);
// The same from a plain LOGFONTA: outline weight 0 and flag word 0.
HRESULT CreateD3DFontFromLogFont(D3DFont** out, const LOGFONTA* logfont, int option = 0);
