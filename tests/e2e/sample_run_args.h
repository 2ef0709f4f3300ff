// The arguments of a headless run of the sample game at a fixed step of 1/30 s: its input file
// holds `input`, and the last frame is kept as a screenshot.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace e2e {

inline std::vector<std::string> sample_run_args(int frames, const std::filesystem::path& input_file,
                                                const std::string& input, const std::filesystem::path& screenshot) {
  std::ofstream(input_file) << input;
  return {"--headless",           "--game",           std::string(SORVANE_BINARY_DIR) + "/game",
          "--fixed-step",         "0.0333333",        "--frames",
          std::to_string(frames), "--input",          input_file.string(),
          "--screenshot",         screenshot.string()};
}

}  // namespace e2e
