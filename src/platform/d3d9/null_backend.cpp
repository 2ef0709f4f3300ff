/*
 * Answers each call with success and only counts clears, draws and presents, while read-backs are
 * filled with zeros.
 */
#include "platform/d3d9/null_backend.h"

#include <cstring>

namespace d3d9 {

HRESULT NullBackend::Clear(DeviceState&, DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) {
  ++stats_.clears;
  return D3D_OK;
}

HRESULT NullBackend::Draw(DeviceState& state, const DrawCall& call) {
  ++stats_.draws;
  ++stats_.submitted;
  stats_.primitives += call.primitive_count;
  // Marks the state as taken up, although nothing was drawn from it.
  state.dirty = 0;
  return D3D_OK;
}

HRESULT NullBackend::ReadSurface(IDirect3DSurface9& surface, std::uint8_t* rgba) {
  // The caller's buffer must hold four bytes per texel, whatever the surface's own format.
  std::memset(rgba, 0, static_cast<std::size_t>(surface.Desc().Width) * surface.Desc().Height * 4);
  return D3D_OK;
}

HRESULT NullBackend::Present(IDirect3DSurface9&) {
  ++stats_.presents;
  return D3D_OK;
}

std::unique_ptr<DeviceBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace d3d9
