// The benchmarks that read the sample game's tables: the data files come from the built sample's
// data folder (the program defines SORVANE_BINARY_DIR and depends on the game's content).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/file_roots.h"
#include "data/record_tables.h"
#include "device/d3d/round_shadow_draw.h"
#include "stratum/floor_tables.h"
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

// The sample game's files and tables for a battle drawn by a benchmark, its user folder a scratch
// folder of the given name, and the figures' round shadows.
inline void use_sample_battle(const std::string& scratch_name) {
  const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "game";
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / scratch_name;
  sorvane::files::SetFileRoots({game, scratch / "user", scratch});
  UseSampleDataFiles();
  sorvane::data::full_reset_record_tables();
  sorvane::data::reset_floor_tables();
  sorvane::graphic::install_round_shadow_drawer();
}

}  // namespace bench
