// A data text used as a format with one string argument (the fallen question, the named-exit
// question): the text comes from the battle text table, so it is never handed to printf. Exactly
// one "%s", the first, takes the string; every other "%" stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::battle {

std::string format_one_string(std::string_view format, std::string_view argument);

}  // namespace sorvane::battle
