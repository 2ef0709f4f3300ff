// The loaded btPuppet document: for every kind letter and figure name an entry with its motions,
// locater names and shadow anchors. One table is shared by every puppet of the process; a motion is
// kept as the document gave it until a puppet first resolves it into a timeline.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/basic_string.h"

namespace sorvane::puppet {

class event_t;

// One part of a motion: a clip played for a duration or a number of times, from an offset.
struct anime_part_t {
  static constexpr std::uint32_t kDuration = 1;
  static constexpr std::uint32_t kCount = 2;
  static constexpr std::uint32_t kOffset = 4;
  static constexpr std::uint32_t kClip = 8;
  static constexpr std::uint32_t kEndMarker = 0x80000000u;

  std::uint32_t code = 0;  // low byte: the flags above; bit 31: the end marker
  // The document gives a duration or a count; a part with both flags keeps both (the length is the
  // duration, the clip is played the count).
  double duration = 0.0;
  std::int32_t count = 0;
  double offset = 0.0;
  string_t clip;

  bool has(std::uint32_t flag) const { return (code & flag) != 0; }
};

using event_map_t = std::multimap<double, std::shared_ptr<const event_t>>;
using part_list_t = std::vector<anime_part_t>;

// One motion: the document's data until it is resolved, then its timeline.
struct anime_inf_t {
  // As the document gives it.
  std::shared_ptr<const part_list_t> parts;  // released once the timeline is built
  double l = 0.0;
  double h = 0.0;
  double d = std::numeric_limits<double>::quiet_NaN();
  bool h_or_d = false;
  event_map_t events;
  string_t follow_up;                                          // V
  float toward_eye = std::numeric_limits<float>::quiet_NaN();  // P

  // Resolved.
  bool built = false;
  std::map<double, anime_part_t> timeline;  // start time -> part; the last is the end marker
  double d_prime = 0.0;
  double total = 0.0;  // the end marker's time
};

using motion_map_t = std::unordered_map<string_t, std::shared_ptr<anime_inf_t>>;

struct puppet_entry_t {
  motion_map_t motions;
  motion_map_t once_cache;  // synthesized motions resolved with loop false
  motion_map_t loop_cache;  // ... and with loop true
  int form_flag = 0;        // 1 for the kinds written "s" and "a"
  int model_flag = 0;       // 1 for the kind written "m"
  std::vector<string_t> locaters;
  std::vector<int> shadow_anchors;
};

// Kind letter -> figure name -> entry. Entries never move once made.
class puppet_table_t {
 public:
  puppet_entry_t& find_or_add(int kind, const string_t& name) { return kinds_[kind][name]; }
  puppet_entry_t* find(int kind, const string_t& name);
  std::size_t entry_count() const;
  using kind_map_t = std::map<int, std::unordered_map<string_t, puppet_entry_t>>;
  const kind_map_t& kinds() const { return kinds_; }

 private:
  kind_map_t kinds_;
};

}  // namespace sorvane::puppet
