// Writes sprite animation files (".spr") from their parts: the writer the content build and the
// tests use. It lays the sections out one after another (level 5 also writes the section table and
// the part extras), with the pattern texts last.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sprite/sprite_file.h"

struct SpriteSource {
  std::string magic = "SPA5";  // "SPA2" ... "SPA5", "SPX0", "SPX3" ... "SPX5"
  std::vector<SpriteTextureRecord> textures;
  std::vector<std::vector<std::uint32_t>> point_lists;
  std::vector<SpritePart> parts;  // rotation and scale are written as part extras at level 5
  std::vector<std::pair<std::string, std::string>> patterns;  // name, text
};

// A point as stored: x in the low 16 bits, y in the high 16 bits, both signed.
std::uint32_t SpritePoint(int x, int y);

// The file's bytes; empty with a reason in *error when the source cannot be written (unknown magic,
// a name too long for its field, texts past the first 64 KB).
std::vector<std::uint8_t> WriteSpriteFile(const SpriteSource& source, std::string* error);
