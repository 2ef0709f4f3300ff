// The key settings file: save\save910.dat in the user folder, a data-language document whose root
// is one array of 26 (id, value) integer pairs: -1 and -2 the two direction words, then the key
// words of the bindings by id (5 twice, for target and target repeat). The file is outside input:
// a loaded key word keeps only its key and pad bytes, and a key that may not be bound leaves that
// binding (or direction key) at its default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sorvane::data {

class KEYCFG;

// Id -> value; an id met again keeps its first value.
using key_pairs_t = std::map<int, std::int32_t>;

std::string key_settings_path();

// The document of the table's pairs.
std::vector<std::uint8_t> key_settings_bytes(const KEYCFG& table);
// The pairs of a document; none when the root is not an array of at least two elements. An id
// element that is not an integer reads as 0; a value that is not one as 0; a last odd element is
// left out.
std::optional<key_pairs_t> parse_key_settings(const void* bytes, std::size_t size);

// The pairs of the stored file; none when it is missing or unusable.
std::optional<key_pairs_t> read_key_settings_file();
// Writes the table's document over the file atomically; true when written.
bool write_key_settings_file(const KEYCFG& table);

// Sets the key words and direction words the pairs name (ids naming nothing are left out); the
// sharing lists are untouched. Refused keys are logged and keep the table's current value.
void apply_key_pairs(KEYCFG& table, const key_pairs_t& pairs);

}  // namespace sorvane::data
