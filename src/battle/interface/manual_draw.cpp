/*
 * Draws a translucent table of control texts and fades it. The constructor fixes the pixel
 * geometry and the full-strength colours; a change of alpha then goes through apply_alpha, which
 * derives the drawn colours from them. step moves the fade by the clock and answers false once the
 * table has faded out. draw lays out and measures a cell's text the first time and takes it from
 * text_cache afterwards.
 */
#include "battle/interface/manual_draw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/clock/clock.h"
#include "app/shell/screen_geometry.h"
#include "battle/interface/key_texts.h"
#include "core/input.h"
#include "device/d3d/graphic_scopes.h"
#include "device/font/d3d_font.h"
#include "device/line/d3dx_line.h"
#include "device/texture/texture_scope.h"
#include "menu2/bokeh/bokeh.h"
#include "menu2/font/make_font.h"

namespace sorvane::Interface {
namespace {

constexpr double no_fade_period = 1.0 / 60.0;
constexpr double skip_speed = 5.0;
constexpr DWORD font_flags = 0x10C00;
constexpr int font_style = 2;
constexpr float depth_far = 2000.0f;

double display_scale() { return ScreenScale > 0.0 ? ScreenScale : 1.0; }

int scaled(double length, double s) { return static_cast<int>(std::lround(length * s)); }

// An odd line width of about 1.25 x the layout width.
float line_width(double layout_width, double s) {
  // At scale 1 a layout width of 3 gives 2 x floor(1.875) + 1 = 3 and a width of 1 gives 2 x 0 + 1
  // = 1; at scale 2 they give 7 and 3.
  return static_cast<float>(2.0 * std::floor(1.25 * layout_width * s * 0.5) + 1.0);
}

std::shared_ptr<D3DFont> guide_font(double s, bool header) {
  std::shared_ptr<D3DFont> font =
      menu2::MakeFont(static_cast<int>(16.0 * 1.25 * s), font_style, header, std::numeric_limits<float>::quiet_NaN());
  if (font) {
    font->flags = font_flags;
    font->color = 0xFFFFFFFF;
  }
  return font;
}

D3DCOLOR with_alpha(D3DCOLOR colour, double alpha) {
  const auto a = static_cast<std::uint32_t>(static_cast<double>(colour >> 24) * alpha);
  return (colour & 0x00FFFFFFu) | (std::min<std::uint32_t>(a, 255u) << 24);
}

// One polyline through points at x from `from` on by `step` while below `end`, each line running
// from `a` to `b` and the next back, so that the list zigzags.
std::vector<D3DXVECTOR2> zigzag(float from, float step, float end, float a, float b, bool vertical) {
  // For the three vertical lines the list runs down the first, along the bottom edge, up the
  // second, along the top edge and down the third, so the joining pieces lie under the outline.
  // The end is left out because the outline draws it; step must be above 0 or the loop would not
  // finish.
  std::vector<D3DXVECTOR2> points;
  bool down = true;
  for (float at = from; at < end; at += step) {
    const float p = down ? a : b;
    const float q = down ? b : a;
    points.push_back(vertical ? D3DXVECTOR2{at, p} : D3DXVECTOR2{p, at});
    points.push_back(vertical ? D3DXVECTOR2{at, q} : D3DXVECTOR2{q, at});
    down = !down;
  }
  return points;
}

}  // namespace

D3DXVECTOR2 guide_text_scale(float cell_width, float text_width) {
  // A text of 388 in a cell of 200 gives 194 / 388 = 0.5 across but about 0.71 down, so letters
  // lose less height than width.
  const float sx = std::min(1.0f, 0.97f * cell_width / text_width);
  return {sx, std::sqrt(sx)};
}

// The initialisers rely on the header's declaration order, as the width and height need the
// lengths before them. Lengths are rounded first and then summed, so the columns fill the width
// exactly: at scale 1, 200 + 3 x 275 = 1025 by 11 x 40 = 440.
manual_draw_t::manual_draw_t(float placement, double period)
    : first_column_width(scaled(200.0, display_scale())),
      column_width(scaled(275.0, display_scale())),
      row_height(scaled(40.0, display_scale())),
      width(first_column_width + 3 * column_width),
      height(rows * row_height),
      lines({line_width(3.0, display_scale()), line_width(1.0, display_scale())}),
      header_font(guide_font(display_scale(), true)),
      row_font(guide_font(display_scale(), false)),
      last_time(std::numeric_limits<double>::quiet_NaN()) {
  // NaN is replaced before the clamp, whose comparisons it would fail, passing through into the
  // top and bottom edges.
  if (std::isnan(placement)) placement = default_placement;
  // A script's placement beyond a screen off either edge (up to infinity) puts the guide just there:
  // its corners must stay screen coordinates.
  placement = std::clamp(placement, -1.0f, 2.0f);
  const RECT& view = GameRect;
  // Rounding puts the edges on whole pixels: a 1280 x 720 rectangle at the origin, at scale 1 and
  // placement 0.55, gives left = round(127.5) = 128 and top = round(280 x 0.55) = 154.
  left = std::round(static_cast<float>(view.right - view.left - width) * 0.5f + static_cast<float>(view.left));
  top = std::round(static_cast<float>(view.bottom - view.top - height) * placement + static_cast<float>(view.top));
  right = left + static_cast<float>(width);
  bottom = top + static_cast<float>(height);
  inner = RECT{static_cast<LONG>(std::ceil(left)), static_cast<LONG>(std::ceil(top)),
               static_cast<LONG>(std::floor(right)), static_cast<LONG>(std::floor(bottom))};

  if (period > no_fade_period) {
    fading = true;
    fade_rate = 1.0 / period;
    alpha = 0.0;
  } else {
    fading = false;
    fade_rate = std::numeric_limits<double>::max();
    alpha = 1.0;
  }
  shown = true;

  const auto first = static_cast<float>(first_column_width);
  const auto row = static_cast<float>(row_height);
  // The three panels meet without overlapping, since translucent layers would blend twice where
  // they did.
  add_quad(left, top, right, top + row, header_colour);
  add_quad(left, top + row, left + first, bottom, first_column_colour);
  add_quad(left + first, top + row, right, bottom, body_colour);

  outline = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  grid[0] = zigzag(left + first, static_cast<float>(column_width), right, top, bottom, true);
  grid[1] = zigzag(top + row, row, bottom, left, right, false);
  // Has to follow the quads, because add_quad stores full-strength colours and a fading table
  // starts at alpha 0.
  apply_alpha();
}

manual_draw_t::~manual_draw_t() = default;

void manual_draw_t::add_quad(float x0, float y0, float x1, float y1, D3DCOLOR colour) {
  const auto first = static_cast<std::uint16_t>(vertices.size());
  for (const D3DXVECTOR2& corner :
       {D3DXVECTOR2{x0, y0}, D3DXVECTOR2{x1, y0}, D3DXVECTOR2{x1, y1}, D3DXVECTOR2{x0, y1}}) {
    vertices.push_back({corner.x, corner.y, 0.0f, 1.0f, colour});
    colours.push_back(colour);
  }
  for (const int k : {0, 1, 2, 2, 3, 0}) indices.push_back(static_cast<std::uint16_t>(first + k));
}

void manual_draw_t::apply_alpha() {
  // Starts from the stored colours and not from the last result, so a long fade builds up no
  // rounding loss.
  for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i].colour = with_alpha(colours[i], alpha);
  text_colour = (static_cast<D3DCOLOR>(alpha * 255.0) << 24) | 0xFFFFFFu;
  if (header_font) header_font->color = text_colour;
  if (row_font) row_font->color = text_colour;
}

