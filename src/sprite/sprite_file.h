// The byte layout of a sprite animation file (".spr", magic "SPA" or "SPX" and a level character):
// the header, the level-5 section table, texture records, point lists, part records, part extras and
// pattern records. Reading checks every count, offset and text range against the file's size, so
// a truncated or hostile file is refused with a reason instead of being read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A part: a rectangle of a texture drawn at an offset from the sprite's position; all parts with the
// same frame id make one frame, drawn in file order.
struct SpritePart {
  std::uint16_t frame = 0;
  int texture = 0;
  int x = 0, y = 0;                              // offset of the top-left corner
  int left = 0, top = 0, right = 0, bottom = 0;  // source rectangle in texture pixels
  float rotation[3] = {0.0f, 0.0f, 0.0f};        // radians about x, y, z
  float scale[3] = {1.0f, 1.0f, 1.0f};
};

struct SpriteTextureRecord {
  std::string name;  // relative to the sprite file's folder
  int blend = 0;     // blend mode 0 to 4
};

struct SpritePatternRecord {
  std::string name;       // at most 31 characters
  std::string_view text;  // inside the file's bytes
};

constexpr int kMaxSpriteTextures = 256;
constexpr std::size_t kSpriteTextureNameSize = 252;
constexpr std::size_t kSpritePatternNameSize = 32;
constexpr std::uint32_t kSpritePointEnd = 0x7FFF7FFF;  // ends a level-3 point list early

// What one file holds, read but not yet compiled or loaded.
struct SpriteFileImage {
  int level = 0;        // 2 to 5
  bool move3d = false;  // magic "SPX": moves are three floats
  std::vector<SpriteTextureRecord> textures;
  std::vector<std::vector<std::uint32_t>> point_lists;  // each point: x low 16 bits, y high, signed
  std::vector<SpritePart> parts;
  std::vector<SpritePatternRecord> patterns;
};

// The level of a magic, or 0 when it is not a sprite file magic ("SPX0" is level 2; there is no
// "SPX2" nor "SPA0").
int SpriteFileLevel(const std::uint8_t magic[4], bool* move3d);

// Reads the file's bytes (which must outlive the image: pattern texts point into them). False with a
// reason in *error when the file is not a well-formed sprite file.
bool ReadSpriteFileImage(const std::uint8_t* bytes, std::size_t size, SpriteFileImage* image, std::string* error);

// True when a texture name stays inside the sprite file's folder: relative, without ".." parts.
bool IsConfinedTextureName(std::string_view name);
