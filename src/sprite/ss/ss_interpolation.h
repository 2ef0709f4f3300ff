// Keyframe values between two keyframes: the interpolation curves, and the records of the vertex
// colour (VCOL) and corner offset (VERT) attributes read out of keyframe values and interpolated.
#pragma once

#include <array>
#include <string>

#include "core/any.h"
#include "sprite/ss/ss_model.h"

namespace articulated {

// The value from `start` to `end` at ratio t with the interpolation of the start keyframe `key`
// (its curve; `next` gives the end key time for a bezier curve).
float Interpolate(float start, float end, float t, const SsKeyframe& key, const SsKeyframe& next);

// A keyframe value as a number: a real as it is, other kinds through the real conversion;
// `fallback` when the value converts to none.
float SsValueNumber(const any::CAny& value, float fallback);
// A keyframe value as a truth value (false when it converts to none).
bool SsValueTruth(const any::CAny& value);
// The text of a value: "true"/"false", a decimal integer, a real with six significant digits, a
// string itself, for a map the text of `member` (empty when absent); otherwise empty.
std::string SsValueText(const any::CAny& value, const std::string& member = {});

// A part's vertex colours: whole (one entry) or per corner (LT, RT, LB, RB), with a blend type
// (1 mix, 4 mul, 2 add, 3 sub). Colours and rates are 0 to 1.
struct VertexColorRecord {
  struct Entry {
    float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f, rate = 1.0f;
  };
  int target = 0;  // 0 whole, 1 per corner
  int blendType = 1;
  std::array<Entry, 4> entries;
};

// Offsets of the four corners (LT, RT, LB, RB), y pointing up as the file writes it negated.
struct CornerOffsets {
  std::array<float, 4> x{};
  std::array<float, 4> y{};
  // No offsets: LT unread (NaN) or all eight numbers 0.
  bool Valid() const;
};

VertexColorRecord ReadVertexColor(const any::CAny& value);
VertexColorRecord InterpolateVertexColor(const VertexColorRecord& start, VertexColorRecord end, float t,
                                         const SsKeyframe& key, const SsKeyframe& next);
CornerOffsets ReadCornerOffsets(const any::CAny& value);
// Both valid: each number interpolated; one valid: that one; neither: the (invalid) start.
CornerOffsets InterpolateCornerOffsets(const CornerOffsets& start, const CornerOffsets& end, float t,
                                       const SsKeyframe& key, const SsKeyframe& next);

}  // namespace articulated
