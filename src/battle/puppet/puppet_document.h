// Reading the "btPuppet" data-language document into the puppet table. Malformed members are
// skipped one by one; a missing or broken file, or a root that is not an object, leaves the table
// empty (every puppet then plays the figure clips named after its motions).
#pragma once

#include "battle/puppet/puppet_table.h"
#include "vlib/vdl_node.h"

namespace sorvane::puppet {

// Adds the entries of a parsed document to the table.
void read_puppet_document(const vdl::node_t& root, puppet_table_t& table);

}  // namespace sorvane::puppet

namespace sorvane::data {

// Loads the data file "btPuppet" into the table (a broken file is logged).
void load_puppet_table(puppet::puppet_table_t& table);

}  // namespace sorvane::data
