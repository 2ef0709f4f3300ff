// What the battle logic reads of a unit's figure: the informer (its btActor record, position, base
// position, extent and toward-eye amount), answered by the live actor, and the residuum, the
// snapshot an actor leaves behind when it goes, so that a presentation still finds where a
// destroyed unit stood for a few turn steps.
#pragma once

#include <cstdint>
#include <map>

#include "data/actor_record.h"
#include "platform/d3dx9_math.h"

namespace gameid {
using UNIT_ID = std::int32_t;
}  // namespace gameid

namespace sorvane::Interface {

class action_informer_t {
 public:
  virtual data::actor_record_t record() const = 0;
  virtual D3DXVECTOR3 position() const = 0;
  virtual D3DXVECTOR3 base_position() const = 0;
  // The figure's current scale along x and y.
  virtual D3DXVECTOR2 extent() const = 0;
  // How far the figure is drawn pulled toward the camera.
  virtual float eye_offset() const = 0;

 protected:
  action_informer_t() = default;
  action_informer_t(const action_informer_t&) = default;
  action_informer_t& operator=(const action_informer_t&) = default;
  ~action_informer_t() = default;
};

// A snapshot of a destroyed actor's informer, aged once per turn step.
class residuum_t final : public action_informer_t {
 public:
  residuum_t() = default;
  explicit residuum_t(const action_informer_t& live)
      : record_(live.record()),
        position_(live.position()),
        base_position_(live.base_position()),
        extent_(live.extent()),
        eye_offset_(live.eye_offset()) {}

  data::actor_record_t record() const override { return record_; }
  D3DXVECTOR3 position() const override { return position_; }
  D3DXVECTOR3 base_position() const override { return base_position_; }
  D3DXVECTOR2 extent() const override { return extent_; }
  float eye_offset() const override { return eye_offset_; }

  std::int32_t age = 0;

 private:
  data::actor_record_t record_;
  D3DXVECTOR3 position_{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 base_position_{0.0f, 0.0f, 0.0f};
  D3DXVECTOR2 extent_{0.0f, 0.0f};
  float eye_offset_ = 0.0f;
};

using residua_t = std::map<gameid::UNIT_ID, residuum_t>;

}  // namespace sorvane::Interface
