// The runner of a fuzz target when no fuzzing engine is linked (GCC builds): every file named on the
// command line, and every file under a named folder, is passed once to the target. Options that
// start with '-' (libFuzzer's) are ignored, so the same command line serves both builds, except
// -memory_limit_mb=N: the process's address space is held to N MB (memory_limit.h), and an input
// during which an allocation failed fails the run, named.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "memory_limit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMemoryLimitOption = "-memory_limit_mb=";

bool RunFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fuzz driver: cannot read %s\n", path.c_str());
    return false;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A copy of exactly the input's size, so that reads past its end are caught by the sanitizers.
  std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  // An empty input still comes at a valid address, as libFuzzer hands it: a block of no bytes, so
  // that a read of it is caught as well.
  const std::unique_ptr<std::uint8_t[]> empty(new std::uint8_t[0]);
  LLVMFuzzerTestOneInput(data.empty() ? empty.get() : data.data(), data.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> files;
  std::size_t limit = 0;  // bytes of address space; 0 none
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option.rfind(kMemoryLimitOption, 0) == 0) {
      limit = static_cast<std::size_t>(std::stoull(std::string(option.substr(kMemoryLimitOption.size())))) << 20;
      continue;
    }
    if (argv[i][0] == '-') continue;
    const fs::path arg = argv[i];
    std::error_code ec;
    if (fs::is_directory(arg, ec)) {
      for (const fs::directory_entry& e : fs::recursive_directory_iterator(arg, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    } else {
      files.push_back(arg);
    }
  }
  std::sort(files.begin(), files.end());
  if (limit > 0 && !fuzz_driver::HoldAddressSpace(limit)) return 1;
  fuzz_driver::TakeAllocationFailure();
  int unread = 0, over_limit = 0;
  for (const fs::path& f : files) {
    unread += RunFile(f) ? 0 : 1;
    if (fuzz_driver::TakeAllocationFailure() && limit > 0) {
      std::fprintf(stderr, "fuzz driver: %s ran out of the memory limit of %zu MB\n", f.c_str(), limit >> 20);
      ++over_limit;
    }
  }
  std::printf("%s: %zu inputs run\n", argc > 0 ? argv[0] : "fuzz", files.size() - unread);
  return unread == 0 && over_limit == 0 ? 0 : 1;
}
