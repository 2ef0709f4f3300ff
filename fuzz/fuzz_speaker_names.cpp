// The speaker-name table "mainName.dat": read from any bytes; every name finds a record, and each
// record's format is drawn with a name within the name buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "adv/backlog/speaker_name_table.h"
#include "adv/message/speaker_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SpeakerNameTable table;
  table.Load(data, size);
  if (table.records().empty()) std::abort();
  for (const SpeakerNameRecord& r : table.records()) {
    if (r.key.size() > 32 || !IsSpeakerNameFormat(r.format)) std::abort();
    // The indent is multiplied by the font size when drawn: it stays small.
    if (r.indent < -kMaxSpeakerIndent || r.indent > kMaxSpeakerIndent) std::abort();
    const SpeakerNameRecord& found = table.FindSpeakerName(r.key);
    const std::string shown = FormatSpeakerName(found.format, std::string(300, 'n'));
    if (shown.size() >= kSpeakerNameBuffer) std::abort();
  }
  return 0;
}
