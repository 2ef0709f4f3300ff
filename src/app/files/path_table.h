// The resource path table: for each kind of resource its folder pattern, default extension and
// fallback kind, and MakeFilePath, which turns a kind and a name into the file's path.
//
// A pattern holds one conversion: "%s" takes the caller's formatted name, an integer conversion
// ("%03d") takes the formatted name read as a decimal number. The extension is added when the last
// component of the path has none. An absolute name is used unchanged (still confined to the game
// and user folders). When the file exists neither loose nor in an archive and the kind names a
// fallback kind, the fallback kind's path is made instead.
//
// Paths are returned as owned strings: absolute, '/' separators, the name's own letter case.
// An empty string stands for "no path" (a kind without a row, a refused name).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <span>
#include <string>

enum class BaseFolder { Program, User };

struct FILEPATHINFO {
  int id;
  bool loose_only;  // never looked up in the packed archives (streamed or opened by other means)
  BaseFolder base;
  const char* pattern;
  const char* extension;  // "" for none
  int fallback;           // -1 for none
};

struct FilePathTable {
  std::span<const FILEPATHINFO> rows;
  const FILEPATHINFO* Find(int kind) const;
};

// Kinds 0 to 28 (game folder) and the wide kinds 0 to 4 (user folder).
const FilePathTable& NarrowPathTable();
const FilePathTable& WidePathTable();

std::string MakeFilePathV(const FilePathTable& table, int kind, const char* format, va_list args);
std::string MakeFilePath(const FilePathTable& table, int kind, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
std::string MakeFilePath(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The names a lookup of `name` under the narrow kind tries, in order, relative to the game folder
// and joined by " and " (bmp\visual\x.png and bmp\visual\x.jpg): what a log line says was looked for.
std::string FilePathLookups(int kind, const char* name);

// The same path written into a caller's buffer of `capacity` bytes; null (buffer emptied) when
// there is no path or it does not fit, so a path is never cut short.
char* MakeFilePathTo(char* buffer, std::size_t capacity, int kind, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The user-folder kinds; the number form fills numbered patterns (kind 1: save\save%03d.dat).
std::string MakeFilePathW(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string MakeFilePathW(int kind, int number);
std::string& MakeFilePathToW(std::string& out, int kind, int number);
