/*
 * Keeps the three numbered variable stores and the one rule by which they grow and shrink. Reads
 * go through read_sparse(), which answers with the empty value outside the vector. The
 * script-facing setters check the index, compare with the current value, and only on a difference
 * fetch the mutable vector and store into it. The reset, decode and encode functions are handed to
 * the lazy items, which hold the vectors. Changing certain integers also drops the passive index,
 * whose revision counter lives here.
 */
#include "data/state/game_variables.h"

#include <string>

#include "data/items/passive_index.h"
#include "data/state/element_routines.h"
#include "vlib/vdl_encoding.h"

namespace sorvane::data {
namespace {

constexpr std::size_t max_count = static_cast<std::size_t>(max_variable_index) + 1;

// The index is unsigned, so a negative number cast on the way here shows up as a huge one and is
// refused too.
bool index_allowed(std::size_t index, const char* store) {
  if (index <= static_cast<std::size_t>(max_variable_index)) return true;
  log_state_error(__LINE__, std::string("a write to ") + store + " variable " + std::to_string(index) +
                                " is refused: indexes run from 0 to 65535.");
  return false;
}

bool script_index_allowed(std::int64_t index, const char* store) {
  if (index >= 0 && index <= max_variable_index) return true;
  log_state_error(__LINE__, std::string("a script write to ") + store + " variable " + std::to_string(index) +
                                " is refused: indexes run from 0 to 65535.");
  return false;
}

// The sparse rule, for any element type with its empty value.
template <class T>
bool store_sparse(std::vector<T>& vars, std::size_t index, T value, const T& empty, const char* store) {
  if (!index_allowed(index, store)) return false;
  // With 3 entries, storing 7 at index 5 reserves 15 places if the capacity is below 6, fills
  // indexes 3 and 4 with empty values and appends the 7, giving 6 entries.
  if (index >= vars.size()) {
    if (value == empty) return true;
    if (vars.capacity() < index + 1) vars.reserve(index + 10);
    vars.resize(index);
    vars.push_back(std::move(value));
    return true;
  }
  // Clearing the last entry also removes the empty ones before it: emptying index 5 of that
  // example brings the vector back to 3 entries if index 2 is set. An empty value stored further
  // inside stays as a hole.
  if (index + 1 == vars.size() && value == empty) {
    vars.pop_back();
    while (!vars.empty() && vars.back() == empty) vars.pop_back();
    return true;
  }
  vars[index] = std::move(value);
  return true;
}

// Decodes a root array element by element; a hostile block cannot make a store longer than a
// script could.
template <class T, class Read>
void decode_vars(std::vector<T>& vars, const vdl::node_t& root, const char* key, Read read) {
  // A root that is no array leaves the vector as it was; otherwise elements are appended, so the
  // vector must come in empty for positions to match indexes.
  if (!root.is_array()) return;
  std::size_t count = root.size();
  if (count > max_count) {
    log_state_error(__LINE__, std::string("the saved item \"") + key + "\" holds " + std::to_string(count) +
                                  " variables; those past index 65535 are dropped.");
    count = max_count;
  }
  vars.reserve(count);
  for (std::size_t i = 0; i < count; ++i) vars.push_back(read(root.elements()[i].value()));
}

void reset_ints(std::vector<std::int32_t>& v) { v.clear(); }
void decode_ints(std::vector<std::int32_t>& v, const vdl::node_t& root) {
  decode_vars(v, root, "ivalue", [](const vdl::value_t& e) { return e.get_int(0); });
}
void encode_ints(std::vector<std::int32_t>& v, vdl::writer_t& w) {
  // An entry's position is its index, so holes have to be written as well.
  for (std::int32_t x : v) put_int_or_null(w, x);
}

void reset_reals(std::vector<double>& v) { v.clear(); }
void decode_reals(std::vector<double>& v, const vdl::node_t& root) {
  decode_vars(v, root, "fvalue", [](const vdl::value_t& e) { return e.get_double(0.0); });
}
void encode_reals(std::vector<double>& v, vdl::writer_t& w) {
  for (double x : v) {
    // Negative zero compares equal to 0.0 and is therefore saved as null too, while a NaN goes to
    // put_double().
    if (x != 0.0) {
      w.put_double(x);
    } else {
      w.put_tag(vdl::tag_null);
    }
  }
}

void reset_texts(std::vector<text_t>& v) { v.clear(); }
void decode_texts(std::vector<text_t>& v, const vdl::node_t& root) {
  decode_vars(v, root, "svalue", [](const vdl::value_t& e) { return e.is_string() ? e.get_string() : text_t{}; });
}
void encode_texts(std::vector<text_t>& v, vdl::writer_t& w) {
  for (const text_t& x : v) w.put_string(x.view());
}

std::uint64_t& passive_revision() {
  static std::uint64_t revision = 0;
  return revision;
}

template <class T>
T read_sparse(const std::vector<T>& vars, std::int64_t index, T empty) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= vars.size()) return empty;
  return vars[static_cast<std::size_t>(index)];
}

}  // namespace

