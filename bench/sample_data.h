// The benchmarks that read the sample game's tables: the data files come from the built sample's
// data folder (the program defines SORVANE_BINARY_DIR and depends on the game's content).
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vlib/file_source.h"

namespace bench {

inline void UseSampleDataFiles() {
  const std::string folder = std::string(SORVANE_BINARY_DIR) + "/game/data/";
  vdl::set_data_file_loader([folder](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
    std::ifstream in(folder + std::string(name) + ".dat", std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  });
}

}  // namespace bench
