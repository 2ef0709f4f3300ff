// The fuzz input as the game's data files: every data name the readers ask for reads these bytes,
// with the debug log off (the readers log each damaged row or element they meet).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/log.h"
#include "vlib/file_source.h"

namespace fuzz {

inline void serve_data_files(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (SetDebugLog(false), true);
  (void)quiet;
  static std::vector<std::uint8_t> file;
  file.assign(data, data + size);
  vdl::set_data_file_loader([](std::string_view) { return std::optional<std::vector<std::uint8_t>>(file); });
}

}  // namespace fuzz
