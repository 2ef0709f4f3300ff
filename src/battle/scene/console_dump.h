// The developer console's dump of the whole battle into the program log: the player's marked and
// worn belongings, every unit and floor object, the floor grid, the appearance tables of the floor's
// level and the interface's message log. The text reaches the log in pieces of a little more than
// 16383 characters.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>

namespace sorvane::battle {

class system_t;

// A text buffer that is handed to the log whenever a finished line leaves more than the limit in it.
class dump_buffer_t {
 public:
  static constexpr std::size_t piece_limit = 16383;

  dump_buffer_t();
  std::ostream& out() { return text_; }
  // Ends the line (CR LF) and flushes when the buffer has grown past the limit.
  void end_line();
  // The text so far to the log (while logging is on); the buffer is emptied.
  void flush();

 private:
  std::ostringstream text_;
};

void dump_battle_state(system_t& battle);

}  // namespace sorvane::battle
