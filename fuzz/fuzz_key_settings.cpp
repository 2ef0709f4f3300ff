// The key settings file: any bytes that read as pairs are applied over the defaults; no binding may
// then hold a refused key or stray bytes above its key and pad bytes, and the table written out
// must read back to the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "battle/keys/key_settings_file.h"
#include "battle/keys/key_table.h"
#include "battle/services/reserved_keys.h"
#include "core/log.h"

namespace {

using sorvane::data::KEYCFG;

bool sound(const KEYCFG& table) {
  for (const auto& binding : table.bindings()) {
    if (binding.key_word() > 0xFFFF || sorvane::battle::is_reserved_key(binding.key)) return false;
  }
  for (const std::uint8_t key : table.direction_keys()) {
    if (sorvane::battle::is_reserved_key(key)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (SetDebugLog(false), true);
  (void)quiet;
  const auto pairs = sorvane::data::parse_key_settings(data, size);
  if (!pairs) return 0;
  KEYCFG table;
  table.set_defaults();
  sorvane::data::apply_key_pairs(table, *pairs);
  if (!sound(table)) std::abort();
  const std::vector<std::uint8_t> written = sorvane::data::key_settings_bytes(table);
  const auto again = sorvane::data::parse_key_settings(written.data(), written.size());
  if (!again) std::abort();
  KEYCFG reread;
  reread.set_defaults();
  sorvane::data::apply_key_pairs(reread, *again);
  if (sorvane::data::key_settings_bytes(reread) != written) std::abort();
  return 0;
}
