/*
 * Turns RGBA8 rows into the bytes of a picture file, held in a vector. EncodePicture picks the
 * path: BMP and DIB go to EncodeBmp, while PNG, JPEG and TGA go to stb_image_write, whose output
 * comes back through the Append callback. Two further functions map file names to formats and
 * formats to extensions; they are not exact inverses, since ".jpeg" leads to JPEG but JPEG is
 * written back as ".jpg".
 */
#include "device/screenshot/image_writer.h"

#include <algorithm>
#include <cctype>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// Stores the low byte first, the order BMP headers use. The vector must already reach past `at +
// 1`, since nothing is grown here.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// stb_image_write may call this many times for one picture, so each piece goes on the end.
// `context` is the vector passed beside this function in the stbi calls.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const std::uint8_t* rgba, int width, int height, bool alpha) {
  const std::size_t bytes_per_pixel = alpha ? 4 : 3;
  // Rounds a row up to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, and (15 + 3) & ~3
  // gives 16. The padding byte keeps the zero the vector was filled with.
  const std::size_t row = (static_cast<std::size_t>(width) * bytes_per_pixel + 3) & ~std::size_t{3};
  const std::size_t header = 14 + 40;
  std::vector<std::uint8_t> b(header + row * static_cast<std::size_t>(height), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, static_cast<std::uint32_t>(header));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(width));
  Put32(b, 22, static_cast<std::uint32_t>(height));  // positive: rows bottom up
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<std::uint32_t>(bytes_per_pixel * 8));
  Put32(b, 30, 0);  // BI_RGB
  Put32(b, 34, static_cast<std::uint32_t>(row * static_cast<std::size_t>(height)));
  Put32(b, 38, 2835);  // 72 dpi
  Put32(b, 42, 2835);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = rgba + static_cast<std::size_t>(y) * width * 4;
    // The top input row goes last in the file: with a height of 3, y = 0 lands in file row 2 and y
    // = 2 in file row 0.
    std::uint8_t* out = &b[header + static_cast<std::size_t>(height - 1 - y) * row];
    for (int x = 0; x < width; ++x, in += 4, out += bytes_per_pixel) {
      // BMP keeps a pixel as blue, green, red, so bytes 0 and 2 change places.
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (alpha) out[3] = in[3];
    }
  }
  return b;
}

bool EncodePicture(D3DXIMAGE_FILEFORMAT format, const std::uint8_t* rgba, int width, int height, bool alpha,
                   std::vector<std::uint8_t>* out) {
  if (!rgba || !out || width <= 0 || height <= 0) return false;
  out->clear();
  if (format == D3DXIFF_BMP || format == D3DXIFF_DIB) {
    *out = EncodeBmp(rgba, width, height, alpha);
    return true;
  }
  // PNG, JPEG and TGA take the rows as they are; without alpha the alpha bytes are dropped first.
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* pixels = rgba;
  int channels = 4;
  if (!alpha) {
    // The cast makes the whole product a size_t, so a large picture does not overflow int.
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i)
      std::copy_n(rgba + i * 4, 3, &rgb[i * 3]);
    pixels = rgb.data();
    channels = 3;
  }
  int ok = 0;
  switch (format) {
    case D3DXIFF_PNG:
      // PNG alone takes a stride in bytes; the rows here are packed without padding, so it is the
      // width times the channels.
      ok = stbi_write_png_to_func(Append, out, width, height, channels, pixels, width * channels);
      break;
    case D3DXIFF_JPG:
      ok = stbi_write_jpg_to_func(Append, out, width, height, channels, pixels, 95);
      break;
    case D3DXIFF_TGA:
      ok = stbi_write_tga_to_func(Append, out, width, height, channels, pixels);
      break;
    default:
      return false;
  }
  return ok != 0 && !out->empty();
}

D3DXIMAGE_FILEFORMAT FormatForFileName(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  // The last dot of the whole string counts, even one in a folder name: "a.d/pic" gives ".d/pic",
  // which matches nothing below and ends as BMP.
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  // The lambda takes an unsigned char because tolower is undefined for the negative values a plain
  // char may hold.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".png") return D3DXIFF_PNG;
  if (ext == ".jpg" || ext == ".jpeg") return D3DXIFF_JPG;
  if (ext == ".tga") return D3DXIFF_TGA;
  if (ext == ".dib") return D3DXIFF_DIB;
  return D3DXIFF_BMP;
}

const char* ExtensionOf(D3DXIMAGE_FILEFORMAT format) {
  switch (format) {
    case D3DXIFF_JPG:
      return ".jpg";
    case D3DXIFF_PNG:
      return ".png";
    case D3DXIFF_TGA:
      return ".tga";
    case D3DXIFF_DIB:
      return ".dib";
    default:
      return ".bmp";
  }
}
