// The seen markers of a battle: the units whose markers have once been shown, remembered across
// saves as a data-language array of their ids, saved under "marker". A load keeps the bytes and
// decodes them on first need; a save encodes the set again only after it changed.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "data/state/lazy.h"
#include "vlib/vdl_node.h"

namespace sorvane::Interface {

using seen_set_t = std::set<std::int32_t>;

// The ids of a "marker" block: every element of its root array that reads as an integer. Bytes
// that do not parse, or a root that is not an array, give an empty set and one log line.
seen_set_t decode_seen_markers(std::span<const std::uint8_t> bytes);

class seen_markers_t {
 public:
  seen_markers_t();

  // Membership; a change marks the saved form stale.
  void insert(std::int32_t id);
  void erase(std::int32_t id);
  bool contains(std::int32_t id) { return ids().count(id) != 0; }
  const seen_set_t& ids() { return set_.get(); }
  // Empties the set (a saved form still pending is decoded first, so that it is not read later).
  void clear();

  // Keeps the document's "marker" bytes as the saved form and answers the ids they hold (none when
  // the member is missing).
  const seen_set_t& load(const vdl::node_t& document);
  // The bytes a save stores under "marker": encoded again when the set changed since.
  const std::vector<std::uint8_t>& saved_form() { return set_.blob_for_save(); }

 private:
  data::lazy_t<seen_set_t> set_;
};

}  // namespace sorvane::Interface
