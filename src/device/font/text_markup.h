// The inline markup of drawn text, read from a CP932 run one piece at a time:
//   [RRGGBB] [AARRGGBB] (1 to 8 hex digits)  colour; a value below 0x1000000 gets alpha 255
//   []                                       back to the drawing colour
//   {N} (1 to 8 hex digits)                  icon cell N of the icon sheet
//   <A> <A,X,Y> (decimal numbers)            following glyphs turned A degrees and moved by (X, Y)
//   <>                                       back to upright, unmoved glyphs
//   \c                                       the character c itself (also a double-byte one)
//   LF                                       next line (CR is ignored)
// A bracket, brace or angle bracket that does not open a well-formed tag is an ordinary character.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

namespace sorvane::font {

enum class MarkupKind { kChar, kColour, kColourReset, kIcon, kAngle, kAngleReset, kNewLine };

struct MarkupToken {
  MarkupKind kind = MarkupKind::kChar;
  char32_t code = 0;                // kChar: the character (U+FFFD for bytes CP932 does not define)
  bool double_byte = false;         // kChar: written with two bytes
  DWORD colour = 0;                 // kColour: ARGB as written (alpha already 255 for values below 0x1000000)
  DWORD icon = 0;                   // kIcon: cell number
  float angle = 0, dx = 0, dy = 0;  // kAngle: degrees clockwise and offset in pixels
};

// The character at `text` (at most `available` bytes): its code and byte count (1 or 2).
char32_t DecodeCp932(const unsigned char* text, std::size_t available, std::size_t* used);

class MarkupReader {
 public:
  MarkupReader(const char* begin, const char* end) : p_(begin), end_(end) {}
  // The next piece; false at the end of the run.
  bool Next(MarkupToken* token);
  // Where the next piece starts: a character's bytes end here after Next.
  const char* Position() const { return p_; }

 private:
  bool HexTag(char close, DWORD* value, std::size_t* length) const;
  bool AngleTag(MarkupToken* token, std::size_t* length) const;
  const char* p_;
  const char* end_;
};

// Lines of a run: 0 for an empty run, else one more than its line feeds.
std::size_t CountLines(const char* begin, const char* end);

}  // namespace sorvane::font
