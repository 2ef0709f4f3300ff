/*
 * Plays compiled pattern code on sprites that stand in one global list. SetPattern clears the play
 * state and runs the first AdvanceStep; later steps come from Advance or AdvanceAll. AdvanceStep
 * adds the scaled time, closes the segments whose time is used up, has ReadSegment take in the
 * next one, then walks the open frame list until the frame that is due. A callback may destroy the
 * sprite in the middle of this, so a false result is passed up without touching a member. An
 * advance clears drawn_, and DrawAll skips sprites that have it set.
 */
#include "sprite/sprite.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "app/files/path_table.h"
#include "device/sound/ds_sound.h"
#include "device/sound/sound_levels.h"

namespace {

using namespace sprite_code;

std::vector<ISprite*>& SpriteList() {
  // Never destroyed: objects held by other statics leave it at program end, in any order.
  static auto* list = new std::vector<ISprite*>();
  return *list;
}

int NextSerial() {
  static int serial = 0;
  return ++serial;
}

}  // namespace

ISprite::ISprite() : pivot_height(std::numeric_limits<float>::quiet_NaN()) {
  serial_ = NextSerial();
  SpriteList().push_back(this);
}

ISprite::~ISprite() {
  if (data_) data_->Release();
  auto& list = SpriteList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::size_t ISprite::Count() { return SpriteList().size(); }
const std::vector<ISprite*>& ISprite::Live() { return SpriteList(); }

ISprite* ISprite::Create(const char* name, int mip_levels) {
  auto* sprite = new ISprite();
  if (!sprite->Load(name, mip_levels)) {
    delete sprite;
    return nullptr;
  }
  return sprite;
}

bool ISprite::Load(const char* name, int mip_levels) {
  if (!name) return false;
  const std::string path = MakeFilePath(6, "%s", name);
  if (path.empty()) return false;
  SpriteData* data = SpriteData::Acquire(path, mip_levels);
  if (!data) return false;
  // The old data is let go only once the new data is held, so a failed load leaves the sprite as
  // it was.
  if (data_) data_->Release();
  data_ = data;
  scale_x = scale_y = 1.0f;
  camera_pull = 1.0f;
  color = 0xFFFFFFFFu;
  filter = 1;
  owner_layer = 0;
  sound_count_ = static_cast<int>(data->sounds.size());
  return true;
}

void ISprite::CopyFrom(const ISprite& source) {
  if (&source == this) return;
  SpriteData* old = data_;
  *this = source;  // every field: data, flags, transform, play state, settings, buffers, callbacks
  // With a new serial, an AdvanceAll walk that noted the old one passes this sprite over.
  serial_ = NextSerial();
  if (data_) data_->AddRef();
  if (old) old->Release();
}

int ISprite::FindPattern(std::string_view name) const {
  if (!data_ || name.size() >= kSpritePatternNameSize) return -1;
  return data_->FindPattern(name);
}

const SpritePattern* ISprite::GetPattern(std::string_view name) const {
  const int index = FindPattern(name);
  return index < 0 ? nullptr : &data_->patterns[index];
}

double ISprite::GetPatternDuration(const char* name) const {
  const SpritePattern* p = GetPattern(name ? std::string_view(name) : std::string_view(pattern_name_));
  // The stored time is for speed 1: 1500 gives 1.5 s whatever speed is set.
  return p ? p->duration * 0.001 : 0.0;
}

const std::vector<std::uint32_t>* ISprite::CellPoints() const {
  if (!data_ || frame_ < 0 || static_cast<std::size_t>(frame_) >= data_->point_lists.size()) return nullptr;
  return &data_->point_lists[frame_];
}

bool ISprite::SetPatternByName(std::string_view name, std::uint32_t flags_, double dt) {
  return SetPattern(GetPattern(name), flags_, dt);
}

// The pattern must come from the file in data_, because its word indexes are used on that file's
// code. speed goes back to 1, so a caller that wants another sets it afterwards. Without kPlaying
// in play_flags the first advance returns early and frame_ stays -1.
bool ISprite::SetPattern(const SpritePattern* pattern, std::uint32_t play_flags, double dt) {
  if (!data_ || !pattern) return false;
  pattern_name_ = PatternName(data_->code, *pattern);
  has_pattern_ = true;
  pattern_start_ = list_pos_ = code_pos_ = pattern->code;
  move_step_[0] = move_step_[1] = move_step_[2] = 0.0f;
  pass_time_ = segment_time_ = segment_duration_ = pass_duration_ = 0.0;
  frame_timer_ = 0.0;
  move_steps_ = move_done_ = 0;
  in_list_ = false;
  frame_ = -1;
  wait_ = kDefaultWait;
  speed = 1.0f;
  flags = play_flags;
  return AdvanceStep(dt, true);
}

// Reading past the buffer yields the end code, so a scan over cut-off code still stops.
std::uint16_t ISprite::Word(std::size_t at) const { return at < data_->code.size() ? data_->code[at] : kEnd; }

void ISprite::ApplyMoveSteps(std::uint32_t count) {
  if (data_->move3d) {
    for (int a = 0; a < 3; ++a) offset[a] += static_cast<float>(count) * move_step_[a];
    return;
  }
  // 2D files move the position by whole pixels, against the step when mirrored.
  const float sx = (flags & sprite_flag::kMirrorX) ? -1.0f : 1.0f;
  const float sy = (flags & sprite_flag::kMirrorY) ? -1.0f : 1.0f;
  // The fraction is dropped on each call and not carried on: with a step of 1.5, a count of 1
  // moves 1 pixel and a count of 2 moves 3.
  x += std::trunc(static_cast<float>(count) * move_step_[0] * sx);
  y += std::trunc(static_cast<float>(count) * move_step_[1] * sy);
}

void ISprite::ReadSegment() {
  std::size_t pos = code_pos_;
  if (Word(pos) == kWait) {
    wait_ = Word(pos + 1);
    pos += 2;
  }
  std::uint32_t frames = 0;
  if (Word(pos) == kFrameList) {
    list_pos_ = ++pos;
    for (std::uint16_t w; (w = Word(pos)) != kListEnd && w != kEnd;) {
      if (w == kLabel || w == kSound) {
        pos += 2;
      } else {
        if (w < kFirstCode) ++frames;
        ++pos;
      }
    }
    if (Word(pos) == kListEnd) ++pos;
    segment_duration_ = frames * static_cast<double>(wait_) * 0.001;
    in_list_ = true;
    // A list without a move of its own goes on with the step of the move before it.
    const bool moving = move_step_[0] != 0.0f || move_step_[1] != 0.0f || move_step_[2] != 0.0f;
    move_steps_ = moving ? frames : 0;
  } else {
    in_list_ = false;
    move_steps_ = 0;
  }
  move_done_ = 0;
  if (Word(pos) == kMove) {
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (data_->move3d) {
      // Each float takes two words, low half first: 0x0000 0x3F80 gives 1.0.
      for (std::size_t a = 0; a < 3; ++a)
        v[a] = std::bit_cast<float>(static_cast<std::uint32_t>(Word(pos + 1 + 2 * a)) |
                                    (static_cast<std::uint32_t>(Word(pos + 2 + 2 * a)) << 16));
      pos += 7;
    } else {
      v[0] = static_cast<std::int16_t>(Word(pos + 1));
      v[1] = static_cast<std::int16_t>(Word(pos + 2));
      pos += 3;
    }
    // A move is spread over the frames of its segment's list; one without frames is ignored.
    if (frames > 0) {
      // A move of 10 over 4 frames gives a step of 2.5 per frame.
      for (int a = 0; a < 3; ++a) move_step_[a] = v[a] / static_cast<float>(frames);
      move_steps_ = (v[0] != 0.0f || v[1] != 0.0f || v[2] != 0.0f) ? frames : 0;
    }
  }
  code_pos_ = pos;
  pass_duration_ += segment_duration_;
}

// A callback result of 0 deletes the sprite, which must therefore have been made with new; callers
// return at once on false.
bool ISprite::Label(int label) {
  if (!on_label.function) return true;
  if (on_label.function(this, label, on_label.user) != 0) return true;
  delete this;
  return false;
}

void ISprite::PlaySound(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= data_->sounds.size()) return;
  DSSound* sound = data_->sounds[index];
  if (!sound) return;
  const LONG volume = SeVolumeLevel - 10000;
  if (sound->GetVolume() != volume) sound->SetVolume(volume);
  sound->Play(false);
}

