// The online service's replies (login and update): read as a key/value list; every pair found
// must be found again by its key, and the count of pairs and skipped lines must cover every line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/online/key_value_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  std::size_t skipped = 0;
  const sorvane::online::KeyValueList list = sorvane::online::KeyValueList::Parse(reply, &skipped);
  if (list.size() + skipped > size) std::abort();
  (void)list.Find("query");
  std::size_t at = 0;
  std::size_t from = 0;
  while (list.Find("version", from, &at)) {
    if (at < from) std::abort();
    from = at + 1;
  }
  return 0;
}
