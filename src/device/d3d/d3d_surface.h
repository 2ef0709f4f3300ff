// D3DSurface: a reference-counted stand-alone surface of the drawing device with a display name —
// today the depth surfaces that go with a texture render target (the field's shadow map draws into
// "SHADOWMAP" with the depth surface "SHADOWDEPTH"). Depth surfaces live in the default pool, so
// around a device reset they let go of their Direct3D surface (phase 0) and get a new one of the same
// size and format (phase 1); the D3DSurface objects live on, and a caller binds the new surface.
#pragma once

#include <string>

#include "platform/counted_object.h"
#include "platform/counted_ref.h"
#include "platform/d3d9/device.h"

// Surfaces are made, bound and released on the main thread only.
class D3DSurface : public CountedObject<counted::CountOnOneThread> {
 public:
  // A new record with one reference, without a Direct3D surface yet.
  D3DSurface();

  // Names the surface "SHADOWDEPTH", the depth surface of the shadow map.
  void SetShadowDepthName();

  std::string name;
  CountedRef<IDirect3DSurface9> surface;  // null when creation failed or during a device reset
  UINT width = 0, height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;

 private:
  friend void SurfaceDeviceReset(int phase, BOOL ok, void* user);
  friend HRESULT CreateDepthSurface(UINT, UINT, D3DFORMAT, D3DSurface**);
  ~D3DSurface() override;
  HRESULT MakeDepth();
};

using D3DSurfaceRef = CountedRef<D3DSurface>;

// A depth-stencil surface of the given size on the current device, in `format` (D3DFMT_UNKNOWN: the
// device's own depth-stencil format, D24S8 when it has none). E_FAIL without a device, E_OUTOFMEMORY
// when the record cannot be had, the device's error otherwise (logged as "CreateDepthSurface: <error>");
// *out is null on failure.
HRESULT CreateDepthSurface(UINT width, UINT height, D3DFORMAT format, D3DSurface** out);

// Gives a surface a display name. E_OUTOFMEMORY when the name cannot be stored.
HRESULT SetD3DObjectName(D3DSurface* surface, const char* name);

// The surfaces alive now.
std::size_t SurfaceCount();

// The reset listener of the surface list (phase 0 before, 1 after a reset); registered with the
// current application whenever a surface is made.
void SurfaceDeviceReset(int phase, BOOL ok, void* user);
