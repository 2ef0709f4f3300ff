// An X file read into a tree of data objects, whatever form it came in (text, binary, MSZIP-compressed
// text or binary). Each object keeps its template name, its own name, its member data flattened to
// a run of numbers and strings in file order, and its children in order: nested objects and
// references to named objects ("{ Name }"). Templates are read past. Readers check every count
// against the bytes left and refuse nesting deeper than kMaxDepth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xfile {

constexpr int kMaxDepth = 64;

// One datum: a number, or (string >= 0) the object's string of that number.
struct Item {
  double number = 0.0;
  int string = -1;
};

struct Object {
  std::string type;  // template name; empty for a reference
  std::string name;  // the object's name, or the name a reference points to
  bool reference = false;
  std::vector<Item> data;
  std::vector<std::string> strings;
  std::vector<Object> children;
};

struct Tree {
  std::vector<Object> objects;  // the top-level objects in order
};

// Reads a whole file. False with the reason in `error` when the header, the compression, the
// syntax, a count or the nesting is wrong.
bool ReadTree(const std::uint8_t* bytes, std::size_t size, Tree* tree, std::string* error);

// The inflated body of a compressed file (after its 16-byte header): MSZIP chunks "CK" each
// inflated with the previous chunk's output as dictionary.
bool InflateMszip(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>* out, std::string* error);

// The readers of the two body forms; `double_floats`: a binary body's float lists hold doubles.
bool ReadTextBody(const char* text, std::size_t size, Tree* tree, std::string* error);
bool ReadBinaryBody(const std::uint8_t* bytes, std::size_t size, bool double_floats, Tree* tree, std::string* error);

}  // namespace xfile