lazy_t<std::vector<std::int32_t>>& int_vars_item() {
  static lazy_t<std::vector<std::int32_t>> item("ivalue", {reset_ints, decode_ints, encode_ints});
  return item;
}
lazy_t<std::vector<double>>& real_vars_item() {
  static lazy_t<std::vector<double>> item("fvalue", {reset_reals, decode_reals, encode_reals});
  return item;
}
lazy_t<std::vector<text_t>>& string_vars_item() {
  static lazy_t<std::vector<text_t>> item("svalue", {reset_texts, decode_texts, encode_texts});
  return item;
}

bool set_sparse(std::vector<std::int32_t>& vars, std::size_t index, std::int32_t value) {
  return store_sparse<std::int32_t>(vars, index, value, 0, "integer");
}
bool set_sparse_real(std::vector<double>& vars, std::size_t index, double value) {
  return store_sparse<double>(vars, index, value, 0.0, "real");
}
bool set_sparse_text(std::vector<text_t>& vars, std::size_t index, text_t text) {
  return store_sparse<text_t>(vars, index, std::move(text), text_t{}, "text");
}

std::int32_t get_variable(std::int64_t index) { return read_sparse<std::int32_t>(int_vars(), index, 0); }
double get_real_variable(std::int64_t index) { return read_sparse<double>(real_vars(), index, 0.0); }
text_t get_string_variable(std::int64_t index) { return read_sparse<text_t>(string_vars(), index, text_t{}); }

bool set_int_var(std::int64_t index, std::int32_t value) {
  if (!script_index_allowed(index, "integer")) return false;
  // An unchanged value ends here, so it neither touches the item nor drops the passive index.
  if (get_variable(index) == value) return true;
  const auto i = static_cast<std::size_t>(index);
  // The result can be ignored: the index has already passed the same limits above.
  set_sparse(int_vars_item().get_mutable(), i, value);
  // The player's passives come from these: its index is dropped, and with it what was derived from
  // it (the status record's passive-derived fields).
  if (i == var::active_player || i == var::passive_unit || i == var::passive_player) reset_passive_index();
  return true;
}

bool set_real_var(std::int64_t index, double value) {
  if (!script_index_allowed(index, "real")) return false;
  // A NaN never equals the current value, so storing one goes through each time.
  if (get_real_variable(index) == value) return true;
  set_sparse_real(real_vars_item().get_mutable(), static_cast<std::size_t>(index), value);
  return true;
}

bool set_string_var(std::int64_t index, std::string_view text) {
  if (!script_index_allowed(index, "text")) return false;
  const text_t current = get_string_variable(index);
  // Text that is already set, or an empty text for an unset variable, leaves the item untouched
  // but still returns true.
  if (!text.empty()) {
    if (current.view() == text) return true;
    set_sparse_text(string_vars_item().get_mutable(), static_cast<std::size_t>(index), text_t::create(text));
  } else if (!current.empty()) {
    set_sparse_text(string_vars_item().get_mutable(), static_cast<std::size_t>(index), text_t{});
  }
  return true;
}

// Users of the index look for a different revision, so several bumps in one reset do no more than
// one.
void invalidate_passive_index() { ++passive_revision(); }
std::uint64_t passive_index_revision() { return passive_revision(); }

}  // namespace sorvane::data
