// Helpers of the definition reader tests: readers that keep their error lines instead of logging
// them, and a CP932 error line turned into UTF-16 to compare with the text as written.
#pragma once

#include <string>
#include <vector>

#include "core/codepage.h"
#include "field/field_define.h"
#include "field/field_extend.h"
#include "field/xfile_extend.h"

namespace fieldtest {

template <class Reader>
class Recording : public Reader {
 public:
  using Reader::Reader;
  void Print(const char* text) override { lines.emplace_back(text); }
  bool ParseText(const std::string& text) { return this->ParseBuffer(text.data(), text.size()); }
  // The one error line as UTF-16, or empty when there is none.
  std::u16string Line() const {
    return lines.empty() ? std::u16string() : sorvane::string_cast_t<char16_t, char>(lines.front()).str();
  }
  std::vector<std::string> lines;
};

using MaterialReader = Recording<CXFileExtend>;
using FieldReader = Recording<CFieldExtend>;

}  // namespace fieldtest
