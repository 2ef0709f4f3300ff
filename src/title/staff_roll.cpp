// Reading, laying out and timing the staff roll, and its scene's skip and fade.
#include "title/staff_roll.h"

#include <algorithm>

#include "core/little_endian.h"
#include "core/log.h"
#include "title/title_records.h"
#include "title/whole_numbers.h"

namespace title {

namespace {

// The time at scroll position g of a roll of total length b drawn over duration l from origin h.
double TimeAt(double h, double l, double g, double b) { return b == 0 ? h : h + l * g / b; }

}  // namespace

// Each record is read as a little-endian type at offset 0, a value at 4, an alignment character at
// 8 and a 256-byte text field at 9, which makes 265 bytes. A size that is not a whole number of
// records is refused outright, so the loop's subspans never run past the end.
std::optional<std::vector<RollRecord>> ParseRollRecords(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() % kRollRecordSize != 0) {
    DebugPrintf("SSRData load error(size:%lu %lu)", static_cast<unsigned long>(bytes.size()),
                static_cast<unsigned long>(kRollRecordSize));
    return std::nullopt;
  }
  std::vector<RollRecord> records;
  for (std::size_t at = 0; at < bytes.size(); at += kRollRecordSize) {
    const auto r = bytes.subspan(at, kRollRecordSize);
    records.push_back({sorvane::read_le<std::int32_t>(r.data()), sorvane::read_le<std::int32_t>(r.data() + 4),
                       static_cast<char>(r[8]), FixedText(r.subspan(9, 256))});
  }
  return records;
}

// Works in two passes, because TimeAt needs the roll's whole length b before it can place the
// first line. The second pass walks the records again with g as the scroll position reached so
// far.
StaffRoll StaffRoll::Load(const std::vector<RollRecord>& records, std::uint32_t startPosition, RollMetrics& metrics,
                          const RollScreen& screen) {
  StaffRoll roll;
  roll.start_position_ = startPosition;
  const double s = screen.scale;
  const std::int32_t H = screen.height;
  const std::int32_t margin = TruncInt(s * 10);
  const auto lineHeight = [&](std::int32_t type) { return metrics.LineHeight(type - 10); };

  // This sum has to add the same terms in the same order, with the same float rounding, as the
  // second pass adds to g. The two are compared exactly at the 101 record.
  double b = 0;
  for (const auto& r : records) {
    if (r.type >= 10 && r.type <= 14) b += lineHeight(r.type);
    if (r.type == 100 || r.type == 101) b += static_cast<float>(r.value * s);
    if (r.type == 101) break;
  }

  double h = 0;
  double l = 0;
  double g = 0;
  for (const auto& r : records) {
    if (r.type == 0) {
      h = static_cast<double>(r.value) - startPosition;
    } else if (r.type == 1) {
      l = r.value;
      // An origin before the roll's start is cut off and the duration shortened to match. With
      // startPosition 3000, a type 0 value of 1000 gives h = -2000, and a type 1 value of 60000
      // then gives l = 58000 and h = 0. This needs the type 0 record to come first.
      if (h < 0) {
        l += h;
        h = 0;
      }
    } else if (r.type >= 10 && r.type <= 14) {
      RollLine line;
      line.kind = r.type - 10;
      line.start = TimeAt(h, l, g, b);
      // A line travels two screen heights, from H down to -H, at the roll's own speed. With l =
      // 60000, b = 6000 and H = 720 a pixel takes 10 ms, so a line at g = 1000 starts at h + 10000
      // and ends 14400 ms later.
      line.end = TimeAt(h, l, g + 2.0 * H, b);
      line.text = r.text;
      // Advanced before the width is asked for, so a line that cannot be measured still counts
      // towards g as it did towards b.
      g += lineHeight(r.type);
      if (const auto w = metrics.TextWidth(line.kind, r.text)) {
        if (r.align == 'C') {
          line.x = Wrap((std::int64_t{screen.right} - screen.left - *w) / 2 + screen.left);
        } else if (r.align == 'L') {
          line.x = screen.left + margin;
        } else if (r.align == 'R') {
          line.x = Wrap(std::int64_t{screen.right} - *w - margin);
        } else {
          DebugPrintf("font pos err(%c)", r.align);
        }
      }
      roll.pending_lines_.push_back(std::move(line));
    } else if (r.type >= 20 && r.type <= 25) {
      const auto size = metrics.PictureSize(r.text);
      if (!size) {
        DebugPrintf("staffroll visual load error(%s)", r.text.c_str());
        // Pictures add nothing to g, so dropping one leaves the timing of everything else as it
        // was.
        continue;
      }
      RollPicture pic;
      pic.kind = r.type;
      pic.name = r.text;
      pic.width = size->first;
      pic.height = size->second;
      // Only the placement uses the scaled width; pic.width stays in texture pixels and is scaled
      // when drawn.
      const std::int32_t tw = TruncInt(pic.width * s);
      switch (r.type) {
        case 20:
        case 23:
          pic.x = Wrap((std::int64_t{screen.right} - tw - screen.left) / 2 + screen.left);
          break;
        case 21:
          pic.x = screen.left + margin;
          break;
        case 22:
          pic.x = Wrap(std::int64_t{screen.right} - tw - margin);
          break;
        case 24:
          pic.x = screen.left;
          break;
        default:
          pic.x = screen.right - tw;
          break;
      }
      pic.start = TimeAt(h, l, g, b);
      // For a fixed picture r.value is the fade-in time, and its end stays at kUnsetTime as the
      // mark of a picture still open, which a type 26 record looks for.
      if (pic.Scrolls()) {
        pic.end = TimeAt(h, l, g + 2.0 * H, b);
      } else {
        pic.fadeIn = r.value;
      }
      roll.pending_pictures_.push_back(std::move(pic));
    } else if (r.type == 26) {
      // Closes the earliest open fixed picture of that name, so one name shown twice is closed in
      // order of appearance.
      for (auto& pic : roll.pending_pictures_) {
        if (!pic.Scrolls() && pic.end == kUnsetTime && pic.name == r.text) {
          pic.end = TimeAt(h, l, g, b);
          pic.fadeOut = r.value;
          break;
        }
      }
    } else if (r.type == 100 || r.type == 101) {
      g += static_cast<float>(r.value * s);
      if (r.type == 101) {
        // Only an exact match sets the end time; otherwise it stays unset and Step never reports
        // the end.
        if (g != b) {
          DebugPrintf("font time error(%d - %d)", TruncInt(g), TruncInt(b));
        } else {
          roll.end_time_ = TimeAt(h, l, g, b);
        }
      }
    } else {
      DebugPrintf("EndingData Error!");
    }
  }
  // A fixed picture that no record closes stays until the last scroll position has passed.
  for (auto& pic : roll.pending_pictures_) {
    if (!pic.Scrolls() && pic.end == kUnsetTime) pic.end = TimeAt(h, l, g, b);
  }
  return roll;
}

