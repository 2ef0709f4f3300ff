// IPlatformManager: what the Live2D framework asks of the program — files read whole, model data
// and textures made from them, and a log — so that the framework's loaders need no file system or
// device of their own. The program installs one manager; tests install a double.
#pragma once

namespace live2d {
class ALive2DModel;
}

namespace live2d::framework {

class L2DTextureDesc;

class IPlatformManager {
 public:
  virtual ~IPlatformManager() = default;
  // The whole file at `path` (its size in `*size`), or null when it cannot be read.
  virtual unsigned char* load_bytes(const char* path, int* size) = 0;
  // Gives back a buffer of load_bytes.
  virtual void release_bytes(unsigned char* bytes) = 0;
  // The model data of the file, or null (the runtime's error code tells why when it read the file).
  virtual ALive2DModel* load_model(const char* path) = 0;
  // Binds the shared texture of `path` to the model as texture `number`; the description holds it.
  virtual L2DTextureDesc* load_texture(ALive2DModel* model, int number, const char* path) = 0;
  virtual void log(const char* text) = 0;
};

// The installed manager (null before one is installed); the caller keeps it alive.
void set_platform_manager(IPlatformManager* manager);
IPlatformManager* platform_manager();

// The file read through the installed manager, handed to `use` (bytes, size) and given back;
// false when there is no manager or the file cannot be read.
template <class Use>
bool with_file_bytes(const char* path, Use&& use) {
  IPlatformManager* manager = platform_manager();
  if (!manager) return false;
  int size = 0;
  unsigned char* bytes = manager->load_bytes(path, &size);
  if (!bytes) return false;
  use(bytes, size);
  manager->release_bytes(bytes);
  return true;
}

}  // namespace live2d::framework
