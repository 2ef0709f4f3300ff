// Compiles the pattern texts of a sprite file into code words at load time, so that playing needs no
// text handling. The code of all patterns of one file shares one buffer of at most 64 KB; each
// pattern's record is {total length in bytes, the name zero-padded to an even length, the code}.
//
// Code words: 0xFFFE n wait per frame (ms); 0xFFFD ... 0xFF01 a frame list; 0xFFFC x y a 2D move
// (int16) or 0xFFFC x y z a 3D move (three float32, six words); 0xFFFF the end. Inside a frame list:
// frame ids below 0xFF00, 0xFF03 k a label event (a = 0 ... z = 25), 0xFF04 s a sound event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sprite_code {
constexpr std::uint16_t kEnd = 0xFFFF;
constexpr std::uint16_t kWait = 0xFFFE;
constexpr std::uint16_t kFrameList = 0xFFFD;
constexpr std::uint16_t kMove = 0xFFFC;
constexpr std::uint16_t kLabel = 0xFF03;
constexpr std::uint16_t kSound = 0xFF04;
constexpr std::uint16_t kListEnd = 0xFF01;
constexpr std::uint16_t kFirstCode = 0xFF00;  // frame ids lie below
constexpr std::size_t kBufferBytes = 65536;
constexpr std::uint32_t kDefaultWait = 20;  // ms per frame at the start of a pattern
}  // namespace sprite_code

struct SpritePattern {
  std::size_t name = 0;        // word index of the name in the code buffer
  std::size_t code = 0;        // word index of the pattern's first code word
  std::uint32_t duration = 0;  // ms: the wait in force summed over every frame
  std::uint32_t frames = 0;
};

// The sound list of the file a pattern belongs to.
class PatternSounds {
 public:
  virtual ~PatternSounds() = default;
  // The index of a sound named in a pattern (the list grows), or −1 when the sound is not taken
  // (missing, or the list is full).
  virtual int AddSound(std::string_view name) = 0;
};

class PatternCompiler {
 public:
  // Without a sound list no sound is taken.
  PatternCompiler(bool move3d, PatternSounds* sounds) : move3d_(move3d), sounds_(sounds) {}

  // Appends one compiled pattern to the buffer. False when the buffer would pass 64 KB (the load
  // must fail). A malformed text gives an empty pattern and a reason in *warning.
  bool Compile(std::string_view name, std::string_view text, SpritePattern* pattern, std::string* warning);

  const std::vector<std::uint16_t>& code() const { return code_; }
  std::vector<std::uint16_t> TakeCode() { return std::move(code_); }

 private:
  bool move3d_;
  PatternSounds* sounds_;
  std::vector<std::uint16_t> code_;
};

// Name of a pattern stored in the buffer.
std::string PatternName(const std::vector<std::uint16_t>& code, const SpritePattern& pattern);
