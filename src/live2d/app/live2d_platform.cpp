/*
 * Answers the Live2D runtime's requests with the program's own services. Model files are read
 * through load_bytes and given back through release_bytes, the same pair the runtime calls for
 * other files.
 */
#include "live2d/app/live2d_platform.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "app/files/file_access.h"
#include "core/log.h"
#include "device/texture/d3d_texture.h"
#include "live2d/framework/l2d_texture_desc.h"
#include "live2d/model/alive2d_model.h"

void* MyLive2DAllocator::allocate_page(std::size_t size, int) { return std::malloc(size); }
void MyLive2DAllocator::free_page(void* memory, int) { std::free(memory); }

unsigned char* PlatformManager::load_bytes(const char* path, int* size) {
  std::size_t count = 0;
  const FileBuffer file = LoadFileW(path ? path : "", &count);
  // The runtime takes sizes as int, so a larger file counts as unreadable; *size is then left
  // untouched.
  if (!file || count > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
  // The extra zero byte ends text files as C strings and is not counted in *size.
  auto* bytes = new unsigned char[count + 1];
  std::memcpy(bytes, file.data(), count);
  bytes[count] = 0;
  *size = static_cast<int>(count);
  return bytes;
}

// Has to stay delete[], matching the new[] in load_bytes.
void PlatformManager::release_bytes(unsigned char* bytes) { delete[] bytes; }

live2d::ALive2DModel* PlatformManager::load_model(const char* path) {
  int size = 0;
  unsigned char* bytes = load_bytes(path, &size);
  if (!bytes) return nullptr;
  live2d::ALive2DModel* model = live2d::Live2DModelD3D::loadModel(bytes, size);
  release_bytes(bytes);
  return model;
}

live2d::framework::L2DTextureDesc* PlatformManager::load_texture(live2d::ALive2DModel* model, int number,
                                                                 const char* path) {
  // The shared texture the model holds (an unshared one of the same name holds no reference of it).
  D3DTexture* texture = FindTexture(path, true);
  IDirect3DTexture9* d3d = texture ? texture->texture.get() : nullptr;
  // A texture that was not found is set as null; other model kinds are passed over.
  if (auto* d3d_model = dynamic_cast<live2d::Live2DModelD3D*>(model)) d3d_model->setTexture(number, d3d);
  return new LAppTextureDesc(d3d);
}

// Passed as an argument, so percent signs in the text are not taken as formats.
void PlatformManager::log(const char* text) { DebugPrintf("%s", text); }
