// Reading the title's layout and animation records, and the curve table of the tracks.
#include "title/title_records.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/little_endian.h"

namespace title {

namespace {

// No bounds check is made here: the caller passes a whole record, and the furthest read, at 248,
// ends exactly at 252.
std::int32_t Int(std::span<const std::uint8_t> record, std::size_t offset) {
  return sorvane::read_le<std::int32_t>(record.data() + offset);
}

float Float(std::span<const std::uint8_t> record, std::size_t offset) {
  return sorvane::read_le<float>(record.data() + offset);
}

// A name field where a leading "*" stands for none.
std::string NameOrNone(std::span<const std::uint8_t> field) {
  std::string text = FixedText(field);
  return !text.empty() && text.front() == '*' ? std::string() : text;
}

LayoutRecord ParseLayoutRecord(std::span<const std::uint8_t> r) {
  LayoutRecord rec;
  rec.id = Int(r, 0);
  // The three names start at 4, 36 and 68, and the last ends at 100, where layer begins.
  for (std::size_t i = 0; i < 3; ++i) rec.images[i] = NameOrNone(r.subspan(4 + 32 * i, 32));
  rec.layer = Int(r, 100);
  rec.style = Int(r, 104);
  rec.columns = Int(r, 108);
  rec.rows = Int(r, 112);
  rec.cellLimit = Int(r, 116);
  rec.arrangement = Int(r, 120);
  rec.cellWidth = Int(r, 124);
  rec.cellHeight = Int(r, 128);
  rec.stepX = Int(r, 132);
  rec.stepY = Int(r, 136);
  rec.originX = Int(r, 140);
  rec.originY = Int(r, 144);
  // Pairs of x and y start at 148, 156 and 164; the last ends at 172, where the script name
  // begins.
  for (std::size_t i = 0; i < 3; ++i) rec.sources[i] = {Int(r, 148 + 8 * i), Int(r, 152 + 8 * i)};
  const std::string script = FixedText(r.subspan(172, 32));
  // An empty field stays empty here; just the leading "*" selects "title".
  rec.scriptName = !script.empty() && script.front() == '*' ? "title" : script;
  rec.label = NameOrNone(r.subspan(204, 32));
  rec.leftResult = Int(r, 236);
  rec.rightResult = Int(r, 240);
  rec.galleryLink = Int(r, 244);
  rec.pageFilter = Int(r, 248);
  return rec;
}

AnimationTrack ParseAnimationTrack(std::span<const std::uint8_t> r) {
  AnimationTrack t;
  t.id = Int(r, 0);
  t.stateMask = Int(r, 4);
  t.delay = Float(r, 8);
  t.duration = Float(r, 12);
  t.elapsed = Float(r, 16);
  t.kind = Int(r, 20);
  t.curve = Int(r, 24);
  t.reverse = Int(r, 28);
  // Four floats from 32 to 47 fill the rest of the 48-byte record.
  for (std::size_t i = 0; i < 4; ++i) t.params[i] = Float(r, 32 + 4 * i);
  return t;
}

template <class Record, class Parse>
std::vector<Record> ParseRecords(std::span<const std::uint8_t> bytes, std::size_t size, Parse parse) {
  std::vector<Record> records;
  // The test is made on the end of the record, so each subspan is full size. With 600 bytes and
  // 252-byte records, 0 and 252 are read, and 504 + 252 = 756 stops the loop.
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) records.push_back(parse(bytes.subspan(at, size)));
  return records;
}

// A there-and-back ramp: 0 gives 0, 0.25 gives 0.5, 0.5 gives 1 and 1 gives 0 again.
double Tri(double x) { return 2.0 * std::min(x, 1.0 - x); }

// Curve 8 sits between the root curves (x^(1/16)) and the power curves (x^2): the identity-like
// smooth step 3x^2 - 2x^3 keeps the family running from 0 to 1 with a gentle start and end.
double SmoothStep(double x) { return x * x * (3.0 - 2.0 * x); }

}  // namespace

std::string FixedText(std::span<const std::uint8_t> field) {
  // Without a zero byte the search ends at the end of the field, and the whole field becomes the
  // text.
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return {field.begin(), end};
}

std::vector<LayoutRecord> ParseLayoutRecords(std::span<const std::uint8_t> bytes) {
  return ParseRecords<LayoutRecord>(bytes, kLayoutRecordSize, ParseLayoutRecord);
}

std::vector<AnimationTrack> ParseAnimationTracks(std::span<const std::uint8_t> bytes) {
  return ParseRecords<AnimationTrack>(bytes, kAnimationRecordSize, ParseAnimationTrack);
}

float TitleCurve(std::int32_t index, double x) {
  constexpr double pi = std::numbers::pi;
  // Curves 1 to 11 run from 0 to 1. Curve n + 11 is curve n taken at t, so 12 to 22 rise to 1 at
  // the middle and fall back. At x = 0.25, t is 0.5: curve 9 gives 0.0625 and curve 20 gives 0.25.
  // A new curve inserted between them would break this pairing and the indexes stored in the data
  // files.
  const double t = Tri(x);
  double v = 1.0;
  switch (index) {
    case 0:
      v = 1.0;
      break;
    case 1:
      v = x;
      break;
    case 2:
      v = std::sin(pi * x / 2);
      break;
    case 3:
      v = (1 - std::cos(pi * x)) / 2;
      break;
    // Here x must not be negative: this root and the fractional powers below would give NaN.
    case 4:
      v = std::sqrt(x);
      break;
    case 5:
      v = std::pow(x, 0.25);
      break;
    case 6:
      v = std::pow(x, 0.125);
      break;
    case 7:
      v = std::pow(x, 0.0625);
      break;
    case 8:
      v = SmoothStep(x);
      break;
    case 9:
      v = x * x;
      break;
    case 10:
      v = x * x * x;
      break;
    case 11:
      v = x * x * x * x;
      break;
    case 12:
      v = t;
      break;
    case 13:
      // The closed form of curve 2 at t; curve 14 does the same for curve 3, so neither needs t
      // itself.
      v = std::sin(pi * x);
      break;
    case 14:
      v = (1 - std::cos(2 * pi * x)) / 2;
      break;
    case 15:
      v = std::sqrt(t);
      break;
    case 16:
      v = std::pow(t, 0.25);
      break;
    case 17:
      v = std::pow(t, 0.125);
      break;
    case 18:
      v = std::pow(t, 0.0625);
      break;
    case 19:
      v = SmoothStep(t);
      break;
    case 20:
      v = t * t;
      break;
    case 21:
      v = t * t * t;
      break;
    case 22:
      v = t * t * t * t;
      break;
    default:
      v = 1.0;
      break;
  }
  return static_cast<float>(v);
}

}  // namespace title
