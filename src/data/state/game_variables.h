// Game variables: three numbered stores of integers, reals and texts that scripts, camp and battle
// share, saved as "ivalue", "fvalue" and "svalue". Each is a sparse vector: reads past the end give
// the empty value and never grow it; a store never leaves an empty value at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/basic_string.h"
#include "data/state/lazy.h"

namespace sorvane::data {

using text_t = sorvane::basic_string_t<char>;

// The highest index a script may write; writes outside 0..max_variable_index are refused and logged.
inline constexpr std::int64_t max_variable_index = 65535;

// Indexes of the integer store with a fixed meaning.
namespace var {
inline constexpr std::size_t active_player = 0;
inline constexpr std::size_t money = 3;
inline constexpr std::size_t youkon = 4;
inline constexpr std::size_t reset_two = 5;
inline constexpr std::size_t floor_serial = 6;
inline constexpr std::size_t floor_level = 7;
inline constexpr std::size_t seed_word_0 = 8;  // 8 to 11: the run's seed words
inline constexpr std::size_t dungeon_id = 12;
inline constexpr std::size_t reset_one = 13;
inline constexpr std::size_t max_mp = 14;
inline constexpr std::size_t passive_unit = 15;
inline constexpr std::size_t passive_player = 16;
inline constexpr std::size_t appended_values = 23;
inline constexpr std::size_t sacrifice = 25;
inline constexpr std::size_t condition_advance = 32;
}  // namespace var

lazy_t<std::vector<std::int32_t>>& int_vars_item();
lazy_t<std::vector<double>>& real_vars_item();
lazy_t<std::vector<text_t>>& string_vars_item();
inline const std::vector<std::int32_t>& int_vars() { return int_vars_item().get(); }
inline const std::vector<double>& real_vars() { return real_vars_item().get(); }
inline const std::vector<text_t>& string_vars() { return string_vars_item().get(); }

// The store by the sparse rule (the empty value being 0, 0.0 or the null text). They do not mark the
// item changed: the caller does that before the store. An index above max_variable_index is
// refused with a logged error (false), so that the vector never grows to it.
bool set_sparse(std::vector<std::int32_t>& vars, std::size_t index, std::int32_t value);
bool set_sparse_real(std::vector<double>& vars, std::size_t index, double value);
bool set_sparse_text(std::vector<text_t>& vars, std::size_t index, text_t text);

// Reads: the empty value for any index outside the vector (negative ones included).
std::int32_t get_variable(std::int64_t index);
double get_real_variable(std::int64_t index);
text_t get_string_variable(std::int64_t index);

// Stores that change the item only when the value differs. An index outside 0..max_variable_index
// is refused with a logged error and false; true otherwise. Changing variable 0, 15 or 16 drops the
// player's passive index (reset_passive_index).
bool set_int_var(std::int64_t index, std::int32_t value);
bool set_real_var(std::int64_t index, double value);
// A non-empty text is stored when it differs; an empty one clears a set variable.
bool set_string_var(std::int64_t index, std::string_view text);

// Bumped whenever the inputs of the passive index change (variables 0, 15, 16, the reset, ...); the
// passive index is rebuilt when it was built at another revision.
void invalidate_passive_index();
std::uint64_t passive_index_revision();

}  // namespace sorvane::data
