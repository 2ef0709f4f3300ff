// FreeType behind one font description: opens the installed face the description maps to, sizes it
// to the description's height, and turns characters into advances and 8-bit coverage pictures.
// Characters the face lacks are taken from a Japanese gothic face at the same size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/font/font_description.h"
#include "device/font/glyph_source.h"

namespace sorvane::font {

struct RasterGlyph {
  int width = 0, height = 0;
  float left = 0, top = 0;
  std::vector<std::uint8_t> coverage;  // width × height, top row first
};

class GlyphRasterizer {
 public:
  // Null (with a log line) when no face file can be opened.
  static std::unique_ptr<GlyphRasterizer> Open(const D3DFontDesc& desc);
  ~GlyphRasterizer();
  GlyphRasterizer(const GlyphRasterizer&) = delete;
  GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

  const FontMetrics& Metrics() const { return metrics_; }
  const std::string& Family() const { return family_; }
  float Advance(char32_t code);
  // False when the character has no picture (a space): `out` is then empty.
  bool Render(char32_t code, RasterGlyph* out);

 private:
  struct Face;
  GlyphRasterizer() = default;
  // The face that has the character (the main one, else the fallback), and its glyph index.
  Face* FaceFor(char32_t code, unsigned* index);

  void* library_ = nullptr;  // FT_Library
  std::unique_ptr<Face> main_;
  std::unique_ptr<Face> fallback_;
  bool fallback_tried_ = false;
  FontMetrics metrics_;
  std::string family_;
  float em_ = 16;
  long embolden_ = 0;  // 26.6 pixels
  bool italic_ = false;
  bool mono_ = false;
};

}  // namespace sorvane::font
