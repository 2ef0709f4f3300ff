// The typed values a device's effect program reads, by parameter name: floats, booleans, four-float
// vectors, 4×4 matrices (sixteen floats row by row, for row vectors as D3DX keeps them), 2D or cube
// textures and raw blocks (bytes laid out as the program's block of that name). The device keeps
// them as the effect last committed them; a backend reads them when it draws with the program.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/counted_ref.h"
#include "platform/d3d9/resources.h"

namespace d3d9 {

enum class EffectValueType : std::uint8_t { kFloat, kBool, kVector, kMatrix, kTexture, kBlock };

// Bytes a value of the type holds (a block: 0, its size is its parameter's own).
constexpr UINT EffectValueBytes(EffectValueType type) {
  switch (type) {
    case EffectValueType::kFloat:
    case EffectValueType::kBool:
      return 4;
    case EffectValueType::kVector:
      return 16;
    case EffectValueType::kMatrix:
      return 64;
    default:
      return 0;
  }
}

struct EffectValue {
  EffectValueType type = EffectValueType::kFloat;
  std::vector<std::uint8_t> bytes;            // every type but a texture; a bool is a 32-bit 0 or 1
  CountedRef<IDirect3DBaseTexture9> texture;  // a texture value (null: none)

  bool operator==(const EffectValue& other) const {
    return type == other.type && bytes == other.bytes && texture.get() == other.texture.get();
  }
};

using EffectValues = std::map<std::string, EffectValue, std::less<>>;

}  // namespace d3d9
