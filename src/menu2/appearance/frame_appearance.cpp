// Frame appearances.
#include "menu2/appearance/frame_appearance.h"

#include <cmath>
#include <limits>

#include "app/shell/screen_geometry.h"
#include "menu2/bokeh/bokeh.h"
#include "menu2/scope/draw_state_scope.h"

namespace menu2 {

// The border scale starts from the screen's scale; the size is taken as given and is not
// multiplied by it.
CFrameAppearance::CFrameAppearance(float w, float h) : size{w, h}, scale(static_cast<float>(ScreenScale)) {}

void CFrameAppearance::SetScale(float s) {
  // Like the other setters, this can raise the flag but not clear it, so a pending rebuild
  // survives a repeated value. Update clears it.
  if (changed || s != scale) changed = true;
  scale = s;
}

void CFrameAppearance::SetAlpha(float a) {
  if (changed || a != alpha) changed = true;
  alpha = a;
}

void CFrameAppearance::SetSize(float w, float h) {
  if (changed || w != size[0] || h != size[1]) changed = true;
  size[0] = w, size[1] = h;
}

SFloatRect CFrameAppearance::GetClientRect(const SDrawParam& param) const {
  // The frame's own `scale` is left out: it enlarges the border and pictures, while the client
  // area keeps `size` and follows the parameter alone.
  return param.TransformRect(SFloatRect{0, 0, size[0], size[1]});
}

CStandardFrameAppearance::CStandardFrameAppearance(float w, float h) : CFrameAppearance(w, h) {
  // The index ties each part to its picture. A part whose picture is missing gets no quads in
  // Update and the rest of the frame is still built.
  centre.image = GetFrameImage(0);
  sides_v.image = GetFrameImage(1);
  sides_h.image = GetFrameImage(2);
  corners.image = GetFrameImage(3);
}

std::shared_ptr<CStandardFrameAppearance> CStandardFrameAppearance::Make(float w, float h) {
  return std::make_shared<CStandardFrameAppearance>(w, h);
}

namespace {
// A missing picture counts as zero wide, so a border derived from it becomes 0.
float ImageWidth(const texture_ptr& t) { return t ? static_cast<float>(t->image_width) : 0.0f; }
float ImageHeight(const texture_ptr& t) { return t ? static_cast<float>(t->image_height) : 0.0f; }
// Rounds as the frame does: truncation of v + 0.5.
float Trunc(float v) { return std::trunc(v + 0.5f); }
// Sets a quad given in (across, along) coordinates, turned into (x, y) for the vertical sides or
// (y, x) for the horizontal ones.
void SetSideQuad(SVertex* q, bool vertical, float a0, float l0, float a1, float l1, float ua0, float ul0, float ua1,
                 float ul1) {
  // Positions and texture coordinates are swapped together, so one calculation serves both axes
  // and the corners still run clockwise from the top left.
  if (vertical)
    SetQuad(q, a0, l0, a1, l1, ua0, ul0, ua1, ul1);
  else
    SetQuad(q, l0, a0, l1, a1, ul0, ua0, ul1, ua1);
}
}  // namespace

// The two sides of one axis outside the client area: the vertical ones (left and right, "frame1")
// or the horizontal ones (top and bottom, "frame2"). Each side takes the border thickness of its
// own half of the picture and repeats the picture along the side.
void CStandardFrameAppearance::BuildSides(QuadSet& set, bool vertical, float configured, float W, float H) {
  // Cleared before the early return, so a side that lost its picture or length doesn't keep its
  // old quads.
  set.vertices.clear();
  const float length = vertical ? H : W, across_end = vertical ? W : H;
  if (!set.image || length <= 0) return;
  const float across_size = vertical ? ImageWidth(set.image) : ImageHeight(set.image);
  const float along_size = vertical ? ImageHeight(set.image) : ImageWidth(set.image);
  // A border of 8 on a picture 32 across gives f = 0.25: the near side shows the first quarter and
  // the far side the last. With no border set, each side shows half.
  const float b = !std::isnan(configured) ? configured : across_size / 2.0f;
  // The thickness follows the scale but the repeat does not: a length of 200 over a picture 64
  // long repeats 3.125 times at any scale.
  const float t = scale * b, f = b / across_size, repeat = length / along_size;
  const float end = Trunc(length) - 0.5f;
  set.vertices.resize(8);
  // Trunc cuts towards zero after adding 0.5, so negative values differ from Round: with t = 8,
  // near is trunc(−7.5) = −7 and the near side covers −7.5 to 0.5.
  const float near = Trunc(-t), far = Trunc(across_end);
  SetSideQuad(&set.vertices[0], vertical, near - 0.5f, 0.5f, Trunc(near + t) - 0.5f, end, 0, 0, f, repeat);
  SetSideQuad(&set.vertices[4], vertical, far - 0.5f, 0.5f, Trunc(far + t) - 0.5f, end, 1 - f, 0, 1, repeat);
}

// Rebuilds the quads in local pixels with the client area's top left at (0, 0); the border lies
// outside it, at negative coordinates and beyond W and H. The draw parameter is applied later, in
// Draw.
void CStandardFrameAppearance::Update() {
  const main_frame_data_t& data = MainFrameData();
  const float W = Round(size[0]), H = Round(size[1]), s = scale;
  // The configured border: this frame's when set (0 too), else the file's where not zero; NaN when
  // neither sets it, to be taken from a picture.
  auto configured = [&data](std::int32_t own, std::int32_t word) {
    if (own != kUnset) return static_cast<float>(own);
    return word != 0 ? static_cast<float>(word) : std::numeric_limits<float>::quiet_NaN();
  };
  const float set_bx = configured(border[0], data[0]), set_by = configured(border[1], data[1]);
  // Copies take the fallback, for the outer rectangle and centre. set_bx and set_by must stay NaN
  // so that sides and corners can each measure their own picture.
  float bx = set_bx, by = set_by;
  if (std::isnan(bx)) bx = ImageWidth(corners.image ? corners.image : sides_v.image) / 2.0f;
  if (std::isnan(by)) by = ImageWidth(corners.image ? corners.image : sides_h.image) / 2.0f;
  float m[4];
  // Order is left, top, right, bottom. A margin counts inwards from the border's outer edge, and
  // one larger than the border pulls the centre inside the client area.
  for (int i = 0; i < 4; ++i) m[i] = static_cast<float>(margin[i] != kUnset ? margin[i] : data[2 + i]);

  // With border 16, margins 4, scale 1 and W = 200, il is 11 and ir is 12, so the outer rectangle
  // runs from −11 to 212.
  const float il = (bx - m[0]) * s - 1.0f, it = (by - m[1]) * s - 1.0f;
  const float ir = (bx - m[2]) * s, ib = (by - m[3]) * s;
  outer = SFloatRect{-il, -it, W + ir, H + ib};

  centre.vertices.clear();
  const float ow = outer.right - outer.left, oh = outer.bottom - outer.top;
  // Large margins can leave no width or height; the centre then has no quad, and Draw leaves out
  // the backdrop as well.
  if (centre.image && ow > 0 && oh > 0) {
    centre.vertices.resize(4);
    const float x0 = Trunc(-il), y0 = Trunc(-it);
    // The texture coordinates pass 1 so that the picture tiles: 223 pixels over a 64-pixel picture
    // at scale 1 repeat about 3.48 times. Unlike the sides' length, the tile grows with the scale.
    SetQuad(centre.vertices.data(), x0 - 0.5f, y0 - 0.5f, Trunc(x0 + ow) - 0.5f, Trunc(y0 + oh) - 0.5f, 0, 0,
            ow / (ImageWidth(centre.image) * s), oh / (ImageHeight(centre.image) * s));
  }

  // Sides and corners: where no border is configured each part uses half of its own picture.
  BuildSides(sides_v, true, set_bx, W, H);
  BuildSides(sides_h, false, set_by, W, H);
  corners.vertices.clear();
  if (corners.image) {
    const float cbx = !std::isnan(set_bx) ? set_bx : ImageWidth(corners.image) / 2.0f;
    const float cby = !std::isnan(set_by) ? set_by : ImageHeight(corners.image) / 2.0f;
    const float cw = s * cbx, ch = s * cby;
    const float fu = cbx / ImageWidth(corners.image), fv = cby / ImageHeight(corners.image);
    corners.vertices.resize(16);
    // The quads run top left, top right, bottom left, bottom right, each showing the matching
    // corner of the picture. With border 8 on a 32-pixel picture, fu is 0.25 and the right corners
    // start at 0.75.
    SetQuad(&corners.vertices[0], Pixel(-cw), Pixel(-ch), Pixel(0), Pixel(0), 0, 0, fu, fv);
    SetQuad(&corners.vertices[4], Pixel(W), Pixel(-ch), Pixel(W + cw), Pixel(0), 1 - fu, 0, 1, fv);
    SetQuad(&corners.vertices[8], Pixel(-cw), Pixel(H), Pixel(0), Pixel(H + ch), 0, 1 - fv, fu, 1);
    SetQuad(&corners.vertices[12], Pixel(W), Pixel(H), Pixel(W + cw), Pixel(H + ch), 1 - fu, 1 - fv, 1, 1);
  }
  changed = false;
}

// `outer` comes from the last Update, so after a change of size, scale or margin this needs
// another Update first.
SFloatRect CStandardFrameAppearance::GetOuterRect(const SDrawParam& param) const { return param.TransformRect(outer); }

void CStandardFrameAppearance::Draw(const SDrawParam& given) {
  // Centre and sides use texture coordinates beyond 1; without wrapping their pictures would not
  // repeat.
  sampler_state_saver_t address_u(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  sampler_state_saver_t address_v(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  fvf_scope_t fvf(kTexturedFvf);
  // The frame's alpha is multiplied into a copy, so the caller's parameter keeps its own for
  // whatever it draws next.
  SDrawParam param = given;
  if (alpha != 1.0f) param.alpha *= alpha;
  if (param.alpha <= 0.0f) return;
  // Pictures drawn at their own size are sampled by point to stay sharp; a combined scale other
  // than 1 needs linear filtering.
  const DWORD filter = scale * param.scale != 1.0f ? D3DTEXF_LINEAR : D3DTEXF_POINT;
  // Comes before the centre quad, so the centre is drawn on top of it.
  if (backdrop && !noBackdrop && centre.Quads() > 0) {
    SVertex q[4];
    std::copy(centre.vertices.begin(), centre.vertices.begin() + 4, q);
    param.TransformQuads(q, 1);
    // Corners 0 and 2 are the top left and bottom right. Rounding outwards covers partly touched
    // pixels: −11.5 becomes −12 and 211.5 becomes 212.
    const RECT box{static_cast<LONG>(std::floor(q[0].x)), static_cast<LONG>(std::floor(q[0].y)),
                   static_cast<LONG>(std::ceil(q[2].x)), static_cast<LONG>(std::ceil(q[2].y))};
    bokeh_t::Apply(bokeh_, box, param.alpha);
  }
  DrawQuads(centre.image.get(), centre.vertices.data(), centre.Quads(), param);
  // Set after the centre is drawn, so the chosen filter applies to the sides and corners, and the
  // centre uses the one already in force.
  filter_pair_scope_t filters(filter);
  // Corners come last and so lie over the sides where the two overlap.
  for (const QuadSet* set : {&sides_v, &sides_h, &corners})
    DrawQuads(set->image.get(), set->vertices.data(), set->Quads(), param);
}

}  // namespace menu2
