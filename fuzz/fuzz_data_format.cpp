// A format taken from data (a btText entry the camp fills with values): the checked formatter over
// the input with argument lists of each kind, and the balloon's line splitting of the result.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "camp/balloon_viewer.h"
#include "core/printf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view format(reinterpret_cast<const char*>(data), size);
  using sorvane::format_arg_t;
  const std::vector<std::vector<format_arg_t>> lists = {
      {},
      {format_arg_t(-2147483647 - 1), format_arg_t(0xFFFFFFFFu)},
      {format_arg_t("[ff3f3f]"), format_arg_t(12), format_arg_t(3), format_arg_t(-9), format_arg_t("tag"),
       format_arg_t(-1)},
      {format_arg_t(1e308), format_arg_t(-0.0), format_arg_t(std::string_view("abc", 3))},
  };
  for (const std::vector<format_arg_t>& args : lists) {
    const std::optional<std::string> filled = sorvane::format_checked(format, args);
    const std::string text = filled ? *filled : std::string(format);
    (void)sorvane::camp::balloon_viewer_t::split_lines(sorvane::basic_string_t<char>::create(text));
  }
  return 0;
}
