// Fuzz target for the "marker" block of a battle save, the seen markers: any bytes decode into a
// set of ids (empty when they do not parse or hold no array), and that set, encoded again, decodes
// to the same set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "battle/interface/marker_seen.h"
#include "core/log.h"
#include "vlib/vdl_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (SetDebugLog(false), true);
  (void)quiet;
  const sorvane::Interface::seen_set_t ids = sorvane::Interface::decode_seen_markers(std::span(data, size));
  vdl::writer_t array(vdl::writer_t::root_t::array);
  for (const std::int32_t id : ids) array.put_int(id);
  if (sorvane::Interface::decode_seen_markers(array.close()) != ids) std::abort();
  return 0;
}
