/*
 * Replaces the format's first "%s" by plain search and copying; without one, the format comes back
 * unchanged and the argument is not used.
 */
#include "battle/text/one_string_format.h"

namespace sorvane::battle {

std::string format_one_string(std::string_view format, std::string_view argument) {
  const std::size_t at = format.find("%s");
  if (at == std::string_view::npos) return std::string(format);
  std::string out;
  out.reserve(format.size() + argument.size());
  out.append(format.substr(0, at));
  out.append(argument);
  out.append(format.substr(at + 2));
  return out;
}

}  // namespace sorvane::battle
