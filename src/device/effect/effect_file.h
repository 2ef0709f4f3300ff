// Effect files (shader folder, path kind 13): a short text naming the built-in program the effect
// runs. docs/formats.md describes the format.
#pragma once

#include <string>
#include <string_view>

// The program name of an effect file's text; empty with the reason in `error` when the text names
// none.
std::string ReadEffectProgramName(std::string_view text, std::string* error);
