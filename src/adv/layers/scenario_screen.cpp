/*
 * Draws the scenario screen for one frame: a backdrop process or the background colour, then the
 * sorted layer rows, the effects, the operation guides and last the curtain. A row with a loaded
 * rule image is drawn between BeginTransition and EndTransition, which share device state on
 * texture stage 1 and may change the row's colour for the time of the draw. Rows go straight to
 * the back buffer in list order, and a mosaic row depends on this, as it copies what is already
 * there. The curtain's strength comes from a time source set from outside and the closing flag in
 * ScenarioScreen.
 */
#include "adv/layers/scenario_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adv/layers/layer_list.h"
#include "adv/layers/live2d_layer.h"
#include "adv/layers/operation_guide_layer.h"
#include "adv/layers/screen_effects.h"
#include "adv/process/scenario_services.h"
#include "app/shell/process.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"

namespace {

double (*curtain_source)() = nullptr;

IDirect3DDevice9* Device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

void LogSetTexture(HRESULT hr) {
  if (FAILED(hr)) DebugPrintf("%s: %s", "D3D_SetTexture", D3DErrorText(hr));
}

void SetLayerStates(IDirect3DDevice9* d) {
  // Wrapping lets a scrolled picture's coordinates run beyond 0..1. With depth testing off, the
  // order of the rows alone decides what covers what, and without culling a plane mirrored by a
  // negative scale still shows.
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  SetTextureTimesDiffuse(d);
}

// Another scene drawing under the scenario: the first process from the top that draws and is
// neither the scenario nor the system menu.
bool DrawBackdropProcess() {
  const auto& stack = ProcessStack();
  // The back of the stack is its top. A process drawn here makes the caller skip the background
  // clear, which would otherwise wipe the picture out.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    CProcess* p = *it;
    if (!p->draw_enabled || p->name() == "Script" || p->name() == "SystemMenu") continue;
    process_hold_t hold(p);
    p->Draw();
    return true;
  }
  return false;
}

// The row's colour; a model has only its alpha (0..1), which a transition reads as the alpha byte.
D3DCOLOR ColorOf(const LayerEntry& row) {
  if (row.picture) return row.picture->color;
  if (row.sprite) return row.sprite->color;
  if (row.model) {
    // Clamping comes before the shift so that an alpha outside 0..1 cannot overflow the byte; 0.5
    // becomes 128, giving 0x80FFFFFF.
    const long alpha = std::lround(std::clamp(static_cast<double>(row.model->GetAlpha()), 0.0, 1.0) * 255.0);
    return static_cast<D3DCOLOR>(alpha) << 24 | 0x00FFFFFFu;
  }
  return 0xFFFFFFFFu;
}

// A model's alpha is not changed here, so the opaque colour a threshold transition sets reaches
// pictures and sprites only.
void SetColorOf(LayerEntry& row, D3DCOLOR c) {
  if (row.picture) row.picture->SetColor(c);
  if (row.sprite) row.sprite->color = c;
}

// A colour plate with a mosaic under a transition gets a texture of mosaic blocks.
void MakeMosaicTexture(CLayer& p) {
  const double block = p.mosaic * ScreenScale;
  // One texel stands for one block: an 800 x 600 plate with blocks of 16 at ScreenScale 1 asks for
  // 50 x 37. A block larger than the plate still gets one texel.
  const int w = std::max(1, static_cast<int>(p.plate_width / block));
  const int h = std::max(1, static_cast<int>(p.plate_height / block));
  const D3DCOLOR keep = p.color;
  const float x = p.x, y = p.y;
  // The texture must be a render target because DrawMosaic copies the back buffer into it with
  // StretchRect.
  if (FAILED(p.CreateTexture(static_cast<UINT>(w), static_cast<UINT>(h), D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET)))
    return;
  p.SetColor(keep);
  p.x = x;
  p.y = y;
  // The device may make a larger texture than asked for: the plate spreads over the one made.
  const int made_w = p.texture && p.texture->width > 0 ? p.texture->width : w;
  const int made_h = p.texture && p.texture->height > 0 ? p.texture->height : h;
  // For an 800 x 600 plate, a 50-texel width scales by 16; if the device made 64 x 64 instead, the
  // factors are 12.5 and 9.375, and the plate keeps its size.
  p.scale_x *= p.plate_width / static_cast<float>(made_w);
  p.scale_y *= p.plate_height / static_cast<float>(made_h);
  p.snap = true;
  p.Transform(true);
}

