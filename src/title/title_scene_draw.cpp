// The title's buttons on the device: loading their layout and pictures, and drawing the scene
// (layers 0 to 15, then the hovered and the pressed button) with the tracks' pose, the drop shadow,
// the glow and the tooltip.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include "adv/layers/screen_effects.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/d3d/graphic_scopes.h"
#include "device/texture/d3d_texture.h"
#include "menu2/balloon/balloon.h"
#include "menu2/widget/widgets.h"
#include "title/title_records.h"
#include "title/title_screen.h"
#include "title/whole_numbers.h"

namespace {

// The layer loop runs from 0 to 15, so a button with another layer is drawn only as the hovered or
// pressed one.
constexpr int kLayerCount = 16;
// The effects are drawn before the buttons of this layer.
constexpr int kEffectButtonLayer = 8;

// The pictures of the title's buttons, by image name.
std::map<std::string, D3DTextureRef>& Textures() {
  // The map is allocated and not deleted, so no static destructor releases textures at program
  // exit; ReleaseTitleTextures empties it instead.
  static auto* textures = new std::map<std::string, D3DTextureRef>();
  return *textures;
}

// The map keeps ownership: the pointer is good until the entry is erased. Null stands for an empty
// name or a picture not loaded.
D3DTexture* TextureOf(const std::string& name) {
  if (name.empty()) return nullptr;
  const auto it = Textures().find(name);
  return it == Textures().end() ? nullptr : it->second.get();
}

bool LoadButtonPicture(const std::string& name) {
  if (TextureOf(name)) return true;
  const std::string path = MakeFilePath(18, "title\\%s", name.c_str());
  D3DTexture* texture = nullptr;
  // A failed load leaves no entry in the map, so a later layout with the same name tries again.
  if (path.empty() || FAILED(LoadTexture(path.c_str(), &texture)) || !texture) return false;
  Textures()[name] = D3DTextureRef::Adopt(texture);
  return true;
}

// Loads the button's pictures; its source rectangles start within the picture.
bool LoadButtonTextures(title::TitleButton& b) {
  for (std::size_t look = 0; look < 3; ++look) {
    const std::string& name = b.imageNames[look];
    if (name.empty()) continue;
    if (!LoadButtonPicture(name)) return false;
    const D3DTexture* t = TextureOf(name);
    title::Rect& r = b.sourceRects[look];
    // The size is taken before the corner moves. In a picture 256 wide, a source from 300 to 400
    // becomes 44 to 144. The right edge may still pass the picture's edge, where the scene's clamp
    // addressing applies.
    const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
    if (t->width > 0) r.left %= t->width;
    if (t->height > 0) r.top %= t->height;
    r.right = r.left + w;
    r.bottom = r.top + h;
  }
  return true;
}

std::uint8_t ColourByte(double factor) {
  // Both ends are clamped before the conversion, so a track's factor outside 0 to 1 cannot wrap
  // round in the byte. In between it rounds: 0.5 gives 128, 0.625 gives 159.
  if (factor >= 1) return 255;
  if (factor <= 0) return 0;
  return static_cast<std::uint8_t>(title::TruncInt(factor * 255 + 0.5));
}

D3DCOLOR Colour(double r, double g, double b, double a) {
  return D3DCOLOR_ARGB(ColourByte(a), ColourByte(r), ColourByte(g), ColourByte(b));
}

// A quad with the pose's scale and turn about the rectangle's centre.
HRESULT DrawPosedQuad(D3DTexture* texture, const QuadRect& rect, const QuadRect* source, D3DCOLOR colour,
                      const title::TrackPose& pose) {
  QuadRect d = rect;
  // The half sizes are scaled and the centre stays: 100 to 200 at scale 2 becomes 50 to 250. At
  // scale 1 the rectangle is passed on untouched, without rounding.
  if (pose.scaleX != 1 || pose.scaleY != 1) {
    const float cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const auto hx = static_cast<float>((rect.right - rect.left) / 2 * pose.scaleX);
    const auto hy = static_cast<float>((rect.bottom - rect.top) / 2 * pose.scaleY);
    d = QuadRect{cx - hx, cy - hy, cx + hx, cy + hy};
  }
  // The pose counts whole turns, DrawQuad takes radians: 0.25 becomes pi / 2.
  const auto angle = static_cast<float>(pose.turns * 2 * std::numbers::pi);
  return D3DTexture::DrawQuad(texture, &d, source, colour, angle);
}

void SetBlend(IDirect3DDevice9* d, DWORD source, DWORD destination) {
  d->SetRenderState(D3DRS_SRCBLEND, source);
  d->SetRenderState(D3DRS_DESTBLEND, destination);
}

void ShowTooltip(const title::TitleButton& b, const QuadRect& moved, double time) {
  title_state_t& s = TitleState();
  // One balloon exists at a time; while it stands, later frames of the same hover stop here. An
  // index of -1 means the button has no item.
  if (s.balloon || b.itemIndex == -1) return;
  // The hover time is in seconds and the delay in milliseconds.
  if (title::TruncInt(time * 1000) < menu2::BalloonDelayMilliseconds()) return;
  const std::optional<std::string> text = TitleGallery().BalloonText(b.itemIndex);
  if (!text || (!text->empty() && text->front() == '*')) return;  // "*" marks an item without one
  s.balloon =
      CBalloon::CreateText(title::TruncInt((moved.left + moved.right) / 2), title::TruncInt(moved.top), text->c_str());
}

// The effect pass before the buttons of layer 8: effect layer 5 (then 3) added onto the buttons below.
void DrawTitleEffects(IDirect3DDevice9* d) {
  ScreenEffects()->refresh();
  // The source factor is still the alpha set by DrawTitleScene, so the effects add light. The
  // destination factor must go back afterwards, as the buttons of layer 8 come next and rely on
  // normal blending.
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  ScreenEffects()->draw_layer(5, 0xFFFFFFFFu);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadTitleDataFile(const std::string& name) {
  const std::string path = MakeFilePath(5, "%s", name.c_str());
  // An absent file and one that cannot be loaded both give no value; callers check separately for
  // empty contents where that matters.
  if (path.empty() || !LocateFile(path)) return std::nullopt;
  std::size_t size = 0;
  FileBuffer buffer = LoadFile(path, &size);
  if (!buffer) return std::nullopt;
  return std::vector<std::uint8_t>(buffer.data(), buffer.data() + size);
}

bool LoadTitleLayout(const std::string& layout, const std::string& animation) {
  title_state_t& s = TitleState();
  if (!s.view) return false;
  const auto layout_bytes = ReadTitleDataFile(layout);
  if (!layout_bytes || layout_bytes->empty()) return false;
  std::vector<title::AnimationTrack> tracks;
  if (!animation.empty()) {
    const std::string path = MakeFilePath(5, "%s", animation.c_str());
    // An animation is optional: without a name or a file the buttons simply get no tracks. A file
    // that exists but is unreadable or empty fails the whole layout.
    if (!path.empty() && LocateFile(path)) {
      const auto anim_bytes = ReadTitleDataFile(animation);
      if (!anim_bytes || anim_bytes->empty()) return false;
      tracks = title::ParseAnimationTracks(*anim_bytes);
    }
  }
  const title::LayoutPlacement placement{ScreenScale, GameRect.left, GameRect.top};
  std::vector<title::TitleButton> buttons = title::ExpandLayout(
      title::ParseLayoutRecords(*layout_bytes), tracks, TitleGallery(), TitleGallery().CurrentPage(), placement);
  std::vector<title::TitleButton> loaded;
  bool ok = true;
  // Loading stops at the first button whose picture fails. The buttons before it are still added
  // to the view, so a false result can go with a partly filled title.
  for (title::TitleButton& b : buttons) {
    if (!LoadButtonTextures(b)) {
      ok = false;
      break;
    }
    loaded.push_back(std::move(b));
  }
  s.view->Add(std::move(loaded));
  return ok;
}

void ReleaseTitleTextures() { Textures().clear(); }

void ReleaseUnusedTitleTextures() {
  title_state_t& s = TitleState();
  std::erase_if(Textures(), [&s](const auto& entry) {
    // Without a view no button can need a picture, so the whole map is emptied.
    if (!s.view) return true;
    return std::none_of(s.view->Buttons().begin(), s.view->Buttons().end(), [&](const title::TitleButton& b) {
      return std::find(b.imageNames.begin(), b.imageNames.end(), entry.first) != b.imageNames.end();
    });
  });
}

// One button in a look (0 normal, 1 hover, 2 pressed) at hover time `time`, glow alpha `alpha`. The
// result is that of the last draw (the picture, or the glow over it), 0 when nothing was drawn.
int DrawTitleButton(const title::TitleButton& b, int look, double time, int alpha) {
  // The look drawn can differ from the look asked for. The picture, source rectangle, glow and
  // tooltip follow the drawn one, while the tracks below are evaluated for the one asked for.
  const int drawn = title::DrawnLook(b, look);
  if (drawn < 0) return 0;
  IDirect3DDevice9* d = sorvane::graphic::current_device();
  if (!d) return 0;
  D3DTexture* texture = TextureOf(b.imageNames[static_cast<std::size_t>(drawn)]);
  const title::TrackPose pose = title::EvaluateTracks(b.tracks, look);
  const double s = ScreenScale;
  const auto mx = static_cast<float>(pose.moveX * s), my = static_cast<float>(pose.moveY * s);
  // The track's move is scaled like the layout. The shadow, picture, glow and tooltip all start
  // from this rectangle.
  const QuadRect moved{static_cast<float>(b.rect.left) + mx, static_cast<float>(b.rect.top) + my,
                       static_cast<float>(b.rect.right) + mx, static_cast<float>(b.rect.bottom) + my};
  const auto& c = pose.colour;

  if ((b.style & 1) != 0) {
    // The shadow's width is cut to whole pixels: 6 at scale 1, 9 at scale 1.5. A scale so small
    // that it gives 0 skips the shadow.
    const auto w = static_cast<float>(title::TruncInt(s * 6));
    if (w != 0) {
      // These factors multiply what is on the screen by the shadow colour, so a white pose darkens
      // it to 0.625. The alpha has no part in this blend.
      SetBlend(d, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
      const D3DCOLOR shadow = Colour(c[0] * 0.625, c[1] * 0.625, c[2] * 0.625, c[3]);
      // The two strips meet without overlapping, since an overlap would be darkened twice; the
      // lower one takes the corner. They follow the move but not the pose's scale or turn.
      const QuadRect right{moved.right, moved.top + w, moved.right + w, moved.bottom};
      const QuadRect below{moved.left + w, moved.bottom, moved.right + w, moved.bottom + w};
      D3DTexture::DrawQuad(nullptr, &right, nullptr, shadow);
      D3DTexture::DrawQuad(nullptr, &below, nullptr, shadow);
      SetBlend(d, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    }
  }

  // Style bit 4 shows the normal picture at half brightness, leaving its alpha alone, so that
  // hovering lights it up.
  const double half = ((b.style & 4) != 0 && drawn == 0) ? 0.5 : 1.0;
  const D3DCOLOR colour = Colour(c[0] * half, c[1] * half, c[2] * half, c[3]);
  QuadRect dest = moved;
  if (s != 1.0) {
    dest.right += 0.5f;
    dest.bottom += 0.5f;
  }
  const title::Rect& sr = b.sourceRects[static_cast<std::size_t>(drawn)];
  const QuadRect source{static_cast<float>(sr.left), static_cast<float>(sr.top), static_cast<float>(sr.right),
                        static_cast<float>(sr.bottom)};
  HRESULT result = DrawPosedQuad(texture, dest, &source, colour, pose);

  if ((b.style & 2) != 0 && drawn != 0) {
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // An untextured blue quad in the same pose is added over the picture. Its strength comes from
    // alpha: 255 gives the full pose alpha, 0 leaves the picture as it is.
    result = DrawPosedQuad(nullptr, moved, nullptr, Colour(0, 0, 0.625 * c[2], alpha / 255.0 * c[3]), pose);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }
  if (drawn == 1) ShowTooltip(b, moved, time);
  return result;
}

void DrawTitleScene() {
  title_state_t& s = TitleState();
  IDirect3DDevice9* d = sorvane::graphic::current_device();
  if (!d || !s.view) return;
  // At scale 1 picture pixels fall on screen pixels one to one, so point sampling keeps them
  // sharp; other scales need the linear filter.
  const bool point = ScreenScale == 1.0;
  D3DMATRIX identity{};
  identity._11 = identity._22 = identity._33 = identity._44 = 1;
  d->SetTransform(D3DTS_WORLD, &identity);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, point ? D3DTEXF_POINT : D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, point ? D3DTEXF_POINT : D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // DrawTitleButton and DrawTitleEffects change these factors for a while and put them back, so
  // this pair is the state between draws.
  SetBlend(d, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHAREF, 0);
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
  // The title goes to the screen even when a capture left its own target bound.
  D3D_SetRenderTarget(nullptr);

  D3DVIEWPORT9 whole{
      0, 0, static_cast<DWORD>(std::max(ScreenWidth, 0)), static_cast<DWORD>(std::max(ScreenHeight, 0)), 0.0f, 1.0f};
  // Clear is limited to the viewport, so the whole screen must be set before it for the borders
  // round the game area to turn black.
  d->SetViewport(&whole);
  if (GameRect.left != 0 || GameRect.top != 0) {
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  }
  D3DVIEWPORT9 area{static_cast<DWORD>(GameRect.left),
                    static_cast<DWORD>(GameRect.top),
                    static_cast<DWORD>(std::max(0L, static_cast<long>(GameRect.right - GameRect.left))),
                    static_cast<DWORD>(std::max(0L, static_cast<long>(GameRect.bottom - GameRect.top))),
                    0.0f,
                    1.0f};
  // From here drawing is clipped to the game area. Button positions are still screen coordinates,
  // as the layout was placed with GameRect's corner.
  d->SetViewport(&area);

  const title::TitleView& view = *s.view;
  const auto& buttons = view.Buttons();
  // The index is -1 when no button is hovered or pressed, so its sign is tested before the list is
  // read.
  const auto has = [&](int index, int look) {
    return index >= 0 && !buttons[static_cast<std::size_t>(index)].imageNames[static_cast<std::size_t>(look)].empty();
  };
  const int hovered = view.Hovered(), pressed = view.Pressed();
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (layer == kEffectButtonLayer) DrawTitleEffects(d);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const title::TitleButton& b = buttons[i];
      if (b.layer != layer) continue;
      const int index = static_cast<int>(i);
      // A button with a picture for its state is left out here and drawn after the layers, on top
      // of the others. One without stays in its own layer with the normal look.
      if ((index == hovered && has(hovered, 1)) || (index == pressed && has(pressed, 2))) continue;
      DrawTitleButton(b, 0, 0, 0);
    }
  }
  // When one button is both hovered and pressed, the pressed picture replaces the hover one; if it
  // has none, the hover look is still drawn.
  if (has(hovered, 1) && !(hovered == pressed && has(pressed, 2))) {
    const double t = view.HoverTime();
    DrawTitleButton(buttons[static_cast<std::size_t>(hovered)], 1, t,
                    title::TruncInt(std::fabs(std::cos(3 * t)) * 255));
  }
  if (has(pressed, 2)) DrawTitleButton(buttons[static_cast<std::size_t>(pressed)], 2, 0, 255);
  // The full viewport is restored, so drawing after the title is not clipped to the game area.
  d->SetViewport(&whole);
}
