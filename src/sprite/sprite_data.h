// SpriteData: one loaded sprite animation file, shared by every sprite made from it — its textures
// (through the texture list) with their blend modes, the sounds its patterns name (through the sound
// layer), the parts, point lists and compiled patterns. All loaded files stand in one list and are
// found again by path (ignoring case); the last release frees everything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sprite/pattern_compiler.h"
#include "sprite/sprite_file.h"

class D3DTexture;
class DSSound;

constexpr int kMaxSpriteSounds = 64;

class SpriteData {
 public:
  // The data of the file at `path` (a full path): the loaded one with one more reference, or a new
  // one read by ParseSpriteFile; null (logged) when the file cannot be read.
  static SpriteData* Acquire(const std::string& path, int mip_levels);

  void AddRef() { ++refs; }
  // Drops one reference; the last one releases the textures and sounds and leaves the list.
  void Release();

  // Index of a pattern by name (compared upper-cased), or −1.
  int FindPattern(std::string_view name) const;

  struct Texture {
    D3DTexture* texture = nullptr;
    int blend = 0;
  };

  int refs = 1;
  std::string path;
  bool move3d = false;  // "SPX": moves are 3D offsets
  std::vector<std::vector<std::uint32_t>> point_lists;
  std::vector<Texture> textures;
  std::vector<DSSound*> sounds;
  std::vector<SpritePart> parts;
  std::vector<std::uint16_t> code;
  std::vector<SpritePattern> patterns;
  std::unordered_map<std::string, int> names;  // upper-cased name -> pattern index

  SpriteData() = default;
  SpriteData(const SpriteData&) = delete;
  SpriteData& operator=(const SpriteData&) = delete;

 private:
  friend bool ParseSpriteFile(const std::string& path, SpriteData* data, int mip_levels);
  ~SpriteData();
  void Clear();
};

// Reads and compiles the file at `path` into `data` (fresh). False, logged, with nothing of the
// partial load kept when the file is missing or malformed, a texture cannot be loaded or the
// compiled patterns pass 64 KB.
bool ParseSpriteFile(const std::string& path, SpriteData* data, int mip_levels);

// Files loaded now.
std::size_t SpriteDataCount();

// The file part of `sprite_path` replaced by a texture's name (backslashes become slashes).
std::string SpriteTexturePath(const std::string& sprite_path, std::string_view name);
