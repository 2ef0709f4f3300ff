// ISprite: plays one sprite animation file. It holds a reference to the file's shared SpriteData,
// the current pattern and its play state, a 2D transform, colour and blend settings and three
// callbacks (elapsed time, end of a pattern, label events). It steps frames by time, moves as the
// pattern says, plays the pattern's sounds and draws the current frame in 2D. Every sprite stands in
// one global list; AdvanceAll and DrawAll play the sprites of owner layer 0, other owners drive and
// draw their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sprite/sprite_data.h"

// Play flags.
namespace sprite_flag {
constexpr std::uint32_t kVisible = 0x1;
constexpr std::uint32_t kMirrorX = 0x2;
constexpr std::uint32_t kMirrorY = 0x4;
constexpr std::uint32_t kPlaying = 0x8;
constexpr std::uint32_t kLoop = 0x10;
constexpr std::uint32_t kUpright = 0x400;
constexpr std::uint32_t kLit = 0x800;
constexpr std::uint32_t kPointMip = 0x1000;
constexpr std::uint32_t kNoDepthCull = 0x10000;
constexpr std::uint32_t kDepth2D = 0x20000;
constexpr std::uint32_t kUprightGround = 0x40000;
}  // namespace sprite_flag

class ISprite;

// Callbacks take the sprite first and the user value last; a 0 result stops the advance (and, for a
// label, destroys the sprite).
struct SpriteTimeCallback {
  int (*function)(ISprite*, double step, void* user) = nullptr;
  void* user = nullptr;
};
struct SpriteEndCallback {
  int (*function)(ISprite*, double leftover, void* user) = nullptr;
  void* user = nullptr;
};
struct SpriteLabelCallback {
  int (*function)(ISprite*, int label, void* user) = nullptr;
  void* user = nullptr;
};

struct SpriteRect {
  int left = 0x7FFFFFFF, top = 0x7FFFFFFF, right = -0x7FFFFFFF, bottom = -0x7FFFFFFF;
  bool Empty() const { return left > right || top > bottom; }
};

class ISprite {
 public:
  ISprite();
  virtual ~ISprite();
  ISprite(const ISprite&) = delete;

  // A sprite of the sprite file `name` (resource kind 6), or null when it cannot be loaded.
  static ISprite* Create(const char* name, int mip_levels);
  // Loads (or shares) the file's data and sets the load-time defaults.
  bool Load(const char* name, int mip_levels);
  // Makes this (fresh) sprite a copy of another, sharing its data.
  void CopyFrom(const ISprite& source);

  int FindPattern(std::string_view name) const;
  const SpritePattern* GetPattern(std::string_view name) const;
  // Seconds; a null name means the current pattern; 0 when not found.
  double GetPatternDuration(const char* name) const;

  // Starts a pattern with the given play flags and runs the first advance (which shows the first
  // frame even for dt 0). False without data or pattern.
  bool SetPattern(const SpritePattern* pattern, std::uint32_t flags, double dt);
  bool SetPatternByName(std::string_view name, std::uint32_t flags, double dt);

  // Advances by dt seconds. False when a callback stopped it or the sprite destroyed itself (then
  // the sprite is gone).
  bool Advance(double dt) { return AdvanceStep(dt, false); }

  // Draws the current frame in 2D (choosing the blend per part when `set_blend`), records the
  // bounding rectangle and sets the drawn mark.
  void Draw(bool set_blend);
  // Draws the parts of the current frame that belong to blend pass `pass` (0 to 4; 5: every part
  // whose texture mode is below 5) inside the 3D scene at the world anchor offset + (x, y, z), and
  // sets the drawn mark.
  void Draw3D(int pass);
  // Draw3D for a caller that has found the frame not beside the viewport (BesideViewport false at
  // the current placement): the same draw without asking again.
  void Draw3DInView(int pass);
  // Whether every part of the current frame, placed as Draw3D places it at the current position,
  // scale, mirroring and rotation, lies wholly beside the device's viewport: then no pass of it would
  // draw anything. Conservative: false whenever a part might reach the viewport, and for an anchor at
  // or behind the eye.
  bool BesideViewport() const;

  // The global loops over the sprites of owner layer 0.
  static void AdvanceAll(double dt);
  static void DrawAll();
  // Sprites alive now.
  static std::size_t Count();
  static const std::vector<ISprite*>& Live();

  // The points of the current frame's point list (none when the frame has no list).
  const std::vector<std::uint32_t>* CellPoints() const;

  SpriteData* data() const { return data_; }
  int frame() const { return frame_; }
  const std::string& pattern_name() const { return pattern_name_; }
  // Seconds played since the current pass of the pattern began.
  double pass_time() const { return pass_time_; }
  const SpriteRect& rect() const { return rect_; }
  bool drawn() const { return drawn_ != 0; }
  int serial() const { return serial_; }
  int sound_count() const { return sound_count_; }

  // Owner settings.
  std::uint32_t flags = 0;
  float offset[3] = {0.0f, 0.0f, 0.0f};  // accumulated moves of "SPX" files
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float rotation = 0.0f;
  float pivot_height;  // NaN: the vertical centre of the first part drawn
  int blend = 5;       // 5: each texture's own mode
  float scale_x = 0.0f, scale_y = 0.0f;
  float camera_pull = 0.0f;
  std::uint32_t color = 0;
  float light = 1.0f;
  float speed = 0.0f;
  int filter = 0;  // 0: leave the sampler filters; otherwise the filter for both
  int owner_layer = 0;
  float pixels_per_unit = 64.0f;
  float depth_step = 1.0f;
  std::uint8_t user_buffer[256] = {};
  SpriteTimeCallback on_time;
  SpriteEndCallback on_end;
  SpriteLabelCallback on_label;
  std::uint32_t user_words[2] = {0, 0};

 private:
  // Copies every field; CopyFrom then gives the copy its own serial id and data reference.
  ISprite& operator=(const ISprite&) = default;
  bool AdvanceStep(double dt, bool starting);
  // Runs the rest of an open frame list without time: labels called, sounds passed over.
  bool FinishList();
  // Reads the next segment (wait, frame list, move) at the code position.
  void ReadSegment();
  void ApplyMoveSteps(std::uint32_t count);
  // Calls the label callback; false when it destroyed the sprite.
  bool Label(int label);
  void PlaySound(int index);
  std::uint16_t Word(std::size_t at) const;

  SpriteData* data_ = nullptr;
  float move_step_[3] = {0.0f, 0.0f, 0.0f};
  double pass_time_ = 0.0;
  double segment_duration_ = 0.0, segment_time_ = 0.0;
  double pass_duration_ = 0.0;  // segment durations read since the pass began
  int frame_ = 0;
  std::uint32_t wait_ = 0;
  double frame_timer_ = 0.0;
  std::uint32_t move_steps_ = 0, move_done_ = 0;
  bool in_list_ = false;
  bool has_pattern_ = false;
  std::string pattern_name_;
  std::size_t pattern_start_ = 0, list_pos_ = 0, code_pos_ = 0;
  SpriteRect rect_;
  int drawn_ = 0;
  int sound_count_ = 0;
  int serial_ = 0;
};
