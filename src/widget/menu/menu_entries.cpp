/*
 * Keeps the values behind menu rows under indices that start at 1, and splits captions at back
 * quotes. caption_flags and caption_segments use the same quote search, so the flag is set exactly
 * when the split gives more than one segment.
 */
#include "widget/menu/menu_entries.h"

#include "core/codepage.h"

namespace sorvane::widget::menu {

namespace {
// The next back quote at or after `from`, stepping over double-byte characters (whose second byte
// may be 0x60); npos when there is none.
std::size_t find_quote(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '`') return i;
    // Skips the second byte: 0x83 0x60 is one character and no split point. A lead byte at the
    // very end of the text just ends the loop.
    if (is_cp932_lead_byte(static_cast<unsigned char>(text[i]))) ++i;
  }
  return std::string_view::npos;
}
}  // namespace

int entry_table_t::add(const any::CAny& entry) {
  entries_.push_back(entry);
  return static_cast<int>(entries_.size());
}

void entry_table_t::replace(std::int64_t index, const any::CAny& entry) {
  if (index < 1 || static_cast<std::uint64_t>(index) > entries_.size()) return;
  entries_[static_cast<std::size_t>(index - 1)] = entry;
}

const any::CAny* entry_table_t::at(std::int64_t index) const {
  if (index < 1 || static_cast<std::uint64_t>(index) > entries_.size()) return nullptr;
  // Points into the vector, so a later add or clear can leave it dangling.
  return &entries_[static_cast<std::size_t>(index - 1)];
}

const any::CAny* entry_for(const entry_table_t& entries, const std::int64_t* index) {
  return index ? entries.at(*index) : nullptr;
}

std::uint32_t caption_flags(std::uint32_t flags, std::string_view caption) {
  return find_quote(caption, 0) != std::string_view::npos ? flags | kSegmentedCaption : flags & ~kSegmentedCaption;
}

std::vector<std::string> caption_segments(std::string_view caption) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  for (;;) {
    const std::size_t quote = find_quote(caption, start);
    const std::string_view part = caption.substr(start, quote == std::string_view::npos ? quote : quote - start);
    segments.push_back(segments.empty() ? std::string(part) : std::string(kSpacer) + std::string(part));
    if (quote == std::string_view::npos) break;
    // A caption ending in a quote gets a last segment of the spacer alone; an empty caption gives
    // one empty segment.
    start = quote + 1;
  }
  return segments;
}

}  // namespace sorvane::widget::menu
