// Picture files that are broken, of a kind not accepted, or beyond the size budget are refused with a
// reason before any large allocation; the accepted kinds still decode (grey and palette PNGs too).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "device/screenshot/image_writer.h"
#include "device/texture/picture_decoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32Be(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

// A PNG chunk with its CRC.
void PngChunk(Bytes& b, const char* type, const Bytes& body) {
  Put32Be(b, static_cast<std::uint32_t>(body.size()));
  const std::size_t start = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), body.begin(), body.end());
  Put32Be(b, static_cast<std::uint32_t>(crc32(0, b.data() + start, static_cast<uInt>(b.size() - start))));
}

// A PNG of the given size and colour type (bit depth 8) whose rows are `row` repeated; an empty
// picture-data chunk when `row` is empty (a header claiming a size).
Bytes MakePng(std::uint32_t width, std::uint32_t height, std::uint8_t color_type, const Bytes& row,
              const Bytes& palette = {}) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  Put32Be(ihdr, width);
  Put32Be(ihdr, height);
  ihdr.insert(ihdr.end(), {8, color_type, 0, 0, 0});
  PngChunk(b, "IHDR", ihdr);
  if (!palette.empty()) PngChunk(b, "PLTE", palette);
  if (!row.empty()) {
    Bytes raw;
    for (std::uint32_t y = 0; y < height; ++y) {
      raw.push_back(0);  // filter: none
      raw.insert(raw.end(), row.begin(), row.end());
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    PngChunk(b, "IDAT", packed);
  } else {
    PngChunk(b, "IDAT", {});
  }
  PngChunk(b, "IEND", {});
  return b;
}

// An uncompressed true-colour TGA header (18 bytes) claiming a size, then `extra` bytes of pixels.
Bytes MakeTga(std::uint16_t width, std::uint16_t height, std::size_t extra) {
  Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  b.insert(b.end(), {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                     static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), 32, 0x28});
  b.insert(b.end(), extra, 0x7F);
  return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(PictureDecoder, RefusesBrokenForeignAndOversizedPictures) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"10-byte PNM", Text("P6\n2 2\n255"), "PNM pictures are not accepted"},
      {"GIF", Text("GIF89a\x01\x00\x01\x00\x00\x00\x00"), "GIF pictures are not accepted"},
      {"9 bad JPEG bytes", {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x05, 0x00, 0xFF, 0xFF}, "JPEG: "},
      {"JPEG header only", {0xFF, 0xD8, 0xFF}, "JPEG: "},
      {"22-byte TGA of 16384 x 16384", MakeTga(16384, 16384, 4), "larger than 8192 pixels on a side"},
      {"22-byte TGA of 8192 x 4096", MakeTga(8192, 4096, 4), "TGA: file too short for its picture"},
      {"PNG of 8192 x 8192", MakePng(8192, 8192, 2, {}), "has more than"},
      {"PNG of 16384 x 1", MakePng(16384, 1, 2, {}), "PNG: "},
      {"PNG without rows", MakePng(4, 4, 2, {}), "PNG: "},
      {"PNG signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "PNG: "},
      {"unknown bytes", Text("hello, world"), "not a PNG, JPEG, BMP or TGA picture"},
      {"BMP header only", Text("BM"), "BMP: "},
      {"30-byte BMP of 5121 x 4864",
       {0x42, 0x4d, 0x5e, 0x9f, 0x01, 0x00, 0x00, 0x00, 0x00, 0x45, 0x69, 0x00, 0x00, 0x00, 0x28,
        0x00, 0x00, 0x00, 0x01, 0x14, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00},
       "BMP: file too short for its picture"},
  };
  for (const Case& c : cases) {
    DecodedPicture picture;
    picture.width = 99;
    std::string error;
    EXPECT_FALSE(DecodePicture(c.bytes.data(), c.bytes.size(), &picture, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(picture.width, 0) << c.what;
    EXPECT_TRUE(picture.rgba.empty()) << c.what;
  }
}

TEST(PictureDecoder, AcceptedKindsDecodeToRgba) {
  // Grey, palette and grey + alpha PNGs come out as RGBA with the file's own channel count.
  struct Case {
    Bytes bytes;
    int channels;
    std::uint8_t r, g, b, a;
  };
  const Case cases[] = {
      {MakePng(3, 2, 0, {10, 10, 10}), 1, 10, 10, 10, 255},
      {MakePng(2, 2, 3, {1, 1}, {0, 0, 0, 30, 60, 90}), 3, 30, 60, 90, 255},
      {MakePng(2, 1, 4, {77, 128, 77, 128}), 2, 77, 77, 77, 128},
      {MakePng(1, 1, 6, {1, 2, 3, 4}), 4, 1, 2, 3, 4},
  };
  for (const Case& c : cases) {
    DecodedPicture picture;
    std::string error;
    ASSERT_TRUE(DecodePicture(c.bytes.data(), c.bytes.size(), &picture, &error)) << error;
    EXPECT_EQ(picture.channels, c.channels);
    ASSERT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width) * picture.height * 4);
    const std::uint8_t* last = &picture.rgba[picture.rgba.size() - 4];
    EXPECT_EQ((std::vector<int>{last[0], last[1], last[2], last[3]}), (std::vector<int>{c.r, c.g, c.b, c.a}));
  }
  // A small TGA and BMP still decode (TGA has no signature: it is what remains after the others).
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  for (const D3DXIMAGE_FILEFORMAT format : {D3DXIFF_TGA, D3DXIFF_BMP}) {
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(EncodePicture(format, rgba.data(), 2, 2, true, &file));
    DecodedPicture picture;
    std::string error;
    ASSERT_TRUE(DecodePicture(file.data(), file.size(), &picture, &error)) << error;
    EXPECT_EQ(picture.rgba, rgba);
  }
}

}  // namespace
