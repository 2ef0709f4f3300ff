// The settings file: parsed; a text that parses is written out and must parse back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/settings/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sorvane::settings::SettingsStore store;
  std::string error;
  if (!store.Parse(text, &error)) return 0;
  const std::string written = store.Serialise();
  sorvane::settings::SettingsStore again;
  if (!again.Parse(written, &error) || again.Serialise() != written) std::abort();
  return 0;
}
