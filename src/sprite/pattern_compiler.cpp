/*
 * Compiles the text of a sprite pattern into 16-bit words and appends them to a shared code buffer
 * as one record of length, name and code. TextReader walks the text, and Compile collects the
 * words in a local body while it counts frames and duration. The buffer is touched only after the
 * whole text is read and the record is known to fit, so a refused pattern leaves it unchanged.
 * PatternName reads a name back from such a record.
 */
#include "sprite/pattern_compiler.h"

#include <bit>
#include <cstring>

#include "sprite/sprite_number.h"

namespace {

using namespace sprite_code;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t kBufferWords = kBufferBytes / 2;

// A cursor over text it does not own, which must outlive it. peek and skip do not check for the
// end, so callers test done() first.
class TextReader {
 public:
  explicit TextReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}
  bool done() const { return p_ >= end_; }
  // Lower-casing here makes commands and labels case-insensitive, while sound names keep their
  // case because sound_name takes the raw bytes.
  char peek() const { return Lower(*p_); }
  void skip() { ++p_; }
  float number() { return ParseSpriteNumber(&p_, end_); }
  void skip_separators() {
    while (p_ < end_ && (*p_ == ',' || *p_ == ' ')) ++p_;
  }
  // The text up to the next ')' (which is consumed), or false when none follows.
  bool sound_name(std::string_view* name) {
    const void* close = std::memchr(p_, ')', end_ - p_);
    // The cursor has not moved when this fails.
    if (!close) return false;
    const char* c = static_cast<const char*>(close);
    *name = std::string_view(p_, c - p_);
    p_ = c + 1;
    return true;
  }

 private:
  const char* p_;
  const char* end_;
};

}  // namespace

std::string PatternName(const std::vector<std::uint16_t>& code, const SpritePattern& pattern) {
  // The name's bytes are packed two to a word, low byte first, up to a zero byte.
  std::string name;
  // Bounded by the start of the code as well as the buffer's end, so the name never runs into code
  // words. A word 0x6261 gives "ab".
  for (std::size_t w = pattern.name; w < pattern.code && w < code.size(); ++w) {
    for (int half = 0; half < 2; ++half) {
      const char c = static_cast<char>((code[w] >> (8 * half)) & 0xFF);
      if (c == 0) return name;
      name.push_back(c);
    }
  }
  return name;
}

