/*
 * Loads a document in two steps, reading its bytes and parsing them into a tree, with the
 * descriptor deciding how a failure of either is reported. The loader does not log; a caller that
 * catches its exception can pass it to the logging function.
 */
#include "vlib/vdl_document.h"

#include <stdexcept>

#include "core/log.h"
#include "core/printf.h"
#include "vlib/file_source.h"

namespace vdl {

node_t load_document(const document_descriptor_t& descriptor) {
  std::optional<std::vector<std::uint8_t>> bytes = load_data_file(descriptor.name);
  if (!bytes) {
    if (descriptor.required) throw std::runtime_error(sorvane::format("can't load. %s", descriptor.name.c_str()));
    return node_t();
  }
  node_t root;
  // The move gives the bytes to the tree, whose nodes point into them. An empty file fails here,
  // not as missing.
  if (!parse_blob(root, std::move(*bytes))) {
    if (descriptor.required) {
      throw std::runtime_error(sorvane::format("can't deserialize. %s", descriptor.name.c_str()));
    }
    return node_t();
  }
  return root;
}

void log_deserialize_error(const document_descriptor_t& descriptor, const std::exception& error) {
  sorvane::logstream() << "vlib\\vdlDeserialize"
                       << "(81"
                       << "): error: "
                       << "deserialize. " << error.what() << " "
                       << "\"" << descriptor.name << "\"" << sorvane::endl_crlf;
}

}  // namespace vdl
