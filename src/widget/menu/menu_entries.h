// The rows of a widget menu and what they show: the entry table (the values the owner's callbacks
// receive; the first entry has index 1), the index an item's value holds, and the caption rules
// (spacer padding, segmented captions split at back quotes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/any.h"

namespace sorvane::widget::menu {

// The menu's spacer: captions keep this margin from the cell edges.
inline constexpr std::string_view kSpacer = "  ";
// Item flag of a caption drawn in segments.
inline constexpr std::uint32_t kSegmentedCaption = 0x40000000;

class entry_table_t {
 public:
  // Appends a copy of the entry; returns its index (the new table size).
  int add(const any::CAny& entry);
  // Puts a copy of the entry at a 1-based index of the table (nothing outside it).
  void replace(std::int64_t index, const any::CAny& entry);
  // The entry of a 1-based index; null outside the table.
  const any::CAny* at(std::int64_t index) const;
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<any::CAny> entries_;
};

// The entry of the index an item holds (its value's number, menu2::CMenu2Item::ValuePointer), or
// null without one.
const any::CAny* entry_for(const entry_table_t& entries, const std::int64_t* index);

// The flag word with the segmented-caption flag set when the caption holds a back quote, cleared
// otherwise.
std::uint32_t caption_flags(std::uint32_t flags, std::string_view caption);
// The segments a segmented caption draws, all at the same place: the first as it stands, every
// later one with the spacer in front.
std::vector<std::string> caption_segments(std::string_view caption);

}  // namespace sorvane::widget::menu
