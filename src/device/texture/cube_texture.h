// Cube textures (the field's reflection maps), shared by name like the 2D textures. A cube picture is
// one picture file holding the six faces side by side in the order +X, −X, +Y, −Y, +Z, −Z (width = 6
// × height); the faces become a managed cube texture with TextureMipLevels levels.
#pragma once

#include <cstddef>
#include <string>

#include "device/texture/d3d_texture.h"
#include "platform/d3d9/device.h"

// Counted under the texture lock, as the 2D textures are.
class D3DCubeTexture : public TextureCounted {
 public:
  std::string name;
  int face_size = 0;
  CountedRef<IDirect3DCubeTexture9> texture;

 private:
  friend HRESULT LoadCubeTexture(const char* path, D3DCubeTexture** out);
  D3DCubeTexture();
  ~D3DCubeTexture() override;
};

// The cube texture of the picture at `path`: a loaded one of that name with one more reference, or a
// new one. E_FAIL without a device; negative and *out null when the file is missing, broken or not
// six square faces side by side (logged).
HRESULT LoadCubeTexture(const char* path, D3DCubeTexture** out);
// Cube textures loaded now.
std::size_t CubeTextureCount();
