// Builds a packed archive from named files (used by the packer tool and by tests).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/archive/pak_format.h"

namespace sorvane::archive {

class PakWriter {
 public:
  // Adds a file under its name relative to the game folder ('\' or '/' separators; stored with
  // '\'). With `compress` the data are stored deflated when that makes them smaller.
  void Add(std::string name, std::vector<std::uint8_t> data, bool compress = true);

  // The whole archive. Also usable for writing a broken one in tests.
  std::vector<std::uint8_t> Build() const;

  // Writes the archive atomically; false when it could not be written.
  bool Write(const std::filesystem::path& path) const;

  std::size_t count() const { return files_.size(); }

 private:
  struct File {
    std::string name;
    std::vector<std::uint8_t> data;
    bool compress;
  };
  std::vector<File> files_;
};

}  // namespace sorvane::archive
