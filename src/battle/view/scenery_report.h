// The floor's field as the scenery loader sees it while the battle's 3D layer loads a floor: every
// call goes on to the field, and what could not be had is noted — a mesh that did not load is not
// tried again for the other cells it was chosen for, so the floor is drawn without that piece. When
// the loader reports an incomplete scenery, say_once writes one log line for the whole floor.
#pragma once

#include <string>
#include <vector>

#include "stratum/scenery_field.h"

namespace sorvane::battle {

class scenery_report_t final : public stratum::scenery_field_t {
 public:
  explicit scenery_report_t(stratum::scenery_field_t& field) : field_(field) {}

  std::string mesh_path(const std::string& name) override { return field_.mesh_path(name); }
  bool file_exists(const std::string& path) override { return field_.file_exists(path); }
  bool read_environment(const std::string& path) override;
  void default_environment(float first, float second, float third) override {
    field_.default_environment(first, second, third);
  }
  bool load_models(const std::string& path, std::span<const D3DXMATRIX> worlds) override;

  // The one line for a floor whose scenery at `floor_path` did not load whole.
  void say_once(const std::string& floor_path) const;
  // The mesh paths that did not load, in the order they failed.
  const std::vector<std::string>& failed_meshes() const { return failed_; }
  bool environment_missing() const { return environment_missing_; }

 private:
  stratum::scenery_field_t& field_;
  std::vector<std::string> failed_;
  bool environment_missing_ = false;
};

}  // namespace sorvane::battle
