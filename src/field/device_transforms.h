// The device's transforms as the field's effects read them: a transform (identity when the device
// cannot give it) and the texture transform a stage uses (identity when its texture-transform flags
// are off).
#pragma once

#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

inline D3DXMATRIX DeviceTransform(IDirect3DDevice9* device, D3DTRANSFORMSTATETYPE state) {
  D3DXMATRIX m;
  if (FAILED(device->GetTransform(state, &m))) D3DXMatrixIdentity(&m);
  return m;
}

inline D3DXMATRIX StageTextureTransform(IDirect3DDevice9* device, DWORD stage) {
  DWORD flags = 0;
  device->GetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, &flags);
  if (flags != 0) return DeviceTransform(device, static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage));
  D3DXMATRIX identity;
  return *D3DXMatrixIdentity(&identity);
}
