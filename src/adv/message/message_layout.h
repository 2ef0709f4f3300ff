// Laying out one line of page text into the window's text texture: the speaker name, the indent,
// colour tags, ruby, global words, escaped line breaks and the rule that keeps line-start forbidden
// characters off the start of a line. Glyphs are queued for their reveal time (gradual) or drawn at
// once through the message backend, into the current page record's window.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win_types.h"

class MessageFont;

// A ruby base longer than a line breaks like text: the layout of one line leaves what is left of
// the base to the next, whose text starts inside the base. The reading's "/", text and "}" follow
// the base's last byte; each line draws the reading's glyphs that stand over its part of the base.
struct RubyCarry {
  std::size_t base_left = 0;   // bytes of the base still to lay out (0: the text starts outside one)
  std::size_t ruby_bytes = 0;  // bytes of the reading
  int base_width = 0;          // the whole base's width, as one line would show it
  int base_done = 0;           // the width of the base on the lines before
  std::size_t ruby_next = 0;   // byte offset in the reading of its first glyph not yet drawn
};

// A character (one whole character of the text) the window draws as a space: a single byte outside
// the printable range (a control byte, or a byte above 0x7E that is no double-byte lead).
bool IsUndrawableChar(std::string_view ch);

// One line (or the speaker name) from the start of `text`; adds the bytes used to `consumed`.
// `clear_request` asks for a clear of the page when it is at its first line and is replaced by
// whether that happened. 0 when the line held a character that cannot be drawn or the page is
// full (a page holds 10 lines: further lines are not drawn), else 1. `carry` goes from one line of
// a text to the next (empty before its first).
int DrawMessageLine(std::string_view text, std::size_t& consumed, D3DCOLOR* sink, bool* clear_request, bool is_name,
                    const std::shared_ptr<MessageFont>& font, bool first_line, RubyCarry& carry);

// Where a line laid out at once goes, for a caller other than the window (the backlog keeps the
// runs to draw them in its own rows).
class GlyphDrawer {
 public:
  virtual ~GlyphDrawer() = default;
  // The line's text at (x, y) with its colour tags in it, or (`ruby` true) one ruby glyph, whose
  // font is the window's ruby font.
  virtual void DrawRun(int x, int y, const std::shared_ptr<MessageFont>& font, D3DCOLOR colour, std::string_view text,
                       bool ruby) = 0;
};

// The layout of the rest of a line: `line` holds what is already on it (the indent), `colour` the
// line's colour. The glyphs go to the current window's text texture, or to `drawer` when one is
// given (then nothing is queued, and the window's glyph end stays). Returns 0 or 1 like
// DrawMessageLine. `carry` holds the ruby base the text starts inside of, and is left holding what
// of a base goes on to the next line.
int LayoutMessageText(std::string_view text, std::size_t& consumed, std::string& line, D3DCOLOR colour, D3DCOLOR* sink,
                      bool handle_breaks, GlyphDrawer* drawer, const std::shared_ptr<MessageFont>& font, bool gradual,
                      int line_number, int x, int y, RubyCarry& carry);

// Characters per line for a proportional font: how much of the name and the text (markup stripped,
// four spaces appended) fits the width of the text column. The layout gives what already stands on
// the line (its indent) as the name.
int MeasureTextColumns(const MessageFont& font, std::string_view name, std::string_view text);

// The characters per line of the first two lines of a page (later lines hold twice as many), for a
// line that already holds `line`.
int LineColumns(const MessageFont& font, std::string_view line, std::string_view text);
