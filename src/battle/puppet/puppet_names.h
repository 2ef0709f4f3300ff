// Names of the btPuppet document: upper-cased in ASCII with the double-byte characters of the code
// page left as they are, and interned while a document loads so that equal names share one text.
#pragma once

#include <string_view>
#include <unordered_set>

#include "core/basic_string.h"

namespace sorvane::puppet {

// 'a'..'z' become 'A'..'Z'; the two bytes of a CP932 double-byte character are copied unchanged.
std::string upper_name(std::string_view name);

class name_interner_t {
 public:
  // The upper-cased name, sharing the text of an equal name met before.
  string_t upper(std::string_view name);

 private:
  std::unordered_set<string_t> names_;
};

}  // namespace sorvane::puppet
