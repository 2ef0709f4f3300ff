/*
 * Turns keyframe values into numbers, texts, colour records and corner offsets, and blends two of
 * them at a ratio t. The readers take the loosely typed values that ReadSsValue builds from the
 * XML, where a member may be a map, a text or a real, and settle on fixed records with defaults
 * for what is absent. The two record interpolators first reconcile start and end, then send each
 * number through Interpolate, which picks the curve from the start keyframe alone. Nothing is kept
 * between calls, so results depend on the arguments only.
 */
#include "sprite/ss/ss_interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace articulated {
namespace {

// The position of a name is the corner's index in VertexColorRecord::entries and in CornerOffsets
// x and y, so both readers depend on this order.
const char* const kCornerNames[4] = {"LT", "RT", "LB", "RB"};

// Time and value are two cubics over the same parameter h. The frame time x at ratio t is known,
// so h is first searched for on the time cubic and then put into the value cubic. Control points
// are offsets from their own keyframe, in time as in value.
float Bezier(float start, float end, float t, const SsKeyframe& key, const SsKeyframe& next) {
  const SsCurveParams& c = key.curve;
  const float p0 = static_cast<float>(key.time), p3 = static_cast<float>(next.time);
  const float p1 = p0 + c.startTime, p2 = p3 + c.endTime;
  const float x = (p3 - p0) * t + p0;
  auto curve_x = [&](float h) {
    const float u = 1.0f - h;
    return u * u * u * p0 + 3.0f * u * u * h * p1 + 3.0f * u * h * h * p2 + h * h * h * p3;
  };
  // The first halving is written out: at h = 0.5 the cubic's weights are 1/8, 3/8, 3/8, 1/8. Seven
  // more steps, from 1/8 down to 1/512, leave h within 1/512 of the crossing. The search relies on
  // curve_x rising with h.
  float h = (0.125f * p0 + 0.375f * p1 + 0.375f * p2 + 0.125f * p3) > x ? 0.25f : 0.75f;
  float step = 0.125f;
  for (int i = 0; i < 7; ++i, step *= 0.5f) h += x < curve_x(h) ? -step : step;
  const float u = 1.0f - h;
  return u * u * u * start + 3.0f * u * u * h * (start + c.startValue) + 3.0f * u * h * h * (end + c.endValue) +
         h * h * h * end;
}

// An integer member of a map value, or one of the texts of `names` (its index gives values[i]).
int MemberCode(const any::CAny& value, const char* key, std::initializer_list<std::pair<const char*, int>> names,
               int fallback) {
  const any::CAny& member = value.member(key);
  if (const std::string* text = member.get_string()) {
    for (const auto& [name, code] : names)
      if (*text == name) return code;
    // An unknown text ends here and is not tried as a number.
    return fallback;
  }
  // Plain digits in the file arrive as a real, because ValueFromText makes them one, hence the
  // conversion before an integer is taken.
  const any::CAny number = any::CAny::to_int64(member);
  if (const std::int64_t* i = number.get_int64()) return static_cast<int>(*i);
  return fallback;
}

// "rgba": an integer ARGB, or a text read as a hexadecimal number (the reader keeps it as text).
std::uint32_t ColourOf(const any::CAny& value) {
  // Without any leading hexadecimal digit strtoul gives 0, which is transparent black, unlike the
  // opaque white returned for a value of no usable kind.
  if (const std::string* text = value.get_string())
    return static_cast<std::uint32_t>(std::strtoul(text->c_str(), nullptr, 16));
  const any::CAny number = any::CAny::to_int64(value);
  if (const std::int64_t* i = number.get_int64()) return static_cast<std::uint32_t>(*i);
  return 0xFFFFFFFFu;
}

// Starts from the defaults of 1 everywhere, so a value that is no map gives opaque white at full
// rate, and a map without "rgba" still has its rate read.
VertexColorRecord::Entry ReadEntry(const any::CAny& value) {
  VertexColorRecord::Entry entry;
  if (!value.get_map()) return entry;
  if (!value.member("rgba").is_empty()) {
    const std::uint32_t argb = ColourOf(value.member("rgba"));
    // For example 80FF0000 gives alpha 128/255, about 0.502, red 1, green 0 and blue 0.
    entry.alpha = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
    entry.red = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    entry.green = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    entry.blue = static_cast<float>(argb & 0xFF) / 255.0f;
  }
  entry.rate = SsValueNumber(value.member("rate"), entry.rate);
  return entry;
}

// Reads numbers out of a text, as many as it starts with (separated by spaces or commas).
int NumbersOf(const std::string& text, float* out, int most) {
  const char* p = text.c_str();
  int count = 0;
  while (count < most) {
    while (*p == ' ' || *p == ',' || *p == '\t') ++p;
    char* end = nullptr;
    const float v = std::strtof(p, &end);
    // strtof leaves end at p when no number starts there, which stops the loop at the end of the
    // text or at a foreign character. "1.5, -2" gives two numbers, "7 a" one.
    if (end == p) break;
    out[count++] = v;
    p = end;
  }
  return count;
}

}  // namespace

