// Outline patterns of the font texts: the offsets at which the text is drawn again, in the outline
// colour, behind itself (a shadow, an outline or a thick outline), chosen by kind and the font's
// cell height and scaled to the size of the font. Patterns are built on first use and kept.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

class D3DFont;

namespace sorvane::widget {

using offset_list_t = std::vector<D3DXVECTOR2>;

// The points of the large thick outline: rings of radius 5/3 to 11/3 (43 points).
offset_list_t outline_rings();

class outline_pattern_t {
 public:
  outline_pattern_t(offset_list_t offsets, float weight);

  const offset_list_t& offsets() const { return offsets_; }
  float weight() const { return weight_; }
  float exponent() const { return exponent_; }

  // The size key of a font cell height and the offsets scaled for it.
  static int size_key(int cell_height);
  const offset_list_t& offsets_for(int cell_height);
  // The alpha of the outline pass for a text alpha byte; 0 draws no pass.
  int pass_alpha(unsigned text_alpha) const;

  // One outline pass of the text at (x, y), behind a text of the colour `text_color`.
  void draw(D3DFont& font, float x, float y, D3DCOLOR text_color, D3DCOLOR outline_color, DWORD flags,
            const char* begin, const char* end);

 private:
  offset_list_t offsets_;
  float weight_;
  float exponent_;
  std::map<int, offset_list_t> scaled_;
  // The two most recently used keys, the newest first (-1: empty).
  std::array<std::pair<int, const offset_list_t*>, 2> recent_{{{-1, nullptr}, {-1, nullptr}}};
};

// The pattern of an outline kind (1 shadow, 2 outline, 3 thick outline) for a cell height; null for
// other kinds.
outline_pattern_t* outline_pattern(int kind, int cell_height);

}  // namespace sorvane::widget
