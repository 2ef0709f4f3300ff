/*
 * Reads the puppet document into the puppet table, going from kinds to entries to their members. A
 * member is a list of locaters, a list of shadow anchors or a motion, and a motion is made of
 * parts, events and a few times. Input of the wrong shape is passed over, while times and counts
 * out of range are cut to a limit and noted for the log. Results go straight into the table as
 * they are read.
 */
#include "battle/puppet/puppet_document.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "battle/puppet/events.h"
#include "battle/puppet/puppet_names.h"
#include "core/log.h"
#include "core/printf.h"
#include "vlib/vdl_document.h"

namespace sorvane::puppet {

namespace {

// Seconds a motion's time may take either way, and repeats a part may ask for: far beyond any motion
// of the game, short of values that make a figure play for ever or its arithmetic overflow.
constexpr double kMaxMotionSeconds = 3600.0;
constexpr std::int32_t kMaxPartRepeats = 9999;

// Walks the document once. notes_ belongs to the member being read, so it is cleared before each
// one and logged after it.
class reader_t {
 public:
  explicit reader_t(puppet_table_t& table) : table_(table) {}

  void read_root(const vdl::node_t& root) {
    if (!root.is_object()) return;
    for (const vdl::member_t& kind_member : root.members()) {
      if (kind_member.name.size() != 1 || !kind_member.node.is_object()) continue;
      const char key = kind_member.name[0];
      // Small a, m and s share the kind of their capitals and differ only in the flags below: "m"
      // and "M" both fill kind 'M', but only "m" sets the model flag. The cast keeps characters
      // above 127 from becoming negative kinds.
      const int kind = key == 'a' ? 'A' : key == 'm' ? 'M' : key == 's' ? 'S' : static_cast<unsigned char>(key);
      const int form_flag = key == 's' || key == 'a' ? 1 : 0;
      const int model_flag = key == 'm' ? 1 : 0;
      for (const vdl::member_t& entry_member : kind_member.node.members()) {
        if (!entry_member.node.is_object()) continue;
        const string_t name = names_.upper(entry_member.name);
        for (const vdl::member_t& member : entry_member.node.members()) {
          // Looked up inside the loop, so an entry without members adds nothing to the table.
          puppet_entry_t& entry = table_.find_or_add(kind, name);
          notes_.clear();
          read_entry_member(entry, member, form_flag, model_flag);
          // One line per motion that was not taken as written.
          if (!notes_.empty())
            logstream() << "battle\\btPuppet: " << kind_member.name << " \"" << entry_member.name << "\" motion \""
                        << member.name << "\": " << notes_ << endl_crlf;
        }
      }
    }
  }

 private:
  void read_entry_member(puppet_entry_t& entry, const vdl::member_t& member, int form_flag, int model_flag) {
    const std::string_view key = member.name;
    if (key == ".l") {
      read_locaters(entry, member.node);
      return;
    }
    if (key == ".s") {
      read_anchors(entry, member.node);
      return;
    }
    // Other two-character names with a leading dot are not motions: ".x" is passed over, while
    // ".xy" would be read as one.
    if (key.size() == 2 && key[0] == '.') return;
    // Only motions set the flags; locaters and anchors leave them alone. The last motion read for
    // an entry decides.
    entry.form_flag = form_flag;
    entry.model_flag = model_flag;
    const string_t motion_name = names_.upper(key);
    if (!member.node.is_object()) {
      // A motion that is not an object is short for its list of parts, the same as property A.
      read_parts(entry, motion_name, member.node);
    } else {
      for (const vdl::member_t& property : member.node.members())
        if (property.name.size() == 2) read_property(entry, motion_name, property.name[1], property.node);
    }
    // Searched for without creating it, so a motion of which nothing was usable leaves no empty
    // record.
    auto it = entry.motions.find(motion_name);
    if (it == entry.motions.end() || !it->second) return;
    anime_inf_t& motion = *it->second;
    // L is applied after all properties, so their order in the document does not matter. L 0.5
    // with H 1 gives h 1.5, and a D that was not given stays NaN through the addition. L -0.5
    // shifts nothing and is kept as 0.5.
    if (motion.l > 0.0) {
      motion.h += motion.l;
      motion.d += motion.l;
    } else if (motion.l < 0.0) {
      motion.l = -motion.l;
    }
  }

