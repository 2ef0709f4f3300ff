/*
 * Loads sprite files once and shares them by reference count. Acquire returns the loaded entry for
 * a path, or lists a new one and fills it through ParseSpriteFile, which loads the textures first
 * and then compiles the patterns, loading sounds as the compiler names them. A new entry starts
 * with one reference, so each successful Acquire needs one Release; the last one destroys the
 * entry, gives back its textures and sounds and takes it off the list.
 */
#include "sprite/sprite_data.h"

#include <algorithm>
#include <cctype>

#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "core/log.h"
#include "device/sound/direct_sound.h"
#include "device/sound/ds_sound.h"
#include "device/texture/d3d_texture.h"
#include "device/texture/texture_settings.h"
#include "sprite/mip_levels_scope.h"

namespace {

std::vector<SpriteData*>& LoadedFiles() {
  // Never destroyed: objects held by other statics leave it at program end, in any order.
  static auto* files = new std::vector<SpriteData*>();
  return *files;
}

// Pattern names are both stored and looked up through this, which makes the lookup ignore case.
// The cast to unsigned char matters because toupper is undefined for negative char values.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool SamePath(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool Refuse(const std::string& path, const std::string& reason) {
  DebugPrintf("ParseSpriteFile: error: %s \"%s\"", reason.c_str(), path.c_str());
  return false;
}

// The sounds a file's patterns name, loaded into the file's list as they come.
class LoadedSounds final : public PatternSounds {
 public:
  explicit LoadedSounds(SpriteData& data) : data_(data) {}
  int AddSound(std::string_view name) override {
    // The limit of 64 keeps indexes within 0 to 63; an index is the position in the list that
    // PlaySound later looks up.
    if (data_.sounds.size() >= kMaxSpriteSounds) return -1;
    const std::string sound_path = MakeFilePath(9, "%.*s", static_cast<int>(name.size()), name.data());
    DSSound* sound = nullptr;
    if (sound_path.empty() || FAILED(DirectSound::CreateWaveBufferIfReady(sound_path.c_str(), &sound, 0x88, 0, 1.0f)) ||
        !sound)
      return -1;
    data_.sounds.push_back(sound);
    return static_cast<int>(data_.sounds.size() - 1);
  }

 private:
  SpriteData& data_;
};

}  // namespace

// For "data/a/hero.spr" and "tex\b.png" the result is "data/a/tex/b.png"; a sprite path without a
// slash leaves the name alone.
std::string SpriteTexturePath(const std::string& sprite_path, std::string_view name) {
  const std::size_t slash = sprite_path.find_last_of("/\\");
  std::string path = slash == std::string::npos ? std::string() : sprite_path.substr(0, slash + 1);
  for (char c : name) path.push_back(c == '\\' ? '/' : c);
  return path;
}

// mip_levels counts for a first load only; a file already loaded keeps the textures it has.
SpriteData* SpriteData::Acquire(const std::string& path, int mip_levels) {
  for (SpriteData* d : LoadedFiles()) {
    if (SamePath(d->path, path)) {
      d->AddRef();
      return d;
    }
  }
  auto* data = new SpriteData();
  LoadedFiles().push_back(data);
  if (!ParseSpriteFile(path, data, mip_levels)) {
    // The count is still 1 here, so this destroys the entry and takes it off the list.
    data->Release();
    return nullptr;
  }
  return data;
}

void SpriteData::Release() {
  if (--refs > 0) return;
  delete this;
}

SpriteData::~SpriteData() {
  Clear();
  auto& files = LoadedFiles();
  files.erase(std::remove(files.begin(), files.end(), this), files.end());
}

// The lists hold raw pointers, so textures and sounds are released before clearing. After a failed
// parse the destructor calls this again, on lists already empty.
void SpriteData::Clear() {
  for (Texture& t : textures)
    if (t.texture) t.texture->Release();
  for (DSSound* s : sounds)
    if (s) s->Release();
  textures.clear();
  sounds.clear();
  point_lists.clear();
  parts.clear();
  code.clear();
  patterns.clear();
  names.clear();
}

int SpriteData::FindPattern(std::string_view name) const {
  const auto it = names.find(Upper(name));
  return it == names.end() ? -1 : it->second;
}

bool ParseSpriteFile(const std::string& path, SpriteData* data, int mip_levels) {
  std::size_t size = 0;
  const FileBuffer file = LoadFile(path, &size);
  if (!file) return Refuse(path, "file not read");
  SpriteFileImage image;
  std::string reason;
  if (!ReadSpriteFileImage(file.data(), size, &image, &reason)) return Refuse(path, reason);

  data->path = path;
  data->move3d = image.move3d;
  bool ok = true;
  {
    const bool mipmap = sorvane::settings::MainSettingValues().GetInt("MipMap") != 0;
    // With the MipMap setting at 0, a count of 1 replaces the caller's. The enclosing block ends
    // this scope once the textures are in.
    MipLevelsScope levels(mipmap ? mip_levels : 1);
    for (const SpriteTextureRecord& record : image.textures) {
      D3DTexture* texture = nullptr;
      const std::string texture_path = SpriteTexturePath(path, record.name);
      if (FAILED(LoadTexture(texture_path.c_str(), &texture)) || !texture) {
        ok = Refuse(path, "texture not loaded: " + record.name);
        break;
      }
      data->textures.push_back({texture, record.blend});
    }
  }
  if (ok) {
    data->point_lists = std::move(image.point_lists);
    data->parts = std::move(image.parts);
    LoadedSounds sounds(*data);
    PatternCompiler compiler(image.move3d, &sounds);
    for (const SpritePatternRecord& record : image.patterns) {
      SpritePattern pattern;
      std::string warning;
      // False fails the whole load, while a malformed text just logs its warning and stays listed
      // as an empty pattern.
      if (!compiler.Compile(record.name, record.text, &pattern, &warning)) {
        ok = Refuse(path, "patterns pass the 64 KB code buffer");
        break;
      }
      if (!warning.empty()) DebugPrintf("ParseSpriteFile: error: %s \"%s\"", warning.c_str(), path.c_str());
      const int index = static_cast<int>(data->patterns.size());
      data->patterns.push_back(pattern);
      data->names.emplace(Upper(record.name), index);  // the first of two equal names keeps it
    }
    // One compiler served the whole loop, so the word indexes in the patterns refer to this one
    // buffer.
    data->code = compiler.TakeCode();
    data->code.shrink_to_fit();
  }
  if (!ok) data->Clear();
  return ok;
}

std::size_t SpriteDataCount() { return LoadedFiles().size(); }
