// Json: the Live2D runtime's lenient JSON reader. It skips characters it does not expect, knows the
// literals by their first letter and accepts trailing commas; a document that fails comes back with
// a root text "Json parse error : @line %d\n" and no tree. Every value of a document lives in its
// own "Json-B" memory and goes with it.
#pragma once

#include <string>

#include "live2d/json/value.h"
#include "live2d/memory/ld_object.h"

namespace live2d {

class Json : public LDObject {
 public:
  // The document of `length` bytes, or null when no value was found in it (the reason is logged).
  static Json* parse(const char* bytes, int length);
  ~Json() override;

  Value& root() { return *root_; }
  // The first error met, empty when none.
  const std::string& error_text() const { return error_; }

 private:
  Json();
  Value* parse_value(int i, int* next, int depth);
  Value* parse_string(int i, int* next);
  Value* parse_number(int i, int* next);
  Value* parse_array(int i, int* next, int depth);
  Value* parse_object(int i, int* next, int depth);
  // Skips to the next ',' or `close` and past it; answers which, or 0 at the end of the text.
  char skip_to_separator(char close, int* i);
  void fail(const char* text);
  bool failed() const { return !error_.empty(); }
  void count_line(char c) {
    if (c == '\n') ++line_count_;
  }

  const char* bytes_ = nullptr;
  int length_ = 0;
  int line_count_ = 0;
  std::string error_;
  Value* root_ = nullptr;
  MemoryParam* memory_;
};

}  // namespace live2d
