/*
 * Opens a FreeType face for a font description, then turns characters into advances and 8-bit
 * pictures. Open settles em size, slant, weight and metrics once. Advance and Render both pick a
 * face through FaceFor and load with the same flags, so spacing and picture agree. Each load
 * overwrites the face's one glyph slot, so Render copies the bitmap out before it returns.
 */
#include "device/font/glyph_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "device/font/font_face_map.h"

namespace sorvane::font {

namespace {
constexpr BYTE kNonAntialiasedQuality = 3;
constexpr float kDefaultPixelHeight = 16.0f;
}  // namespace

struct GlyphRasterizer::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

namespace {

FT_Library Lib(void* library) { return static_cast<FT_Library>(library); }

bool OpenFace(FT_Library library, const FaceFile& file, float em, bool italic, FT_Face* out) {
  if (file.path.empty()) return false;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return false;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  // At 72 dpi a point is a pixel, so an em of 16 goes in as 1024 in 26.6 units.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0f)), 72, 72);
  if (italic) {
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
    FT_Set_Transform(face, &shear, nullptr);
  }
  *out = face;
  return true;
}

}  // namespace

std::unique_ptr<GlyphRasterizer> GlyphRasterizer::Open(const D3DFontDesc& desc) {
  const LOGFONTA& lf = desc.logfont;
  const FaceFile file = FindFaceFile(lf);
  std::unique_ptr<GlyphRasterizer> r(new GlyphRasterizer());
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    DebugPrintf("CreateD3DFont: FreeType cannot start\n");
    return nullptr;
  }
  // Stored before the face is opened, so the destructor shuts the library down on the early return
  // below.
  r->library_ = library;
  FT_Face face = nullptr;
  if (file.path.empty() || FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) {
    DebugPrintf("CreateD3DFont: no font file for face \"%s\"\n", FaceName(lf).c_str());
    return nullptr;
  }
  r->main_ = std::make_unique<Face>();
  r->main_->face = face;
  r->family_ = file.family;

  // A positive height is the height of a line's box (ascent + descent), a negative one the em size.
  const float pixel_height =
      lf.lfHeight == 0 ? kDefaultPixelHeight
                       : std::min(std::fabs(static_cast<float>(lf.lfHeight)), static_cast<float>(kMaxFontHeight));
  const float units = face->units_per_EM > 0 ? static_cast<float>(face->units_per_EM) : 1000.0f;
  // FreeType gives the descender as a negative number, so subtracting adds it. With 1000 units,
  // ascender 1000 and descender -250 the box is 1.25 em: height 20 gives em 16 and ascent 16,
  // height -20 gives em 20, cell height 25 and ascent 20.
  float box = static_cast<float>(face->ascender - face->descender) / units;  // in em
  if (!(box > 0.2f && box < 5.0f)) box = 1.0f;
  const float ascender = face->ascender > 0 ? static_cast<float>(face->ascender) / units / box : 0.88f;
  r->em_ = lf.lfHeight > 0 ? pixel_height / box : pixel_height;
  r->em_ = std::clamp(r->em_, 1.0f, 1024.0f);
  r->italic_ = lf.lfItalic != 0 && file.synthetic_italic;
  r->mono_ = lf.lfQuality == kNonAntialiasedQuality;

  FontMetrics& m = r->metrics_;
  m.pixel_height = pixel_height;
  m.nominal_size = r->em_;
  m.cell_height = std::round(lf.lfHeight > 0 ? pixel_height : r->em_ * box);
  m.ascent = std::round(m.cell_height * ascender);
  m.line_height = m.cell_height;

  // The outline weight thickens (or, negative, thins) strokes: that many pixels at an em of 24.
  float strength = desc.factor * r->em_ / 24.0f;
  if (file.synthetic_bold) strength += r->em_ / 24.0f;
  // Has to come before the clamp, which would let a NaN through to lround.
  if (!std::isfinite(strength)) strength = 0;
  // At em 24 a factor of 5 asks for 5 pixels, is held to 3 and is stored as 192.
  strength = std::clamp(strength, -r->em_ / 8.0f, r->em_ / 8.0f);
  r->embolden_ = std::lround(strength * 64.0f);

  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(r->em_ * 64.0f)), 72, 72);
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  if (r->italic_) {
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
  }
  return r;
}

