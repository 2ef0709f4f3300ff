// CP932 text: converted to UTF-16 and back, character by character and as a whole, with its byte
// order mark looked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/codepage.h"
#include "device/font/text_markup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t mark = 0;
  (void)sorvane::DetectTextBom(data, size, &mark);
  for (std::size_t at = 0; at < size;) {
    std::size_t used = 0;
    (void)sorvane::font::DecodeCp932(data + at, size - at, &used);
    if (used == 0 || used > size - at) std::abort();
    at += used;
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto wide = sorvane::multibyte_to_wide(text.c_str(), static_cast<std::ptrdiff_t>(text.size()));
  (void)sorvane::wide_to_multibyte(wide);
  return 0;
}
