// The toolkit's readers of outside text and data: the "mainFrame" block, balloon text cut into
// lines and measured without tags, and a caption's closing punctuation swap. Checks that the
// measured bytes never exceed the text and that the swap never lengthens it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "menu2/appearance/frame_images.h"
#include "menu2/balloon/balloon_text.h"
#include "menu2/font/item_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  menu2::main_frame_data_t words{};
  if (menu2::ParseMainFrameData(data, size, &words) != (size == menu2::kMainFrameBytes)) std::abort();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const menu2::balloon_lines_t lines = menu2::MeasureBalloonLines(text);
  if (lines.measured.size() > text.size() || lines.longest < 0 ||
      static_cast<std::size_t>(lines.longest) > lines.measured.size())
    std::abort();
  for (bool newline_only : {false, true}) {
    std::size_t bytes = 0;
    for (const std::string& line : menu2::SplitBalloonLines(text, newline_only)) {
      if (line.empty()) std::abort();
      bytes += line.size();
    }
    if (bytes > text.size()) std::abort();
  }
  if (menu2::SwapClosingPunctuation(text).size() > text.size()) std::abort();
  return 0;
}
