// The title's data files: layout records (252 bytes, each a grid of buttons) and animation tracks
// (48 bytes). Text fields are fixed-size and read only up to their own end, terminated or not.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace title {

inline constexpr std::size_t kLayoutRecordSize = 252;
inline constexpr std::size_t kAnimationRecordSize = 48;

struct SourcePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct LayoutRecord {
  std::int32_t id = 0;
  std::array<std::string, 3> images;  // normal, hover, pressed; "" for none ("*...")
  std::int32_t layer = 0;
  std::int32_t style = 0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t cellLimit = 0;
  std::int32_t arrangement = 0;  // 1 row by row, 2 column by column, 3 diagonal
  std::int32_t cellWidth = 0;
  std::int32_t cellHeight = 0;
  std::int32_t stepX = 0;
  std::int32_t stepY = 0;
  std::int32_t originX = 0;
  std::int32_t originY = 0;
  std::array<SourcePoint, 3> sources;
  std::string scriptName;  // "title" when the record says "*"
  std::string label;       // "" when the record says "*"
  std::int32_t leftResult = -1;
  std::int32_t rightResult = -1;
  std::int32_t galleryLink = -1;  // -1 none, 1 unseen items only, 2 seen items only
  std::int32_t pageFilter = 0;    // 0 every page, p only page p, -p every page but p
};

enum class TrackKind : std::int32_t { kMove = 1, kScale = 2, kRotate = 3, kColour = 4, kNone = 5 };

struct AnimationTrack {
  std::int32_t id = 0;
  std::int32_t stateMask = 0;  // bit 0 normal and hover looks, bit 1 pressed look
  float delay = 0;
  float duration = 0;  // 0 = finished
  float elapsed = 0;
  std::int32_t kind = 0;
  std::int32_t curve = 0;
  std::int32_t reverse = 0;
  std::array<float, 4> params{};
};

// The zero-terminated text of a fixed field: at most the field's size, never past it.
std::string FixedText(std::span<const std::uint8_t> field);

// Whole records in file order; a trailing part shorter than a record is ignored.
std::vector<LayoutRecord> ParseLayoutRecords(std::span<const std::uint8_t> bytes);
std::vector<AnimationTrack> ParseAnimationTracks(std::span<const std::uint8_t> bytes);

// The curve of the given index (0 to 22) at x in [0, 1]; an index outside the table gives 1.
float TitleCurve(std::int32_t index, double x);

}  // namespace title
