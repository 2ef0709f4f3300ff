// The text of a result code (a device result or a general one) for log lines: "D3DERR_INVALIDCALL",
// "E_OUTOFMEMORY", ..., "Unknown error" for codes it does not know. In the header, so that layers
// that do not link the device (the shell's dialog box) name results the same way.
#pragma once

#include "platform/d3d9/d3d9_constants.h"

inline const char* D3DErrorText(HRESULT hr) {
  switch (hr) {
    case D3D_OK:
      return "D3D_OK";
    case D3DERR_INVALIDCALL:
      return "D3DERR_INVALIDCALL";
    case D3DERR_NOTFOUND:
      return "D3DERR_NOTFOUND";
    case D3DERR_DEVICELOST:
      return "D3DERR_DEVICELOST";
    case D3DERR_DEVICENOTRESET:
      return "D3DERR_DEVICENOTRESET";
    case D3DERR_NOTAVAILABLE:
      return "D3DERR_NOTAVAILABLE";
    case D3DERR_OUTOFVIDEOMEMORY:
      return "D3DERR_OUTOFVIDEOMEMORY";
    case D3DERR_DRIVERINTERNALERROR:
      return "D3DERR_DRIVERINTERNALERROR";
    case E_OUTOFMEMORY:
      return "E_OUTOFMEMORY";
    case E_INVALIDARG:
      return "E_INVALIDARG";
    case E_NOTIMPL:
      return "E_NOTIMPL";
    case E_FAIL:
      return "E_FAIL";
    case E_POINTER:
      return "E_POINTER";
    case S_FALSE:
      return "S_FALSE";
    default:
      return "Unknown error";
  }
}