// Writes the rule image's coordinates into the second pair of a picture's strip.
void WriteRuleCoordinates(CLayer& p, const D3DTexture& rule) {
  // On any failure rule_pending stays above 0, so the next drawing of the transition tries again.
  if (FAILED(p.RemakeVB_TVertex2()) || p.fvf != D3DPlane::kFvfTVertex2 || !p.vertex_buffer || p.vertex_count != 4)
    return;
  // Only part of the texture may hold the image: 800 of 1024 texels gives ru = 0.78125.
  const float ru = rule.width > 0 ? static_cast<float>(rule.image_width) / static_cast<float>(rule.width) : 1.0f;
  const float rv = rule.height > 0 ? static_cast<float>(rule.image_height) / static_cast<float>(rule.height) : 1.0f;
  const RuleCoords c = RuleCoordinates(ru, rv, ScreenWidth, ScreenHeight, p.mosaic > 1);
  for (int i = 0; i < 4; ++i) {
    // This pair lies 8 bytes after the one CLayer::Scroll moves, so a scrolling picture does not
    // drag its rule image along.
    std::uint8_t* at = &p.vertices[static_cast<std::size_t>(i) * p.stride + 28];
    std::memcpy(at, &c.u[i], 4);
    std::memcpy(at + 4, &c.v[i], 4);
  }
  p.Transform(true);
  // The value must not be 0: BeginTransition selects coordinate set 1 for stage 1 as long as
  // rule_pending is non-zero.
  p.rule_pending = -1;
}

// Sets up the row's transition; false when the row shows nothing at all this frame.
bool BeginTransition(IDirect3DDevice9* d, LayerEntry& row, D3DCOLOR color, bool* set_blend) {
  // Stage 1 starts with the first coordinate set, which sprites and models keep; pictures with
  // their own rule coordinates switch to the second below.
  d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  if (CLayer* p = row.picture.get()) {
    if (p->mosaic > 1 && !p->texture) MakeMosaicTexture(*p);
    if (p->rule_pending > 0) WriteRuleCoordinates(*p, *row.rule);
    if (p->rule_pending != 0) d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
  }
  // There are three ways to show the rule: the effect when both it and its technique are set,
  // plain multiplication for a negative softness, and otherwise a hard threshold by alpha test.
  if (row.effect && row.technique) {
    row.effect->SetTechnique(row.technique);
    row.effect->Begin(nullptr, 0);
    row.effect->BeginPass(0);
    row.effect->SetFloat("Smooth", row.softness);
    // A parameter set after BeginPass reaches the device only through CommitChanges.
    row.effect->CommitChanges();
  } else if (row.softness < 0.0f) {
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
  } else {
    // The threshold: a texel shows once the rule's alpha reaches (1 - alpha) × 256. At alpha 0 that
    // is 256, which no 8-bit alpha reaches: the row shows nothing (the reference register holds
    // only 0..255, so the test itself cannot say so).
    const int reference = static_cast<int>((1.0 - static_cast<double>(color >> 24) / 255.0) * 256.0);
    // Alpha 255 gives reference 0, where every texel passes, and alpha 128 gives 127. Leaving here
    // is allowed because DrawRow calls EndTransition in this case too.
    if (reference > 255) return false;
    d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(reference));
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    // Texels that pass the test replace the target outright; set_blend goes false below so that
    // the row's draw does not set its own factors over these.
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    // The row's alpha already went into the reference. Left in the colour it would also lower the
    // tested alpha and count twice, so it is raised to 255 until EndTransition restores the
    // colour.
    SetColorOf(row, color | 0xFF000000u);
    *set_blend = false;
  }
  LogSetTexture(d->SetTexture(1, row.rule->texture.get()));
  return true;
}

