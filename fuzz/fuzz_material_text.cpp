// Material extension texts: read whole; an accepted text prints no error, a refused one exactly one
// line of at most 8,191 bytes, and every entry holds values its keywords allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "field/xfile_extend.h"

namespace {

class Reader : public CXFileExtend {
 public:
  void Print(const char* text) override {
    if (std::strlen(text) > kMaxErrorLine) std::abort();
    ++lines;
  }
  int lines = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader reader;
  const bool accepted = reader.ParseBuffer(reinterpret_cast<const char*>(data), size);
  if (reader.lines != (accepted ? 0 : 1)) std::abort();
  for (const SXFileMaterialEntry& e : reader.entries) {
    if (e.kind != kMaterialEntryTexture && e.kind != kMaterialEntryMaterial) std::abort();
    if (e.blend < kBlendNone || e.blend > kBlendSub || e.layer < 0 || e.layer > 15) std::abort();
    if (e.scroll_mode < 0 || e.scroll_mode > 2 || e.anime_frames.size() > 1024) std::abort();
    if (!(e.depth_bias >= 0.0f && e.depth_bias <= 16.0f)) std::abort();
  }
  if (!reader.entries.empty()) {
    const SXFileMaterialEntry& first = reader.entries.front();
    if (reader.FindEntry(first.kind, first.name) != &first) std::abort();
  }
  return 0;
}