bool manual_draw_t::fade_step(double dt) {
  // A zero or negative dt changes nothing. A fade-out needs shown false and fading true; with both
  // false the answer is false at once, whatever alpha is.
  if (fading && dt > 0.0) {
    if (shown) {
      alpha += fade_rate * dt;
      if (alpha >= 1.0) {
        alpha = 1.0;
        fading = false;
      }
    } else {
      alpha -= fade_rate * dt;
      if (alpha <= 0.0) {
        alpha = 0.0;
        fading = false;
      }
    }
    apply_alpha();
  }
  return shown || fading;
}

bool manual_draw_t::step() {
  const double now = ReadClock();
  // On the first call the last time becomes the nearest double below now, so dt is tiny but
  // positive and fade_step does not skip it.
  if (std::isnan(last_time)) last_time = std::nextafter(now, -std::numeric_limits<double>::infinity());
  double dt = now - last_time;
  if (input::is_skip_held()) dt *= skip_speed;
  last_time = now;
  return fade_step(dt);
}

// The font is not part of the key because draw_texts picks it by row and the message fixes the
// row. The returned reference stays valid while other cells are added, since a map does not move
// its elements.
const manual_draw_t::cell_text_t& manual_draw_t::cell_text(int message, int column, D3DFont* font) {
  const auto key = std::make_pair(message, column);
  const auto found = text_cache.find(key);
  if (found != text_cache.end()) return found->second;
  cell_text_t cell;
  cell.text = std::string(layout_lines(column, 1, false, message).view());
  if (font) cell.size = font->GetTextSize(cell.text.data(), cell.text.data() + cell.text.size());
  return text_cache.emplace(key, std::move(cell)).first->second;
}

