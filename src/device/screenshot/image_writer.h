// Picture files written from RGBA8 rows (top row first): BMP of our own writing, PNG and JPEG through
// stb_image_write. The format numbers are those of D3DX's image file formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum D3DXIMAGE_FILEFORMAT : int {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4,
  D3DXIFF_PPM = 5,
  D3DXIFF_DIB = 6,
};

// A Windows BMP: file header, 40-byte info header, no palette, rows bottom up padded to 4 bytes;
// 24 bits a pixel, or 32 (with alpha) when `alpha`.
std::vector<std::uint8_t> EncodeBmp(const std::uint8_t* rgba, int width, int height, bool alpha);

// The picture in a file format: BMP and DIB (the same bytes), PNG, JPEG (quality 95, no chroma subsampling), TGA.
// `alpha` keeps the alpha channel where the format has one. False for other formats or a failed encoding.
bool EncodePicture(D3DXIMAGE_FILEFORMAT format, const std::uint8_t* rgba, int width, int height, bool alpha,
                   std::vector<std::uint8_t>* out);

// The format a file name asks for by its extension (".png", ".jpg"/".jpeg", ".tga", else BMP).
D3DXIMAGE_FILEFORMAT FormatForFileName(const std::string& name);
// The extension written for a format (".bmp", ".jpg", ".png", ".tga", ".dib").
const char* ExtensionOf(D3DXIMAGE_FILEFORMAT format);
