/*
 * Maps a motion number to its name through a static table, so the returned references stay valid
 * between calls; numbers 3 and 7 share DAMAGE.
 */
#include "battle/interface/motion_names.h"

#include <array>

namespace sorvane::Interface {

const string_t& motion_name(int number) {
  static const std::array<string_t, 9> names = {
      string_t::from_cstr(""),       string_t::from_cstr("STAND"),  string_t::from_cstr("HUNGRY"),
      string_t::from_cstr("DAMAGE"), string_t::from_cstr("DEAD"),   string_t::from_cstr("CHARGE"),
      string_t::from_cstr("CAST"),   string_t::from_cstr("DAMAGE"), string_t::from_cstr("RUN")};
  // Negative numbers and those from 9 up give the empty name of entry 0.
  if (number < 0 || number >= static_cast<int>(names.size())) return names[0];
  return names[static_cast<std::size_t>(number)];
}

}  // namespace sorvane::Interface
