// How the backlog cuts a stored page line into the lines of its column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "adv/message/message_font.h"

// The display lines of one stored line in a column `width` pixels wide: a new line at each escaped
// or real line break and wherever the next character would not fit. A word of half-width letters
// that would be cut moves whole to the next line (the space before it is dropped), unless it is
// the only word on its line; full-width text is cut at any character.
std::vector<std::string> BacklogDisplayLines(std::string_view line, const MessageFont& font, int width);
