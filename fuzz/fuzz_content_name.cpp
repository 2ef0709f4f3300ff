// Content names: the input (its first byte picks the base root) is resolved; whatever is accepted
// must stay inside its root.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/files/content_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  using sorvane::files::RootKind;
  static const sorvane::files::FileRoots roots{"/nonexistent/game", "/nonexistent/user", "/nonexistent/config"};
  const RootKind base = static_cast<RootKind>(data[0] % 3);
  const std::string_view name(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto resolved = sorvane::files::ResolveName(name, base, roots);
  if (!resolved) return 0;
  // Confined: no leading separator, and no empty, "." or ".." component.
  const std::string_view rel = resolved->relative;
  if (!rel.empty() && rel.front() == '/') std::abort();
  std::size_t start = 0;
  while (!rel.empty() && start <= rel.size()) {
    std::size_t end = rel.find('/', start);
    if (end == std::string_view::npos) end = rel.size();
    const std::string_view part = rel.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") std::abort();
    start = end + 1;
  }
  return 0;
}
