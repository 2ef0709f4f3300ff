// Sprite animation files: the input is the ".spr" file; its sections are read with every bound
// checked and each pattern text is compiled (sounds taken as loaded, up to the file's 64).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sprite/pattern_compiler.h"
#include "sprite/sprite_file.h"

namespace {

// Up to 64 sounds taken, in the order named.
class CountedSounds final : public PatternSounds {
 public:
  int AddSound(std::string_view) override { return taken_ < 64 ? taken_++ : -1; }

 private:
  int taken_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SpriteFileImage image;
  std::string error;
  if (!ReadSpriteFileImage(data, size, &image, &error)) return 0;
  CountedSounds sounds;
  PatternCompiler compiler(image.move3d, &sounds);
  for (const SpritePatternRecord& record : image.patterns) {
    SpritePattern pattern;
    std::string warning;
    if (!compiler.Compile(record.name, record.text, &pattern, &warning)) break;
    (void)PatternName(compiler.code(), pattern);
  }
  return 0;
}
