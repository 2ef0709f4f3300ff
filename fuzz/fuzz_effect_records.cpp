// The btEffect and btSingly tables: the input is the table file of both (its first byte, taken off,
// picks which key is looked up); every record is read through its record reader, and every key
// found is the key asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/little_endian.h"
#include "data/effect_records.h"
#include "data/record_tables.h"
#include "data_file_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::serve_data_files(data + 1, size - 1);
  sorvane::data::reset_effect_tables();
  const std::int32_t key = data[0];
  if (const auto e = sorvane::data::find_effect_record(key); e && e->key != key) std::abort();
  if (const auto s = sorvane::data::find_singly_record(key); s && s->key != key) std::abort();
  // Every record of the loaded tables reads back its own key.
  sorvane::data::record_table_t& effects = sorvane::data::record_table(sorvane::data::table_id::effect);
  for (std::size_t i = 0; i < effects.count(); ++i) {
    const std::uint8_t* record = effects.record(i);
    if (sorvane::data::read_effect_record(record).key != sorvane::read_le<std::int32_t>(record)) std::abort();
  }
  sorvane::data::record_table_t& singles = sorvane::data::record_table(sorvane::data::table_id::singly);
  for (std::size_t i = 0; i < singles.count(); ++i) {
    const std::uint8_t* record = singles.record(i);
    if (sorvane::data::read_singly_record(record).key != sorvane::read_le<std::int32_t>(record)) std::abort();
  }
  return 0;
}