// The condition must match the one in BeginTransition, so the row's effect and technique may not
// change between the two calls. `color` has to be the value read before the transition began.
void EndTransition(IDirect3DDevice9* d, LayerEntry& row, D3DCOLOR color) {
  if (row.effect && row.technique) {
    row.effect->EndPass();
    row.effect->End();
  } else {
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    SetColorOf(row, color);
  }
  LogSetTexture(d->SetTexture(1, nullptr));
}

// The picture shows everything drawn before it, in blocks of its mosaic size.
void DrawMosaic(IDirect3DDevice9* d, CLayer& p, bool set_blend) {
  const RECT area{static_cast<LONG>(p.x), static_cast<LONG>(p.y), static_cast<LONG>(p.x + p.plate_width),
                  static_cast<LONG>(p.y + p.plate_height)};
  bool grabbed = false;
  if (p.texture && p.texture->texture) {
    // Both pointers start as null so that the releases below work whichever call fails.
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* level = nullptr;
    if (SUCCEEDED(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) &&
        SUCCEEDED(p.texture->texture->GetSurfaceLevel(0, &level)))
      grabbed = SUCCEEDED(d->StretchRect(back, &area, level, nullptr, D3DTEXF_POINT));
    if (level) level->Release();
    if (back) back->Release();
  }
  // Without a texture or a successful copy the area is filled with white instead of blocks.
  if (!grabbed) {
    D3D_ColorFillRect(area, 0xFFFFFFFFu);
    return;
  }
  // Point sampling keeps the block edges hard; it is set at each drawing because FinishStep
  // chooses linear for a scaled picture.
  p.filter = D3DTEXF_POINT;
  p.Draw(set_blend);
}

void DrawRow(IDirect3DDevice9* d, LayerEntry& row) {
  // A hidden sprite leaves before any transition state is set, so nothing has to be undone.
  if (row.sprite && !(row.sprite->flags & sprite_flag::kVisible)) return;
  const D3DCOLOR color = ColorOf(row);
  bool set_blend = true;
  const bool transition = row.rule && row.rule->texture;
  if (transition && !BeginTransition(d, row, color, &set_blend)) {
    EndTransition(d, row, color);
    return;
  }
  if (CLayer* p = row.picture.get()) {
    if (p->mosaic > 1)
      DrawMosaic(d, *p, set_blend);
    else
      p->Draw(set_blend);
  } else if (row.sprite) {
    row.sprite->Draw(set_blend);
  } else if (row.model) {
    // The scope ends with this branch, so the device's transforms are back before the next row is
    // drawn.
    const live2d_projection_scope_t projection;
    row.model->Draw();
    // This ends the skip-mode catch-up for the model until a pattern action clears the flag again.
    row.model->drawn = true;
  }
  if (transition) EndTransition(d, row, color);
}

void DrawCurtain(IDirect3DDevice9* d) {
  const double r = CurtainTimeNow();
  const bool closing = ScenarioScreen().curtain_closing;
  // A time of 0 means fully open when opening but fully shut when closing, so only the first case
  // draws nothing.
  if (r == 0.0 && !closing) return;
  const double a = CurtainAlpha(r, closing);
  const auto colour = static_cast<D3DCOLOR>(static_cast<int>(a * 255.0)) << 24;
  // The effects were drawn with an additive blend, under which black would leave the picture
  // unchanged.
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // The bars grow twice as fast as they darken. With W = 1000, GameRect from 100 to 900 and a =
  // 0.25, m is 0.5: the bars cover 0..50 and 950..1000 at quarter strength, and reach the game
  // rectangle at a = 0.5.
  const double m = std::min(2.0 * a, 1.0);
  const LONG W = ScreenWidth, H = ScreenHeight;
  if (GameRect.left > 0) {
    D3D_ColorFillRect(RECT{0, 0, static_cast<LONG>(GameRect.left * m), H}, colour);
    D3D_ColorFillRect(RECT{static_cast<LONG>(W - (W - GameRect.right) * m), 0, W, H}, colour);
  } else if (GameRect.top > 0) {
    D3D_ColorFillRect(RECT{0, 0, W, static_cast<LONG>(GameRect.top * m)}, colour);
    D3D_ColorFillRect(RECT{0, static_cast<LONG>(H - (H - GameRect.bottom) * m), W, H}, colour);
  }
}

}  // namespace

