// The motion table: a "btMotion" file read into motions, and every part's time resolved on a
// timing record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/act/motion_table.h"
#include "battle/act/timing.h"

// Parses a copy of the input into a fresh table, then resolves each motion's end time and part
// times against one fixed timing record, dropping the results.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  sorvane::battle::act::motion_table_t table;
  sorvane::battle::act::read_motion_table(table, file);
  const sorvane::battle::act::timing_t timing(0.1, 0.3, 0.4, 0.9, 0.0);
  for (const auto& [key, motion] : table) {
    (void)sorvane::battle::act::resolve_motion_time(timing, motion.end_timing, motion.end_time);
    // Pointers let one loop walk all five lists without copying them; each outer key supplies the
    // timing bits for the times nested under it.
    for (const auto* list :
         {&motion.parts, &motion.hit_parts, &motion.miss_parts, &motion.moved_parts, &motion.stayed_parts})
      for (const auto& [bits, times] : *list)
        for (const auto& [time, parts] : times)
          (void)sorvane::battle::act::resolve_motion_time(timing, static_cast<std::uint32_t>(bits), time);
  }
  // Zero lets libFuzzer keep the input in its corpus; -1 would reject it.
  return 0;
}
