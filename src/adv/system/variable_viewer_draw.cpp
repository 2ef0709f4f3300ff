/*
 * Paints the variable viewer as one of the frame's status overlays. Each draw works out the box
 * again from the row count and screen size, fills it, then writes the title, the place in a long
 * list and the visible rows. The overlay stays registered once added, so it is the open check in
 * the draw function that decides whether anything appears.
 */
#include "adv/system/variable_viewer_draw.h"

#include <string>

#include "adv/system/variable_viewer.h"
#include "adv/system/variable_viewer_input.h"
#include "adv/system/variable_viewer_layout.h"
#include "app/shell/frame.h"
#include "app/shell/screen_geometry.h"
#include "device/font/d3d_font.h"
#include "device/font/message_font_setting.h"
#include "device/texture/d3d_texture.h"

namespace {

// Creation is tried once; after a failure later calls return null without trying again, so callers
// must check the result.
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
  const std::size_t count = viewer.rows().size();
  const VariableViewerLayout layout = LayOutVariableViewer(count, ScreenWidth, ScreenHeight);
  const RECT& box = layout.box;
  // The box needs no font and is drawn before the font check, so an open viewer still shows its
  // background when the font could not be made.
  D3DTexture::Draw(nullptr, &box, nullptr, 0xC0000000u);
  if (!font) return;
  Text(font, box.left + 6, box.top + 2, "Value List", 0xFFFFFFFFu);
  const std::string place = VariableViewerPlace(viewer.scroll().First(count, layout.shown), layout.shown, count);
  if (!place.empty()) {
    // The text is measured first so that it ends 6 pixels inside the right edge whatever its
    // length.
    const int width = static_cast<int>(font->GetTextSize(place.data(), place.data() + place.size()).x);
    Text(font, box.right - 6 - width, box.top + 2, place, 0xFFC0C0C0u);
  }
  // Columns: Name, Dec, Hex, Comment; only the rows on screen are laid out.
  int y = box.top + kVariableViewerRowHeight + 4;
  for (const VariableViewerRow& row : viewer.ShownRows(layout.shown)) {
    Text(font, box.left + 6, y, row.name, 0xFFFFFFFFu);
    Text(font, box.left + 130, y, row.dec, 0xFFFFE080u);
    Text(font, box.left + 210, y, row.hex, 0xFFA0C0FFu);
    Text(font, box.left + 300, y, row.comment, 0xFFC0C0C0u);
    y += kVariableViewerRowHeight;
  }
}

void ShowVariableViewerOverlay() {
  static bool added = false;
  if (added) return;
  added = true;
  shell::FrameServices().overlays.add(shell::kDrawStatus, DrawVariableViewer);
  TakeVariableViewerInputEachFrame();
}
