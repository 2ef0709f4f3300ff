// The 3D field as the floor's scenery loader uses it: paths of the mesh kind and whether their files
// exist, the field's environment record read from a file or reset to its defaults, and models made
// from mesh files and appended to the field's model list. The 3D field implements it; until it
// exists, tests give a loader that records what it was asked for.
#pragma once

#include <span>
#include <string>

#include "platform/d3dx9_math.h"

namespace sorvane::stratum {

class scenery_field_t {
 public:
  virtual ~scenery_field_t() = default;

  // The full path of a file of the mesh kind for a name ("F\\N_05a"); empty when there is none.
  virtual std::string mesh_path(const std::string& name) = 0;
  // Whether the file at a path exists, loose or in an archive.
  virtual bool file_exists(const std::string& path) = 0;
  // Reads the environment file into the field's definition record; false when it cannot be read.
  virtual bool read_environment(const std::string& path) = 0;
  // Resets the definition record to its defaults, then sets its three further values in order.
  virtual void default_environment(float first, float second, float third) = 0;
  // Makes a model of the mesh (with its companion definition) at each world matrix and appends the
  // models to the field's list; the mesh is read once. False when it cannot be loaded.
  virtual bool load_models(const std::string& path, std::span<const D3DXMATRIX> worlds) = 0;
};

}  // namespace sorvane::stratum
