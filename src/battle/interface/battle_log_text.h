// The text rules of the battle log: the blanks a line loses at both ends (single-byte and
// double-byte spaces of the code page) and the drawing markup the developer report leaves out.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::Interface {

// The text without its leading and trailing spaces (ASCII blanks and the ideographic space).
std::string_view trim_log_spaces(std::string_view text);
// The text without the font's inline markup (colours, icons, angles; escapes give their character),
// written into out, which grows to hold it whole.
void strip_log_markup(std::string_view text, std::string& out);

}  // namespace sorvane::Interface
