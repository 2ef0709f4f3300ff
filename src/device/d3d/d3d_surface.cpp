/*
 * Makes depth-stencil surfaces and brings them back after a device reset. CreateDepthSurface fills
 * in a record and lets MakeDepth create the Direct3D surface, while the record's constructor and
 * destructor enter it in one shared list and take it out. The reset listener walks that list,
 * using the size and format kept in each record to build its surface again.
 */
#include "device/d3d/d3d_surface.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/d3d/object_name.h"

namespace {

std::vector<D3DSurface*>& SurfaceList() {
  // Never destroyed: objects held by other statics leave it at program end, in any order.
  static auto* list = new std::vector<D3DSurface*>();
  return *list;
}

D3DApplication* g_listening = nullptr;  // the application the reset listener is registered with

void RegisterSurfaceResetListener(D3DApplication* app) {
  // Registered again when the list starts anew: an application made later may reuse the address of
  // one that is gone.
  if (!app || (app == g_listening && SurfaceList().size() > 1)) return;
  // Removing first keeps the pair registered once if this application already has it.
  app->RemoveDeviceResetListener(SurfaceDeviceReset, nullptr);
  app->AddDeviceResetListener(SurfaceDeviceReset, nullptr);
  g_listening = app;
}

}  // namespace

D3DSurface::D3DSurface() { SurfaceList().push_back(this); }

D3DSurface::~D3DSurface() {
  surface.reset();
  auto& list = SurfaceList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void D3DSurface::SetShadowDepthName() { name = "SHADOWDEPTH"; }

HRESULT D3DSurface::MakeDepth() {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return E_FAIL;
  IDirect3DSurface9* made = nullptr;
  const HRESULT hr =
      app->device->CreateDepthStencilSurface(width, height, format, D3DMULTISAMPLE_NONE, 0, FALSE, &made, nullptr);
  if (FAILED(hr)) return hr;
  surface = CountedRef<IDirect3DSurface9>::Adopt(made);
  RegisterSurfaceResetListener(app);
  return D3D_OK;
}

HRESULT CreateDepthSurface(UINT width, UINT height, D3DFORMAT format, D3DSurface** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) {
    DebugPrintf("%s: %s", "CreateDepthSurface", D3DErrorText(E_FAIL));
    return E_FAIL;
  }
  if (format == D3DFMT_UNKNOWN)
    format = app->depth_stencil_format != D3DFMT_UNKNOWN ? app->depth_stencil_format : D3DFMT_D24S8;
  D3DSurface* s = nullptr;
  try {
    s = new D3DSurface();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  s->width = width;
  s->height = height;
  // Stores the resolved format, so a rebuild never depends on what the application's depth format
  // is by then.
  s->format = format;
  const HRESULT hr = s->MakeDepth();
  if (FAILED(hr)) {
    DebugPrintf("%s: %s", "CreateDepthSurface", D3DErrorText(hr));
    // Drops the record's one reference, which also takes it off the list.
    s->Release();
    return hr;
  }
  *out = s;
  return D3D_OK;
}

HRESULT SetD3DObjectName(D3DSurface* surface, const char* name) {
  if (!surface) return D3DERR_INVALIDCALL;
  return StoreObjectName(surface->name, name);
}

std::size_t SurfaceCount() { return SurfaceList().size(); }

void SurfaceDeviceReset(int phase, BOOL ok, void*) {
  for (D3DSurface* s : SurfaceList()) {
    if (phase == 0) {
      // Direct3D 9 refuses a reset while default-pool resources are still held.
      s->surface.reset();
    } else if (ok && !s->surface) {
      // On failure the surface stays null and the record stays listed, so the next successful
      // reset tries again.
      const HRESULT hr = s->MakeDepth();
      if (FAILED(hr)) DebugPrintf("%s: %s \"%s\"", "CreateDepthSurface", D3DErrorText(hr), s->name.c_str());
    }
  }
}
