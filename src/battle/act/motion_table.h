// The motion table: the "btMotion" document read once into motions keyed by a motion id and a
// variant key (0 the generic one, else a btUnit record id), each the name of a figure animation and
// the parts of its timeline, placed by timing bits (which times of the action's timing record they
// count from) and an offset. Also the lookup with its fallback to the generic variant, the time of a
// part on an action's timing record, and the two passes that run a motion for an action: prepare
// (parts move times of the timing record; the record is stretched to the motion's end) and play
// (every chosen part pushes its commands at its time of the action's two timelines).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/basic_string.h"
#include "core/virtual.h"

namespace vdl {
class node_t;
}
namespace sorvane::driver {
class node_t;
}

namespace sorvane::battle::act {

class action_t;
class run_context_t;
class stage_t;
class timing_t;

// The play cursor: the nodes of the action's main and parallel timelines at a part's time.
struct node_pair_t {
  std::shared_ptr<driver::node_t> main;
  std::shared_ptr<driver::node_t> parallel;
};

// The arguments of one table entry, read in order by a part's constructor, and the entry's high
// flags (bits 16 to 23 of its control word). A read takes the next argument; past the last one, or
// for a null or unreadable argument, it yields the default.
class part_args_t {
 public:
  part_args_t(const vdl::node_t* first, const vdl::node_t* last, std::uint32_t high_flags)
      : current(first), end(last), flags(high_flags) {}

  std::int32_t next_int(std::int32_t fallback);
  // An int that names a table row (never negative): a negative one is noted in the motion's line
  // (as `what`) and yields the default.
  std::int32_t next_key(std::int32_t fallback, const char* what);
  bool next_bool(bool fallback);
  float next_float(float fallback);
  double next_double(double fallback);
  basic_string_t<char> next_text();

  const vdl::node_t* current;
  const vdl::node_t* end;
  std::uint32_t flags;

 private:
  // The next argument, or null past the last one.
  const vdl::node_t* next();
};

// One part of a motion's timeline. Parts are made once with the table and hold only their
// arguments: every call works on the action, the timing record and the cursor it is given.
class part_t : private CNonCopyable {
 public:
  part_t() = default;
  virtual ~part_t() = default;
  virtual bool is_valets_flash() const { return false; }
  // Whether the motion needs the prepare pass for this part.
  virtual bool needs_prepare() const { return false; }
  virtual void prepare(run_context_t& /*context*/, action_t& /*action*/, double /*time*/, timing_t& /*timing*/) const {}
  // Pushes the part's commands behind the cursor's nodes; thrown: the action throws an object and
  // its throw motion was found.
  virtual void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time,
                     const timing_t& timing, bool thrown) const = 0;
};

// Parts by timing bits (ascending), then time (ascending), then in document order.
using part_map_t = std::map<std::int32_t, std::map<double, std::vector<std::shared_ptr<part_t>>>>;

class motion_t {
 public:
  // Lets the parts of the chosen lists move the times of the timing record (only when a part asked
  // for it), then stretches the record to the motion's end.
  void prepare(run_context_t& context, action_t& action, timing_t& timing) const;
  // Applies every part of the chosen lists at its time of the stage's timelines.
  void play(stage_t& stage, run_context_t& context, action_t& action, const timing_t& timing, bool thrown) const;

  basic_string_t<char> name;  // the figure animation, upper case
  std::uint32_t end_flags = 0;
  double end_time = 0.0;
  std::uint32_t end_timing = 0;
  part_map_t parts;         // always played
  part_map_t hit_parts;     // when the action hit
  part_map_t miss_parts;    // when it did not
  part_map_t moved_parts;   // when the user moved
  part_map_t stayed_parts;  // when it did not
  bool needs_prepare = false;
  bool has_valets_flash = false;

 private:
  // The three lists the action plays, in the order they are played.
  std::array<const part_map_t*, 3> chosen(const action_t& action) const;
};

// A motion's key: the variant first, then the motion id, both compared unsigned.
struct motion_key_t {
  std::uint32_t id = 0;
  std::uint32_t variant = 0;
  friend bool operator<(const motion_key_t& a, const motion_key_t& b) {
    return a.variant != b.variant ? a.variant < b.variant : a.id < b.id;
  }
};

using motion_table_t = std::map<motion_key_t, motion_t>;

// Adds the motions of a "btMotion" image to the table: members of the wrong kind are skipped, and
// a key beyond 32 bits is skipped with a logged line.
void read_motion_table(motion_table_t& table, const std::vector<std::uint8_t>& file);

// The table of the game's data file, read on the first call after start or after the game data was
// reset (which drops it); a missing file gives an empty table, kept until the next reset.
const motion_table_t& load_motions();
void drop_motions();
// Lets the game data's reset drop the table; the first load does this once.
void install_motion_reset();

// The motion (id, variant); for a variant that has none, or variant 0, the generic (id, 0); null
// when neither exists.
const motion_t* find_motion(std::int32_t id, std::int32_t variant);

// Makes the part of the type from the arguments (nothing for a type without a part class), raises
// the motion's flags from the part's answers and appends it to the list at its timing bits and time.
void make_part(part_map_t& list, int type, std::int32_t timing_bits, part_args_t& args, bool& needs_prepare,
               bool& has_valets_flash, double time);

// The time on the timing record of a part at the timing bits and offset.
double resolve_motion_time(const timing_t& timing, std::uint32_t timing_bits, double offset);

}  // namespace sorvane::battle::act
