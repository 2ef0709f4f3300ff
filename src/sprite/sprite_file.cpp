/*
 * Parses the bytes of a sprite file into a SpriteFileImage of textures, point lists, parts and
 * patterns. The level found in the magic decides the layout: level 5 takes its section offsets
 * from a table, while lower levels store the sections back to back and are followed with a running
 * position. Blocks are checked against the file size before they are read, and the first fault
 * ends the parse with a message. Pattern texts are views into the caller's bytes, so that buffer
 * must outlive the image.
 */
#include "sprite/sprite_file.h"

#include <cstring>

#include "core/little_endian.h"

namespace {

using sorvane::read_le;

// Offsets from the start of the file. The default of 12 is the header's size, where the textures
// of levels below 5 begin; the other members are filled for level 5 alone.
struct Sections {
  std::size_t textures = 12, points = 0, parts = 0, extras = 0, patterns = 0;
};

// Returns false so that a caller can report and leave in one statement; a null error drops the
// text.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// [offset, offset + count × size) lies inside the file.
bool Fits(std::size_t size, std::size_t offset, std::size_t count, std::size_t record) {
  // Testing the offset first keeps the subtraction from wrapping, and dividing instead of
  // multiplying keeps a huge count from overflowing. With size 100, offset 90 and records of 4
  // bytes, two fit.
  if (offset > size) return false;
  return count <= (size - offset) / record;
}

// A zero-terminated name of a fixed field; false when the field holds no terminator.
bool ReadName(const std::uint8_t* field, std::size_t width, std::string* out) {
  // The search stops at the field's width, so a missing terminator cannot run on into the next
  // field. A zero in the first byte yields an empty name and still succeeds.
  const void* zero = std::memchr(field, 0, width);
  if (!zero) return false;
  out->assign(reinterpret_cast<const char*>(field), static_cast<const std::uint8_t*>(zero) - field);
  return true;
}

}  // namespace

int SpriteFileLevel(const std::uint8_t magic[4], bool* move3d) {
  const bool spa = std::memcmp(magic, "SPA", 3) == 0;
  const bool spx = std::memcmp(magic, "SPX", 3) == 0;
  if (!spa && !spx) return 0;
  // Written before the level digit is checked, so it can change even when the result is 0.
  if (move3d) *move3d = spx;
  switch (magic[3]) {
    case '0':
      return spx ? 2 : 0;
    case '2':
      return spa ? 2 : 0;
    case '3':
      return 3;
    case '4':
      return 4;
    case '5':
      return 5;
    default:
      return 0;
  }
}

// Splits the name at both kinds of slash and refuses a part that is exactly two dots: "a/../b"
// fails, "a..b" passes.
bool IsConfinedTextureName(std::string_view name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  std::size_t start = 0;
  // The bound includes the size itself, so a trailing slash gives one last empty part. A final
  // part without a slash moves start to size + 1, which ends the loop.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return false;
    start = end + 1;
  }
  return true;
}

