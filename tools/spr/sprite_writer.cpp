/*
 * Lays a SpriteSource out as the bytes of a sprite file. The magic gives the level, and the level
 * decides which sections are written and in what form. The names are checked before any byte is
 * written, then the sections follow in a fixed order: counts, textures, points, parts, extras,
 * pattern records and last the pattern texts. Everything is appended to one buffer, whose current
 * size serves as the file offset wherever one has to be stored.
 */
#include "sprite_writer.h"

#include "core/little_endian.h"

namespace {

using sorvane::append_le;
using sorvane::write_le;

void AppendName(std::vector<std::uint8_t>& out, const std::string& name, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
}

// True unless the rotation is all 0 and the scale all 1; only such parts cost an extras record.
bool HasExtra(const SpritePart& p) {
  for (int a = 0; a < 3; ++a)
    if (p.rotation[a] != 0.0f || p.scale[a] != 1.0f) return true;
  return false;
}

}  // namespace

// Narrowing to 16 bits before widening keeps the sign bits of a negative x out of y: x -1 with y 2
// gives 0x0002FFFF.
std::uint32_t SpritePoint(int x, int y) {
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) |
         (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
}

std::vector<std::uint8_t> WriteSpriteFile(const SpriteSource& source, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::vector<std::uint8_t>();
  };
  bool move3d = false;
  if (source.magic.size() != 4) return fail("magic must be four characters");
  const int level = SpriteFileLevel(reinterpret_cast<const std::uint8_t*>(source.magic.data()), &move3d);
  if (level == 0) return fail("unknown magic " + source.magic);
  // A name must be shorter than its field, so at least one zero byte follows it.
  for (const auto& t : source.textures)
    if (t.name.size() >= kSpriteTextureNameSize) return fail("texture name too long: " + t.name);
  for (const auto& p : source.patterns)
    if (p.first.size() >= kSpritePatternNameSize) return fail("pattern name too long: " + p.first);

  std::vector<std::uint8_t> out(source.magic.begin(), source.magic.end());
  append_le<std::int16_t>(out, static_cast<std::int16_t>(source.textures.size()));
  append_le<std::int16_t>(out, static_cast<std::int16_t>(source.parts.size()));
  append_le<std::int16_t>(out, static_cast<std::int16_t>(level >= 3 ? source.point_lists.size() : 0));
  append_le<std::int16_t>(out, static_cast<std::int16_t>(source.patterns.size()));
  const std::size_t table = out.size();
  if (level == 5) out.resize(out.size() + 24, 0);
  // Stores the current size as the offset of a section, so it must be called right before that
  // section's first byte is appended. It takes out.data() afresh because appending can move the
  // buffer. Below level 5 there is no table and it does nothing.
  auto mark = [&](int slot) {
    if (level == 5) write_le<std::uint32_t>(out.data() + table + 4 * slot, static_cast<std::uint32_t>(out.size()));
  };
  if (level == 5) write_le<std::uint32_t>(out.data() + table, 24);

  mark(1);
  for (const auto& t : source.textures) {
    AppendName(out, t.name, kSpriteTextureNameSize);
    append_le<std::int32_t>(out, t.blend);
  }
  mark(2);
  if (level == 3) {
    // Each list takes exactly two points at this level and has no count; kSpritePointEnd fills the
    // places a short list leaves.
    for (const auto& list : source.point_lists)
      for (std::size_t i = 0; i < 2; ++i) append_le<std::uint32_t>(out, i < list.size() ? list[i] : kSpritePointEnd);
  } else if (level >= 4) {
    for (const auto& list : source.point_lists) {
      append_le<std::uint32_t>(out, static_cast<std::uint32_t>(list.size()));
      for (std::uint32_t p : list) append_le<std::uint32_t>(out, p);
    }
  }
  mark(3);
  for (const auto& p : source.parts) {
    append_le<std::uint16_t>(out, static_cast<std::uint16_t>(p.texture));
    append_le<std::uint16_t>(out, p.frame);
    append_le<std::int16_t>(out, static_cast<std::int16_t>(p.left));
    append_le<std::int16_t>(out, static_cast<std::int16_t>(p.top));
    append_le<std::int16_t>(out, static_cast<std::int16_t>(p.right - p.left));
    append_le<std::int16_t>(out, static_cast<std::int16_t>(p.bottom - p.top));
    append_le<std::int16_t>(out, static_cast<std::int16_t>(p.x));
    append_le<std::int16_t>(out, static_cast<std::int16_t>(p.y));
  }
  if (level == 5) {
    std::vector<std::size_t> extras;
    for (std::size_t i = 0; i < source.parts.size(); ++i)
      if (HasExtra(source.parts[i])) extras.push_back(i);
    // Without extras the section is left out whole and slot 4 keeps the 0 from the resize.
    if (!extras.empty()) {
      mark(4);
      append_le<std::uint32_t>(out, static_cast<std::uint32_t>(extras.size()));
      for (std::size_t i : extras) {
        const SpritePart& p = source.parts[i];
        // An extra names its part by frame and by distance from the first part of that frame: with
        // frames 1, 1, 2, 2 the part at index 3 is stored as frame 2, distance 1. The search ends
        // at i at the latest.
        std::size_t first = 0;
        while (source.parts[first].frame != p.frame) ++first;
        append_le<std::uint16_t>(out, p.frame);
        append_le<std::int16_t>(out, static_cast<std::int16_t>(i - first));
        for (float r : p.rotation) append_le<float>(out, r);
        for (float s : p.scale) append_le<float>(out, s);
      }
    }
  }
  mark(5);
  const std::size_t records = out.size();
  // All records are reserved before the first text is added, so each text's offset is simply the
  // size of the buffer when its turn comes.
  out.resize(out.size() + 36 * source.patterns.size(), 0);
  for (std::size_t i = 0; i < source.patterns.size(); ++i) {
    const auto& [name, text] = source.patterns[i];
    // Taken anew on each turn, because inserting the previous text may have moved the buffer.
    std::uint8_t* r = out.data() + records + 36 * i;
    for (std::size_t k = 0; k < name.size(); ++k) r[k] = static_cast<std::uint8_t>(name[k]);
    // Offset and length are 16-bit fields, so the end of each text has to stay within 0xFFFF.
    if (out.size() + text.size() > 0xFFFF) return fail("pattern texts past the first 64 KB");
    write_le<std::uint16_t>(r + 32, static_cast<std::uint16_t>(out.size()));
    write_le<std::uint16_t>(r + 34, static_cast<std::uint16_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  }
  return out;
}
