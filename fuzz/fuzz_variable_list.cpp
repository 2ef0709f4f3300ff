// The developer's variable list "_variable.esc": read from any bytes; every entry is a whole name
// (not "end") and its comment stays on one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "adv/system/variable_viewer.h"

namespace {

bool NameByte(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<VariableListEntry> list = ParseVariableList(text);
  for (const VariableListEntry& e : list) {
    if (e.name.empty() || e.name == "end" || e.name.size() > size) std::abort();
    if ((e.name[0] >= '0' && e.name[0] <= '9')) std::abort();
    for (const char c : e.name)
      if (!NameByte(c)) std::abort();
    if (e.comment.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  return 0;
}
