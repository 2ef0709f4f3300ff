/*
 * Keeps the program-wide icon sheet, the numbers it was loaded with and the loader that reads
 * pictures, all in one state guarded by the font lock. LoadUserIcon goes through MakeUserIconSheet
 * and the loader, so a loader has to be set first. Sheets are handed out as shared pointers, so a
 * holder keeps its sheet after ReleaseUserIcon or a later load.
 */
#include "device/font/user_icon.h"

#include <map>
#include <utility>

#include "core/log.h"
#include "device/font/font_lock.h"

namespace {

constexpr int kDefaultIconValue = 16;

struct IconState {
  UserIconTextureLoader loader;
  std::shared_ptr<D3DFont_UserIcon> sheet;
  int div_x = kDefaultIconValue, div_y = kDefaultIconValue, size = kDefaultIconValue;
  std::map<int, std::weak_ptr<D3DFont_UserIcon>> shared;
};

IconState& State() {
  static IconState state;
  return state;
}

}  // namespace

bool D3DFont_UserIcon::CellRect(unsigned index, float* left, float* top, float* right, float* bottom) const {
  if (cell_width <= 0 || cell_height <= 0 || sheet.image_width < cell_width || sheet.image_height < cell_height) {
    return false;
  }
  // A 256 × 128 picture with 32 pixel cells gives 8 columns and 4 rows; index 10 is column 2, row
  // 1, from (64, 32) to (96, 64). Part cells at the edges are left out.
  const unsigned columns = static_cast<unsigned>(sheet.image_width / cell_width);
  const unsigned rows = static_cast<unsigned>(sheet.image_height / cell_height);
  // A count of 0 or less sets no limit beyond the grid.
  if (index >= columns * rows || (count > 0 && index >= static_cast<unsigned>(count))) return false;
  *left = static_cast<float>((index % columns) * static_cast<unsigned>(cell_width));
  *top = static_cast<float>((index / columns) * static_cast<unsigned>(cell_height));
  *right = *left + static_cast<float>(cell_width);
  *bottom = *top + static_cast<float>(cell_height);
  return true;
}

void SetUserIconTextureLoader(UserIconTextureLoader loader) {
  std::lock_guard<std::recursive_mutex> lock(sorvane::font::FontLock());
  State().loader = std::move(loader);
}

std::shared_ptr<D3DFont_UserIcon> MakeUserIconSheet(const std::string& path, int cell_width, int cell_height,
                                                    int count) {
  UserIconTextureLoader loader;
  {
    std::lock_guard<std::recursive_mutex> lock(sorvane::font::FontLock());
    // Copied so that the call below runs on its own copy, even if the loader is replaced
    // meanwhile.
    loader = State().loader;
  }
  if (path.empty() || cell_width <= 0 || cell_height <= 0) return nullptr;
  UserIconTexture texture;
  if (!loader || !loader(path, cell_width, cell_height, &texture) || texture.texture == nullptr) {
    DebugPrintf("LoadUserIcon: cannot load \"%s\"\n", path.c_str());
    return nullptr;
  }
  auto sheet = std::make_shared<D3DFont_UserIcon>();
  sheet->sheet = std::move(texture);
  sheet->cell_width = cell_width;
  sheet->cell_height = cell_height;
  sheet->count = count;
  return sheet;
}

// Returns whether a sheet is in place, not whether this load worked: a failed load keeps the old
// sheet and its numbers. The lock is recursive because the functions called here take it again.
bool LoadUserIcon(const char* path, int div_x, int div_y, int size) {
  std::lock_guard<std::recursive_mutex> lock(sorvane::font::FontLock());
  IconState& state = State();
  if (path == nullptr || *path == '\0') {
    ReleaseUserIcon();
    return false;
  }
  // div_x and div_y become the cell size in pixels, and size the cell count.
  if (auto sheet = MakeUserIconSheet(path, div_x, div_y, size)) {
    state.sheet = std::move(sheet);
    state.div_x = div_x;
    state.div_y = div_y;
    state.size = size;
  }
  return state.sheet != nullptr;
}

void ReleaseUserIcon() {
  std::lock_guard<std::recursive_mutex> lock(sorvane::font::FontLock());
  IconState& state = State();
  state.sheet.reset();
  state.div_x = state.div_y = state.size = kDefaultIconValue;
}

bool GetUserIconInfo(std::string* name, int* div_x, int* div_y, int* size) {
  std::lock_guard<std::recursive_mutex> lock(sorvane::font::FontLock());
  const IconState& state = State();
  // Without a sheet these are still written, each as 16.
  if (div_x != nullptr) *div_x = state.div_x;
  if (div_y != nullptr) *div_y = state.div_y;
  if (size != nullptr) *size = state.size;
  if (name != nullptr) name->clear();
  if (state.sheet == nullptr) return false;
  if (name != nullptr) *name = state.sheet->sheet.name;
  return true;
}

std::shared_ptr<D3DFont_UserIcon> DefaultUserIcon() {
  std::lock_guard<std::recursive_mutex> lock(sorvane::font::FontLock());
  return State().sheet;
}

std::shared_ptr<D3DFont_UserIcon> SharedUserIcon(int key) {
  std::lock_guard<std::recursive_mutex> lock(sorvane::font::FontLock());
  IconState& state = State();
  // The map holds weak pointers: a sheet is shared while someone holds it, and rebuilt from the
  // current default after that. A held one keeps its picture when a new default is loaded.
  if (auto held = state.shared[key].lock()) return held;
  auto sheet = std::make_shared<D3DFont_UserIcon>();
  if (state.sheet != nullptr) {
    sheet->sheet = state.sheet->sheet;
    sheet->count = state.sheet->count;
  }
  sheet->cell_width = sheet->cell_height = key;
  state.shared[key] = sheet;
  return sheet;
}
