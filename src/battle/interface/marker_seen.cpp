/*
 * Keeps a set of unit ids in a lazy holder whose codec turns it into a data-language array and
 * back. insert, erase and clear edit the set directly, so they must report the change themselves
 * or a save would reuse old bytes. load replaces the whole state from a document.
 */
#include "battle/interface/marker_seen.h"

#include "core/log.h"
#include "data/state/element_routines.h"
#include "vlib/vdl_value.h"
#include "vlib/vdl_writer.h"

namespace sorvane::Interface {

namespace {

constexpr const char* block_key = "marker";

void decode_root(seen_set_t& ids, const vdl::node_t& root) {
  if (!root.is_array()) {
    ErrorPrintf("battle: the saved \"marker\" block is not an array; no marker counts as seen");
    return;
  }
  // Elements that do not read as integers are skipped, and repeated ids collapse in the set.
  for (const vdl::node_t& element : root.elements())
    if (const std::optional<std::int32_t> id = vdl::as_int(element.value())) ids.insert(*id);
}

data::lazy_codec_t<seen_set_t> seen_codec() {
  return {[](seen_set_t& ids) { ids.clear(); }, decode_root,
          [](seen_set_t& ids, vdl::writer_t& array) {
            for (const std::int32_t id : ids) array.put_int(id);
          }};
}

}  // namespace

// Through a document that holds the bytes under "marker", the way a battle save holds them, so that
// the decoding is the one a load goes through.
seen_set_t decode_seen_markers(std::span<const std::uint8_t> bytes) {
  seen_markers_t seen;
  vdl::writer_t document;
  document.put_string(block_key);
  document.put_binary(bytes.data(), bytes.size());
  vdl::node_t root;
  if (!vdl::parse_blob(root, document.close())) return {};
  return seen.load(root);
}

seen_markers_t::seen_markers_t() : set_(block_key, seen_codec()) { set_.reset(); }

void seen_markers_t::insert(std::int32_t id) {
  // Inserting an id already present leaves the saved form valid, so it is not encoded again.
  if (set_.raw().insert(id).second) set_.mark_changed();
}

void seen_markers_t::erase(std::int32_t id) {
  if (set_.raw().erase(id) != 0) set_.mark_changed();
}

void seen_markers_t::clear() {
  set_.raw().clear();
  set_.mark_changed();
}

const seen_set_t& seen_markers_t::load(const vdl::node_t& document) {
  const vdl::byte_range_t bytes = data::find_blob_member(document, block_key);
  if (bytes.begin == nullptr) {
    // Without the member the set is reset, so ids from before the load do not survive it.
    set_.reset();
  } else {
    set_.store_bytes(bytes.begin, bytes.end);
  }
  return set_.get();
}

}  // namespace sorvane::Interface
