/*
 * Reads a texture's top level back as RGBA8 through the texture's own device and encodes it into
 * the caller's vector, which is emptied first and so stays empty when the read fails.
 */
#include "device/screenshot/texture_file.h"

HRESULT SaveTextureToFileInMemory(std::vector<std::uint8_t>* out, D3DXIMAGE_FILEFORMAT format,
                                  IDirect3DTexture9* texture) {
  if (!out || !texture || !texture->Device()) return D3DERR_INVALIDCALL;
  out->clear();
  std::vector<std::uint8_t> rgba;
  const HRESULT hr = texture->Device()->ReadPixelsRGBA(texture->Level(0), &rgba);
  if (FAILED(hr)) return hr;
  const D3DFORMAT f = texture->Format();
  // Other formats lose the alpha bytes, which makes a BMP 24 bits a pixel instead of 32.
  const bool alpha =
      f == D3DFMT_A8R8G8B8 || f == D3DFMT_A4R4G4B4 || f == D3DFMT_A1R5G5B5 || f == D3DFMT_A8 || f == D3DFMT_A8B8G8R8;
  const auto& desc = texture->Level(0)->Desc();
  if (!EncodePicture(format, rgba.data(), static_cast<int>(desc.Width), static_cast<int>(desc.Height), alpha, out))
    return D3DERR_INVALIDCALL;
  return D3D_OK;
}
