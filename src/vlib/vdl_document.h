// Loading a whole data-language document by name.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "vlib/vdl_node.h"

namespace vdl {

struct document_descriptor_t {
  std::string name;          // the data name (file "data\<name>.dat")
  unsigned parse_flags = 0;  // parse flags; none are defined (0)
  bool required = true;      // a required document that is missing or broken throws
};

// Reads and parses the document. A required document throws std::runtime_error with the text
// "can't load. <name>" when its file is missing and "can't deserialize. <name>" when it does not
// parse; a document that is not required yields an empty node instead.
node_t load_document(const document_descriptor_t& descriptor);

// Logs one line for a failed load:
// vlib\vdlDeserialize(81): error: deserialize. <exception text> "<name>"
void log_deserialize_error(const document_descriptor_t& descriptor, const std::exception& error);

}  // namespace vdl
