// Save files and save thumbnails: the packed save image (block header, unpacking, header and
// blocks) and the thumbnail's slot record (location, checks, stripping, label cleaning).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/little_endian.h"
#include "save/save_image.h"
#include "save/thumbnail_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  save_image_t image;
  if (UnpackSaveImage(bytes, image)) (void)SerializeSaveImage(image);
  (void)ParseSaveImage(bytes, image);

  // The record's own slot number, so the checks reach the CRC.
  int slot = 0;
  if (const auto at = ThumbnailRecordOffset(bytes)) slot = sorvane::read_le<std::int32_t>(data + *at + 12);
  if (const auto record = ReadThumbnailRecord(bytes, slot)) (void)MakeThumbnailLabel(record->label);
  (void)StripThumbnailRecord(bytes);
  (void)BuildThumbnailFile(bytes, 1, std::string_view(reinterpret_cast<const char*>(data), size), true);
  (void)MakeThumbnailLabel(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
