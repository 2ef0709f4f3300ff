#include "adv/system/variable_viewer_draw.h"

#include <algorithm>

#include "adv/system/variable_viewer.h"
#include "app/shell/frame.h"
#include "app/shell/screen_geometry.h"
#include "device/font/d3d_font.h"
#include "device/font/message_font_setting.h"
#include "device/texture/d3d_texture.h"

namespace {

constexpr int kRowHeight = 18;
constexpr int kMaxRows = 30;
constexpr int kWidth = 520;

D3DFont* ViewerFont() {
  static D3DFont* font = nullptr;
  static bool tried = false;
  if (!font && !tried) {
    tried = true;
    LOGFONTA desc = DefaultMessageFont().desc;
    desc.lfHeight = 16;
    if (FAILED(CreateD3DFontFromLogFont(&font, &desc))) font = nullptr;
  }
  return font;
}

void Text(D3DFont* font, int x, int y, const std::string& text, D3DCOLOR colour) {
  if (text.empty()) return;
  font->color = colour;
  font->DrawAt(static_cast<float>(x), static_cast<float>(y), text.data(), text.data() + text.size());
}

}  // namespace

void DrawVariableViewer() {
  const VariableViewer& viewer = TheVariableViewer();
  if (!viewer.IsOpen()) return;
  D3DFont* font = ViewerFont();
  const int rows = static_cast<int>(std::min<std::size_t>(viewer.rows().size(), kMaxRows));
  const int height = (rows + 2) * kRowHeight;
  const int left = ScreenWidth - kWidth - 8, top = ScreenHeight - height - 8;
  const RECT box{left, top, left + kWidth, top + height};
  D3DTexture::Draw(nullptr, &box, nullptr, 0xC0000000u);
  if (!font) return;
  Text(font, left + 6, top + 2, "Value List", 0xFFFFFFFFu);
  // Columns: Name, Dec, Hex, Comment.
  for (int i = 0; i < rows; ++i) {
    const VariableViewerRow& row = viewer.rows()[static_cast<std::size_t>(i)];
    const int y = top + (i + 1) * kRowHeight + 4;
    Text(font, left + 6, y, row.name, 0xFFFFFFFFu);
    Text(font, left + 130, y, row.dec, 0xFFFFE080u);
    Text(font, left + 210, y, row.hex, 0xFFA0C0FFu);
    Text(font, left + 300, y, row.comment, 0xFFC0C0C0u);
  }
}

void ShowVariableViewerOverlay() {
  static bool added = false;
  if (added) return;
  added = true;
  shell::FrameServices().overlays.add(shell::kDrawStatus, DrawVariableViewer);
}
