// The backend that draws nothing: it accepts every object and call and counts them, so logic tests
// can run the device (and read back every state) without a window.
#pragma once

#include <memory>
#include <set>

#include "platform/d3d9/backend.h"

namespace d3d9 {

class NullBackend : public DeviceBackend {
 public:
  const char* Name() const override { return "null"; }
  // Refused formats stand for a device that lacks them (R16F render targets, say).
  bool SupportsFormat(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) const override {
    return !refused_.contains(format) && DeviceBackend::SupportsFormat(usage, type, format);
  }
  void RefuseFormat(D3DFORMAT format) { refused_.insert(format); }
  bool CreateTexture(IDirect3DBaseTexture9&) override { return true; }
  void DestroyTexture(IDirect3DBaseTexture9&) override {}
  void UploadTexture(IDirect3DBaseTexture9&, UINT, UINT, const RECT&) override {}
  void GenerateMips(IDirect3DBaseTexture9&) override {}
  bool CreateSurface(IDirect3DSurface9&) override { return true; }
  void DestroySurface(IDirect3DSurface9&) override {}
  void Flush() override {}
  HRESULT Clear(DeviceState&, DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override;
  HRESULT Draw(DeviceState& state, const DrawCall& call) override;
  HRESULT StretchRect(IDirect3DSurface9&, const RECT&, IDirect3DSurface9&, const RECT&, D3DTEXTUREFILTERTYPE) override {
    return D3D_OK;
  }
  // Nothing is drawn: every surface reads back as transparent black.
  HRESULT ReadSurface(IDirect3DSurface9& surface, std::uint8_t* rgba) override;
  HRESULT Present(IDirect3DSurface9&) override;

 private:
  std::set<D3DFORMAT> refused_;
};

std::unique_ptr<DeviceBackend> MakeNullBackend();

}  // namespace d3d9
