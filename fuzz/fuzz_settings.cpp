// The settings file: parsed, its bad lines skipped and at most a bounded number of them reported;
// what was kept is written out and must parse back, with no bad line, to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/settings/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using sorvane::settings::SettingsStore;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SettingsStore store;
  const SettingsStore::ParseReport report = store.Parse(text);
  if (report.reported.size() > SettingsStore::kReportedLines || report.reported.size() > report.bad_lines) std::abort();
  const std::string written = store.Serialise();
  SettingsStore again;
  if (!again.Parse(written).ok() || again.Serialise() != written) std::abort();
  return 0;
}
