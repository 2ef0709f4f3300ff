#include "effect/effect_assets.h"

#include <algorithm>
#include <string>

#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/texture_settings.h"
#include "effect/image_format_probe.h"

namespace {

constexpr std::size_t kHeaderBytes = 2048;

// Sets the load divisor from a reduction setting while it lives; 1 again afterwards.
class load_divisor_t {
 public:
  explicit load_divisor_t(const char* setting) {
    texture_size_divisor = std::max(1, Pow2(sorvane::settings::MainSettingValues().GetInt(setting)));
  }
  ~load_divisor_t() { texture_size_divisor = 1; }
  load_divisor_t(const load_divisor_t&) = delete;
  load_divisor_t& operator=(const load_divisor_t&) = delete;
};

bool is_path_as_given(const char* name) { return name[0] == '\\' || (name[0] != '\0' && name[1] == ':'); }

std::string effect_picture_path(const char* name) {
  return is_path_as_given(name) ? std::string(name) : MakeFilePath(20, "%s", name);
}

bool load_shared(D3DTexture** out, const std::string& path, D3DFORMAT format) {
  *out = nullptr;
  return SUCCEEDED(LoadTexture(path.c_str(), out, false, format)) && *out;
}

}  // namespace

D3DObjectPtr& D3DObjectPtr::operator=(D3DObjectPtr&& other) noexcept {
  if (this != &other) {
    Release();
    object_ = other.object_;
    other.object_ = nullptr;
  }
  return *this;
}

void D3DObjectPtr::Release() {
  if (object_) object_->Release();
  object_ = nullptr;
}

bool LoadEffectTexture(D3DTexture** out, const char* name) {
  *out = nullptr;
  if (!name || !*name) return false;
  const std::string path = effect_picture_path(name);
  if (D3DTexture* loaded = FindTexture(path.c_str(), false, D3DFMT_UNKNOWN)) {
    loaded->AddRef();
    *out = loaded;
    return true;
  }
  const load_divisor_t divisor("FieldReduce");
  return load_shared(out, path, D3DFMT_UNKNOWN);
}

bool LoadEffectTextureAs(D3DTexture** out, const char* name) {
  *out = nullptr;
  if (!name || !*name) return false;
  const std::string path = MakeFilePath(20, "%s", name);
  const D3DFORMAT format = GetEffectTextureFormat(path.c_str());
  const load_divisor_t divisor("CharReduce");
  return load_shared(out, path, format);
}

D3DFORMAT GetEffectTextureFormat(const char* path) {
  D3DFORMAT image = D3DFMT_UNKNOWN;
  std::size_t size = 0;
  if (FileBuffer head = LoadFile(path, &size, kHeaderBytes)) image = probe_image_format(head.data(), head.size());
  if (image == D3DFMT_UNKNOWN) {
    if (FileBuffer whole = LoadFile(path, &size, 0)) image = probe_image_format(whole.data(), whole.size());
  }
  D3DApplication* app = D3DApplication::Instance();
  return effect_texture_format_for(app ? app->back_buffer_format : D3DFMT_UNKNOWN, image);
}

bool LoadEffectMesh(D3DObject** out, const char* name, const char* shared_name) {
  *out = nullptr;
  if (shared_name) {
    if (D3DObject* loaded = FindD3DObject(shared_name)) {
      loaded->AddRef();
      *out = loaded;
      return true;
    }
  }
  if (!name || !*name) return false;
  std::string path = MakeFilePath(25, "%s", name);
  if (!LocateFile(path)) path = MakeFilePath(26, "%s", name);
  const load_divisor_t divisor("FieldReduce");
  if (FAILED(D3DObject::Load(out, path.c_str())) || !*out) {
    *out = nullptr;
    return false;
  }
  if (shared_name) SetD3DObjectPath(*out, shared_name);
  return true;
}

bool EffectResourceList::PreloadTexture(const char* name) {
  if (!name || !*name) return false;
  const std::string path = effect_picture_path(name);
  const load_divisor_t divisor("FieldReduce");
  D3DTexture* texture = nullptr;
  if (!load_shared(&texture, path, GetEffectTextureFormat(path.c_str()))) return false;
  textures.push_back(texture);
  return true;
}

void EffectResourceList::Clear() {
  for (D3DTexture* texture : textures) texture->Release();
  textures.clear();
  meshes.clear();
}

EffectResourceList& effect_resources() {
  static EffectResourceList list;
  return list;
}
