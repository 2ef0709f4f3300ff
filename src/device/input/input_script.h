// The input file of an automated run: timed key, mouse and pad events fed through the same path as
// real ones (the input state's event feed), plus typed characters and the close request, which go
// to the message bus. One event a line:
//
//   <when> key down|up|press <code>     DirectInput key code, e.g. 0x1C (press: up one frame later)
//   <when> mouse move <x> <y>           client pixels
//   <when> mouse down|up|press <button> left, right, middle or 0..7
//   <when> click <x> <y>                move, then the left button pressed for one frame
//   <when> wheel <notches>              positive away from the user
//   <when> pad add [<user index>]       a pad is plugged in (id 1)
//   <when> pad remove
//   <when> pad down|up|press <button>   0..127
//   <when> pad axis <axis> <value>      axis 0..3, value -32768..32767
//   <when> char <c>                     a typed character
//   <when> close                        the window's close button
//   <when> focus lost|gained            the window loses or gets the focus (WM_ACTIVATE, wparam 0
//                                       or 1); a run starts with it
//   <when> resize <width> <height>      the client area takes a new size, as when the window is
//                                       resized (WM_SIZE, lparam height << 16 | width)
//
// <when> is a frame number (1 = before the first frame) or a time in seconds of game time with an
// "s" suffix ("1.5s"). Blank lines and lines starting with # are skipped.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/win_types.h"

class InputScript {
 public:
  // Null with "line N: reason" in error when a line can't be read.
  static std::optional<InputScript> Parse(std::string_view text, std::string* error);

  using InputSink = std::function<void(const sorvane::platform::InputEvent&)>;
  using MessageSink = std::function<void(UINT message, WPARAM wparam, LPARAM lparam)>;

  // Feeds every event that is due before frame `frame` (1-based) at game time `time` (seconds run).
  void Feed(long frame, double time, const InputSink& input, const MessageSink& message);
  bool Finished() const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct entry_t {
    long frame = 0;      // when > 0
    double time = -1.0;  // when >= 0
    long after = -1;     // >= 0: also not before a later feed than the one that fed that entry
    long fed_in = 0;     // the feed that fed it; 0 = not yet
    bool is_message = false;
    sorvane::platform::InputEvent event;
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
  };
  std::vector<entry_t> entries_;
  long feeds_ = 0;
};
