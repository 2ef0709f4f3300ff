/*
 * Loads one data file on first use, indexes its object members by the integer their names spell,
 * and reads numbers and weighted id lists out of the nodes found. The index points into the parsed
 * tree, and both live in a single slot that param_table fills and destroy_param_table empties. A
 * node handed out by find_param may therefore belong to that slot and must not be kept across a
 * destroy. The readers test is_object first, so another kind of node gives the fallback, zero or
 * an empty list.
 */
#include "data/param_table.h"

#include <charconv>
#include <map>
#include <memory>
#include <string>

#include "core/log.h"
#include "vlib/file_source.h"

namespace sorvane::data {
namespace {

// The map holds addresses of nodes inside root, so root must not be replaced or changed once
// entries is filled.
struct param_table_t {
  vdl::node_t root;
  std::map<std::int32_t, const vdl::node_t*> entries;
};

std::unique_ptr<param_table_t>& param_table_slot() {
  static std::unique_ptr<param_table_t> table;
  return table;
}

// A member name read as a decimal integer: optional sign and the leading digits; 0 without digits.
std::int32_t name_to_id(std::string_view name) {
  std::size_t at = 0;
  bool negative = false;
  if (at < name.size() && (name[at] == '+' || name[at] == '-')) negative = name[at++] == '-';
  std::int64_t value = 0;
  for (; at < name.size() && name[at] >= '0' && name[at] <= '9'; ++at) {
    value = value * 10 + (name[at] - '0');
    if (value > 0xFFFFFFFFll) break;  // wraps like a 32-bit reading would; stop before overflow
  }
  // Going through unsigned keeps the low 32 bits: "-5" becomes 4294967291 and then -5, and
  // "4294967295" becomes -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(negative ? -value : value));
}

param_table_t& param_table() {
  auto& slot = param_table_slot();
  if (!slot) {
    // The slot is filled before the load, so a missing or damaged file leaves an empty table that
    // is not read again until a destroy.
    slot = std::make_unique<param_table_t>();
    if (auto file = vdl::load_data_file("btParam")) {
      const std::size_t bytes = file->size();
      if (!vdl::parse_blob(slot->root, std::move(*file)) || !slot->root.is_object()) {
        // A damaged file leaves every entry at its defaults, as a missing one does; the log says why.
        ErrorPrintf("data\\btParam: the file (%zu bytes) is damaged or holds no table; no entry is read", bytes);
        slot->root = vdl::node_t{};
      } else {
        std::size_t left_out = 0;
        std::string first_left_out;
        for (const vdl::member_t& member : slot->root.members()) {
          // A member that is no object gets id 0 and so shares the path of names that read as 0.
          const std::int32_t id = member.node.is_object() ? name_to_id(member.name) : 0;
          if (id == 0) {
            if (left_out++ == 0) first_left_out = member.name;
            continue;
          }
          slot->entries.emplace(id, &member.node);  // the first of a repeated id wins
        }
        if (left_out != 0)
          ErrorPrintf("data\\btParam: %zu entries are not an object under an id and are left out (the first: \"%s\")",
                      left_out, first_left_out.c_str());
      }
    }
  }
  return *slot;
}

bool is_integer(const vdl::value_t& value) { return value.type() == 4 || value.type() == 5; }

}  // namespace

const vdl::node_t& find_param(std::int32_t id) {
  const param_table_t& table = param_table();
  auto it = table.entries.find(id);
  return it != table.entries.end() ? *it->second : vdl::node_t::none();
}

void destroy_param_table() { param_table_slot().reset(); }

double param_double(const vdl::node_t& object, std::string_view key, double fallback) {
  const vdl::node_t* member = object.is_object() ? object.find(key) : nullptr;
  if (!member) return fallback;
  // A scalar that is no number gives the fallback, while in an array such elements are passed
  // over: ["x", 3, 5] gives 3.
  if (member->is_scalar()) return member->value().is_number() ? member->value().get_double() : fallback;
  if (member->is_array()) {
    for (const vdl::node_t& element : member->elements())
      if (element.is_scalar() && element.value().is_number()) return element.value().get_double();
  }
  return fallback;
}

std::size_t param_deliverable_count(const vdl::node_t& object) {
  const vdl::node_t* list = object.is_object() ? object.find("deliverable") : nullptr;
  return list && list->is_array() ? list->size() : 0;
}

weighted_list_t param_deliverable(const vdl::node_t& object, int level_index) {
  weighted_list_t result;
  const vdl::node_t* list = object.is_object() ? object.find("deliverable") : nullptr;
  if (!list || !list->is_array() || list->size() == 0) return result;
  const std::span<const vdl::node_t> steps = list->elements();
  const vdl::node_t* step = nullptr;
  const std::size_t from = level_index < 0 ? 0 : static_cast<std::size_t>(level_index);
  // Past the end just the last element is tried; inside the list the search runs forward. With an
  // object, a number and an object as steps, index 1 and index 7 both give the third element.
  if (from >= steps.size()) {
    if (steps.back().is_object()) step = &steps.back();
  } else {
    for (std::size_t i = from; i < steps.size() && !step; ++i)
      if (steps[i].is_object()) step = &steps[i];
  }
  if (!step) return result;
  for (const vdl::member_t& member : step->members()) {
    // A decimal real: a leading plus sign is part of its form ("+30").
    double weight = 0.0;
    const char* first = member.name.data();
    const char* last = first + member.name.size();
    if (first != last && *first == '+') ++first;
    std::from_chars(first, last, weight);
    // from_chars leaves 0.0 when the name holds no number, and the negated test also drops NaN.
    if (!(weight > 0.0)) continue;
    if (member.node.is_array() && member.node.size() > 0) {
      // The weight is divided by the full size before unusable elements are skipped: "30" over
      // [101, 102, 0] adds 10 for each of the two ids, 20 in total.
      const double share = weight / static_cast<double>(member.node.size());
      for (const vdl::node_t& element : member.node.elements()) {
        if (!element.is_scalar() || !is_integer(element.value())) continue;
        const int id = element.value().get_int();
        if (id != 0) result.add(share, id);
      }
    } else if (member.node.is_scalar() && is_integer(member.node.value())) {
      const int id = member.node.value().get_int();
      if (id != 0) result.add(weight, id);
    }
  }
  return result;
}

}  // namespace sorvane::data
