// Where the data language reads its files. The file layer sits above this library, so it installs a
// loader at start-up that reads the data file of a name (resource kind 5, "data\%s" ".dat");
// tests install an in-memory one. With no loader installed every file is missing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vdl {

// Returns the whole file of a data name, or nothing when it is missing.
using data_file_loader_t = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view data_name)>;

// Installs the loader (an empty function removes it).
void set_data_file_loader(data_file_loader_t loader);

// Reads the data file of a name through the installed loader.
std::optional<std::vector<std::uint8_t>> load_data_file(std::string_view data_name);

}  // namespace vdl
