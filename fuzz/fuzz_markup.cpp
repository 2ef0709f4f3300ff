// The inline markup of drawn text: the run is read piece by piece and its lines counted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/font/text_markup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* begin = reinterpret_cast<const char*>(data);
  sorvane::font::MarkupReader reader(begin, begin + size);
  sorvane::font::MarkupToken token;
  std::size_t pieces = 0;
  while (reader.Next(&token))
    if (++pieces > size) std::abort();  // every piece uses at least one byte
  (void)sorvane::font::CountLines(begin, begin + size);
  return 0;
}
