// Dressing a floor in 3D: a mesh piece for every cell chosen from its neighbourhood out of the
// floor's art set (a folder of mesh files named by piece and variant letter), rock bands around the
// grid, a lattice of water under everything and the field's environment. Also the floor path forms
// the battle hands over: normalised to "folder\\name" and confined (no ".." component, not
// absolute).
#pragma once

#include <string>
#include <string_view>

#include "stratum/implement.h"
#include "stratum/room_params.h"
#include "stratum/scenery_field.h"

namespace sorvane::stratum {

// The folder part (a trailing backslash removed) and the name part joined by a backslash; a bare
// name N gives "N\\N".
std::string normalize_path(std::string_view path);
// Whether a floor path stays under the mesh folder: not empty, not absolute (no leading separator,
// no drive), no ".." component, and a name after the last separator.
bool is_confined_floor_path(std::string_view path);

// Environment values set over the defaults when the floor's environment file cannot be read.
inline constexpr float kDefaultEnvironment[3] = {0.87266463f, 70.0f, 0.43633232f};

// Loads the scenery of the floor (its cells must exist) into the field: true when everything was
// found and loaded. Missing pieces fall back (to piece 14, to background piece 05 "a") and make the
// result false; loading goes on after a failure. A path that is not confined loads nothing (logged).
bool load_scenery(implement_t& floor, scenery_field_t& field, const seed_t& seed, int variant_mode,
                  std::string_view path);

}  // namespace sorvane::stratum
