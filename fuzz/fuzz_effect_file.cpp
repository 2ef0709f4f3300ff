// Effect files: read; a text either names a program (without spaces at its ends) and no error, or
// names none and says why.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "device/effect/effect_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::string program = ReadEffectProgramName(text, &error);
  if (program.empty() == error.empty()) std::abort();
  if (!program.empty() && (std::isspace(static_cast<unsigned char>(program.front())) ||
                           std::isspace(static_cast<unsigned char>(program.back()))))
    std::abort();
  return 0;
}