bool PatternCompiler::Compile(std::string_view name, std::string_view text, SpritePattern* pattern,
                              std::string* warning) {
  *pattern = SpritePattern{};
  std::vector<std::uint16_t> body;
  std::uint32_t wait = kDefaultWait;
  const char* fault = nullptr;
  bool overflow = false;
  TextReader in(text);

  auto add_frame = [&](std::uint16_t id) {
    body.push_back(id);
    // Each frame counts the wait in force when it is added: "s5p1-3" gives 3 frames and a duration
    // of 15.
    pattern->duration += wait;
    ++pattern->frames;
  };
  auto frame_id = [&](float value, int* id) {
    // The clamp limits lie just outside the valid range, so a bad value stays bad instead of
    // turning into a valid id.
    const int v = ClampToInt(value, -1, 0x10000);
    // A frame is stored as its bare number with no code word before it, so ids from kFirstCode up
    // are refused.
    if (v < 0 || v >= kFirstCode) {
      fault = "frame id outside 0 to 65279";
      return false;
    }
    *id = v;
    return true;
  };

  while (!in.done() && !fault && !overflow) {
    const char c = in.peek();
    if (static_cast<unsigned char>(c) <= ' ' || c == ',') {
      in.skip();
    } else if (c == 's') {
      in.skip();
      // Limited to what one code word holds. It stays in force for later lists until the next 's'.
      wait = static_cast<std::uint32_t>(ClampToInt(in.number(), 0, 0xFFFF));
      body.push_back(kWait);
      body.push_back(static_cast<std::uint16_t>(wait));
    } else if (c == 'p') {
      in.skip();
      body.push_back(kFrameList);
      int last = 0;
      while (!in.done() && !fault && !overflow) {
        const char k = in.peek();
        if (k == ',' || k == ' ') {
          // Separators inside a list produce no words.
          in.skip();
        } else if (k >= 'a' && k <= 'z' && k != 'm' && k != 'n' && k != 'p' && k != 's') {
          in.skip();
          body.push_back(kLabel);
          body.push_back(static_cast<std::uint16_t>(k - 'a'));
        } else if (k == '(') {
          in.skip();
          std::string_view sound;
          if (!in.sound_name(&sound)) {
            fault = "sound name without ')'";
            break;
          }
          // With no sound table, or a negative index from it, the sound is dropped without a fault
          // and the list goes on.
          const int index = sounds_ ? sounds_->AddSound(sound) : -1;
          if (index >= 0) {
            body.push_back(kSound);
            body.push_back(static_cast<std::uint16_t>(index));
          }
        } else if (IsDigit(k)) {
          int id = 0;
          if (!frame_id(in.number(), &id)) break;
          add_frame(static_cast<std::uint16_t>(id));
          last = id;
        } else if (k == '-') {
          in.skip();
          int to = 0;
          if (!frame_id(in.number(), &to)) break;
          // The range starts after the last frame, which is already stored: "5-8" adds 6, 7 and 8.
          // A list that opens with '-' counts from 1, and an end at or below the last frame adds
          // nothing.
          for (int id = last + 1; id <= to && !overflow; ++id) {
            add_frame(static_cast<std::uint16_t>(id));
            // Checked per frame because a single range can add tens of thousands of words.
            overflow = body.size() > kBufferWords;
          }
          last = to;
        } else {
          // The character is not consumed; the outer loop reads it as the next command.
          break;
        }
        overflow = overflow || body.size() > kBufferWords;
      }
      body.push_back(kListEnd);
    } else if (c == 'm') {
      in.skip();
      float v[3] = {0.0f, 0.0f, 0.0f};
      const int count = move3d_ ? 3 : 2;
      for (int i = 0; i < count; ++i) {
        in.skip_separators();
        v[i] = in.number();
      }
      body.push_back(kMove);
      for (int i = 0; i < count; ++i) {
        if (move3d_) {
          // The float's exact bits go out low word first: 1.0 becomes 0x0000, 0x3F80.
          const std::uint32_t bits = std::bit_cast<std::uint32_t>(v[i]);
          body.push_back(static_cast<std::uint16_t>(bits & 0xFFFF));
          body.push_back(static_cast<std::uint16_t>(bits >> 16));
        } else {
          // Out-of-range values saturate, and negatives are stored as two's complement, -1 as
          // 0xFFFF.
          body.push_back(static_cast<std::uint16_t>(static_cast<std::int16_t>(ClampToInt(v[i], -32768, 32767))));
        }
      }
    } else {
      fault = "unknown command";
    }
  }
  if (fault) {
    if (warning) *warning = std::string(fault) + " in pattern " + std::string(name);
    body.clear();  // the pattern plays as empty; the counted duration and frames stay
  }
  body.push_back(kEnd);

  // The record: length word, the name (zero-terminated, padded to an even length), the code.
  const std::size_t name_words = name.size() / 2 + 1;
  const std::size_t record_words = 1 + name_words + body.size();
  // The length word counts bytes, itself included, so the record must also fit 16 bits. A
  // two-letter name with 8 code words makes 1 + 2 + 8 = 11 words, or 22 bytes.
  if (overflow || code_.size() + record_words > kBufferWords || record_words * 2 > 0xFFFF) return false;
  code_.push_back(static_cast<std::uint16_t>(record_words * 2));
  pattern->name = code_.size();
  // There is room for at least one zero byte: "ab" takes two words, the second zero, and "abc"
  // also takes two, with the zero in the last high byte.
  for (std::size_t w = 0; w < name_words; ++w) {
    const std::uint16_t lo = 2 * w < name.size() ? static_cast<std::uint8_t>(name[2 * w]) : 0;
    const std::uint16_t hi = 2 * w + 1 < name.size() ? static_cast<std::uint8_t>(name[2 * w + 1]) : 0;
    code_.push_back(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  pattern->code = code_.size();
  code_.insert(code_.end(), body.begin(), body.end());
  return true;
}