// On false the image holds whatever was read before the fault, so use it only after a true return.
bool ReadSpriteFileImage(const std::uint8_t* bytes, std::size_t size, SpriteFileImage* image, std::string* error) {
  *image = SpriteFileImage{};
  if (size < 12) return Fail(error, "file too short for its header");
  image->level = SpriteFileLevel(bytes, &image->move3d);
  if (image->level == 0) return Fail(error, "unknown magic or level");
  // Counts are read signed, so 0x8000 and above show up as negative and are refused before they
  // could turn into huge unsigned sizes.
  const int textures = read_le<std::int16_t>(bytes + 4);
  const int parts = read_le<std::int16_t>(bytes + 6);
  const int point_lists = read_le<std::int16_t>(bytes + 8);
  const int patterns = read_le<std::int16_t>(bytes + 10);
  if (textures < 0 || parts < 0 || point_lists < 0 || patterns < 0) return Fail(error, "negative count");
  if (textures > kMaxSpriteTextures) return Fail(error, "more than 256 textures");

  constexpr std::size_t kTextureRecord = 256, kPartRecord = 16, kPatternRecord = 36, kExtraRecord = 28;
  Sections at;
  if (image->level == 5) {
    // Five offsets of 4 bytes from byte 16 end at byte 36.
    if (size < 36) return Fail(error, "file too short for its section table");
    at.textures = read_le<std::uint32_t>(bytes + 16);
    at.points = read_le<std::uint32_t>(bytes + 20);
    at.parts = read_le<std::uint32_t>(bytes + 24);
    at.extras = read_le<std::uint32_t>(bytes + 28);
    at.patterns = read_le<std::uint32_t>(bytes + 32);
  }

  // Textures.
  if (!Fits(size, at.textures, textures, kTextureRecord)) return Fail(error, "texture records past the end");
  for (int i = 0; i < textures; ++i) {
    const std::uint8_t* r = bytes + at.textures + i * kTextureRecord;
    SpriteTextureRecord t;
    if (!ReadName(r, kSpriteTextureNameSize, &t.name)) return Fail(error, "texture name without an end");
    if (!IsConfinedTextureName(t.name)) return Fail(error, "texture name leaves the sprite folder: " + t.name);
    t.blend = read_le<std::int32_t>(r + kSpriteTextureNameSize);
    image->textures.push_back(std::move(t));
  }
  std::size_t next = at.textures + textures * kTextureRecord;

  // Point lists.
  if (image->level >= 3) {
    // Level 2 skips this block, so its point_lists stay empty whatever the header counts.
    std::size_t p = image->level == 5 ? at.points : next;
    image->point_lists.resize(point_lists);
    for (int i = 0; i < point_lists; ++i) {
      std::vector<std::uint32_t>& list = image->point_lists[i];
      // Level 3 gives each list a fixed 8 bytes with room for two points, and the end mark cuts it
      // short without changing the stride. Later levels store a count ahead of the points.
      if (image->level == 3) {
        if (!Fits(size, p, 2, 4)) return Fail(error, "point lists past the end");
        for (int k = 0; k < 2; ++k) {
          const std::uint32_t point = read_le<std::uint32_t>(bytes + p + 4 * k);
          if (point == kSpritePointEnd) break;
          list.push_back(point);
        }
        p += 8;
      } else {
        if (!Fits(size, p, 1, 4)) return Fail(error, "point lists past the end");
        const std::uint32_t n = read_le<std::uint32_t>(bytes + p);
        p += 4;
        if (!Fits(size, p, n, 4)) return Fail(error, "point list past the end");
        for (std::uint32_t k = 0; k < n; ++k) list.push_back(read_le<std::uint32_t>(bytes + p + 4 * k));
        p += std::size_t{n} * 4;
      }
    }
    next = p;
  }

  // Parts.
  const std::size_t parts_at = image->level == 5 ? at.parts : next;
  if (!Fits(size, parts_at, parts, kPartRecord)) return Fail(error, "part records past the end");
  for (int i = 0; i < parts; ++i) {
    const std::uint8_t* r = bytes + parts_at + i * kPartRecord;
    SpritePart part;
    part.texture = read_le<std::uint16_t>(r);
    part.frame = read_le<std::uint16_t>(r + 2);
    part.left = read_le<std::int16_t>(r + 4);
    part.top = read_le<std::int16_t>(r + 6);
    // The file stores width and height, the part keeps edges: left 10 and width 20 give right 30.
    part.right = part.left + read_le<std::int16_t>(r + 8);
    part.bottom = part.top + read_le<std::int16_t>(r + 10);
    part.x = read_le<std::int16_t>(r + 12);
    part.y = read_le<std::int16_t>(r + 14);
    if (part.texture >= textures) return Fail(error, "part names a texture the file does not hold");
    image->parts.push_back(part);
  }
  next = parts_at + parts * kPartRecord;

  // Part extras: rotation and scale of single parts, found by frame id and place in the frame's run.
  if (image->level == 5 && at.extras != 0) {
    if (!Fits(size, at.extras, 1, 4)) return Fail(error, "part extras past the end");
    const std::uint32_t n = read_le<std::uint32_t>(bytes + at.extras);
    if (!Fits(size, at.extras + 4, n, kExtraRecord)) return Fail(error, "part extras past the end");
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint8_t* r = bytes + at.extras + 4 + std::size_t{i} * kExtraRecord;
      const std::uint16_t frame = read_le<std::uint16_t>(r);
      const int index = read_le<std::int16_t>(r + 2);
      std::size_t first = 0;
      while (first < image->parts.size() && image->parts[first].frame != frame) ++first;
      if (first == image->parts.size() || index < 0) continue;
      // The index counts from the first part of the frame. For parts of frames 4, 4, 7, 7, 7,
      // frame 7 with index 1 lands on k = 3, while frame 4 with index 2 lands on a part of frame 7
      // and is skipped. Extras without a match are no error.
      const std::size_t k = first + index;
      if (k >= image->parts.size() || image->parts[k].frame != frame) continue;
      for (int a = 0; a < 3; ++a) {
        image->parts[k].rotation[a] = read_le<float>(r + 4 + 4 * a);
        image->parts[k].scale[a] = read_le<float>(r + 16 + 4 * a);
      }
    }
  }

  // Patterns.
  const std::size_t patterns_at = image->level == 5 ? at.patterns : next;
  if (!Fits(size, patterns_at, patterns, kPatternRecord)) return Fail(error, "pattern records past the end");
  for (int i = 0; i < patterns; ++i) {
    const std::uint8_t* r = bytes + patterns_at + i * kPatternRecord;
    SpritePatternRecord p;
    if (!ReadName(r, kSpritePatternNameSize, &p.name)) return Fail(error, "pattern name without an end");
    // The text offset counts from the start of the file and has 16 bits, so a text must begin
    // within the first 65536 bytes.
    const std::size_t text_at = read_le<std::uint16_t>(r + 32);
    const std::size_t length = read_le<std::uint16_t>(r + 34);
    if (!Fits(size, text_at, length, 1)) return Fail(error, "pattern text past the end: " + p.name);
    p.text = std::string_view(reinterpret_cast<const char*>(bytes) + text_at, length);
    image->patterns.push_back(std::move(p));
  }
  return true;
}
