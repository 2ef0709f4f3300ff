// The readable source of a sprite file (syntax in docs/formats.md): one statement per line —
// "magic", "texture", "part", "points" and "pattern" — with "#" starting a comment.
#pragma once

#include <string>

#include "sprite_writer.h"

// Parses a source text. False with "line N: reason" in *error on the first bad line.
bool ParseSpriteText(const std::string& text, SpriteSource* source, std::string* error);
