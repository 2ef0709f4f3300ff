// The page-state block of a save image: how many pages were shown since the save point and the
// decisions taken since then, all 32-bit little-endian: 1, the page count, the decision count n,
// then n decisions {result, code}.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Appends the block; the number of bytes appended (12 + 8n). The page count is the page counter
// when the save point replays (no label given) and the snapshot hold (flag 11) is clear, else 0.
std::size_t SaveAdvPageState(std::vector<std::uint8_t>& image);
// Takes the page count and the decisions from the block at the start of `bytes`; the number of
// bytes it used. A block shorter than its decision count says is refused whole (logged): the page
// counter becomes 0 and the history empties, so nothing is replayed.
std::optional<std::size_t> LoadAdvPageState(std::span<const std::uint8_t> bytes);
