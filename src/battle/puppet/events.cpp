/*
 * Turns a motion's document arrays into event objects and carries them out when they fire.
 * make_event picks the class by type number and gives absent arguments a default; the fire methods
 * then act on the implement they are handed and change nothing in the event. Sound events go
 * through play_cue, where a player that has been set takes the place of the sound cache.
 */
#include "battle/puppet/events.h"

#include "battle/puppet/implement.h"
#include "battle/puppet/locater.h"
#include "device/sound/sound_cache.h"
#include "effect/effect_runtime.h"

namespace sorvane::puppet {

namespace {

// The static is built on first use, so a caller can't reach the player before it exists.
cue_player_t& cue_player() {
  static cue_player_t player;
  return player;
}

// The element after type and time, or an absent value.
vdl::value_t argument(const vdl::node_t& array, std::size_t n) {
  // Skips type and time: in an array of five, argument 2 is element 4 and argument 3 is absent.
  const std::size_t index = 2 + n;
  return index < array.size() ? array[index].value() : vdl::value_t{};
}

}  // namespace

void set_cue_player(cue_player_t player) { cue_player() = std::move(player); }

void play_cue(const std::string& cue, float volume) {
  if (cue_player()) {
    cue_player()(cue, volume);
    return;
  }
  sound::play(cue, volume, 0.0f, 0);
}

void sound_t::fire(puppet_t*, implement_t&) const { play_cue(cue.str(), volume); }

void callback_t::fire(puppet_t* owner, implement_t& implement) const {
  if (owner && implement.event_hook) implement.event_hook(owner, id, value);
}

void smoke_t::fire(puppet_t*, implement_t& implement) const {
  // Without a locater there is no place for the smoke, so the event does nothing.
  std::unique_ptr<locater_t> at = implement.locater_by_index(locater);
  if (!at) return;
  const float scaled = implement.scale_x * size * implement.base_scale();
  const D3DXVECTOR3 position = at->position();
  if (column)
    SpawnSmokeAt(position, scaled);
  else
    SpawnDustPuffs(position, scaled);
}

std::shared_ptr<const event_t> make_event(std::int32_t type, const vdl::node_t& array) {
  switch (type) {
    case 0: {
      const vdl::value_t cue = argument(array, 0);
      return std::make_shared<sound_t>(cue.empty() ? string_t() : cue.get_string(),
                                       vdl::as_float(argument(array, 1)).value_or(1.0f));
    }
    case 1:
      return std::make_shared<callback_t>(vdl::as_int(argument(array, 0)).value_or(0),
                                          vdl::as_double(argument(array, 1)).value_or(0.0));
    case 2:
      // A bare type 2 array gives locater -1, size 0 and a puff rather than a column.
      return std::make_shared<smoke_t>(vdl::as_int(argument(array, 0)).value_or(-1),
                                       vdl::as_float(argument(array, 1)).value_or(0.0f),
                                       vdl::as_bool(argument(array, 2)).value_or(false));
    default:
      return nullptr;
  }
}

}  // namespace sorvane::puppet
