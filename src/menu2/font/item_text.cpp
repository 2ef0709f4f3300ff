// Menu item captions.
#include "menu2/font/item_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/codepage.h"
#include "menu2/widget/widgets.h"

namespace menu2 {

// The outline fades faster than the text: a text alpha of 128 gives 14, where 255 gives 90.
int OutlineAlpha(int a) {
  const double d = a < 255 ? std::pow(a / 255.0, std::pow(8.0, 0.25)) : 1.0;
  return std::clamp(static_cast<int>(std::trunc(a * d / std::sqrt(8.0))), 0, 255);
}

// Finds the last character that is not white space and swaps it if it is one of the marks. "A", a
// full-width comma and a blank become "A", the byte A4 and the blank, so the text gets one byte
// shorter.
std::string SwapClosingPunctuation(const std::string& text) {
  // Pairs of a full-width mark and its half-width form, applied in order.
  static const struct {
    const char* full;
    const char* half;
  } kPairs[] = {{"\x81\x41", "\xa4"}, {"\x81\x42", "\xa1"}};
  std::string out = text;
  for (const auto& pair : kPairs) {
    // The pattern is "^(.*)MARK(\s*)$": the text before the mark holds no line break; the white
    // space after it may.
    std::size_t last_start = std::string::npos, end_of_content = 0;
    // Steps by whole characters, so that a trail byte is never taken for a character of its own.
    for (std::size_t i = 0; i < out.size();) {
      const std::size_t n =
          sorvane::is_cp932_lead_byte(static_cast<unsigned char>(out[i])) && i + 1 < out.size() ? 2 : 1;
      // strchr also finds the terminating zero, so a zero byte has to be ruled out separately. The
      // two-byte case is the full-width space.
      const bool space = (n == 1 && std::strchr(" \t\v\f\n\r", out[i]) && out[i] != '\0') ||
                         (n == 2 && out[i] == '\x81' && out[i + 1] == '\x40');
      if (!space) {
        last_start = i;
        end_of_content = i + n;
      }
      i += n;
    }
    // A line break before the last visible character leaves the text as it is; with no break
    // find_first_of gives npos, which is never smaller.
    if (last_start == std::string::npos || out.find_first_of("\n\r") < last_start) break;
    if (end_of_content - last_start == 2 && out.compare(last_start, 2, pair.full) == 0)
      out.replace(last_start, 2, pair.half);
  }
  return out;
}

// The cache compares the key, font and cell size but neither the text nor the flags, so the
// caller's key has to change when either of those does.
void LayoutItemText(const item_cell_t& cell, DWORD item_flags, std::uint32_t key, D3DFont* font,
                    const std::string& text, item_text_cache_t* cache) {
  if (cache->key == key && cache->font == font && cache->cell[0] == cell.width && cache->cell[1] == cell.height) return;
  cache->key = key;
  cache->font = font;
  cache->cell[0] = cell.width;
  cache->cell[1] = cell.height;
  const std::string measured = (item_flags & kItemHalfWidthPunctuation) ? SwapClosingPunctuation(text) : text;
  const DWORD saved = font->flags;
  // The font may be in use elsewhere, so its flags are changed just for the measuring and then put
  // back.
  font->flags = (saved & ~7u) | 0x10000;
  const D3DXVECTOR2 size = font->GetTextSize(measured.data(), measured.data() + measured.size());
  font->flags = saved;
  const DWORD mode = item_flags & kItemPlacementMask;
  const DWORD h = mode & 0x30000, v = mode & 0x300000;
  // Text larger than the cell gives a negative offset and sticks out on both sides when centred.
  // Vertically, middle is the case with neither bit set: height 20 in a cell of 24 gives 2.
  cache->offset[0] = h == kItemCentre ? (cell.width - size.x) * 0.5f : h == kItemRight ? cell.width - size.x : 0.0f;
  cache->offset[1] = v == kItemTop ? 0.0f : v == kItemBottom ? cell.height - size.y : (cell.height - size.y) * 0.5f;
}

bool DrawItemText(const item_cell_t& cell, DWORD item_flags, std::uint32_t key, D3DFont* font, D3DCOLOR text_colour,
                  D3DCOLOR outline_colour, float offset_x, float offset_y, const char* text, int length,
                  item_text_cache_t* cache) {
  if (!font || !text) return false;
  const std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
  if (n == 0 || (text_colour >> 24) == 0) return false;
  const std::string caption(text, n);
  float ox = 0.0f, oy = 0.0f;
  // Left and top together mean a zero offset, so neither measuring nor a cache is needed.
  if ((item_flags & kItemPlacementMask) != kItemTop) {
    if (!cache) return false;
    LayoutItemText(cell, item_flags, key, font, caption, cache);
    ox = cache->offset[0];
    oy = cache->offset[1];
  }
  const float x = cell.x + ox + offset_x + 0.5f, y = cell.y + oy + offset_y + 0.5f;
  const char* begin = caption.data();
  const char* end = begin + caption.size();
  const auto icons = font->IconsForDraw();
  // An outline colour of exactly 0 means no outline; otherwise its own alpha is ignored and
  // derived from the text's.
  if (outline_colour != 0) {
    const int outline_alpha = OutlineAlpha(static_cast<int>(text_colour >> 24));
    if (outline_alpha > 0) {
      // The outline's reach follows the font height: 0.92 pixels at height 24, 0.46 at 12, and
      // none for a negative height.
      const float k = std::max(static_cast<float>(font->logfont.lfHeight) / 24.0f, 0.0f);
      const float dirs[8][2] = {{-0.92f, -0.38f}, {0.92f, -0.38f}, {-0.92f, 0.38f}, {0.92f, 0.38f},
                                {-0.38f, -0.92f}, {0.38f, -0.92f}, {-0.38f, 0.92f}, {0.38f, 0.92f}};
      D3DXVECTOR2 offsets[8];
      for (int i = 0; i < 8; ++i) offsets[i] = D3DXVECTOR2(dirs[i][0] * k, dirs[i][1] * k);
      const D3DCOLOR colour = (outline_colour & 0x00FFFFFF) | (static_cast<D3DCOLOR>(outline_alpha) << 24);
      // Drawn before the text, so that the text covers the middle of the outline.
      D3DFont::Draw(x, y, offsets, 8, begin, end, icons.get(), font, (font->flags & ~7u) | 0x900, colour, font->scale.x,
                    font->scale.y, nullptr);
    }
  }
  D3DFont::Draw(x, y, nullptr, 0, begin, end, icons.get(), font, font->flags, text_colour, font->scale.x, font->scale.y,
                nullptr);
  return true;
}

std::uint32_t RequestItemTip(const std::string& help, const item_cell_t& cell, int tail_mode) {
  if (help.empty()) return 0;
  const POINT at{static_cast<LONG>(cell.x + cell.width * 0.5f),
                 static_cast<LONG>(cell.y + std::min(cell.height * 0.5f, 16.0f))};
  return CWidgets::Root().RequestTextTip(help, at, tail_mode);
}

}  // namespace menu2
