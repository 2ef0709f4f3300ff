// The staff roll: lines of text in five sizes and pictures that scroll up the screen in time with
// the music's position, read from a file of 265-byte records, and the scene's skip and 4-second
// fade. Fonts, pictures and the clock are reached through RollMetrics and the music position the
// caller passes, so the timing can be checked without a device.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace title {

inline constexpr std::size_t kRollRecordSize = 265;
inline constexpr double kUnsetTime = std::numeric_limits<double>::max();

struct RollRecord {
  std::int32_t type = 0;
  std::int32_t value = 0;
  char align = 0;
  std::string text;
};

// The records of a roll file; nothing (logged) when its size is 0 or not a multiple of 265.
std::optional<std::vector<RollRecord>> ParseRollRecords(std::span<const std::uint8_t> bytes);

// Fonts and pictures as the roll sees them.
class RollMetrics {
 public:
  virtual ~RollMetrics() = default;
  // The line height of a font kind (0 to 4); 0 when the font is none.
  virtual double LineHeight(int kind) = 0;
  // The drawn width of a text, nothing when the font is none.
  virtual std::optional<std::int32_t> TextWidth(int kind, const std::string& text) = 0;
  // The size of a picture, nothing when it does not load.
  virtual std::optional<std::pair<std::int32_t, std::int32_t>> PictureSize(const std::string& name) = 0;
};

// The screen the roll is laid out on: layout scale, client height and the letterboxed edges.
struct RollScreen {
  double scale = 1.0;
  std::int32_t height = 720;
  std::int32_t left = 0;
  std::int32_t right = 1280;
};

struct RollLine {
  double start = 0;
  double end = 0;
  std::int32_t kind = 0;
  std::int32_t x = 0;
  std::string text;
};

struct RollPicture {
  double start = 0;
  double end = kUnsetTime;
  double fadeIn = 0;
  double fadeOut = 0;
  std::int32_t kind = 20;
  std::int32_t x = 0;
  std::string name;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool Scrolls() const { return kind >= 20 && kind <= 22; }
};

class StaffRoll {
 public:
  // Lays out the records; startPosition is the music position (ms) when the roll begins.
  static StaffRoll Load(const std::vector<RollRecord>& records, std::uint32_t startPosition, RollMetrics& metrics,
                        const RollScreen& screen);

  // The roll's time (ms) at a music position: follows the music from the start, plus fast-forward.
  double Time(std::uint32_t musicPosition) const;
  void AddSkip(double ms) { skip_offset_ += ms; }
  // Brings lines and pictures on and off the screen at the music position; true when the roll's end
  // time is reached (never without an end record).
  bool Step(std::uint32_t musicPosition);
  // Nothing is left to show or to come.
  bool Exhausted() const;

  // Where a scrolling thing is at time t: from the screen's height at its start to -height at its
  // end; nothing when its start and end coincide.
  static std::optional<double> ScrollY(double start, double end, double t, std::int32_t height);
  // The alpha (0 to 255) of a fixed picture at time t.
  static std::int32_t FixedAlpha(const RollPicture& picture, double t);

  double EndTime() const { return end_time_; }
  const std::deque<RollLine>& ActiveLines() const { return active_lines_; }
  const std::deque<RollPicture>& ActivePictures() const { return active_pictures_; }
  const std::deque<RollLine>& PendingLines() const { return pending_lines_; }
  const std::deque<RollPicture>& PendingPictures() const { return pending_pictures_; }

 private:
  std::deque<RollLine> pending_lines_, active_lines_;
  std::deque<RollPicture> pending_pictures_, active_pictures_;
  std::uint32_t start_position_ = 0;
  double end_time_ = kUnsetTime;
  double skip_offset_ = 0;
};

// The staff roll scene around its rolls: fast-forward and skip (only when StaffSkip allowed them
// when the roll began), and the 4-second fade once every roll is over or a skip was asked for.
class StaffRollScene {
 public:
  static constexpr double kFadeSeconds = 4.0;

  // skipAllowed as the StaffSkip setting; the rolls are added after.
  explicit StaffRollScene(std::int32_t skipAllowed) : skip_allowed_(skipAllowed) {}
  std::vector<StaffRoll>& Rolls() { return rolls_; }

  // Steps every roll at the music position; true when every one is over (or there are none), or
  // when skipping is allowed and the skip key (as reported) is down. A roll without an end record is
  // over only by a skip, unless skipping is not allowed: then once it has nothing left to show.
  bool Draw(std::uint32_t musicPosition, bool skipKey);
  // One update; fastForward and skip are the keys as reported. True when the fade has run out and
  // the scene is to be released.
  bool Update(double dt, bool fastForwardKey, bool skipKey);
  // The fade's alpha over the background, 0 while playing.
  std::int32_t FadeAlpha() const;
  bool Fading() const { return fade_time_ != kUnsetTime; }

 private:
  std::vector<StaffRoll> rolls_;
  std::int32_t skip_allowed_ = 0;
  bool all_finished_ = false;
  double fade_time_ = kUnsetTime;
};

// The StaffSkip setting at the start of a roll: the value to use (the one read, or the previous one
// when none could be read) and whether 1 is to be written so that the next roll can be skipped.
struct StaffSkipOnBegin {
  std::int32_t skipAllowed = 0;
  bool writeOne = false;
};
StaffSkipOnBegin BeginStaffSkip(std::optional<std::uint32_t> stored, std::int32_t previous);

}  // namespace title
