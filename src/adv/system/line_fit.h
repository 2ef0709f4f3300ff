// What of a line of CP932 text a box of a given width shows, measured a character at a time: the
// head of a line read from its start (a prompt), or the tail of a line whose end matters (the typed
// text with its cursor). At most `max_glyphs` characters are measured, so the work is bounded by the
// box, however long the line.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// The advance of one character (its width as the font lays it out).
using GlyphAdvance = std::function<float(std::string_view character)>;

// The longest start of `text` whose characters, at most `max_glyphs` of them, measure `width` or less.
std::string_view HeadThatFits(std::string_view text, float width, std::size_t max_glyphs, const GlyphAdvance& advance);
// The longest end of `text` that fits the same way. `text` starts at a character boundary and is
// walked whole: hand it the part near the line's end (TypedLine::Tail).
std::string_view TailThatFits(std::string_view text, float width, std::size_t max_glyphs, const GlyphAdvance& advance);