scenario_screen_t& ScenarioScreen() {
  static scenario_screen_t screen;
  return screen;
}

// Without a source the time reads 0, which leaves the curtain open unless it is closing.
double CurtainTimeNow() { return curtain_source ? curtain_source() : 0.0; }
void SetCurtainTimeSource(double (*source)()) { curtain_source = source; }

double CurtainAlpha(double remaining, bool closing) {
  // The fade takes the last half second: with 0.25 s remaining both directions give 0.5. Longer
  // times clamp to opaque when opening and to clear when closing.
  const double a = closing ? 1.0 - 2.0 * remaining : 2.0 * remaining;
  return std::clamp(a, 0.0, 1.0);
}

RuleCoords RuleCoordinates(float ru, float rv, double width, double height, bool mosaic) {
  // The corners run top left, top right, bottom left, bottom right, matching the four vertices
  // WriteRuleCoordinates fills.
  RuleCoords c{{0.0f, ru, 0.0f, ru}, {0.0f, 0.0f, rv, rv}};
  if (mosaic || width <= 0.0 || height <= 0.0) return c;
  const double aspect = width / height, wide = 16.0 / 9.0;
  if (aspect < wide) {
    const auto dv = static_cast<float>(((1.0 - aspect / wide) * 0.5) / aspect);
    c.v[0] -= dv;
    c.v[1] -= dv;
    c.v[2] += dv;
    c.v[3] += dv;
  } else if (aspect > wide) {
    // A screen of 2:1 gives 2 / (16/9) - 1 = 0.125, so each side edge moves out by 0.0625 and the
    // rule image stays centred.
    const auto du = static_cast<float>((aspect / wide - 1.0) * 0.5);
    c.u[0] -= du;
    c.u[2] -= du;
    c.u[1] += du;
    c.u[3] += du;
  }
  return c;
}

void DrawScenarioScreen(double scale) {
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* d = Device();
  if (!d) return;
  const D3DVIEWPORT9 whole{0, 0, app->back_buffer_width, app->back_buffer_height, 0.0f, 1.0f};
  d->SetViewport(&whole);
  // Clear reaches only as far as the viewport. The whole buffer goes black first and the
  // background colour later fills just the game rectangle, which leaves the bars black.
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  if (!DrawBackdropProcess()) {
    // The size is taken from the truncated edges: for left 33, right 100 and scale 0.5 the edges
    // are 16 and 50 and the width 34, so the right edge falls exactly on 50.
    const auto left = static_cast<DWORD>(GameRect.left * scale), top = static_cast<DWORD>(GameRect.top * scale);
    const D3DVIEWPORT9 game{
        left, top, static_cast<DWORD>(GameRect.right * scale) - left, static_cast<DWORD>(GameRect.bottom * scale) - top,
        0.0f, 1.0f};
    d->SetViewport(&game);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, ScenarioScreen().background, 0.0f, 0);
  }
  // These states are set after the backdrop process, whose drawing may have left others behind.
  SetLayerStates(d);
  // This must run before the rows are drawn, since DrawRow sets the drawn flag it tests.
  CatchUpLive2DModels(ScenarioServices().skipAuto->IsSkipping());
  // Creators append their rows at the end and priorities can change at any time, so the order is
  // settled anew for each drawing.
  SortLayers();
  for (LayerEntry& row : Layers()) DrawRow(d, row);
  ScreenEffects()->refresh();
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  // The scenario's own effects: layer 5 under MODULATE2X, then layer 3.
  ScreenEffects()->draw_layer(5, kScenarioEffectMask);
  OperationGuideLayerSlot()->DrawOperationGuides();
  // The bars lie outside the game rectangle: the curtain needs the whole back buffer.
  d->SetViewport(&whole);
  DrawCurtain(d);
}