  // Creates the motion on first use. Callers come here only once they have something to store,
  // which keeps unusable input from adding motions.
  static std::shared_ptr<anime_inf_t>& motion_of(puppet_entry_t& entry, const string_t& name) {
    std::shared_ptr<anime_inf_t>& motion = entry.motions[name];
    if (!motion) motion = std::make_shared<anime_inf_t>();
    return motion;
  }

  void read_property(puppet_entry_t& entry, const string_t& name, char which, const vdl::node_t& node) {
    const vdl::value_t value = node.value();
    switch (which) {
      case 'A':
        read_parts(entry, name, node);
        return;
      case 'E':
        read_events(entry, name, node);
        return;
      case 'V':
        if (value.is_string()) motion_of(entry, name)->follow_up = names_.upper(value.get_string().view());
        return;
      default:
        break;
    }
    // The remaining properties are numbers; any other value is ignored before a motion is created
    // for it.
    if (!value.is_number()) return;
    switch (which) {
      case 'D': {
        auto& motion = motion_of(entry, name);
        // NaN is D's own "not given".
        motion->d = seconds(value.get_double(), "D", std::numeric_limits<double>::quiet_NaN());
        // Set even when the value was replaced or clamped.
        motion->h_or_d = true;
        break;
      }
      case 'H': {
        auto& motion = motion_of(entry, name);
        motion->h = seconds(value.get_double(), "H", 0.0);
        motion->h_or_d = true;
        break;
      }
      case 'L':
        motion_of(entry, name)->l = seconds(value.get_double(), "L", 0.0);
        break;
      case 'P':
        // Not a time, so it is not put through seconds().
        motion_of(entry, name)->toward_eye = value.get_float();
        break;
      default:
        break;
    }
  }

  // [code, duration?, count?, offset?, clip?] for each part; the code's flags say which follow.
  void read_parts(puppet_entry_t& entry, const string_t& name, const vdl::node_t& node) {
    if (!node.is_array()) return;
    auto parts = std::make_shared<part_list_t>();
    for (const vdl::node_t& element : node.elements()) {
      if (!element.is_array() || element.size() == 0) continue;
      const std::optional<std::int32_t> code = vdl::as_int(element[0].value());
      if (!code) continue;
      anime_part_t part;
      // The sign bit is dropped, so a code of -1 is kept as 0x7FFFFFFF.
      part.code = static_cast<std::uint32_t>(*code) & 0x7FFFFFFFu;
      std::size_t next = 1;
      // Fields have no names, only an order, so each flagged one must be taken in turn even when
      // its value is unusable. Past the end this gives an empty value, and the field falls back to
      // 0.
      auto take = [&]() -> vdl::value_t { return next < element.size() ? element[next++].value() : vdl::value_t{}; };
      if (part.has(anime_part_t::kDuration))
        part.duration = seconds(vdl::as_double(take()).value_or(0.0), "duration", 0.0);
      if (part.has(anime_part_t::kCount)) {
        const std::int32_t count = vdl::as_int(take()).value_or(0);
        // Only the upper end is limited: 20000 becomes 9999, while zero and negative counts stay
        // as written.
        part.count = std::min(count, kMaxPartRepeats);
        if (count > kMaxPartRepeats)
          note("count " + std::to_string(count) + " taken as " + std::to_string(kMaxPartRepeats));
      }
      if (part.has(anime_part_t::kOffset)) part.offset = seconds(vdl::as_double(take()).value_or(0.0), "offset", 0.0);
      if (part.has(anime_part_t::kClip) && next < element.size()) {
        const vdl::value_t clip = take();
        if (!clip.empty()) part.clip = names_.upper(clip.get_string().view());
      }
      parts->push_back(std::move(part));
    }
    // A list without one usable part leaves the parts read earlier in place; otherwise the new
    // list replaces them whole.
    if (parts->empty()) return;
    motion_of(entry, name)->parts = std::move(parts);
  }

