// The frame measures "mainFrame": read from any bytes, every word within the limit the frames'
// coordinates rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "menu2/appearance/frame_images.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  menu2::main_frame_data_t words;
  const bool read = menu2::ParseMainFrameData(data, size, &words);
  if (read != (size == menu2::kMainFrameBytes)) std::abort();
  for (const std::int32_t w : words) {
    if (w < -menu2::kMainFrameLimit || w > menu2::kMainFrameLimit) std::abort();
    if (!read && w != 0) std::abort();
  }
  return 0;
}
