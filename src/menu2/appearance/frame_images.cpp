// Shared pictures and the "mainFrame" block of the standard looks.
#include "menu2/appearance/frame_images.h"

#include <algorithm>
#include <optional>
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "core/log.h"
#include "menu2/scope/draw_state_scope.h"

namespace menu2 {

// Loads textures as shared pointers and reads the frame layout numbers, caching the two
// differently. Frame pictures are remembered through weak pointers, so one is loaded again after
// its last holder lets go, while the layout block stays until it is forgotten. A texture load runs
// under the texture lock at full size, and the returned pointer owns the loader's reference, which
// its deleter releases.
texture_ptr GetTexture(const std::string& name) {
  if (name.empty()) return {};
  const bool absolute = name.front() == '/' || name.front() == '\\';
  const std::string path = absolute ? name : MakeFilePath(18, "%s", name.c_str());
  if (path.empty()) return {};
  D3DTexture* texture = nullptr;
  {
    CCriticalSection::CLock hold(TextureLock());
    load_divisor_scope_t full_size;
    if (FAILED(LoadTexture(path.c_str(), &texture)) || !texture) return {};
  }
  if (!texture->texture) {
    texture->Release();
    return {};
  }
  return texture_ptr(texture, [](D3DTexture* t) { t->Release(); });
}

texture_ptr GetFrameImage(int index) {
  struct Row {
    const char* name;
    std::weak_ptr<D3DTexture> image;
  };
  static Row rows[6] = {{"frame0", {}}, {"frame1", {}}, {"frame2", {}}, {"frame3", {}}, {"frame4", {}}, {"frame5", {}}};
  if (index < 0 || index >= 6) return {};
  if (texture_ptr live = rows[index].image.lock()) return live;
  texture_ptr loaded = GetTexture(rows[index].name);
  // A failed load stores an empty weak pointer, so the next call tries again.
  rows[index].image = loaded;
  return loaded;
}

bool ParseMainFrameData(const std::uint8_t* bytes, std::size_t size, main_frame_data_t* out) {
  out->fill(0);
  if (size != kMainFrameBytes) {
    DebugPrintf("error: mainFrame size error. %d != %d\n", static_cast<int>(kMainFrameBytes), static_cast<int>(size));
    return false;
  }
  // The size check comes first, so these reads stay inside the size given. Building words from
  // single bytes fixes the little-endian order: 00 00 01 00 is 65536, held to 4096.
  for (std::size_t i = 0; i < out->size(); ++i) {
    const std::uint8_t* p = bytes + i * 4;
    const auto word =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                  static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    (*out)[i] = std::clamp(word, -kMainFrameLimit, kMainFrameLimit);
  }
  return true;
}

namespace {
std::optional<main_frame_data_t>& MainFrameBlock() {
  static std::optional<main_frame_data_t> block;
  return block;
}
}  // namespace

const main_frame_data_t& MainFrameData() {
  auto& block = MainFrameBlock();
  if (!block) {
    // The block exists before the file is read, so a missing file leaves zeros and is not looked
    // up again until ForgetMainFrameData.
    block.emplace();
    block->fill(0);
    const std::string path = MakeFilePath(5, "mainFrame");
    std::size_t size = 0;
    FileBuffer file = path.empty() ? FileBuffer{} : LoadFile(path, &size);
    if (file) ParseMainFrameData(reinterpret_cast<const std::uint8_t*>(file.data()), size, &*block);
  }
  return *block;
}

// References handed out by MainFrameData point into the block and must not be used past this call.
void ForgetMainFrameData() { MainFrameBlock().reset(); }

}  // namespace menu2
