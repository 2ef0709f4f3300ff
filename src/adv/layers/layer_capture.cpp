/*
 * Copies the back buffer or another picture's texture into a render-target texture and enters it
 * as a new picture row. StartScreenFade draws the screen, captures it through CaptureLayer and
 * gives the new row a fade and a removal, which later layer updates play out.
 * RefreshPeriodicCapture works on a layer that already exists and depends on the timer that
 * UpdateLayers advances.
 */
#include "adv/layers/layer_capture.h"

#include <algorithm>
#include <cmath>

#include "adv/layers/layer_list.h"
#include "adv/layers/scenario_screen.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"

namespace {

// A surface with one reference, released at the end of the scope.
struct SurfaceHold {
  // GetSurfaceLevel and GetBackBuffer each add a reference; copying is deleted so that it is
  // released once, on every return path.
  IDirect3DSurface9* s = nullptr;
  SurfaceHold() = default;
  SurfaceHold(const SurfaceHold&) = delete;
  SurfaceHold& operator=(const SurfaceHold&) = delete;
  ~SurfaceHold() {
    if (s) s->Release();
  }
};

}  // namespace

HRESULT CaptureLayer(const char* name, const char* source, double factor, int priority) {
  const std::string row_name = name && *name ? name : "BG";
  const std::string from = source ? source : "";
  // Rows of this name go first, so they stay gone even when the capture then fails.
  RemoveLayers(row_name.c_str());
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* d = app ? app->device : nullptr;
  if (!d) return E_FAIL;
  SurfaceHold surface;
  HRESULT hr;
  if (!from.empty()) {
    CLayer* original = FindPictureLayer(from);
    if (!original) return 1;
    if (!original->texture || !original->texture->texture) return E_FAIL;
    hr = original->texture->texture->GetSurfaceLevel(0, &surface.s);
  } else {
    hr = d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface.s);
  }
  if (FAILED(hr)) return hr;
  D3DSURFACE_DESC desc{};
  surface.s->GetDesc(&desc);
  // Written as !(factor > 0.0) so that NaN is refused along with zero and negatives.
  if (!(factor > 0.0) || !std::isfinite(factor)) {
    DebugPrintf("_capture: the scale %g is no positive size; nothing is captured", factor);
    return E_FAIL;
  }
  // The copy is a texture: its larger side is held to the largest texture the device makes.
  D3DCAPS9 caps{};
  d->GetDeviceCaps(&caps);
  const double side = std::max(desc.Width, desc.Height) * factor;
  const double largest = std::min(caps.MaxTextureWidth, caps.MaxTextureHeight);
  if (side > largest) {
    // For 2048 x 1024 at factor 4 with a limit of 4096, side is 8192 and the factor becomes 2,
    // giving 4096 x 2048.
    const double taken = factor * largest / side;
    DebugPrintf("_capture: the scale %g makes a picture wider than %g pixels; taken as %g", factor, largest, taken);
    factor = taken;
  }
  // The min keeps a rounding error in the reduced factor from passing the limit; a tiny factor
  // truncates to 0 and fails below.
  const auto w = static_cast<UINT>(std::min(desc.Width * factor, largest));
  const auto h = static_cast<UINT>(std::min(desc.Height * factor, largest));
  if (w == 0 || h == 0) return E_FAIL;
  CLayerRef layer = CLayerRef::Adopt(new CLayer());
  hr = layer->CreateTexture(w, h, D3DFMT_UNKNOWN, D3DUSAGE_RENDERTARGET);
  if (FAILED(hr)) return hr;
  SurfaceHold target;
  hr = layer->texture->texture->GetSurfaceLevel(0, &target.s);
  if (SUCCEEDED(hr))
    hr = d->StretchRect(surface.s, nullptr, target.s, nullptr, factor == 1.0 ? D3DTEXF_POINT : D3DTEXF_LINEAR);
  if (FAILED(hr)) return hr;
  SetD3DObjectName(layer.get(), row_name.c_str());
  SetD3DObjectName(layer->texture.get(), row_name.c_str());
  layer->width = static_cast<int>(w);
  layer->height = static_cast<int>(h);
  layer->pivot_x = static_cast<float>(w) / 2.0f;
  layer->pivot_y = static_cast<float>(h) / 2.0f;
  layer->x = layer->base_x = std::floor((GameRect.left + GameRect.right) / 2.0f + 0.5f);
  layer->y = layer->base_y = std::floor((GameRect.top + GameRect.bottom) / 2.0f + 0.5f);
  layer->changed |= D3DPlane::kChangedPosition;
  LayerEntry& row = Layers().emplace_back();
  row.kind = LAYERKIND_PICTURE;
  row.priority = priority;
  row.name = row_name;
  row.picture = std::move(layer);
  return hr;
}

void RefreshPeriodicCapture() {
  periodic_capture_t& c = PeriodicCapture();
  if (c.interval <= 0.0) return;
  CLayer* layer = FindPictureLayer(c.name);
  if (!layer) {
    c.interval = 0.0;
    return;
  }
  if (c.timer < c.interval) return;
  // Keeps the remainder and drops whole missed intervals: a timer of 1.3 with an interval of 0.5
  // goes on from 0.3.
  c.timer = std::fmod(c.timer, c.interval);
  layer->GrabBackBuffer();
}

bool StartScreenFade(double duration) {
  DrawScenarioScreen(1.0);
  if (FAILED(CaptureLayer("FADE", nullptr, 1.0, 0))) return false;
  LayerEntry* row = nullptr;
  for (LayerEntry& r : Layers())
    if (r.name == "FADE") row = &r;
  if (!row) return false;
  row->priority = 199;
  // A list of its own leaves the script's pending actions alone. With a positive duration the fade
  // blocks, so the removal waits for it.
  LayerActionList list(2);
  MakeLayerAction(kActionAlpha, 0, duration, list[0], 0, 0);
  MakeLayerAction(kActionRemove, 0, 0.0, list[1], 0, 0);
  SetLayerActions(row->picture.get(), list, 0);
  return true;
}
