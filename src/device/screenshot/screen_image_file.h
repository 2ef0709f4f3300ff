// The file of a screen image: a new file in the user folder's "ss" (a folder of that name in any
// letter case, made when missing), named for the local time of the shot as
// "ss<YYYYMMDD>_<HHMMSS><ext>", or with "_<n>" (n = 1 to 999) before the extension when that name is
// taken. A name is taken when any entry of the folder answers to it without regard to letter case,
// the rule every name of the game's files follows (each spelling is looked up: the folder is not
// listed); a file is never written over, and when all the names of the second are taken nothing is
// written. The image is written whole under the game's one work name in "ss" and then renamed; a
// work file an interrupted write left is removed first, and no other file is.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Writes `bytes` under the first free name of the second `when` with `extension` (".png", ...).
// The path written, or empty when no image was saved; the log then says why ("Screen image: not
// taken; ...": no user folder, "ss" cannot be made or read, every name taken, the write failed).
std::string WriteScreenImageFile(const std::vector<std::uint8_t>& bytes, const char* extension, std::time_t when);