float Interpolate(float start, float end, float t, const SsKeyframe& key, const SsKeyframe& next) {
  const SsCurveParams& c = key.curve;
  // Halfway from 0 to 10 the linear curve gives 5, acceleration 2.5 and deceleration 7.5. Kinds
  // without a case hold the start value until the next keyframe takes over.
  switch (key.ipType) {
    case SsInterpolation::kLinear:
      return start + (end - start) * t;
    case SsInterpolation::kAcceleration:
      return start + (end - start) * t * t;
    case SsInterpolation::kDeceleration:
      return start + (end - start) * (1.0f - (1.0f - t) * (1.0f - t));
    case SsInterpolation::kHermite: {
      // The weights of start and end sum to 1, and the two tangent weights vanish at t = 0 and t =
      // 1, so the curve meets both keyframe values exactly. At t = 0.5 the weights are 0.5, 0.5,
      // 0.125 and -0.125.
      const float t2 = t * t, t3 = t2 * t;
      return (2 * t3 - 3 * t2 + 1) * start + (3 * t2 - 2 * t3) * end + (t3 - 2 * t2 + t) * (c.startValue - start) +
             (t3 - t2) * (c.endValue - end);
    }
    case SsInterpolation::kBezier:
      return Bezier(start, end, t, key, next);
    default:
      return start;
  }
}

float SsValueNumber(const any::CAny& value, float fallback) {
  if (const float* real = value.get_real()) return *real;
  const any::CAny converted = any::CAny::to_float(value);
  const float* real = converted.get_real();
  return real ? *real : fallback;
}

bool SsValueTruth(const any::CAny& value) {
  const any::CAny converted = any::CAny::to_bool(value);
  const bool* truth = converted.get_bool();
  return truth && *truth;
}

std::string SsValueText(const any::CAny& value, const std::string& member) {
  if (value.get_map()) return SsValueText(value.member(member));
  if (const bool* b = value.get_bool()) return *b ? "true" : "false";
  if (const std::int64_t* i = value.get_int64()) return std::to_string(*i);
  if (const std::uint64_t* u = value.get_uint64()) return std::to_string(*u);
  if (const float* f = value.get_real()) {
    // Number-like texts were stored as reals by the reader, so their spelling is not kept: "007"
    // comes back as "7", and 1234567 as "1.23457e+06".
    std::ostringstream text;
    text << *f;
    return text.str();
  }
  if (const std::string* s = value.get_string()) return *s;
  return {};
}

VertexColorRecord ReadVertexColor(const any::CAny& value) {
  VertexColorRecord record;
  record.target = MemberCode(value, "target", {{"whole", 0}, {"vertex", 1}}, 0);
  record.blendType = MemberCode(value, "blendType", {{"mix", 1}, {"mul", 4}, {"add", 2}, {"sub", 3}}, 1);
  // Only the entries the target uses are read; with a whole colour, entries 1 to 3 stay at their
  // defaults.
  if (record.target == 1) {
    for (int i = 0; i < 4; ++i) record.entries[i] = ReadEntry(value.member(kCornerNames[i]));
  } else {
    record.entries[0] = ReadEntry(value.member("color"));
  }
  return record;
}

