/*
 * Splits a reply into pairs in the order of its lines and searches them from a given position, so
 * that a repeated key can be walked.
 */
#include "app/online/key_value_list.h"

#include "app/online/ascii_text.h"

namespace sorvane::online {

KeyValueList KeyValueList::Parse(std::string_view reply, std::size_t* skipped) {
  KeyValueList list;
  std::size_t bad = 0;
  while (!reply.empty()) {
    const std::size_t end = reply.find('\n');
    std::string_view line = reply.substr(0, end);
    // The last line needs no line end: with none found, nothing is left and the loop ends.
    reply = end == std::string_view::npos ? std::string_view() : reply.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) {
      ++bad;
      continue;
    }
    // Only the first "=" splits: "query=a=1" gives the key "query" and the value "a=1".
    list.pairs_.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
  }
  if (skipped != nullptr) *skipped = bad;
  return list;
}

std::optional<std::string> KeyValueList::Find(std::string_view key, std::size_t from, std::size_t* at) const {
  for (std::size_t i = from; i < pairs_.size(); ++i) {
    if (EqualsIgnoringCase(pairs_[i].first, key)) {
      if (at != nullptr) *at = i;
      return pairs_[i].second;
    }
  }
  return std::nullopt;
}

}  // namespace sorvane::online
