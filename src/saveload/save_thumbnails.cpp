/*
 * Turns a slot's picture into a BMP file and back into a texture. Writing encodes the texture in
 * memory, then hands the bytes to WriteThumbnailFile with the slot, label and flag. Reading gets
 * that record through the one-argument ReadSlotThumbnail and tries pixel formats in order until
 * one yields a texture. MipLevelsFor changes the global TextureMipLevels just for those tries.
 */
#include "saveload/save_thumbnails.h"

#include <vector>

#include "device/d3d/d3d_application.h"
#include "device/screenshot/texture_file.h"
#include "device/texture/texture_settings.h"
#include "save/save_file_ops.h"
#include "save/save_paths.h"
#include "save/thumbnail_file.h"

namespace {

bool IsSixteenBitFormat(D3DFORMAT format) {
  return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

// Restores the mip-level setting when the read ends.
class MipLevelsFor {
 public:
  explicit MipLevelsFor(int levels) : saved_(TextureMipLevels) { TextureMipLevels = levels; }
  ~MipLevelsFor() { TextureMipLevels = saved_; }
  MipLevelsFor(const MipLevelsFor&) = delete;
  MipLevelsFor& operator=(const MipLevelsFor&) = delete;

 private:
  int saved_;
};

}  // namespace

int SaveSlotThumbnail(D3DTexture* texture, int slot, bool flag, const char* label) {
  const std::string path = SlotSideFilePath(slot, ".bmp");
  std::vector<std::uint8_t> bmp;
  if (texture != nullptr && texture->texture &&
      SUCCEEDED(SaveTextureToFileInMemory(&bmp, D3DXIFF_BMP, texture->texture.get())))
    return WriteThumbnailFile(path, slot, label, bmp, flag) ? 0 : 2;
  // Reached without a texture or when encoding fails; deleting the file keeps an earlier picture
  // from standing for the slot.
  DeleteFileRetrying(path);
  return 2;
}

int ReadSlotThumbnail(int slot, D3DTexture** texture, bool* flag, std::string* label) {
  *texture = nullptr;
  const auto thumbnail = ReadSlotThumbnail(slot);
  if (!thumbnail) {
    // The flag is left as the caller set it on this path, so it needs a value beforehand.
    if (label != nullptr) label->clear();
    return 1;
  }
  // The label and flag hold even when no texture can be made: the cell keeps its comment.
  if (flag != nullptr) *flag = thumbnail->flag;
  if (label != nullptr) *label = thumbnail->label;
  std::vector<D3DFORMAT> formats;
  const D3DApplication* app = D3DApplication::Instance();
  if (app != nullptr && IsSixteenBitFormat(app->present.BackBufferFormat)) formats.push_back(D3DFMT_X1R5G5B5);
  formats.push_back(D3DFMT_R8G8B8);
  formats.push_back(D3DFMT_UNKNOWN);
  {
    const MipLevelsFor levels(3);
    for (const D3DFORMAT format : formats)
      if (SUCCEEDED(CreateTextureFromMemory(thumbnail->bmp.data(), thumbnail->bmp.size(), texture, format))) break;
  }
  if (*texture == nullptr) return 1;
  // A used width of 640 gives a limit of 360, so a used height of 480 drops to 360; a smaller
  // height stays.
  const int limit = (*texture)->used_width * 720 / 1280;
  if ((*texture)->used_height > limit) (*texture)->used_height = limit;
  return 0;
}
