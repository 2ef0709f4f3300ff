// The interface's effects at actors: the acting unit's mark, the level-up pop-up with its sound, the
// HP number pop-up and the flash of a btSingly entry. Each node computes its point when it runs, so
// that the figure's height is the one it has then (0 without an actor).
#include <cmath>

#include "battle/interface/battle_interface.h"
#include "battle/interface/effect_spawn.h"
#include "battle/interface/white_flash.h"
#include "battle/puppet/events.h"
#include "effect/effect_runtime.h"

namespace sorvane::Interface {

namespace {

constexpr int subject_mark = 682;
constexpr int levelup_popup = 683;
constexpr int gain_popup = 686;
constexpr int loss_popup = 687;
constexpr int removal_flash = 0x10000;

// The acting unit's mark: what `effect_at` plays, and `subject_effect` over a unit.
void play_subject_mark(const D3DXVECTOR3& position) { PlayEffectAt(subject_mark, position); }

void play_hp_popup(const D3DXVECTOR3& position, bool as_damage, double amount) {
  EffectCommand command;
  // The sign of the untruncated amount picks the effect, so -0.4 is a loss with the number 0. For
  // 0 or NaN neither comparison holds and as_damage decides.
  command.id = amount < 0.0 ? loss_popup : amount > 0.0 ? gain_popup : as_damage ? loss_popup : gain_popup;
  // The number goes out whole and without its sign: -12.7 becomes 12, and only the effect's id
  // tells loss from gain.
  command.number = effect_value_word(std::fabs(std::trunc(amount)), true);
  command.position = position;
  CreateEffectFromCommand(command);
}

void play_levelup(const D3DXVECTOR3& position, bool with_sound) {
  PlayEffectAt(levelup_popup, position);
  if (with_sound) puppet::play_cue("se076", 1.0f);
}

}  // namespace

node_ptr battle_interface_t::effect_at(const D3DXVECTOR3& position) {
  // The position is copied, since the caller's reference may be gone when the node runs.
  return callback([position] { play_subject_mark(position); });
}

node_ptr battle_interface_t::subject_effect(const stratum::cell_rect_t& cells, std::int32_t unit_id) {
  // The interface is held by plain pointer and must outlive the node. The actor's top supplies
  // only the height; the rest of the point comes from the cells.
  return callback([this, cells, unit_id] { play_subject_mark(stratum::center_to_world(cells, actor_top(unit_id).y)); });
}

node_ptr battle_interface_t::levelup_effect_at(const D3DXVECTOR3& position, std::uint32_t, bool with_sound) {
  return callback([position, with_sound] { play_levelup(position, with_sound); });
}

node_ptr battle_interface_t::levelup_effect(const stratum::cell_rect_t& cells, std::int32_t unit_id, bool,
                                            bool with_sound) {
  // As in subject_effect, the interface must still exist when the node runs.
  return callback([this, cells, unit_id, with_sound] {
    play_levelup(stratum::center_to_world(cells, actor_top(unit_id).y), with_sound);
  });
}

node_ptr battle_interface_t::hp_effect_at(const D3DXVECTOR3& position, bool as_damage, double amount) {
  // The point is fixed when the node is made, so the pop-up doesn't follow an actor that moves
  // before it runs.
  return callback([position, as_damage, amount] { play_hp_popup(position, as_damage, amount); });
}

node_ptr battle_interface_t::hp_effect(const stratum::cell_rect_t& cells, std::int32_t unit_id, bool as_damage,
                                       double amount) {
  // The amount is captured unrounded, because play_hp_popup reads its sign before truncating it.
  return callback([this, cells, unit_id, as_damage, amount] {
    play_hp_popup(stratum::center_to_world(cells, actor_top(unit_id).y), as_damage, amount);
  });
}

node_ptr battle_interface_t::hp_effect_between(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b,
                                               std::int32_t unit_id, bool as_damage, double amount) {
  return callback([this, a, b, unit_id, as_damage, amount] {
    // The point lies between the two cell rectangles, but its height comes from the one unit
    // given.
    play_hp_popup(stratum::center_between_to_world(a, actor_top(unit_id).y, b), as_damage, amount);
  });
}

node_ptr battle_interface_t::flash_unit(int key, std::int32_t unit) {
  // Copies impl instead of capturing the interface itself, so the node doesn't reach through that
  // object when it runs.
  return callback([impl = impl, key, unit] {
    // Looked up when the node runs; a key without a record makes the node do nothing.
    const std::optional<data::singly_record_t> entry = data::find_singly_record(key);
    if (!entry) return;
    // The flash returns before the actor's position and the record's height and scale are read, as
    // it uses none of them.
    if (entry->effect == removal_flash) {
      playBombRemove(impl->core, false);
      return;
    }
    EffectCommand command;
    command.id = entry->effect;
    command.position = impl->actor_position(unit);
    command.position.y += entry->height;
    command.scale = entry->scale;
    start_effect(command);
  });
}

}  // namespace sorvane::Interface