  // [type, time, arguments...] for each event; a missing time (NaN) or an unknown type is skipped.
  void read_events(puppet_entry_t& entry, const string_t& name, const vdl::node_t& node) {
    if (!node.is_array()) return;
    event_map_t events;
    for (const vdl::node_t& element : node.elements()) {
      if (!element.is_array() || element.size() < 2) continue;
      const std::int32_t type = vdl::as_int(element[0].value()).value_or(0);
      // Event times are not clamped as the motion's other times are.
      const double time = vdl::as_double(element[1].value()).value_or(std::nan(""));
      // Only a missing time is left out: one of -inf fires at the start, one of +inf never.
      if (std::isnan(time)) {
        note("an event of type " + std::to_string(type) + " without a time left out");
        continue;
      }
      // The whole element is passed on, since the arguments after the time depend on the type. A
      // null result means the type is unknown.
      std::shared_ptr<const event_t> event = make_event(type, element);
      if (event)
        events.emplace(time, std::move(event));
      else
        note("an event of the unknown type " + std::to_string(type) + " left out");
    }
    if (events.empty()) return;
    motion_of(entry, name)->events = std::move(events);
  }

  void read_locaters(puppet_entry_t& entry, const vdl::node_t& node) {
    // Takes one name or an array of them. Names are kept in the case they are written in, unlike
    // those of motions and clips, and are added to the ones already there.
    auto add = [&](const vdl::node_t& item) {
      const std::optional<std::string_view> text = vdl::as_string(item.value());
      if (text && !text->empty()) entry.locaters.push_back(string_t::create(*text));
    };
    if (node.is_array()) {
      for (const vdl::node_t& item : node.elements()) add(item);
    } else {
      add(node);
    }
  }

  void read_anchors(puppet_entry_t& entry, const vdl::node_t& node) {
    auto add = [&](const vdl::node_t& item) {
      const vdl::value_t value = item.value();
      if (!value.is_number()) return;
      const std::optional<std::uint32_t> index = vdl::as_uint(value);
      // 0xFFFFFFFF would turn into -1 in the cast to int, so it is left out.
      if (index && *index != 0xFFFFFFFFu) entry.shadow_anchors.push_back(static_cast<int>(*index));
    };
    if (node.is_array()) {
      for (const vdl::node_t& item : node.elements()) add(item);
    } else {
      add(node);
    }
  }

  // Notes what of the present motion was not taken as written.
  void note(const std::string& what) {
    if (!notes_.empty()) notes_ += "; ";
    notes_ += what;
  }

  // A time of the motion: NaN becomes `fallback`, and beyond kMaxMotionSeconds either way it is
  // clamped; either is noted under the field's name.
  double seconds(double value, const char* field, double fallback) {
    // NaN fails both comparisons and falls through to the lines below. A D of 5000 comes back as
    // 3600 with the note "D 5000 taken as 3600", and -inf as -3600.
    if (value >= -kMaxMotionSeconds && value <= kMaxMotionSeconds) return value;
    if (std::isnan(value) && std::isnan(fallback)) return value;  // NaN is the field's own value
    const double taken = std::isnan(value) ? fallback : value < 0 ? -kMaxMotionSeconds : kMaxMotionSeconds;
    note(std::string(field) + " " + format("%g", value) + " taken as " + format("%g", taken));
    return taken;
  }

  puppet_table_t& table_;
  name_interner_t names_;
  std::string notes_;  // the present motion's
};

}  // namespace

void read_puppet_document(const vdl::node_t& root, puppet_table_t& table) { reader_t(table).read_root(root); }

}  // namespace sorvane::puppet

namespace sorvane::data {

// A failure is logged and not passed on to the caller. Entries read before it stay in the table,
// because the reader writes into it directly.
void load_puppet_table(puppet::puppet_table_t& table) {
  const vdl::document_descriptor_t descriptor{"btPuppet", 0, true};
  try {
    puppet::read_puppet_document(vdl::load_document(descriptor), table);
  } catch (const std::exception& error) {
    vdl::log_deserialize_error(descriptor, error);
  }
}

}  // namespace sorvane::data