double StaffRoll::Time(std::uint32_t musicPosition) const {
  // The unsigned difference stays right when the position wraps past 32 bits: from start
  // 4294967290, position 10 gives 16 ms.
  const double t = static_cast<double>(static_cast<std::uint32_t>(musicPosition - start_position_)) + skip_offset_;
  return std::min(t, end_time_);
}

// Moves the items whose start has come to the active list, then drops ended ones. Only the front
// is tested for its end, so items leave in the order they came on.
template <class Item>
static void BringOn(std::deque<Item>& pending, std::deque<Item>& active, double t) {
  std::erase_if(pending, [&](Item& item) {
    if (item.start > t) return false;
    active.push_back(std::move(item));
    return true;
  });
  while (!active.empty() && active.front().end <= t) active.pop_front();
}

bool StaffRoll::Step(std::uint32_t musicPosition) {
  const double t = Time(musicPosition);
  BringOn(pending_pictures_, active_pictures_, t);
  BringOn(pending_lines_, active_lines_, t);
  // Time caps t at end_time_, so the end is met as equality.
  return end_time_ != kUnsetTime && t >= end_time_;
}

bool StaffRoll::Exhausted() const {
  return pending_lines_.empty() && active_lines_.empty() && pending_pictures_.empty() && active_pictures_.empty();
}

std::optional<double> StaffRoll::ScrollY(double start, double end, double t, std::int32_t height) {
  // Also keeps the division below from a zero span, as when l is 0. For height 720, start 10000
  // and end 24400, t = 13600 gives 1440 * 10800 / 14400 - 720 = 360.
  if (end <= start) return std::nullopt;
  return 2.0 * height * (end - t) / (end - start) - height;
}

std::int32_t StaffRoll::FixedAlpha(const RollPicture& picture, double t) {
  const double in = t - picture.start;
  // The fade-in is tested first and wins where the two fades overlap. With fadeIn 500, 125 ms
  // after the start gives 63.
  if (picture.fadeIn > 0 && in < picture.fadeIn) return std::clamp(TruncInt(in / picture.fadeIn * 255), 0, 255);
  const double out = picture.end - t;
  if (picture.fadeOut > 0 && out < picture.fadeOut) return std::clamp(TruncInt(out / picture.fadeOut * 255), 0, 255);
  return 255;
}

bool StaffRollScene::Draw(std::uint32_t musicPosition, bool skipKey) {
  all_finished_ = true;
  // Every roll is stepped even after one proves unfinished, since Step is also what moves its
  // lines and pictures on and off.
  for (auto& roll : rolls_) {
    // A roll without an end record waits for a skip; where nothing may skip it, it would hold the
    // game for ever, so there it ends once it has nothing left to show.
    const bool over =
        roll.Step(musicPosition) || (skip_allowed_ == 0 && roll.EndTime() == kUnsetTime && roll.Exhausted());
    if (!over) all_finished_ = false;
  }
  if (skip_allowed_ != 0 && skipKey) all_finished_ = true;
  return all_finished_;
}

bool StaffRollScene::Update(double dt, bool fastForwardKey, bool skipKey) {
  const bool fastForward = skip_allowed_ != 0 && fastForwardKey;
  const bool skip = skip_allowed_ != 0 && skipKey;
  // Fast-forward adds to the music's own progress: an update of 0.02 s puts 200 ms on top.
  for (auto& roll : rolls_) roll.AddSkip(fastForward ? dt * 10000 : dt);
  // Once the fade has begun, neither the skip key nor all_finished_ is looked at again, so it
  // cannot be called off.
  if (fade_time_ == kUnsetTime) {
    if (!skip && !all_finished_) return false;
    fade_time_ = 0;
  }
  fade_time_ += fastForward ? dt * 10 : dt;
  return fade_time_ >= kFadeSeconds;
}

std::int32_t StaffRollScene::FadeAlpha() const {
  if (fade_time_ == kUnsetTime) return 0;
  return std::clamp(TruncInt(fade_time_ * 255 / kFadeSeconds), 0, 255);
}

StaffSkipOnBegin BeginStaffSkip(std::optional<std::uint32_t> stored, std::int32_t previous) {
  StaffSkipOnBegin out{previous, false};
  if (stored) out.skipAllowed = static_cast<std::int32_t>(*stored);
  // A stored 0 therefore bars skipping for this roll only, while any other stored value is left
  // alone.
  out.writeOne = !stored || *stored == 0;
  return out;
}

}  // namespace title
