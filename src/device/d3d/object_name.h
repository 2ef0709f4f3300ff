// Storing the display name of a device-layer object (texture, plane, surface) with the result the
// SetD3DObjectName helpers give: E_OUTOFMEMORY when the name cannot be stored.
#pragma once

#include <new>
#include <string>

#include "platform/win_types.h"

inline HRESULT StoreObjectName(std::string& slot, const char* name) {
  try {
    slot = name ? name : "";
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}
