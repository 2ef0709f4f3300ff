// The replies of the online service's login and update requests: a list of "key=value" lines
// (line ends LF or CR LF). Keys are looked up without regard to ASCII letter case, and a key may
// stand more than once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvane::online {

class KeyValueList {
 public:
  // Reads a reply. Lines without "=" and lines with an empty key are skipped; their count is
  // returned through `skipped` (for the log, which never shows the reply itself).
  static KeyValueList Parse(std::string_view reply, std::size_t* skipped = nullptr);

  // The first value of `key` at or after pair number `from`; its pair number goes to `at`.
  std::optional<std::string> Find(std::string_view key, std::size_t from = 0, std::size_t* at = nullptr) const;

  std::size_t size() const { return pairs_.size(); }
  bool empty() const { return pairs_.empty(); }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace sorvane::online
