// What the interface keeps of the actors of the field: the informer values an action presentation
// reads of a unit's actor (record, position, base position, extent, height), the actor that carries
// them, and the residuum an actor leaves behind when it goes, so that a presentation still finds
// where a destroyed unit stood for a few turn steps.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/d3dx9_math.h"

namespace gameid {
using UNIT_ID = std::int32_t;
}  // namespace gameid

namespace sorvane::Interface {

class action_informer_t {
 public:
  virtual ~action_informer_t() = default;
  std::int32_t record = 0;
  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 base_position{0.0f, 0.0f, 0.0f};
  float extent = 0.0f;
  float height = 0.0f;
};

// A snapshot of a destroyed actor's informer, aged once per turn step.
class residuum_t final : public action_informer_t {
 public:
  residuum_t() = default;
  explicit residuum_t(const action_informer_t& values) : action_informer_t(values) {}
  int age = 0;
};

using residua_t = std::map<gameid::UNIT_ID, residuum_t>;

// A unit's actor on the field. The figure it carries belongs to the battle actors; the interface
// needs its informer and its unit id, and the residuum it writes when it goes.
class actor_t {
 public:
  actor_t(gameid::UNIT_ID id, std::weak_ptr<residua_t> residua) : id_(id), residua_(std::move(residua)) {}
  actor_t(const actor_t&) = delete;
  actor_t& operator=(const actor_t&) = delete;
  // Writes the residuum under the unit id, if the map still exists.
  virtual ~actor_t();

  gameid::UNIT_ID id() const { return id_; }
  action_informer_t informer;

 private:
  gameid::UNIT_ID id_;
  std::weak_ptr<residua_t> residua_;
};

}  // namespace sorvane::Interface