// Used when time has run past the segment. frame_ ends on the last frame of the list, and the move
// steps are applied one by one, so that 2D truncation comes out as in timed play.
bool ISprite::FinishList() {
  while (in_list_) {
    const std::uint16_t w = Word(list_pos_);
    if (w == kLabel) {
      const int label = Word(list_pos_ + 1);
      list_pos_ += 2;
      if (!Label(label)) return false;
    } else if (w == kSound) {
      list_pos_ += 2;  // a list run through without time plays none of its sounds
    } else if (w == kListEnd || w == kEnd) {
      in_list_ = false;
    } else {
      frame_ = w;
      ++list_pos_;
      if (move_done_ < move_steps_) {
        ApplyMoveSteps(1);
        ++move_done_;
      }
    }
  }
  return true;
}

bool ISprite::AdvanceStep(double dt, bool starting) {
  if (!data_) return false;
  // Cleared ahead of the early returns, so a sprite that is not playing is drawn again too.
  drawn_ = 0;
  if (!starting && dt == 0.0) return true;
  if (!has_pattern_ || !(flags & sprite_flag::kPlaying)) return true;

  const double step = speed * dt;
  pass_time_ += step;
  segment_time_ += step;
  frame_timer_ += step;

  bool new_segment = false;
  for (;;) {
    // A start goes on regardless of time to read the first segment, then leaves at the break
    // below, even when dt spans more than that segment.
    if (!starting && segment_time_ <= segment_duration_) break;
    if (in_list_ && !FinishList()) return false;
    if (move_done_ < move_steps_) ApplyMoveSteps(move_steps_ - move_done_);
    move_done_ = 0;
    if (dt > 0.0) {
      // Time beyond the segment carries over: 0.23 s against a length of 0.2 s leaves 0.03 s for
      // the next.
      segment_time_ -= segment_duration_;
      frame_timer_ = segment_time_;
    }
    if (Word(code_pos_) == kEnd) {
      const double leftover = segment_time_;
      if (on_end.function && on_end.function(this, leftover, on_end.user) == 0) return false;
      // A pass that consumed no time would loop forever: it ends the play like a single pass.
      const bool timeless = pass_duration_ <= 0.0;
      code_pos_ = pattern_start_;
      wait_ = kDefaultWait;
      pass_time_ = segment_time_ = frame_timer_ = leftover;
      segment_duration_ = 0.0;
      pass_duration_ = 0.0;
      if (!(flags & sprite_flag::kLoop) || timeless) {
        flags &= ~sprite_flag::kPlaying;
        return true;
      }
    }
    ReadSegment();
    new_segment = true;
    if (starting) break;
  }

  // The callback gets the step scaled by speed, after segments are read but before frames are
  // picked.
  if (step > 0.0 && on_time.function && on_time.function(this, step, on_time.user) == 0) return false;

  const double wait = wait_ * 0.001;
  for (;;) {
    // The first frame of a fresh segment is due at once and costs no wait. With a wait of 20 ms
    // and 0.05 s on the timer, three frames are taken and 0.01 s stays.
    if (!new_segment) {
      if (frame_timer_ <= wait) return true;
      frame_timer_ -= wait;
    }
    new_segment = false;
    if (!in_list_) return true;
    std::uint16_t w;
    for (;;) {
      w = Word(list_pos_);
      if (w == kLabel) {
        const int label = Word(list_pos_ + 1);
        list_pos_ += 2;
        if (!Label(label)) return false;
      } else if (w == kSound) {
        const int sound = Word(list_pos_ + 1);
        list_pos_ += 2;
        PlaySound(sound);
      } else if (w == kListEnd || w == kEnd) {
        in_list_ = false;
        return true;
      } else {
        break;
      }
    }
    frame_ = w;
    ++list_pos_;
    if (move_done_ < move_steps_) {
      ApplyMoveSteps(1);
      ++move_done_;
    }
  }
}

void ISprite::AdvanceAll(double dt) {
  auto& list = SpriteList();
  if (dt == 0.0) {
    for (ISprite* s : list) s->drawn_ = 0;
    return;
  }
  // Walk a copy: callbacks may make or destroy sprites. A sprite destroyed meanwhile is skipped; its
  // serial tells it from a new sprite made at the same address.
  std::vector<std::pair<ISprite*, int>> walk;
  walk.reserve(list.size());
  for (ISprite* s : list) walk.emplace_back(s, s->serial_);
  for (const auto& [sprite, serial] : walk) {
    // The list is searched first, because the serial of a destroyed sprite must not be read.
    // Sprites made during the walk wait for the next call.
    const bool alive = std::find(list.begin(), list.end(), sprite) != list.end() && sprite->serial_ == serial;
    if (alive && sprite->owner_layer == 0) sprite->Advance(dt);
  }
}

// Draws in order of creation. Draw sets the mark, so a second call with no advance in between does
// not repeat a sprite.
void ISprite::DrawAll() {
  for (ISprite* s : SpriteList())
    if (s->owner_layer == 0 && s->data_ && (s->flags & sprite_flag::kVisible) && !s->drawn_) s->Draw(true);
}
