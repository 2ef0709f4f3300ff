/*
 * Relays the scenery loader's requests to the wrapped field and remembers the failures, so that
 * one cause can be logged for the floor.
 */
#include "battle/view/scenery_report.h"

#include <algorithm>

#include "core/log.h"

namespace sorvane::battle {

// The flag is set on success too, so a later good read clears an earlier failure.
bool scenery_report_t::read_environment(const std::string& path) {
  const bool read = field_.read_environment(path);
  environment_missing_ = !read;
  return read;
}

// A path already in failed_ is refused before the field is asked, so it is listed once however
// many cells chose it.
bool scenery_report_t::load_models(const std::string& path, std::span<const D3DXMATRIX> worlds) {
  if (std::find(failed_.begin(), failed_.end(), path) != failed_.end()) return false;
  if (field_.load_models(path, worlds)) return true;
  failed_.push_back(path);
  return false;
}

void scenery_report_t::say_once(const std::string& floor_path) const {
  std::string what;
  // Failed meshes outrank a missing environment; with two, the text gives the count, the first
  // path and ", ...".
  if (!failed_.empty()) {
    what = std::to_string(failed_.size()) + (failed_.size() == 1 ? " mesh" : " meshes") + " could not be loaded (" +
           failed_.front() + (failed_.size() > 1 ? ", ..." : "") + ")";
  } else if (environment_missing_) {
    what = "its field definition could not be read";
  } else {
    what = "a piece it needs has no mesh, or its path is refused";
  }
  logstream() << "battle 3D layer: the scenery of the floor \"" << floor_path << "\" is incomplete: " << what
              << "; the floor is drawn without it" << endl_crlf;
}

}  // namespace sorvane::battle
