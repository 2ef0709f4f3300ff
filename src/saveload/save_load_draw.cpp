// Drawing of the save and load screen: slot cells with their thumbnails, outlined texts and marks,
// the page tabs, the lit command, the title, prompt and bin over the panel, the panel's lines and
// the slot cell that follows the pointer during a drag.
#include <algorithm>
#include <cmath>

#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/graphic_scopes.h"
#include "device/font/d3d_font.h"
#include "device/input/di_application.h"
#include "menu2/appearance/draw_param.h"
#include "menu2/scope/draw_state_scope.h"
#include "saveload/save_load_screen.h"

using namespace saveload;
using sorvane::graphic::current_device;
using sorvane::graphic::render_state_scope_t;

namespace {

// Paints the save and load screen with Direct3D 9, one user-memory primitive at a time, under
// render states held by scope objects while the primitive is drawn. DrawSlotItem finds the record
// for a menu item, stores the rectangle it was drawn at and passes it to DrawSlotCell, which
// stacks fill, thumbnail, texts and mark. DrawDraggedSlot reuses DrawSlotCell for the cell under
// the pointer, once the other visible menus have been drawn. The dragging code reads the stored
// rectangles, so a cell has to be drawn before it can be picked up. Tabs and commands get a fill
// first and then the toolkit's default item drawing.
constexpr D3DCOLOR kSourceFill = 0x64c0ff00, kTargetFill = 0xa0ff0000, kFloatFill = 0xa0000000, kTabFill = 0x6400ffa0,
                   kPromptColour = 0xffc8ffff;
constexpr D3DCOLOR kLineColours[5] = {0xffffffff, 0xffc0ffc0, 0xffffffff, 0xffffff80, 0xffffff80};
// Indexed like the record's lines: number, title, comment, time, mark text. The zero for the time
// means no outline, since DrawText takes an outline of 0 as none.
constexpr D3DCOLOR kOutlineColours[5] = {0xff000000, 0xff000000, 0xff000000, 0, 0xff000000};
// Indexed by the item state 0 to 2; the last one halves the brightness and leaves the alpha alone.
constexpr int kBaseAlpha[3] = {255, 255, 255}, kBaseBright[3] = {255, 255, 128};

// The z states of the images and fills: the test on, passing always unless it is set to never
// (which keeps them hidden), no writes.
class menu_z_scope_t {
 public:
  menu_z_scope_t() : enable_(D3DRS_ZENABLE, TRUE), func_(D3DRS_ZFUNC, ZFunc()), write_(D3DRS_ZWRITEENABLE, FALSE) {}

