// Archives: the input is a whole archive file, opened as the game opens one (header, packed index,
// entry checks); every entry found is then read and unpacked.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/archive/pak_archive.h"

namespace {

std::filesystem::path g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_path = std::filesystem::temp_directory_path() / ("fuzz_archive_" + std::to_string(::getpid()) + ".pak");
  std::atexit([] { std::filesystem::remove(g_path); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (FILE* f = std::fopen(g_path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  auto archive = sorvane::archive::PakArchive::Open(g_path, 0);
  if (!archive || !archive->WaitReady()) return 0;
  // The entries are reached by name only: each printable name of the input is tried as a key.
  std::string key;
  for (std::size_t i = 0; i <= size; ++i) {
    const char c = i < size ? static_cast<char>(data[i]) : '\0';
    if (c >= 0x20 && c < 0x7F) {
      key += c;
      continue;
    }
    if (!key.empty())
      if (const sorvane::archive::PakEntry* e = archive->Find(key)) (void)archive->Read(*e, 1 << 20);
    key.clear();
  }
  return 0;
}
