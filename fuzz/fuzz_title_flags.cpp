// The readers of the gallery's files: the input is split in two, the first part read as the name
// table and the second as the flag file. A flag file that loads is saved again and must load back
// to the same flags.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "core/random/seed_source.h"
#include "title/gallery.h"

namespace {

struct OneFile : title::FlagFileStore {
  std::optional<std::vector<std::uint8_t>> file;
  std::optional<std::vector<std::uint8_t>> Read(int) override { return file; }
  bool Write(int, std::span<const std::uint8_t> bytes) override {
    file.emplace(bytes.begin(), bytes.end());
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t split = std::min<std::size_t>(size - 1, static_cast<std::size_t>(data[0]) * 64);
  const std::span<const std::uint8_t> names(data + 1, split);
  const std::span<const std::uint8_t> flags(data + 1 + split, size - 1 - split);
  title::Gallery gallery;
  sorvane::Xorshift::reseed_seed_source(0x2468ACE1U);  // every input saves with the same seeds
  const std::uint8_t key[] = {0x5A, 0x17, 0, 0};
  gallery.LoadScrambleKey(key);
  (void)gallery.LoadPages(flags);
  if (!gallery.LoadNames(names)) return 0;
  OneFile store;
  store.file.emplace(flags.begin(), flags.end());
  if (!gallery.LoadFlagData(200, store)) return 0;
  const auto first = gallery.Flags();
  title::Gallery again;
  again.LoadScrambleKey(key);
  again.LoadNames(names);
  if (!again.LoadFlagData(200, store) || again.Flags() != first) std::abort();
  gallery.TurnPage(1);
  return 0;
}