 private:
  // Runs while func_ is being initialised, before that scope changes D3DRS_ZFUNC, so it reads the
  // value the surrounding drawing had set. Without a device, or when the query fails, the result
  // is D3DCMP_ALWAYS.
  static DWORD ZFunc() {
    DWORD func = D3DCMP_ALWAYS;
    IDirect3DDevice9* d = current_device();
    if (d != nullptr && SUCCEEDED(d->GetRenderState(D3DRS_ZFUNC, &func)) && func == D3DCMP_NEVER) return func;
    return D3DCMP_ALWAYS;
  }
  render_state_scope_t enable_, func_, write_;
};

// Draws a texture as one quad; nothing without a texture.
void DrawMenuImage(const menu2::texture_ptr& texture, float alpha, float bright, bool point, float w, float h,
                   int state, float x, float y) {
  IDirect3DDevice9* d = current_device();
  if (!texture || !d) return;
  state = std::clamp(state, 0, 2);
  // The state's base value is scaled, cut to an integer and clamped to a byte. Alpha 0.5 in state
  // 0 gives 127 from 127.5; brightness 0.4 in state 2 gives 51 from 128 * 0.4 = 51.2.
  const int a = std::clamp(static_cast<int>(static_cast<float>(kBaseAlpha[state]) * alpha), 0, 255);
  const int b = std::clamp(static_cast<int>(static_cast<float>(kBaseBright[state]) * bright), 0, 255);
  const D3DCOLOR colour = (static_cast<D3DCOLOR>(a) << 24) | (static_cast<D3DCOLOR>(b) << 16) |
                          (static_cast<D3DCOLOR>(b) << 8) | static_cast<D3DCOLOR>(b);
  // The lower bound of 1 keeps the divisions below from dividing by zero.
  const float tw = static_cast<float>(std::max(1, texture->width)),
              th = static_cast<float>(std::max(1, texture->height));
  // The picture may fill just part of its texture, so the quad samples up to the used size, or the
  // image size when no used size is set. A picture 200 wide in a texture 256 wide gives u =
  // 0.78125, which keeps the padding off the screen.
  const int iw = texture->used_width > 0 ? texture->used_width : texture->image_width;
  const int ih = texture->used_height > 0 ? texture->used_height : texture->image_height;
  const float u = static_cast<float>(iw) / tw, v = static_cast<float>(ih) / th;
  menu2::SVertex quad[4];
  // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines texels up
  // with pixels. Both edges are truncated from their own sums: x = 10.7 and w = 100 give 9.5 and
  // 109.5, exactly 100 pixels.
  menu2::SetQuad(quad, std::trunc(x) - 0.5f, std::trunc(y) - 0.5f, std::trunc(x + w) - 0.5f, std::trunc(y + h) - 0.5f,
                 0, 0, u, v);
  for (auto& vertex : quad) vertex.color = colour;
  const DWORD filter = point ? D3DTEXF_POINT : D3DTEXF_LINEAR;
  menu2::filter_pair_scope_t filters(filter);
  // Clamping stops linear filtering at the borders from blending in texels of the opposite edge.
  menu2::sampler_state_saver_t address_u(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP),
      address_v(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  render_state_scope_t blend(D3DRS_ALPHABLENDENABLE, TRUE), src(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
      dest(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  const menu_z_scope_t z;
  menu2::fvf_scope_t fvf(menu2::kTexturedFvf);
  menu2::texture_scope_t bound(texture.get());
  d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(menu2::SVertex));
}

// Fills a rectangle with one colour (halved in the disabled state), optionally adding.
void FillMenuRect(float x, float y, float w, float h, int state, D3DCOLOR colour, bool additive) {
  IDirect3DDevice9* d = current_device();
  if (!d) return;
  // Halves three channels in one shift. The mask drops the bit that falls out of a channel into
  // the top of the next: 0x64c0ff00 becomes 0x64607f00, where without the mask blue would end as
  // 0x80.
  if (state == 2) colour = (colour & 0xff000000) | ((colour >> 1) & 0x007f7f7f);
  // The left and top edges start one pixel in, which leaves a gap between neighbouring fills. For
  // x = 10 and w = 100 the edges are 10.5 and 109.5, so columns 11 to 109 are painted.
  const float x0 = std::trunc(x + 1) - 0.5f, y0 = std::trunc(y + 1) - 0.5f, x1 = std::trunc(x + w) - 0.5f,
              y1 = std::trunc(y + h) - 0.5f;
  menu2::SColorVertex quad[4] = {
      {x0, y0, 0, 1, colour}, {x1, y0, 0, 1, colour}, {x1, y1, 0, 1, colour}, {x0, y1, 0, 1, colour}};
  // With a destination factor of one the colour, weighted by its alpha, is added to what is
  // already there instead of covering it.
  render_state_scope_t blend(D3DRS_ALPHABLENDENABLE, TRUE), src(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
      dest(D3DRS_DESTBLEND, additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
  const menu_z_scope_t z;
  menu2::filter_pair_scope_t filters(D3DTEXF_POINT);
  menu2::fvf_scope_t fvf(menu2::kColorFvf);
  menu2::texture_scope_t none(nullptr);
  d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(menu2::SColorVertex));
}

}  // namespace

// Draws the outline first and the text over it. DrawOutlinePasses is the fallback for when
// outlines_ reports that it did not draw; an empty text or a null font draws nothing.
void save_load_menu2_t::DrawText(const D3DFont* font, const std::string& text, float x, float y, D3DCOLOR colour,
                                 D3DCOLOR outline) const {
  if (!font || text.empty()) return;
  auto* f = const_cast<D3DFont*>(font);
  const char* b = text.data();
  const char* e = b + text.size();
  if (outline != 0 && !outlines_.Draw(f, text, x, y, outline)) DrawOutlinePasses(f, text, x, y, outline);
  D3DFont::Draw(x, y, nullptr, 0, b, e, nullptr, f, f->flags, colour, 1, 1, nullptr);
}

// The item's value is the slot number and the key into records_. An item without a number, or
// without a record, is left undrawn.
void save_load_menu2_t::DrawSlotItem(const menu2::CMenu2& m, const menu2::CMenu2::SDrawParam& p) {
  if (!p.item) return;
  const std::int64_t* slot = p.item->value.get_int64();
  if (!slot) return;
  auto it = records_.find(static_cast<int>(*slot));
  if (it == records_.end()) return;
  slot_record_t& r = it->second;
  // Kept as x, y, width and height. Drag tests the pointer against it and derives the grab offset
  // from it, so it must follow the cell's real place on the screen.
  r.rect[0] = p.rect[0];
  r.rect[1] = p.rect[1];
  r.rect[2] = p.rect[2];
  r.rect[3] = p.rect[3];
  const float size[2] = {p.rect[2], p.rect[3]};
  DrawSlotCell(p.rect[0], p.rect[1], size, p.state, r, false, menu2::ItemDrawColor(m, p));
}

// Used for cells in the page and for the floating one. A colour of 0 means that the state decides;
// opaque white means that the lines take their own colours from kLineColours; another colour is
// used for all the lines.
void save_load_menu2_t::DrawSlotCell(float x, float y, const float size[2], int state, const slot_record_t& r,
                                     bool floating, D3DCOLOR colour) const {
  const save_load_layout_t& l = layout_;
  // Decides whether an unselectable cell is dimmed. An empty slot that cannot be chosen keeps full
  // brightness at rest, but during a drag this is true for all cells, so the ones that cannot be
  // selected drop to 0.4.
  const bool lifted = r.valid || r.selectable || floating || drag_.slot >= 0;
  if (lifted && floating) {
    // The marks are -1 while unset, and with all three unset no comparison is made. A slot that is
    // both source and target gets the target's fill.
    FillMenuRect(x, y, size[0], size[1], 0, kFloatFill, false);
  } else if ((source_slot_ >= 0 || target_slot_ >= 0 || load_mark_ >= 0) &&
             (r.slot == source_slot_ || r.slot == target_slot_ || r.slot == load_mark_)) {
    FillMenuRect(x, y, size[0], size[1], state, r.slot == target_slot_ ? kTargetFill : kSourceFill, true);
  }
  {
    // Thumbnails flagged for point sampling are also kept off the mipmaps, whatever the setting
    // says.
    const bool mip = sorvane::settings::MainSettingValues().Get("MipMap") != 0 && !r.point;
    menu2::sampler_state_saver_t mip_filter(0, D3DSAMP_MIPFILTER, mip ? D3DTEXF_POINT : D3DTEXF_NONE);
    DrawMenuImage(r.thumbnail, floating ? 0.5f : 1.0f, lifted && !r.selectable ? 0.4f : 1.0f, r.point,
                  static_cast<float>(l.thumb_width), static_cast<float>(l.thumb_height), state, x + l.thumb_x,
                  y + l.margin);
  }
  if (colour == 0) colour = state == 2 ? 0xff7f7f7f : 0xffffffff;
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    const slot_record_t::line_t& line = r.lines[i];
    if (line.text.empty()) continue;
    // A disabled cell outlines its lines in dark grey, the time included, though the time has no
    // outline in the other states.
    D3DCOLOR outline = state == 2 ? 0xff303030 : kOutlineColours[i];
    if (state != 2 && kOutlineColours[i] == 0) outline = 0;
    const D3DCOLOR text = colour == 0xffffffff ? kLineColours[i] : colour;
    DrawText(line_fonts_[i].get(), line.text, x + line.x, y + line.y, text, outline);
  }
  if (r.mark_image) {
    const auto s = static_cast<float>(ScreenScale);
    const float w = static_cast<float>(r.mark_image->image_width) * s,
                h = static_cast<float>(r.mark_image->image_height) * s;
    // Subtracting the scaled height puts the mark's lower edge on the lower edge of the thumbnail.
    DrawMenuImage(r.mark_image, 1, 1, false, w, h, state, x + l.margin, y + l.margin + l.thumb_height - h);
  }
}

// Lights the tab and draws the item with a changed colour value. The page holding the source slot
// takes precedence over the current page, so during a copy or move the player can see where the
// source lies.
void save_load_menu2_t::DrawPageTab(const menu2::CMenu2& m, const menu2::CMenu2::SDrawParam& p) const {
  if (!p.item) return;
  const std::int64_t* v = p.item->value.get_int64();
  const int page = v ? static_cast<int>(*v) : -1;
  // The sign has to be tested first: -1 divided by the page size truncates to 0, which would light
  // the first tab with no source chosen.
  if (source_slot_ >= 0 && source_slot_ / kSlotsPerPage == page)
    FillMenuRect(p.rect[0], p.rect[1], p.rect[2], p.rect[3], p.state, kSourceFill, true);
  else if (page == current_page_)
    FillMenuRect(p.rect[0], p.rect[1], p.rect[2], p.rect[3], p.state, kTabFill, true);
  // The change goes into a copy, because the menu's own item is const here and must keep its value
  // for the next frame. The copy has to outlive the DefaultItemDraw call that reads it through q.
  menu2::CMenu2Item item = *p.item;
  item.userValue = page == current_page_ ? static_cast<int>(0xff000000u) : static_cast<int>(p.item->dimColour);
  menu2::CMenu2::SDrawParam q = p;
  q.item = &item;
  menu2::DefaultItemDraw(m, q);
}

// Works like DrawPageTab, with CommandLit deciding from the item's value and the current mode.
void save_load_menu2_t::DrawCommandItem(const menu2::CMenu2& m, const menu2::CMenu2::SDrawParam& p) const {
  if (!p.item) return;
  const std::int64_t* v = p.item->value.get_int64();
  const bool lit = v && CommandLit(static_cast<int>(*v), mode_);
  if (lit) FillMenuRect(p.rect[0], p.rect[1], p.rect[2], p.rect[3], p.state, kTabFill, true);
  menu2::CMenu2Item item = *p.item;
  item.userValue = lit ? static_cast<int>(0xff000000u) : static_cast<int>(p.item->dimColour);
  menu2::CMenu2::SDrawParam q = p;
  q.item = &item;
  menu2::DefaultItemDraw(m, q);
}

// Adds the panel's lines to the standard frame. The vertices are computed once in the constructor,
// so a changed layout or page count needs a new object.
class save_load_menu2_t::frame_appearance_t final : public menu2::CStandardFrameAppearance {
 public:
  // The lines are laid out once: the one between the two slot columns, one above each row of
  // cells and one at the left of each tab, in the screen's colour.
  frame_appearance_t(int kind, int page_count, const save_load_layout_t& l)
      : CStandardFrameAppearance(l.panel_width, l.panel_height) {
    const D3DCOLOR c = kind == kSaveScreen ? 0xff72869e : 0xff9b7979;
    auto line = [&](float x0, float y0, float x1, float y1) {
      lines_.push_back({x0, y0, 0, 1, c});
      lines_.push_back({x1, y1, 0, 1, c});
    };
    // Adding 0.5 before truncating rounds a positive coordinate to the nearest pixel.
    const float mid = std::trunc(l.area_width * 0.5f + l.area_x + 0.5f);
    line(mid, std::trunc(l.area_y + 0.5f), mid, std::trunc(l.area_y + l.area_height + 0.5f));
    for (int r = 0; r < 5; ++r) {
      // Computed from the row number rather than by adding up rounded heights, so rounding errors
      // do not accumulate. With area_y 100 and cell_height 90.4, row 3 lies at trunc(371.7) = 371.
      const float y = std::trunc(static_cast<float>(r) * l.cell_height + l.area_y + 0.5f);
      line(std::trunc(l.area_x) + 1, y, std::trunc(l.area_x + l.area_width), y);
    }
    for (int t = 0; t < page_count; ++t) {
      const float x = std::trunc(static_cast<float>(t * l.tab_width) + l.tab_bar_x + 0.5f);
      line(x, std::trunc(l.tab_bar_y) + 1, x, std::trunc(l.tab_bar_y + static_cast<float>(l.tab_height)));
    }
  }

  // The base class draws first, so the lines lie over its panel.
  void Draw(const menu2::SDrawParam& param) override {
    CStandardFrameAppearance::Draw(param);
    IDirect3DDevice9* d = current_device();
    if (!d || lines_.empty()) return;
    render_state_scope_t blend(D3DRS_ALPHABLENDENABLE, TRUE), src(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
        dest(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    menu2::fvf_scope_t fvf(menu2::kColorFvf);
    menu2::texture_scope_t none(nullptr);
    // A line list takes two vertices per line, hence half the vertex count.
    d->DrawPrimitiveUP(D3DPT_LINELIST, static_cast<UINT>(lines_.size() / 2), lines_.data(),
                       sizeof(menu2::SColorVertex));
  }

 private:
  std::vector<menu2::SColorVertex> lines_;
};

std::shared_ptr<menu2::CFrameAppearance> save_load_menu2_t::MakeFrameAppearance(int kind, int page_count,
                                                                                const save_load_layout_t& layout) {
  return std::make_shared<frame_appearance_t>(kind, page_count, layout);
}

class save_load_menu2_t::cursor_appearance_t final : public menu2::CStandardCursorAppearance {
 public:
  // The bar starts at the cell's corner itself and ends half a pixel short of its whole size.
  void Update() override {
    // A width of 100.2 gives trunc(100.7) - 0.5 = 99.5.
    SetBar(0.0f, 0.0f, std::trunc(size[0] + 0.5f) - 0.5f, std::trunc(size[1] + 0.5f) - 0.5f);
    changed = false;
  }
};

std::shared_ptr<menu2::CCursorAppearance> save_load_menu2_t::MakeCursorAppearance() {
  return std::make_shared<cursor_appearance_t>();
}

// The inner block ends before DrawDraggedSlot, so the alpha test and the z states set here do not
// reach the floating cell.
void save_load_menu2_t::DrawCaptionOverlay(const menu2::CMenu2& m) {
  {
    render_state_scope_t z(D3DRS_ZENABLE, FALSE), z_write(D3DRS_ZWRITEENABLE, FALSE),
        alpha_test(D3DRS_ALPHATESTENABLE, TRUE), alpha_func(D3DRS_ALPHAFUNC, D3DCMP_GREATER),
        alpha_ref(D3DRS_ALPHAREF, 0);
    const auto s = static_cast<float>(ScreenScale);
    if (title_image_)
      DrawMenuImage(title_image_, 1, 1, false, static_cast<float>(title_image_->image_width) * s,
                    static_cast<float>(title_image_->image_height) * s, 0, title_left_, title_top_);
    if (!prompt_.empty() && prompt_font_) {
      const float w = prompt_font_->MeasureString(prompt_).x;
      // prompt_x is the centre of the text: at 400, a prompt 300 wide starts at 250.
      const float x = layout_.prompt_x - w / 2, y = layout_.prompt_y;
      // One-pixel offsets in the eight directions. The first Draw call uses them for a black rim,
      // and the second puts the coloured text on top.
      const D3DXVECTOR2 near[8] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
      const char* b = prompt_.data();
      D3DFont::Draw(x, y, near, 8, b, b + prompt_.size(), nullptr, prompt_font_.get(), prompt_font_->flags, 0xff000000,
                    1, 1, nullptr);
      D3DFont::Draw(x, y, nullptr, 0, b, b + prompt_.size(), nullptr, prompt_font_.get(), prompt_font_->flags,
                    kPromptColour, 1, 1, nullptr);
    }
    // bin_rect_ holds left, top, right and bottom, unlike the records' rectangles, so the size
    // comes from differences.
    if (bin_image_)
      DrawMenuImage(bin_image_, 1, 1, false, static_cast<float>(bin_rect_[2] - bin_rect_[0]),
                    static_cast<float>(bin_rect_[3] - bin_rect_[1]), 0, static_cast<float>(bin_rect_[0]),
                    static_cast<float>(bin_rect_[1]));
  }
  DrawDraggedSlot(m);
}

// Runs from a menu's overlay pass and draws nothing unless a slot is being dragged and still has a
// record.
void save_load_menu2_t::DrawDraggedSlot(const menu2::CMenu2& m) const {
  if (drag_.slot < 0) return;
  // Only over the last menu drawn this frame, so that the cell lies above every menu.
  const menu2::CWidgets& root = menu2::CWidgets::Root();
  const menu2::CMenu2* tabs = &const_cast<save_load_menu2_t*>(this)->menu();
  const menu2::CMenu2* menus[] = {panel_.get(), mode_menu_.get(), command_menu_.get(), page_menu(), tabs};
  // A visible menu whose stamp differs from the root's has yet to be drawn this frame, so the cell
  // waits for a later call. Null and hidden menus are passed over, or the cell would wait for them
  // in vain.
  for (const menu2::CMenu2* other : menus)
    if (other && other != &m && other->visible && other->drawStamp != root.drawStamp) return;
  auto it = records_.find(drag_.slot);
  if (it == records_.end()) return;
  const POINT p = DIApplication::Instance().pointer;
  const float size[2] = {layout_.cell_width, layout_.cell_height};
  // The grab offset keeps the cell under the same spot of the pointer: a cell at x 200 pressed at
  // 230 has an offset of -30, so with the pointer at 500 it is drawn at 470.
  DrawSlotCell(static_cast<float>(p.x) + drag_.grab[0], static_cast<float>(p.y) + drag_.grab[1], size, 0, it->second,
               true, 0xffffffff);
}
