/*
 * Turns script text into a list of timed entries and plays them back through two callbacks, one
 * for input events and one for window messages. Parse reads the text line by line, and one line
 * can append up to three entries, which stay in file order. Feed is then called repeatedly with
 * the current frame and game time; it walks the whole list and hands over the entries that are due
 * and not yet fed. The feed counter stamped on an entry marks it as done, and it also keeps a
 * release at least one feed behind its press. Finished reports when no entry is left unstamped.
 */
#include "device/input/input_script.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

using sorvane::platform::InputEvent;
using sorvane::platform::InputEventKind;

constexpr UINT kWmSize = 0x0005;
constexpr UINT kWmActivate = 0x0006;
constexpr UINT kWmClose = 0x0010;
constexpr UINT kWmChar = 0x0102;
constexpr int kScriptPadId = 1;

// Accepts a string only if the whole of it is a number within lo..hi; `out` is left untouched on
// failure. Base 0 lets strtol pick the base from the prefix, so "0x1C" gives 28 and "010" is octal
// 8.
bool parse_int(const std::string& s, long lo, long hi, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 0);
  if (*end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Names map to the button numbers 0 to 2; other text must be a number from 0 to 7.
bool parse_mouse_button(const std::string& s, long* out) {
  if (s == "left")
    *out = 0;
  else if (s == "right")
    *out = 1;
  else if (s == "middle")
    *out = 2;
  else
    return parse_int(s, 0, 7, out);
  return true;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
  InputScript script;
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  // Pointer buttons happen where the pointer last moved to (a button event carries the position).
  int pointer_x = 0, pointer_y = 0;
  while (std::getline(lines, line)) {
    ++number;
    // getline leaves the '\r' of a CRLF line ending in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') continue;

    // Callers return its result directly, so the first bad line ends the parse and the entries
    // read so far are dropped.
    auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    };
    entry_t when;
    // The suffix picks the clock. A frame line leaves time at -1 and a time line leaves frame at
    // 0, and Feed tells them apart by frame > 0.
    if (w[0].back() == 's') {
      char* end = nullptr;
      when.time = std::strtod(w[0].c_str(), &end);
      // The number must end right before the "s". The negated comparison turns away NaN as well as
      // negative times.
      if (end != w[0].c_str() + w[0].size() - 1 || !(when.time >= 0.0)) return fail("bad time " + w[0]);
    } else if (!parse_int(w[0], 1, 1L << 40, &when.frame)) {
      return fail("bad frame " + w[0]);
    }
    // A missing word reads as an empty string, which parse_int rejects, so the branches need no
    // separate count check.
    auto arg = [&](std::size_t i) { return i < w.size() ? w[i] : std::string(); };
    // Returns a pointer into the entries vector. It is valid until the next entry is appended, so
    // callers must finish their changes before adding another.
    auto add_event = [&](InputEventKind kind, int code, long delay = 0) {
      entry_t e = when;
      e.event.kind = kind;
      e.event.code = code;
      e.event.pad = kScriptPadId;
      e.event.x = pointer_x;
      e.event.y = pointer_y;
      // The entry is not appended yet, so size - 1 is the index of the one before it, the press.
      // With the press at index 4, size is 5 and `after` becomes 4.
      if (delay) e.after = static_cast<long>(script.entries_.size()) - 1;  // a frame after the press
      script.entries_.push_back(e);
      return &script.entries_.back();
    };
    auto add_message = [&](UINT message, WPARAM wparam, LPARAM lparam = 0) {
      entry_t e = when;
      e.is_message = true;
      e.message = message;
      e.wparam = wparam;
      e.lparam = lparam;
      script.entries_.push_back(e);
    };

    const std::string verb = arg(1);
    const std::string what = arg(2);
    long v = 0, v2 = 0;
    if (verb == "key") {
      if (!parse_int(arg(3), 1, 255, &v)) return fail("bad key code");
      if (what == "down" || what == "press") add_event(InputEventKind::KeyDown, int(v));
      // The comparison is passed as the delay: true (1) ties the release to the press just added,
      // false (0) leaves a plain "up" independent.
      if (what == "up" || what == "press") add_event(InputEventKind::KeyUp, int(v), what == "press");
      if (what != "down" && what != "up" && what != "press") return fail("key takes down, up or press");
    } else if (verb == "mouse" && what == "move") {
      if (!parse_int(arg(3), -100000, 100000, &v) || !parse_int(arg(4), -100000, 100000, &v2))
        return fail("bad pointer position");
      // The remembered position is updated along with the event, so later button events carry the
      // new point.
      InputEvent* e = &add_event(InputEventKind::MouseMove, 0)->event;
      e->x = pointer_x = int(v);
      e->y = pointer_y = int(v2);
    } else if (verb == "mouse") {
      if (!parse_mouse_button(arg(3), &v)) return fail("bad mouse button");
      if (what == "down" || what == "press") add_event(InputEventKind::MouseButtonDown, int(v));
      if (what == "up" || what == "press") add_event(InputEventKind::MouseButtonUp, int(v), what == "press");
      if (what != "down" && what != "up" && what != "press") return fail("mouse takes move, down, up or press");
    } else if (verb == "click") {
      if (!parse_int(arg(2), -100000, 100000, &v) || !parse_int(arg(3), -100000, 100000, &v2))
        return fail("bad click position");
      InputEvent* e = &add_event(InputEventKind::MouseMove, 0)->event;
      e->x = pointer_x = int(v);
      e->y = pointer_y = int(v2);
      add_event(InputEventKind::MouseButtonDown, 0);
      add_event(InputEventKind::MouseButtonUp, 0, 1);
    } else if (verb == "wheel") {
      if (!parse_int(arg(2), -1000, 1000, &v)) return fail("bad wheel notches");
      // One wheel notch is 120 units in Windows, so "wheel -2" gives -240.
      add_event(InputEventKind::MouseWheel, 0)->event.value = int(v * 120);
    } else if (verb == "pad" && what == "add") {
      long index = 0;
      // The user index may be left out and is then 0, but one that is present must be valid.
      if (!arg(3).empty() && !parse_int(arg(3), 0, 3, &index)) return fail("bad pad user index");
      entry_t* e = add_event(InputEventKind::PadAdded, int(sorvane::platform::PadKind::XInput));
      e->event.value = int(index);
    } else if (verb == "pad" && what == "remove") {
      add_event(InputEventKind::PadRemoved, 0);
    } else if (verb == "pad" && what == "axis") {
      if (!parse_int(arg(3), 0, 3, &v) || !parse_int(arg(4), -32768, 32767, &v2)) return fail("bad pad axis");
      add_event(InputEventKind::PadAxis, int(v))->event.value = int(v2);
    } else if (verb == "pad") {
      // Has to come after the add, remove and axis branches, as it takes whatever other pad action
      // is left.
      if (!parse_int(arg(3), 0, 127, &v)) return fail("bad pad button");
      if (what == "down" || what == "press") add_event(InputEventKind::PadButtonDown, int(v));
      if (what == "up" || what == "press") add_event(InputEventKind::PadButtonUp, int(v), what == "press");
      if (what != "down" && what != "up" && what != "press")
        return fail("pad takes add, remove, axis, down, up or press");
    } else if (verb == "char") {
      if (what.size() != 1) return fail("char takes one character");
      // Going through unsigned char keeps bytes above 0x7F from being sign-extended into a huge
      // wparam.
      add_message(kWmChar, static_cast<unsigned char>(what[0]));
    } else if (verb == "close") {
      add_message(kWmClose, 0);
    } else if (verb == "focus") {
      if (what != "lost" && what != "gained") return fail("focus takes lost or gained");
      add_message(kWmActivate, what == "gained" ? 1 : 0);
    } else if (verb == "resize") {
      if (!parse_int(arg(2), 1, 0x7FFF, &v) || !parse_int(arg(3), 1, 0x7FFF, &v2)) return fail("bad window size");
      // Width sits in the low 16 bits and height above it: 640 x 480 gives 0x01E00280. The 0x7FFF
      // limit keeps the width out of the height's bits and the result positive.
      add_message(kWmSize, 0, static_cast<LPARAM>((v2 << 16) | v));
    } else {
      return fail("unknown event " + verb);
    }
  }
  return script;
}

// A script without entries counts as finished from the start.
bool InputScript::Finished() const {
  return std::all_of(entries_.begin(), entries_.end(), [](const entry_t& e) { return e.fed_in != 0; });
}

void InputScript::Feed(long frame, double time, const InputSink& input, const MessageSink& message) {
  // Counted up before the loop so that the first feed is number 1, because 0 in `fed_in` means not
  // yet fed.
  ++feeds_;
  for (entry_t& e : entries_) {
    if (e.fed_in) continue;
    // Using <= delivers entries late rather than losing them when frames or times are skipped. The
    // small slack lets a time reached by summing frame steps match despite rounding.
    bool due = e.frame > 0 ? e.frame <= frame : e.time <= time + 1e-9;
    if (due && e.after >= 0) {
      const entry_t& before = entries_[static_cast<std::size_t>(e.after)];
      // Press and release share the same due time. If the press goes out in feed 10, the release
      // fails this test in feed 10 and passes in feed 11.
      due = before.fed_in != 0 && before.fed_in < feeds_;
    }
    if (!due) continue;
    e.fed_in = feeds_;
    if (e.is_message)
      message(e.message, e.wparam, e.lparam);
    else
      input(e.event);
  }
}
