#include "effect/effect_assets.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/files/content_generation.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/texture_settings.h"
#include "effect/image_format_probe.h"
#include "field/texture_reduce_scope.h"

namespace {

constexpr std::size_t kHeaderBytes = 2048;

bool is_path_as_given(const char* name) { return name[0] == '\\' || (name[0] != '\0' && name[1] == ':'); }

std::string effect_picture_path(const char* name) {
  return is_path_as_given(name) ? std::string(name) : MakeFilePath(20, "%s", name);
}

bool load_shared(D3DTexture** out, const std::string& path, D3DFORMAT format) {
  *out = nullptr;
  return SUCCEEDED(LoadTexture(path.c_str(), out, false, format)) && *out;
}

// What a picture name stands for: its path, and the loaded textures of that path that a lookup
// found (any, and shared only), once looked up. Particles name their pictures by the hundred each
// frame; the path and the search of the texture list are done once per name.
struct resolved_picture_t {
  std::string path;
  bool any_known = false, shared_known = false;
  D3DTexture* any = nullptr;
  D3DTexture* shared = nullptr;

  D3DTexture* loaded() {
    if (!any_known) any = FindTexture(path.c_str(), false, D3DFMT_UNKNOWN);
    any_known = true;
    return any;
  }
  D3DTexture* loaded_shared() {
    if (!shared_known) shared = FindTexture(path.c_str(), true, D3DFMT_UNKNOWN);
    shared_known = true;
    return shared;
  }
  // The textures found are forgotten (the path stays: it does not hang on the texture list).
  void forget_textures() {
    any_known = shared_known = false;
    any = shared = nullptr;
  }
};

struct name_hash_t {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// The pictures by the name as given, so that a lookup through it finds what a fresh one would: all
// forgotten when what a content name stands for changes; when a texture is made, named or destroyed,
// each name forgets the textures it found (at its next lookup) and keeps its path. A frame that
// follows a load names the same pictures as the one before it, and their paths are not made again.
class picture_names_t {
 public:
  resolved_picture_t& operator[](const char* name) {
    const std::uint64_t textures = TextureListGeneration();
    const std::uint64_t content = sorvane::files::ContentGeneration();
    if (content != content_) {
      names_.clear();
      content_ = content;
    }
    auto found = names_.find(std::string_view(name));
    if (found == names_.end())
      found = names_.emplace(name, entry_t{resolved_picture_t{effect_picture_path(name)}, textures}).first;
    entry_t& entry = found->second;
    if (entry.textures != textures) {
      entry.picture.forget_textures();
      entry.textures = textures;
    }
    return entry.picture;
  }

 private:
  struct entry_t {
    resolved_picture_t picture;
    std::uint64_t textures = 0;  // the texture list's generation its textures were found in
  };
  std::unordered_map<std::string, entry_t, name_hash_t, std::equal_to<>> names_;
  std::uint64_t content_ = 0;
};

picture_names_t& picture_names() {
  static picture_names_t names;
  return names;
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
  resolved_picture_t& picture = picture_names()[name];
  if (D3DTexture* loaded = picture.loaded()) {
    loaded->AddRef();
    *out = loaded;
    return true;
  }
  const std::string path = picture.path;  // the load forgets the names
  const tolvenn::TextureReduceScope divisor("FieldReduce");
  return load_shared(out, path, D3DFMT_UNKNOWN);
}

bool LoadEffectTextureAs(D3DTexture** out, const char* name) {
  *out = nullptr;
  if (!name || !*name) return false;
  const std::string path = MakeFilePath(20, "%s", name);
  const D3DFORMAT format = GetEffectTextureFormat(path.c_str());
  const tolvenn::TextureReduceScope divisor("CharReduce");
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
  const tolvenn::TextureReduceScope divisor("FieldReduce");
  if (FAILED(D3DObject::Load(out, path.c_str())) || !*out) {
    *out = nullptr;
    return false;
  }
  if (shared_name) SetD3DObjectPath(*out, shared_name);
  return true;
}

bool EffectResourceList::PreloadTexture(const char* name) {
  if (!name || !*name) return false;
  resolved_picture_t& picture = picture_names()[name];
  D3DTexture* texture = picture.loaded_shared();
  if (texture && D3DApplication::Instance() && D3DApplication::Instance()->device) {
    // Loaded already: the load would only take another reference (and leave the divisor at 1).
    texture->AddRef();
    texture_size_divisor = 1;
  } else {
    const std::string path = picture.path;  // the load forgets the names
    const tolvenn::TextureReduceScope divisor("FieldReduce");
    if (!load_shared(&texture, path, GetEffectTextureFormat(path.c_str()))) return false;
  }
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
