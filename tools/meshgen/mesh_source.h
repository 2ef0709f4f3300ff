// The readable source of a sample mesh (syntax in docs/formats.md) and its translation into an X
// file: materials, frames, boxes, planes and height grids, skin weights and animation keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "x_writer.h"

namespace meshgen {

// Translates a source into an X file of the given form. False with "line N: reason" in `error`.
bool BuildXFile(const std::string& source, XForm form, std::vector<std::uint8_t>* out, std::string* error);

}  // namespace meshgen