void manual_draw_t::draw() {
  IDirect3DDevice9* device = graphic::current_device();
  if (!device) return;
  graphic::scope_2d_t state;
  D3DVIEWPORT9 saved_viewport{};
  const bool viewport_saved = SUCCEEDED(device->GetViewport(&saved_viewport));
  const D3DVIEWPORT9 screen{0, 0, static_cast<DWORD>(ScreenWidth), static_cast<DWORD>(ScreenHeight), 0.0f, depth_far};
  device->SetViewport(&screen);
  {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    graphic::world_scope_t world(identity);

    // The order builds the layers: the blur lies under the translucent panels, the thin grid over
    // them, the thick outline over the grid's joining pieces, and the texts on top.
    menu2::bokeh_t::Apply(backdrop, inner, static_cast<float>(alpha));
    const graphic::texture_scope_t untextured(nullptr, 0);
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                   static_cast<UINT>(indices.size() / 3), indices.data(), D3DFMT_INDEX16,
                                   vertices.data(), sizeof(guide_vertex_t));
    if (ID3DXLine* thin = lines.line(1)) {
      for (const std::vector<D3DXVECTOR2>& polyline : grid)
        if (!polyline.empty()) thin->Draw(polyline.data(), static_cast<DWORD>(polyline.size()), text_colour);
    }
    if (ID3DXLine* thick = lines.line(0)) thick->Draw(outline.data(), static_cast<DWORD>(outline.size()), text_colour);
    draw_texts();
  }
  if (viewport_saved) device->SetViewport(&saved_viewport);
}

void manual_draw_t::draw_texts() {
  for (int row = 0; row < rows; ++row) {
    D3DFont* font = row == 0 ? header_font.get() : row_font.get();
    if (!font) continue;
    const int message = header_message + row;
    const float row_centre = top + (static_cast<float>(row) + 0.5f) * static_cast<float>(row_height);
    float cell_left = left;
    for (int column = 0; column < columns; ++column) {
      const auto cell_width = static_cast<float>(column == 0 ? first_column_width : column_width);
      const cell_text_t& cell = cell_text(message, column, font);
      if (!cell.text.empty()) {
        const D3DXVECTOR2 scale = guide_text_scale(cell_width, cell.size.x);
        // Centres the scaled text: one of width 120 at scale 1 in a cell of 200 starts 40 from the
        // cell's left.
        const float x = cell_left + cell_width * 0.5f - scale.x * cell.size.x * 0.5f;
        const float y = row_centre - scale.y * cell.size.y * 0.5f;
        const std::shared_ptr<D3DFont_UserIcon> icons = font->IconsForDraw();
        D3DFont::Draw(x, y, nullptr, 0, cell.text.data(), cell.text.data() + cell.text.size(), icons.get(), font,
                      font->flags, text_colour, scale.x, scale.y, nullptr);
      }
      cell_left += cell_width;
    }
  }
}

}  // namespace sorvane::Interface
