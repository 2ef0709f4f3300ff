// Texts that native functions hand back to Lua as zero-terminated strings without managing their
// lifetime: each text stays valid until 32 further texts have been kept.
#pragma once

#include <string>

namespace sorvane::lua {

// Keeps `text` (left empty) in the next slot of a ring of 32 and returns its characters. An empty
// text returns a static empty string and takes no slot. Safe to call from any thread.
const char* keep_c_str(std::string&& text);

}  // namespace sorvane::lua
