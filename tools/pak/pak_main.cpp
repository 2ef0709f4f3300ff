// pak: packs a folder of game content into a packed archive ("game%02d.pak").
//
//   pak OUTPUT.pak FOLDER [--store]
//
// Every regular file below FOLDER becomes an entry named by its path relative to FOLDER with '\'
// separators, in sorted order so the same folder always gives the same archive. Files are stored
// deflated when that makes them smaller, unless --store is given.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/archive/pak_writer.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  bool compress = true;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--store") == 0)
      compress = false;
    else
      args.emplace_back(argv[i]);
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: pak OUTPUT.pak FOLDER [--store]\n");
    return 2;
  }
  const fs::path output = args[0];
  const fs::path folder = args[1];
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) {
    if (it->is_regular_file(ec) && fs::weakly_canonical(it->path()) != fs::weakly_canonical(output))
      files.push_back(it->path());
  }
  if (ec) {
    std::fprintf(stderr, "pak: cannot read %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  std::sort(files.begin(), files.end());

  sorvane::archive::PakWriter pak;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "pak: cannot read %s\n", file.c_str());
      return 1;
    }
    if (bytes.size() > 0xFFFFFFFFull) {
      std::fprintf(stderr, "pak: %s is larger than an entry can hold\n", file.c_str());
      return 1;
    }
    pak.Add(file.lexically_relative(folder).generic_string(), std::move(bytes), compress);
  }
  if (!pak.Write(output)) {
    std::fprintf(stderr, "pak: cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("pak: %zu files into %s\n", pak.count(), output.c_str());
  return 0;
}
