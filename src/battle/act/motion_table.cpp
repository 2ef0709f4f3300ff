#include "battle/act/motion_table.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "battle/act/action.h"
#include "battle/act/motion_parts.h"
#include "battle/act/stage.h"
#include "battle/act/timing.h"
#include "battle/puppet/puppet_names.h"
#include "core/log.h"
#include "core/printf.h"
#include "data/state/game_state.h"
#include "vlib/file_source.h"
#include "vlib/vdl_node.h"

namespace sorvane::battle::act {
namespace {

constexpr std::uint32_t timing_mask = 0x1F00;
constexpr std::uint32_t type_mask = 0xFF;
constexpr std::uint32_t high_mask = 0xFF0000;
constexpr std::uint32_t end_type = 0x80;
constexpr std::uint32_t hit_bit = 0x10000;
constexpr std::uint32_t miss_bit = 0x20000;
constexpr std::uint32_t moved_bit = 0x80000;
constexpr std::uint32_t stayed_bit = 0x100000;

// A key as the C library reads a decimal integer: leading white space, a sign, then digits up to the
// first other character; no digits read as 0. A value that does not fit in 32 bits (signed or
// unsigned) has no reading.
std::optional<std::uint32_t> read_key(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  if (negative) {
    if (value > 0x80000000LL) return std::nullopt;
    value = -value;
  }
  return static_cast<std::uint32_t>(value);
}

// A motion's step times and real arguments either way at most: seconds, cells, angles and scales of
// every motion lie far within it, and beyond it a knock-back or a wait would run without end.
constexpr double kMaxMotionValue = 1.0e6;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What of the motion being read was not taken as written: one line per motion says it.
std::string& motion_notes() {
  static std::string notes;
  return notes;
}
void note(const std::string& what) {
  std::string& notes = motion_notes();
  if (!notes.empty()) notes += "; ";
  notes += what;
}

// A real of the motion: a value beyond kMaxMotionValue either way becomes its bound, NaN `nan_to`
// (an argument keeps its NaN, which some parts read as "not given"); a change is noted.
double checked_value(double value, double nan_to, const char* what) {
  if (value >= -kMaxMotionValue && value <= kMaxMotionValue) return value;
  if (std::isnan(value) && std::isnan(nan_to)) return value;
  const double taken = std::isnan(value) ? nan_to : value < 0 ? -kMaxMotionValue : kMaxMotionValue;
  note(std::string(what) + " " + format("%g", value) + " taken as " + format("%g", taken));
  return taken;
}

std::optional<std::uint32_t> checked_key(std::string_view text) {
  std::optional<std::uint32_t> key = read_key(text);
  if (!key)
    logstream() << "battle\\btMotion: the key \"" << text << "\" lies beyond 32 bits; its motions are skipped"
                << endl_crlf;
  return key;
}

part_map_t& list_for(motion_t& motion, std::uint32_t high) {
  if ((high & hit_bit) != 0) return motion.hit_parts;
  if ((high & miss_bit) != 0) return motion.miss_parts;
  if ((high & moved_bit) != 0) return motion.moved_parts;
  if ((high & stayed_bit) != 0) return motion.stayed_parts;
  return motion.parts;
}

// The name and the entries of one motion array, added to the motion.
void read_motion(motion_t& motion, const vdl::node_t& array) {
  const auto elements = array.elements();
  const vdl::value_t name = elements[0].value();
  if (!name.is_null()) motion.name = basic_string_t<char>::create(puppet::upper_name(name.get_string().view()));
  std::uint32_t timing = 0x100;
  double time = 0.0;
  for (const vdl::node_t& entry : elements.subspan(1)) {
    if (!entry.is_array() || entry.size() == 0) continue;
    const auto fields = entry.elements();
    const std::uint32_t w = vdl::as_uint(fields[0].value()).value_or(0);
    if ((w & timing_mask) != 0) {
      timing = w & timing_mask;
      time = checked_value(entry[1].value().get_double(0.0), 0.0, "a step's time");
    } else if ((w & type_mask) == end_type) {
      motion.end_flags = w & high_mask;
      motion.end_time = time;
      motion.end_timing = timing;
    } else {
      part_args_t args(fields.data() + 1, fields.data() + fields.size(), w & high_mask);
      // A type without a part class makes nothing and is passed over without a word.
      make_part(list_for(motion, w & high_mask), static_cast<int>(w & type_mask), static_cast<std::int32_t>(timing),
                args, motion.needs_prepare, motion.has_valets_flash, time);
    }
  }
}

std::unique_ptr<motion_table_t>& motion_cache() {
  static std::unique_ptr<motion_table_t> cache;
  return cache;
}

// The times the timing bits select: 0x100 the start, 0x200 kind 1, 0x400 kind 3, 0x800 kind 4
// (the hit), 0x1000 kind 5, none of them kind 6.
double time_of_bit(const timing_t& timing, std::uint32_t bit) {
  switch (bit) {
    case 0x100:
      return 0.0;
    case 0x200:
      return timing.kind1_time;
    case 0x400:
      return timing.kind3_time;
    case 0x800:
      return timing.kind4_time;
    case 0x1000:
      return timing.kind5_time;
    default:
      return timing.kind6_time;
  }
}

// Calls the function on every non-empty vector of the list with its resolved time, by timing bits,
// then time, then document order.
template <class Function>
void walk(const part_map_t& list, const timing_t& timing, Function function) {
  for (const auto& [bits, times] : list)
    for (const auto& [offset, parts] : times)
      if (!parts.empty()) function(resolve_motion_time(timing, static_cast<std::uint32_t>(bits), offset), parts);
}

bool raise_to(double& time, double x) {
  if (!(x > time)) return false;
  time = x;
  return true;
}

}  // namespace

const vdl::node_t* part_args_t::next() {
  if (current == end) return nullptr;
  return current++;
}

std::int32_t part_args_t::next_int(std::int32_t fallback) {
  const vdl::node_t* node = next();
  return node ? node->value().get_int(fallback) : fallback;
}

std::int32_t part_args_t::next_key(std::int32_t fallback, const char* what) {
  const std::int32_t value = next_int(fallback);
  if (value >= 0) return value;
  note(std::string(what) + " " + std::to_string(value) + " names no row; taken as " + std::to_string(fallback));
  return fallback;
}

bool part_args_t::next_bool(bool fallback) {
  const vdl::node_t* node = next();
  return node ? node->value().get_bool(fallback) : fallback;
}

float part_args_t::next_float(float fallback) {
  const vdl::node_t* node = next();
  return node ? static_cast<float>(checked_value(node->value().get_double(fallback), kNaN, "an argument")) : fallback;
}

double part_args_t::next_double(double fallback) {
  const vdl::node_t* node = next();
  return node ? checked_value(node->value().get_double(fallback), kNaN, "an argument") : fallback;
}

basic_string_t<char> part_args_t::next_text() {
  const vdl::node_t* node = next();
  return node ? node->value().get_string() : basic_string_t<char>();
}

void read_motion_table(motion_table_t& table, const std::vector<std::uint8_t>& file) {
  vdl::node_t root;
  if (!vdl::parse_blob(root, file) || !root.is_object()) {
    // A damaged file leaves every motion out, as a missing one does; the log says why.
    logstream() << "battle\\btMotion: the file (" << file.size()
                << " bytes) is damaged or holds no table; no motion is read" << endl_crlf;
    return;
  }
  for (const vdl::member_t& by_id : root.members()) {
    if (!by_id.node.is_object()) continue;
    const std::optional<std::uint32_t> id = checked_key(by_id.name);
    if (!id) continue;
    for (const vdl::member_t& by_variant : by_id.node.members()) {
      if (!by_variant.node.is_array() || by_variant.node.size() == 0) continue;
      const std::optional<std::uint32_t> variant = checked_key(by_variant.name);
      if (!variant) continue;
      motion_notes().clear();
      read_motion(table[{*id, *variant}], by_variant.node);
      if (!motion_notes().empty())
        logstream() << "battle\\btMotion: motion " << by_id.name << " variant " << by_variant.name << ": "
                    << motion_notes() << endl_crlf;
    }
  }
}

void install_motion_reset() { data::add_reset_hook(data::reset_step::drop_caches, drop_motions); }

const motion_table_t& load_motions() {
  static const bool hooked = (install_motion_reset(), true);
  static_cast<void>(hooked);
  std::unique_ptr<motion_table_t>& cache = motion_cache();
  if (cache) return *cache;
  // The empty table goes in first, so that a file that fails is not read again until a reset.
  cache = std::make_unique<motion_table_t>();
  if (const std::optional<std::vector<std::uint8_t>> file = vdl::load_data_file("btMotion"))
    read_motion_table(*cache, *file);
  return *cache;
}

void drop_motions() { motion_cache().reset(); }

const motion_t* find_motion(std::int32_t id, std::int32_t variant) {
  const motion_table_t& table = load_motions();
  const auto uid = static_cast<std::uint32_t>(id);
  if (variant != 0) {
    const auto found = table.find({uid, static_cast<std::uint32_t>(variant)});
    if (found != table.end()) return &found->second;
  }
  const auto generic = table.find({uid, 0});
  return generic != table.end() ? &generic->second : nullptr;
}

void make_part(part_map_t& list, int type, std::int32_t timing_bits, part_args_t& args, bool& needs_prepare,
               bool& has_valets_flash, double time) {
  std::shared_ptr<part_t> part = new_part(type, args);
  if (!part) return;
  if (part->needs_prepare()) needs_prepare = true;
  if (part->is_valets_flash()) has_valets_flash = true;
  list[timing_bits][time].push_back(std::move(part));
}

double resolve_motion_time(const timing_t& timing, std::uint32_t timing_bits, double offset) {
  static constexpr std::array<std::uint32_t, 5> bits{0x100, 0x200, 0x400, 0x800, 0x1000};
  std::uint32_t first = timing_bits & 0x1000;
  for (std::size_t i = 0; i < 4; ++i) {
    if ((timing_bits & bits[i]) != 0) {
      first = bits[i];
      break;
    }
  }
  std::uint32_t second = 0;
  for (const std::uint32_t bit : bits) {
    if ((timing_bits & bit) != 0 && bit != first) {
      second = bit;
      break;
    }
  }
  const double t1 = time_of_bit(timing, first);
  if (second == 0) return t1 + offset;
  const double t2 = time_of_bit(timing, second);
  if (offset == t2) return t2;
  return t2 + (offset - t2) * t1;
}

std::array<const part_map_t*, 3> motion_t::chosen(const action_t& action) const {
  bool moved = false;
  if (action.user) {
    const user_t& user = *action.user;
    moved = user.has_subject() || user.cells_after.x0 != user.cells_before.x0 ||
            user.cells_after.y0 != user.cells_before.y0;
  }
  return {&parts, action.has_hit() ? &hit_parts : &miss_parts, moved ? &moved_parts : &stayed_parts};
}

void motion_t::prepare(run_context_t& context, action_t& action, timing_t& timing) const {
  if (needs_prepare) {
    for (const part_map_t* list : chosen(action))
      walk(*list, timing, [&](double time, const std::vector<std::shared_ptr<part_t>>& vector) {
        for (const auto& part : vector) part->prepare(context, action, time, timing);
      });
  }
  // The end of the motion stretches the action: kinds 5 and 7 only where the end belongs to every
  // action, or to a hit one and this action hit.
  const double end = resolve_motion_time(timing, end_timing, end_time);
  if (!raise_to(timing.kind6_time, end)) return;
  if ((end_flags & (hit_bit | miss_bit)) == 0 || action.has_hit()) {
    raise_to(timing.kind5_time, end);
    raise_to(timing.kind7_time, end);
  }
}

void motion_t::play(stage_t& stage, run_context_t& context, action_t& action, const timing_t& timing,
                    bool thrown) const {
  for (const part_map_t* list : chosen(action)) {
    node_pair_t at{stage.main.base, stage.parallel.base};
    double previous = 0.0;
    walk(*list, timing, [&](double time, const std::vector<std::shared_ptr<part_t>>& vector) {
      if (time != previous) {
        previous = time;
        at = time > 0.0 ? node_pair_t{stage.main.wait_at(time), stage.parallel.wait_at(time)}
                        : node_pair_t{stage.main.base, stage.parallel.base};
      }
      for (const auto& part : vector) part->apply(at, context, action, time, timing, thrown);
    });
  }
}

}  // namespace sorvane::battle::act
