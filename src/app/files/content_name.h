// Names of files as the content, scripts and saves write them: backslash separators, any letter
// case (the content was authored on a case-insensitive file system), relative to the game folder
// or to the user folder. This turns such a name into a confined, normalised relative name and
// finds the file on a case-sensitive file system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/files/file_roots.h"

namespace sorvane::files {

enum class RootKind { Content, User, Config };

// A name inside one of the roots: components joined by '/', no ".", "..", empty components or
// leading separator. The letter case is the one the name was written with.
struct ContentName {
  RootKind root = RootKind::Content;
  std::string relative;
};

// ASCII letters lowered, except the second byte of a double-byte (CP932) character, whose trail
// byte may fall in the letter range. Used for every case-insensitive comparison of names.
std::string FoldCase(std::string_view name);

// Resolves a name. '\\' and '/' both separate; a relative name is taken from `base`; an absolute
// name must lie inside one of the roots. Refused (nullopt, logged as "Path refused: <name>"):
// drive-letter and network names, absolute names outside the roots, a ".." that leaves the root,
// an empty name and names holding a zero byte.
std::optional<ContentName> ResolveName(std::string_view name, RootKind base, const FileRoots& roots);

// The folder of a root.
const std::filesystem::path& RootPath(const FileRoots& roots, RootKind kind);

// Finds an existing file or folder matching the relative name, each component compared without
// regard to case (an exact match is tried first). nullopt when some component is missing.
std::optional<std::filesystem::path> FindCaseInsensitive(const std::filesystem::path& root, std::string_view relative);

// '\\' turned into '/', except where it is the trail byte of a double-byte (CP932) character.
std::string MapSeparators(std::string_view name);

// The key under which a packed archive stores a relative name: folded case, '/' separators.
std::string ArchiveKey(std::string_view relative);

}  // namespace sorvane::files
