// The battle interface (logs, message boxes, waits, gauges, the operation guide) and the battle
// actors and puppets (the figures of the units), as the battle reaches them: one Interface object per
// battle, made when the battle is made from its 3D layer, its script scope and its floor grid. Every
// order maker answers a driver node that the caller chains its own orders behind.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/driver.h"
#include "core/has_3d.h"
#include "core/has_adv.h"

namespace sorvane::stratum {
class stratum_t;
}

namespace sorvane::Interface {

using node_ptr = std::shared_ptr<driver::node_t>;

class interface_t {
 public:
  virtual ~interface_t() = default;

  // Battle interface: nodes.
  virtual node_ptr wait_time(double seconds) = 0;
  virtual node_ptr join_primary() = 0;
  virtual node_ptr log(const std::string& text) = 0;
  virtual node_ptr play_se(const std::string& name, double volume) = 0;
  virtual node_ptr show_miasma(int level, bool instant) = 0;
  virtual node_ptr change_pc_hp(double value, double max, int flag) = 0;
  virtual node_ptr change_valet_hp(std::int32_t valet_id, double value, double max, int flag) = 0;
  virtual node_ptr change_mp(int filled, int total) = 0;
  virtual node_ptr change_tp(std::int32_t unit_id, int value, int max) = 0;
  virtual node_ptr marker(const std::set<std::int32_t>& unit_ids) = 0;

  // Battle actors and puppets.
  virtual node_ptr keep_actor(std::int32_t unit_id) = 0;
  virtual node_ptr erase_actor(std::int32_t unit_id) = 0;
  // Appends the attachment to the list kept with the object's actor when that actor exists;
  // nothing for an empty attachment.
  virtual void collect_actor(std::int32_t object_id, std::shared_ptr<void> attachment) = 0;
  // True while the object's actor is fading.
  virtual bool is_fading(std::int32_t object_id) = 0;
  // The actor resources a battle leaves behind, appended to out at the battle's teardown.
  virtual void collect_actors(std::vector<std::shared_ptr<void>>& out) = 0;
};

// Makes the Interface of a new battle.
class interface_maker_t {
 public:
  virtual ~interface_maker_t() = default;
  virtual std::unique_ptr<interface_t> create(core::has_3d_t& layer_3d, core::has_adv_t& scope,
                                              stratum::stratum_t& grid) = 0;
};

}  // namespace sorvane::Interface
