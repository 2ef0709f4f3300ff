// ID3DXBuffer: a counted block of bytes that a D3DX-style call hands back (adjacency, materials).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/counted_object.h"

class ID3DXBuffer final : public CountedObject<> {
 public:
  explicit ID3DXBuffer(std::size_t size) : bytes_(size) {}
  void* GetBufferPointer() { return bytes_.data(); }
  DWORD GetBufferSize() const { return static_cast<DWORD>(bytes_.size()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

using LPD3DXBUFFER = ID3DXBuffer*;