// Faces go first: FT_Done_FreeType also destroys the faces of its library, so a Face released
// later would touch freed memory.
GlyphRasterizer::~GlyphRasterizer() {
  main_.reset();
  fallback_.reset();
  if (library_ != nullptr) FT_Done_FreeType(Lib(library_));
}

// Index 0 means the face lacks the character. Codes below 0x80 stay with the main face even then,
// and if the fallback lacks it too, the main face returns with index 0.
GlyphRasterizer::Face* GlyphRasterizer::FaceFor(char32_t code, unsigned* index) {
  *index = FT_Get_Char_Index(main_->face, code);
  if (*index != 0 || code < 0x80) return main_.get();
  if (!fallback_tried_) {
    // Set before the attempt, so a fallback that fails to open is not tried again.
    fallback_tried_ = true;
    LOGFONTA lf{};
    SetFaceName(&lf, "IPAPGothic");
    lf.lfCharSet = 128;
    lf.lfWeight = 400;
    FT_Face face = nullptr;
    if (OpenFace(Lib(library_), FindFaceFile(lf), em_, italic_, &face)) {
      fallback_ = std::make_unique<Face>();
      fallback_->face = face;
    }
  }
  if (fallback_ != nullptr) {
    const unsigned other = FT_Get_Char_Index(fallback_->face, code);
    if (other != 0) {
      *index = other;
      return fallback_.get();
    }
  }
  return main_.get();
}

float GlyphRasterizer::Advance(char32_t code) {
  unsigned index = 0;
  Face* face = FaceFor(code, &index);
  const FT_Int32 load = mono_ ? (FT_LOAD_TARGET_MONO) : (FT_LOAD_TARGET_LIGHT);
  if (FT_Load_Glyph(face->face, index, load) != 0) return 0;
  // In 26.6 units 640 is 10 pixels. embolden_ is not added, so thicker strokes keep the same
  // spacing.
  return static_cast<float>(face->face->glyph->advance.x) / 64.0f;
}

bool GlyphRasterizer::Render(char32_t code, RasterGlyph* out) {
  *out = RasterGlyph{};
  unsigned index = 0;
  Face* face = FaceFor(code, &index);
  const FT_Int32 load = mono_ ? (FT_LOAD_TARGET_MONO) : (FT_LOAD_TARGET_LIGHT);
  if (FT_Load_Glyph(face->face, index, load) != 0) return false;
  FT_GlyphSlot slot = face->face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && embolden_ != 0) {
    FT_Outline_EmboldenXY(&slot->outline, embolden_, embolden_);
    // Emboldening grows the outline to the right and upwards; moving it back by half keeps it
    // centred, so 64 units add half a pixel on each side.
    FT_Outline_Translate(&slot->outline, -embolden_ / 2, -embolden_ / 2);
  }
  if (FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.width == 0 || bitmap.rows == 0) return false;
  out->width = static_cast<int>(bitmap.width);
  out->height = static_cast<int>(bitmap.rows);
  out->left = static_cast<float>(slot->bitmap_left);
  out->top = static_cast<float>(slot->bitmap_top);
  out->coverage.assign(static_cast<std::size_t>(out->width) * out->height, 0);
  for (int row = 0; row < out->height; ++row) {
    const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::uint8_t* dst = &out->coverage[static_cast<std::size_t>(row) * out->width];
    for (int col = 0; col < out->width; ++col) {
      // Asks the bitmap, not mono_, as an embedded bitmap can be one bit deep in antialiased mode
      // too. The highest bit is the leftmost pixel: column 10 is mask 0x20 of byte 1.
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
      } else {
        dst[col] = src[col];
      }
    }
  }
  return true;
}

}  // namespace sorvane::font
