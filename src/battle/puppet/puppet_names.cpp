/*
 * Folds names to upper case one byte at a time, then keeps one stored text per spelling in a set.
 */
#include "battle/puppet/puppet_names.h"

#include <string>

#include "core/codepage.h"

namespace sorvane::puppet {

std::string upper_name(std::string_view name) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (is_cp932_lead_byte(byte)) {
      ++i;  // the trail byte may look like a letter
    } else if (byte >= 'a' && byte <= 'z') {
      out[i] = static_cast<char>(byte - 'a' + 'A');
    }
  }
  return out;
}

string_t name_interner_t::upper(std::string_view name) {
  string_t text = string_t::create(upper_name(name));
  // If an equal name is already stored, insert() adds nothing and returns that element.
  return *names_.insert(std::move(text)).first;
}

}  // namespace sorvane::puppet
