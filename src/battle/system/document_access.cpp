/*
 * Reads and writes single members of the battle's documents. The readers look a member up by key
 * and fall back on a default, so a document lacking a member still loads.
 */
#include "battle/system/document_access.h"

#include <utility>

#include "data/state/element_routines.h"

namespace sorvane::battle {

namespace {
// Shared by begin_stratum and find_stratum, so the key written is the key looked for.
constexpr std::string_view stratum_key = "stratum";
}  // namespace

std::int32_t read_int(const vdl::node_t& object, std::string_view key, std::int32_t fallback) {
  const vdl::node_t* member = data::find_member(object, key);
  // The scalar test comes before value(), so an object under the key gives the fallback too.
  if (member == nullptr || !member->is_scalar()) return fallback;
  return vdl::as_int(member->value()).value_or(fallback);
}

std::string read_name(const vdl::node_t& object, std::string fallback) {
  const vdl::node_t* member = data::find_member(object, "name");
  if (member == nullptr || !member->is_scalar()) return fallback;
  const std::optional<std::string_view> text = vdl::as_string(member->value());
  return text ? std::string(*text) : std::move(fallback);
}

void write_name(vdl::writer_t& object, std::string_view name) {
  // The first string is the key and the second its value; the order matters.
  object.put_string("name");
  object.put_string(name);
}

vdl::writer_t begin_stratum(vdl::writer_t& object) { return object.begin_keyed_object(stratum_key); }

const vdl::node_t* find_stratum(const vdl::node_t& object) {
  const vdl::node_t* member = data::find_member(object, stratum_key);
  return member != nullptr && member->is_object() ? member : nullptr;
}

void write_int16(vdl::writer_t& object, std::int16_t value) { object.put_int(value); }

}  // namespace sorvane::battle
