/*
 * Turns the root array of the btConfig document into a vector of dynamically typed values, read by
 * position. The first read through values() runs load() and then check(), and later reads use the
 * stored table until reset() drops it. The free functions go through find() and convert the stored
 * value to the type they return. A load that fails with a std::exception still leaves a table, an
 * empty one, so that readers fall back to their defaults.
 */
#include "data/bt_config.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/log.h"
#include "vlib/vdl_document.h"
#include "vlib/vdl_node.h"

namespace sorvane::battle {
namespace {

constexpr const char* source_tag = "battle\\btConfig";

std::ostream& error_line(int line) { return sorvane::logstream() << source_tag << "(" << line << "): error: "; }

// A data-language element written as text, for the log.
void write_node(std::ostream& out, const vdl::node_t& node) {
  if (node.is_array()) {
    out << '[';
    const char* separator = "";
    for (const vdl::node_t& element : node.elements()) {
      out << separator;
      write_node(out, element);
      separator = ", ";
    }
    out << ']';
    return;
  }
  if (node.is_object()) {
    out << '{';
    const char* separator = "";
    for (const vdl::member_t& member : node.members()) {
      out << separator << member.name << ": ";
      write_node(out, member.node);
      separator = ", ";
    }
    out << '}';
    return;
  }
  const vdl::value_t value = node.value();
  if (value.empty()) {
    out << "none";
  } else if (value.is_null()) {
    out << "null";
  } else if (value.is_string()) {
    out << '"' << value.get_string().view() << '"';
  } else if (auto bytes = vdl::as_binary(value)) {
    // Binary data is shown by its size alone, which keeps its bytes out of the log.
    out << "bin(" << bytes->size() << " bytes)";
  } else {
    out << value.get_string().view();
  }
}

// A real is kept as float when it survives the round trip (NaN never does), else boxed.
any::CAny convert_real(double d) {
  // For example 0.5 comes back equal and stays a float, while 0.1 differs after the round trip and
  // is boxed as a double.
  const float f = static_cast<float>(d);
  if (static_cast<double>(f) == d) return any::CAny(f);
  return any::CAny::box(d);
}

any::CAny convert_element(unsigned index, const vdl::node_t& element) {
  // Arrays and objects take type 0 and so reach the default branch, where write_node() spells them
  // out for the log.
  const vdl::value_t value = element.is_scalar() ? element.value() : vdl::value_t{};
  switch (element.is_scalar() ? value.type() : 0) {
    case 2:
      return any::CAny(false);
    case 3:
      return any::CAny(true);
    case 4:
      return any::CAny(value.get_int64());
    case 5:
      return any::CAny(value.get_uint64());
    case 6:
      return convert_real(value.get_double());
    default:
      break;
  }
  std::ostringstream text;
  write_node(text, element);
  error_line(72) << "unknown config type. " << index << ":" << text.str() << sorvane::endl_crlf;
  // The empty value still takes its place in the table, so the elements after it keep their
  // indexes.
  return {};
}

std::vector<any::CAny> convert(const vdl::node_t& root) {
  if (!root.is_array()) throw std::runtime_error("not array");
  std::vector<any::CAny> values;
  values.reserve(root.size());
  unsigned index = 0;
  for (const vdl::node_t& element : root.elements()) {
    try {
      values.push_back(convert_element(index, element));
    } catch (const std::exception& e) {
      char prefix[16];
      std::snprintf(prefix, sizeof prefix, "%u:", index);
      // The index goes in front of the message: a failure at element 12 leaves as "12:" and the
      // original text, and ends the whole conversion.
      throw std::runtime_error(prefix + std::string(e.what()));
    } catch (...) {
      char prefix[16];
      std::snprintf(prefix, sizeof prefix, "%u:", index);
      throw std::runtime_error(prefix + std::string("unknown."));
    }
    ++index;
  }
  return values;
}

// Conversions of a stored value; an empty value gives 0.
std::int64_t to_int64(const any::CAny& v) {
  if (const bool* b = v.get_bool()) return *b ? 1 : 0;
  if (const std::int64_t* i = v.get_int64()) return *i;
  // Values from 2^63 up come out negative but keep their bits, so bt_config_int() still gets the
  // right low 32.
  if (const std::uint64_t* u = v.get_uint64()) return static_cast<std::int64_t>(*u);
  double d = 0.0;
  if (const float* f = v.get_real())
    d = *f;
  else if (const double* boxed = v.get_boxed<double>())
    d = *boxed;
  else
    return 0;
  // NaN must be caught first: it fails both range tests below, and casting it to an integer is
  // undefined.
  if (std::isnan(d)) return 0;
  // The limit rounds to 2^63 as a double, so >= also catches 2^63 itself, which would not fit.
  // What passes both tests is cut toward zero: -2.7 gives -2.
  if (d >= 9223372036854775807.0) return INT64_MAX;
  if (d <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(d);
}

bool to_double(const any::CAny& v, double& out) {
  if (const bool* b = v.get_bool())
    out = *b ? 1.0 : 0.0;
  else if (const std::int64_t* i = v.get_int64())
    out = static_cast<double>(*i);
  else if (const std::uint64_t* u = v.get_uint64())
    out = static_cast<double>(*u);
  else if (const float* f = v.get_real())
    out = *f;
  else if (const double* boxed = v.get_boxed<double>())
    out = *boxed;
  else
    return false;
  return true;
}

}  // namespace

bt_config_t& bt_config_t::instance() {
  static bt_config_t config;
  return config;
}

void bt_config_t::load() {
  const vdl::document_descriptor_t descriptor{"btConfig", 0, false};
  auto values = std::make_unique<std::vector<any::CAny>>();
  try {
    *values = convert(vdl::load_document(descriptor));
  } catch (const std::exception& e) {
    vdl::log_deserialize_error(descriptor, e);
    values->clear();
  }
  // Stored after a failure too, since a null table would make values() load the document again on
  // the next read.
  values_ = std::move(values);
}

void bt_config_t::check() {
  // Reads values_ directly and not values(), so a check without a loaded table reports each
  // position as missing and loads nothing.
  const std::vector<any::CAny>& v = values_ ? *values_ : std::vector<any::CAny>{};
  for (unsigned n = 0; n < std::size(checker_indexes); ++n) {
    const unsigned i = checker_indexes[n];
    if (i >= v.size()) {
      error_line(91) << "mismatch config id. #" << i << " checker" << n << sorvane::endl_crlf;
      continue;
    }
    const any::CAny& value = v[i];
    std::uint64_t bits = 0;
    bool integer = false;
    if (const std::int64_t* s = value.get_int64()) bits = static_cast<std::uint64_t>(*s), integer = true;
    if (const std::uint64_t* u = value.get_uint64()) bits = *u, integer = true;
    // Only the low 32 bits count, so the word matches whether it was stored as 4276862703 or as
    // -18104593.
    if (!integer || static_cast<std::uint32_t>(bits) != checker_word) {
      std::ostringstream text;
      if (value.is_empty())
        text << "none";
      else
        text << value;
      error_line(89) << "mismatch config id. #" << i << " checker" << n << " is " << text.str() << sorvane::endl_crlf;
    }
  }
}

void bt_config_t::reset() { values_.reset(); }

const std::vector<any::CAny>& bt_config_t::values() {
  if (!values_) {
    load();
    check();
  }
  return *values_;
}

const any::CAny* bt_config_t::find(unsigned index) {
  const std::vector<any::CAny>& v = values();
  // The pointer goes into the table itself and is valid only until the next load() or reset().
  return index < v.size() ? &v[index] : nullptr;
}

int bt_config_int(unsigned index, int fallback) {
  const any::CAny* value = bt_config_t::instance().find(index);
  if (!value) return fallback;
  // Keeps the low 32 bits and does not clamp: 4276862703 gives -18104593.
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(to_int64(*value))));
}

double bt_config_double(unsigned index, double fallback) {
  const any::CAny* value = bt_config_t::instance().find(index);
  if (!value) return fallback;
  double out = 0.0;
  if (!to_double(*value, out)) {
    error_line(72) << "not a number. #" << index << sorvane::endl_crlf;
    return 0.0;
  }
  return out;
}

float bt_config_float(unsigned index, float fallback) {
  const any::CAny* value = bt_config_t::instance().find(index);
  if (!value) return fallback;
  double out = 0.0;
  // An empty element gives 0 without a log line here, unlike in bt_config_double().
  if (!to_double(*value, out)) return 0.0f;
  if (const float* f = value->get_real()) return *f;
  return static_cast<float>(out);
}

}  // namespace sorvane::battle
