// Actors for interface tests: a btActor record in memory (a figure without a player unless the
// test gives a kind), and an actor made from it on the interface at a world position.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "battle/interface/actor.h"
#include "battle/interface/implement.h"
#include "core/little_endian.h"
#include "core/pre_shared.h"

namespace actor_test {

using record_bytes_t = std::array<std::uint8_t, sorvane::data::actor_record_t::size>;

inline record_bytes_t actor_bytes(std::int32_t id = 0x01000001, std::int32_t kind = 'Z') {
  record_bytes_t bytes{};
  sorvane::write_le<std::int32_t>(&bytes[0], id);
  sorvane::write_le<std::int32_t>(&bytes[4], kind);
  sorvane::write_le<float>(&bytes[56], 1.0f);
  sorvane::write_le<float>(&bytes[76], 4.0f);
  sorvane::write_le<float>(&bytes[80], 6.0f);
  return bytes;
}

// An actor of the unit standing at the point, from the record (the shared playerless one when null).
inline std::shared_ptr<sorvane::Interface::actor_t> make_actor(sorvane::Interface::implement_t& impl,
                                                               gameid::UNIT_ID id, D3DXVECTOR3 at = {0, 0, 0},
                                                               const std::uint8_t* record = nullptr) {
  static const record_bytes_t playerless = actor_bytes();
  sorvane::Interface::unit_actor_init_t init(id, 0x01000001, 0, 1.0, 1, {0, 0});
  sorvane::Interface::placement_context_t context;
  context.impl = &impl;
  context.record = sorvane::data::actor_record_t(record ? record : playerless.data());
  context.world = at;
  context.facing = 0.0f;
  return sorvane::pre_shared::make_shared<sorvane::Interface::actor_t>(init, context);
}

}  // namespace actor_test