// The start record decides the shape: its target and blend type are kept for every t, and `end` is
// taken by value so that it can be reshaped to match.
VertexColorRecord InterpolateVertexColor(const VertexColorRecord& start, VertexColorRecord end, float t,
                                         const SsKeyframe& key, const SsKeyframe& next) {
  using Entry = VertexColorRecord::Entry;
  if (end.target != start.target) {
    if (start.target == 1) {
      // Per corner towards whole: the one end colour is spread to all four corners.
      end.entries.fill(end.entries[0]);
    } else {
      // Whole towards per corner: the corners shrink to one entry by taking the maximum of each
      // component apart, so a red and a blue corner give magenta.
      Entry largest{0, 0, 0, 0, 0};
      for (const Entry& e : end.entries) {
        largest.red = std::max(largest.red, e.red);
        largest.green = std::max(largest.green, e.green);
        largest.blue = std::max(largest.blue, e.blue);
        largest.alpha = std::max(largest.alpha, e.alpha);
        largest.rate = std::max(largest.rate, e.rate);
      }
      end.entries[0] = largest;
    }
  }
  VertexColorRecord result = start;
  const int used = start.target == 1 ? 4 : 1;
  for (int i = 0; i < used; ++i) {
    const Entry& a = start.entries[i];
    const Entry& b = end.entries[i];
    // The braces fill Entry by position, so this order must follow its declaration: red, green,
    // blue, alpha, rate.
    result.entries[i] = {Interpolate(a.red, b.red, t, key, next), Interpolate(a.green, b.green, t, key, next),
                         Interpolate(a.blue, b.blue, t, key, next), Interpolate(a.alpha, b.alpha, t, key, next),
                         Interpolate(a.rate, b.rate, t, key, next)};
  }
  return result;
}

bool CornerOffsets::Valid() const {
  // Tested first because NaN compares unequal to 0 and would pass as an offset in the loop below.
  if (std::isnan(x[0])) return false;
  for (int i = 0; i < 4; ++i)
    if (x[i] != 0.0f || y[i] != 0.0f) return true;
  return false;
}

CornerOffsets ReadCornerOffsets(const any::CAny& value) {
  CornerOffsets offsets;
  offsets.x[0] = NAN;  // stays so unless LT is read
  for (int i = 0; i < 4; ++i) {
    const any::CAny& corner = value.member(kCornerNames[i]);
    float numbers[2] = {0.0f, 0.0f};
    int count = 0;
    // A corner may be a list, a text of two numbers, or a single real, which is what the reader
    // makes of a lone number; that one sets x and leaves y at 0.
    if (const any::CAny::vector_t* list = corner.get_vector()) {
      for (const any::CAny& item : *list) {
        if (count == 2) break;
        numbers[count++] = SsValueNumber(item, 0.0f);
      }
    } else if (const std::string* text = corner.get_string()) {
      count = NumbersOf(*text, numbers, 2);
    } else if (corner.get_real()) {
      numbers[count++] = *corner.get_real();
    }
    // An unread corner keeps its initial value: NaN in x for LT, which makes the whole record
    // invalid, and 0 for the others.
    if (count == 0) continue;
    offsets.x[i] = numbers[0];
    // The text "10 5" gives x = 10 and y = -5.
    offsets.y[i] = count > 1 ? -numbers[1] : 0.0f;
  }
  return offsets;
}

CornerOffsets InterpolateCornerOffsets(const CornerOffsets& start, const CornerOffsets& end, float t,
                                       const SsKeyframe& key, const SsKeyframe& next) {
  const bool start_valid = start.Valid(), end_valid = end.Valid();
  // Settled before blending, since a NaN would spread into the result. All-zero offsets count as
  // invalid too, so from zeros towards LT x = 10 the result is 10 at every t, not 5 halfway.
  if (!start_valid) return end_valid ? end : start;
  if (!end_valid) return start;
  CornerOffsets result;
  for (int i = 0; i < 4; ++i) {
    result.x[i] = Interpolate(start.x[i], end.x[i], t, key, next);
    result.y[i] = Interpolate(start.y[i], end.y[i], t, key, next);
  }
  return result;
}

}  // namespace articulated
