/*
 * Flattens a save image into one run of bytes, packs that into a file, and does the reverse.
 * Writing goes from SerializeSaveImage through CompressBlock to SaveFileW; reading goes from
 * LoadFileW through UnpackSaveImage, which unpacks, to ParseSaveImage. The reading functions reset
 * the caller's image first, so a refused save never leaves the previous contents behind. The
 * image's `blocks` list is not written and is therefore empty after a read.
 */
#include "save/save_image.h"

#include <cstring>

#include "app/archive/zf_block.h"
#include "app/files/file_access.h"
#include "core/little_endian.h"
#include "core/log.h"
#include "save/save_file_ops.h"

namespace {

template <std::size_t N>
void PutText(std::uint8_t* out, const std::array<char, N>& field) {
  std::memcpy(out, field.data(), N);
  out[N - 1] = 0;  // the field is always terminated
}

// Copies all N bytes as they stand, so a field from a file may hold no zero at all. Read it
// through HeaderText, which stops at N, not as a C string.
template <std::size_t N>
void GetText(const std::uint8_t* in, std::array<char, N>& field) {
  std::memcpy(field.data(), in, N);
}

// An empty block still writes its zero length, so the reader finds the second length word at its
// place.
void AppendBlock(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& block) {
  std::uint8_t length[4];
  sorvane::write_le<std::uint32_t>(length, static_cast<std::uint32_t>(block.size()));
  out.insert(out.end(), length, length + 4);
  out.insert(out.end(), block.begin(), block.end());
}

}  // namespace

// The offsets follow from the field sizes: 16 + 64 = 80, 80 + 64 = 144, 144 + 32 = 176, 176 + 32 =
// 208, the header size. Decode must use the same ones.
void save_header_fields_t::Encode(std::uint8_t* out) const {
  sorvane::write_le<std::uint32_t>(out + 0, size);
  sorvane::write_le<std::uint32_t>(out + 4, version);
  sorvane::write_le<std::int32_t>(out + 8, marker);
  sorvane::write_le<std::uint32_t>(out + 12, product_version);
  PutText(out + 16, product_key);
  PutText(out + 80, title);
  PutText(out + 144, script_name);
  PutText(out + 176, label);
}

// Checks no length itself: the caller must supply at least kSaveHeaderSize bytes.
save_header_fields_t save_header_fields_t::Decode(const std::uint8_t* bytes) {
  save_header_fields_t h;
  h.size = sorvane::read_le<std::uint32_t>(bytes + 0);
  h.version = sorvane::read_le<std::uint32_t>(bytes + 4);
  h.marker = sorvane::read_le<std::int32_t>(bytes + 8);
  h.product_version = sorvane::read_le<std::uint32_t>(bytes + 12);
  GetText(bytes + 16, h.product_key);
  GetText(bytes + 80, h.title);
  GetText(bytes + 144, h.script_name);
  GetText(bytes + 176, h.label);
  return h;
}

std::vector<std::uint8_t> SerializeSaveImage(const save_image_t& image) {
  std::vector<std::uint8_t> out;
  out.reserve(2048 + image.body.size() + image.page_block.size());
  out.resize(kSaveHeaderSize);
  image.header.Encode(out.data());
  AppendBlock(out, image.body);
  AppendBlock(out, image.page_block);
  // The total is known only now, so it replaces the size Encode wrote. A body of 100 and a page
  // block of 20 give 208 + 4 + 100 + 4 + 20 = 336; the image's own header keeps its old size.
  sorvane::write_le<std::uint32_t>(out.data(), static_cast<std::uint32_t>(out.size()));
  return out;
}

bool ParseSaveImage(std::span<const std::uint8_t> bytes, save_image_t& image) {
  image = save_image_t{};
  image.body.reserve(2048);
  if (bytes.size() < kSaveHeaderSize + 4) {
    DebugPrintf("ParseSaveImage: %zu bytes are too few for a save header.", bytes.size());
    return false;
  }
  save_header_fields_t header = save_header_fields_t::Decode(bytes.data());
  const bool has_pages = header.version > 1;
  if (has_pages && bytes.size() < kSaveHeaderSize + 8) {
    DebugPrintf("ParseSaveImage: %zu bytes are too few for a version %u save.", bytes.size(), header.version);
    return false;
  }
  image.header = header;
  // A block that runs past the bytes stays empty and the rest is still read: the page block's
  // length follows the body actually taken. Lengths are compared in 64 bits against what is left,
  // so no sum can wrap.
  const std::uint64_t body_length = sorvane::read_le<std::uint32_t>(bytes.data() + kSaveHeaderSize);
  std::uint64_t at = kSaveHeaderSize + 4;
  // At least 212 bytes were checked above, so the subtraction cannot wrap. In a save of 336 bytes
  // a body of 100 fits the 124 left, and `at` moves to 312.
  if (body_length > bytes.size() - at) {
    DebugPrintf("ParseSaveImage: the body of %llu bytes runs past the save; it is left empty.",
                static_cast<unsigned long long>(body_length));
  } else {
    image.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + body_length));
    at += body_length;
  }
  if (!has_pages) return true;
  // The body is already taken here, so a missing page block still counts as a successful parse.
  if (bytes.size() - at < 4) {
    DebugPrintf("ParseSaveImage: the page block's length lies past the save; the block is left empty.");
    return true;
  }
  const std::uint64_t page_length = sorvane::read_le<std::uint32_t>(bytes.data() + at);
  at += 4;
  if (page_length > bytes.size() - at) {
    DebugPrintf("ParseSaveImage: the page block of %llu bytes runs past the save; it is left empty.",
                static_cast<unsigned long long>(page_length));
    return true;
  }
  image.page_block.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + page_length));
  return true;
}

bool WriteSaveImage(const std::string& path, const save_image_t& image, bool durable) {
  if (InjectedSaveFileFault("write", path) != 0) return false;
  const std::vector<std::uint8_t> bytes = SerializeSaveImage(image);
  std::size_t packed_size = 0;
  const std::vector<std::uint8_t> block = CompressBlock(-1, bytes.data(), bytes.size(), &packed_size);
  // The serialized bytes are never empty, so an empty result can only mean failure; stopping here
  // leaves the existing file untouched.
  if (block.empty()) {
    DebugPrintf("WriteSaveImage: %s: packing failed.", path.c_str());
    return false;
  }
  return SaveFileW(block.size(), durable, path, block.data());
}

bool UnpackSaveImage(std::span<const std::uint8_t> file, save_image_t& image) {
  image = save_image_t{};
  if (file.size() < kZfHeaderSize) return false;
  // The size cap keeps a damaged length from demanding a huge buffer.
  const auto bytes = UncompressBlock(file.data(), file.size(), nullptr, kSaveMaxUnpackedSize);
  return bytes && ParseSaveImage(*bytes, image);
}

bool ReadSaveImage(const std::string& path, save_image_t& image) {
  image = save_image_t{};
  std::size_t size = 0;
  const FileBuffer file = LoadFileW(path, &size);
  if (!file) return false;
  if (!UnpackSaveImage({file.data(), size}, image)) {
    DebugPrintf("ReadSaveImage: %s is not a whole save file.", path.c_str());
    return false;
  }
  return true;
}
