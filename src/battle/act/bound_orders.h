// The small orders the rules emit around actions and moves, each bound to a unit or a list of units
// and played on top of their chains: actors that appear, fade or leave, markers over actors, battle
// log lines, overlays, speech and sounds, and objects held until the drivers reach them. A step
// runs *beside* the chains (it pushes behind the prior position and the chains go on from there) or
// *extends* them (the chains go on from its last command).
//
// Makers come in the vector form (the order names its units by a list, single id 0; no flag) and the
// unit form (the order keeps one unit's id; waited), unless their comment says otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/toppable.h"
#include "battle/act/unit_suborders.h"
#include "battle/unit/object.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::act {

using objects_t = std::vector<std::shared_ptr<void>>;
using speech_entries_t = std::vector<unit::list_entry_t>;
// An actor to hide and the object its hiding lasts for.
using hide_entry_t = actor_entry_t;

// How an actor fades in or out, as the Interface's hide_actor and show_actor take it.
struct fade_request_t {
  std::weak_ptr<void> watch;
  bool a = false;
  bool b = false;
  std::int32_t c = 0;
};

// The binding of the pair form and its flags: {unit, second} without flags when a second unit is
// given (non-zero), else the unit form, waited.
std::pair<binding_t, std::uint16_t> paired(gameid::UNIT_ID unit, gameid::UNIT_ID second);

// Whether a battle unit answers to the player's enemies' presentation: a warped enemy phase waits
// for the barrier of the last action before it goes on.
class on_enemy_t final : public toppable_t {
 public:
  on_enemy_t(binding_t bound, std::uint16_t order_flags) : toppable_t(std::move(bound)) { flags = order_flags; }
  std::string describe() const override { return "on_enemy " + describe_binding(); }
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
};

// Releases the objects once the chains reach it; extends. Not needed without objects.
class discard_t : public toppable_t {
 public:
  discard_t(binding_t bound, std::uint16_t order_flags, objects_t held) : toppable_t(std::move(bound)) {
    flags = order_flags;
    objects = std::move(held);
  }
  std::string describe() const override;
  bool is_needed() override { return !objects.empty(); }
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  objects_t objects;
};

// The same after a wait of `delay` seconds; unit form, waited.
class waited_discard_t final : public discard_t {
 public:
  waited_discard_t(gameid::UNIT_ID unit, std::shared_ptr<void> held, double wait)
      : discard_t(binding_t::of(unit), waited, objects_t{std::move(held)}), delay(wait) {}
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  double delay;
};

// The scope overlay of a kind while the watched object lives; beside.
class scope_t final : public toppable_t {
 public:
  scope_t(binding_t bound, std::uint16_t order_flags, std::int32_t scope_kind, std::weak_ptr<void> watched,
          bool at_once)
      : toppable_t(std::move(bound)), kind(scope_kind), watch(std::move(watched)), immediate(at_once) {
    flags = order_flags;
  }
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::int32_t kind;
  std::weak_ptr<void> watch;
  bool immediate;
};

// An actor faded out (hide_t) or in (show_t) by the request; beside.
template <bool Show>
class fade_actor_t final : public toppable_t {
 public:
  fade_actor_t(binding_t bound, std::uint16_t order_flags, gameid::UNIT_ID faded, fade_request_t how)
      : toppable_t(std::move(bound)), target(faded), fade(std::move(how)) {
    flags = order_flags;
  }
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  gameid::UNIT_ID target;
  fade_request_t fade;
};
using hide_t = fade_actor_t<false>;
using show_t = fade_actor_t<true>;

// The listed actors hidden while their watched objects live (expired ones are skipped); beside.
class hides_t final : public toppable_t {
 public:
  hides_t(binding_t bound, std::uint16_t order_flags, std::vector<hide_entry_t> hidden, bool hide_flag)
      : toppable_t(std::move(bound)), entries(std::move(hidden)), flag(hide_flag) {
    flags = order_flags;
  }
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::vector<hide_entry_t> entries;
  bool flag;
};

// Exactly the actors of the set are marked; extends.
class marker_t final : public toppable_t {
 public:
  marker_t(binding_t bound, std::uint16_t order_flags, std::set<gameid::UNIT_ID> marked_units)
      : toppable_t(std::move(bound)), marked(std::move(marked_units)) {
    flags = order_flags;
  }
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::set<gameid::UNIT_ID> marked;
};

// The program-wide marker-blind state; extends.
class marker_blind_t final : public toppable_t {
 public:
  marker_blind_t(binding_t bound, std::uint16_t order_flags, bool is_blind)
      : toppable_t(std::move(bound)), blind(is_blind) {
    flags = order_flags;
  }
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  bool blind;
};

// Sets the marker mode, then refreshes the markers; extends.
class upd_marker_t final : public toppable_t {
 public:
  upd_marker_t(binding_t bound, std::uint16_t order_flags, std::int32_t mode_word)
      : toppable_t(std::move(bound)), marker_mode(mode_word) {
    flags = order_flags;
  }
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::int32_t marker_mode;
};

// The target's hug ends on its cell, turned to the direction; extends (the unit's next order comes
// after the unhug).
class end_hug_t final : public toppable_t, public has_target_t {
 public:
  end_hug_t(binding_t bound, gameid::UNIT_ID id, horizontal_t<int> at, std::int32_t facing)
      : toppable_t(std::move(bound)), has_target_t(id), cell(at), direction(facing) {}
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  horizontal_t<int> cell;
  std::int32_t direction;
};

// A unit's speech list as the unit says it; beside.
class speak_t final : public toppable_t {
 public:
  speak_t(binding_t bound, std::uint16_t order_flags, const speech_entries_t& entries);
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::shared_ptr<const speech_list_t> speech;
};

// A sound (empty: none) and a speech list (empty: none) together; beside.
class se_speak_t final : public toppable_t, public has_target_t {
 public:
  se_speak_t(binding_t bound, std::uint16_t order_flags, gameid::UNIT_ID id, speech_entries_t entries,
             std::string sound_name)
      : toppable_t(std::move(bound)), has_target_t(id), sound(std::move(sound_name)), speech(std::move(entries)) {
    flags = order_flags;
  }
  // The unit form without flags, with the sound only.
  se_speak_t(gameid::UNIT_ID unit, std::string sound_name)
      : se_speak_t(binding_t::of(unit), 0, 0, {}, std::move(sound_name)) {}
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::string sound;
  speech_entries_t speech;
};

// The unit's actor made on the field; entry 1 lifts it 10 above its place, lets it sink over one
// second and plays the entry effect 41. Beside. Waited, in the unit form or without a unit.
class add_unit_actor_t final : public toppable_t {
 public:
  add_unit_actor_t(gameid::UNIT_ID unit, std::weak_ptr<unit::unit_t> added, std::int32_t entry_kind);
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::weak_ptr<unit::unit_t> unit_ref;
  std::int32_t entry;
};

// The orders of one Interface command on the target, beside.
class del_unit_actor_t final : public toppable_t, public has_target_t {
 public:
  del_unit_actor_t(binding_t bound, std::uint16_t order_flags, gameid::UNIT_ID removed)
      : toppable_t(std::move(bound)), has_target_t(removed) {
    flags = order_flags;
  }
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
};

class footer_t final : public toppable_t, public has_target_t {
 public:
  footer_t(binding_t bound, std::uint16_t order_flags, gameid::UNIT_ID id, std::string line)
      : toppable_t(std::move(bound)), has_target_t(id), text(std::move(line)) {
    flags = order_flags;
  }
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::string text;
};

class actor_condition_t final : public toppable_t, public has_target_t {
 public:
  actor_condition_t(binding_t bound, std::uint16_t order_flags, gameid::UNIT_ID id, std::vector<std::int32_t> ids,
                    mark_pairs values)
      : toppable_t(std::move(bound)), has_target_t(id), conditions(std::move(ids)), marks(std::move(values)) {
    flags = order_flags;
  }
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::vector<std::int32_t> conditions;
  mark_pairs marks;
};

// The aura of the pair's kind (the value is the aura's rate) on or off.
class change_aura_t final : public toppable_t, public has_target_t {
 public:
  change_aura_t(binding_t bound, std::uint16_t order_flags, gameid::UNIT_ID id, std::pair<std::int32_t, float> kind,
                bool on)
      : toppable_t(std::move(bound)), has_target_t(id), aura(kind), aura_flag(on) {
    flags = order_flags;
  }
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::pair<std::int32_t, float> aura;
  bool aura_flag;
};

// The flash of effect kind 25 on the target; free, no flags.
class flash_unit_t final : public toppable_t, public has_target_t {
 public:
  explicit flash_unit_t(gameid::UNIT_ID flashed) : toppable_t(binding_t::free()), has_target_t(flashed) {}
  std::string describe() const override { return "flash_unit " + describe_binding() + " " + std::to_string(target); }
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
};

// The alert (Alert true) or loss overlay shown or taken away; unit or free form, waited; beside.
template <bool Alert>
class overlay_t final : public toppable_t {
 public:
  overlay_t(gameid::UNIT_ID unit, bool on) : toppable_t(unit != 0 ? binding_t::of(unit) : binding_t::free()), show(on) {
    flags = waited;
  }
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  bool show;
};
using show_alert_t = overlay_t<true>;
using show_loss_t = overlay_t<false>;

// A battle-log line after `delay` seconds, with the action serial as it was when the order was made;
// beside.
class log_t final : public toppable_t {
 public:
  log_t(binding_t bound, std::uint16_t order_flags, std::string line, std::weak_ptr<void> arguments, double wait);
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::uint64_t serial;
  std::string text;
  std::weak_ptr<void> args;
  double delay;
};

// The mirror image of the target: sound "ef906" and effect 46 at its area, the chain going on half a
// second later; the next action or move of the run joins on the primary driver.
class mirror_t final : public toppable_t, public has_target_t {
 public:
  mirror_t(unit_ids ids, const unit::unit_t& copied);
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::int32_t record_id;
  stratum::cell_rect_t area;
};

// The makers of the orders above. Objects and entries are moved in, sets and unit lists copied.
std::shared_ptr<on_enemy_t> new_on_enemy_t(unit_ids units);
std::shared_ptr<discard_t> new_discard_t(gameid::UNIT_ID unit, objects_t objects);  // chained
std::shared_ptr<discard_t> new_discard_t_waited(gameid::UNIT_ID unit, objects_t objects);
std::shared_ptr<discard_t> new_discard_t_units(const unit_ids& units, objects_t objects);  // chained
std::shared_ptr<scope_t> new_scope_t_for(gameid::UNIT_ID unit, std::int32_t kind, std::weak_ptr<void> watch,
                                         bool immediate);
std::shared_ptr<hide_t> make_hide_t(gameid::UNIT_ID unit, gameid::UNIT_ID target, fade_request_t fade);
std::shared_ptr<hide_t> make_hide_t_plain(gameid::UNIT_ID unit, gameid::UNIT_ID target, fade_request_t fade);
std::shared_ptr<show_t> make_show_t(gameid::UNIT_ID unit, gameid::UNIT_ID target, fade_request_t fade);
std::shared_ptr<hides_t> new_hides_t(gameid::UNIT_ID unit, std::vector<hide_entry_t> entries, bool flag);
std::shared_ptr<hides_t> new_hides_t_chained(gameid::UNIT_ID unit, std::vector<hide_entry_t> entries, bool flag);
std::shared_ptr<hides_t> new_hides_t_plain(gameid::UNIT_ID unit, std::vector<hide_entry_t> entries, bool flag);
std::shared_ptr<hides_t> new_hides_t_units(const unit_ids& units, std::vector<hide_entry_t> entries, bool flag);
std::shared_ptr<hides_t> new_hides_t_units_chained(const unit_ids& units, std::vector<hide_entry_t> entries, bool flag);
std::shared_ptr<marker_t> new_marker_t(gameid::UNIT_ID unit, const std::set<gameid::UNIT_ID>& marked);  // chained
std::shared_ptr<marker_t> new_marker_t_waited(gameid::UNIT_ID unit, const std::set<gameid::UNIT_ID>& marked);
std::shared_ptr<marker_t> new_marker_t_units(const unit_ids& units, const std::set<gameid::UNIT_ID>& marked);
std::shared_ptr<marker_t> new_marker_t_units_waited(const unit_ids& units, const std::set<gameid::UNIT_ID>& marked);
std::shared_ptr<marker_blind_t> new_marker_blind_t(gameid::UNIT_ID unit, bool blind);  // chained
std::shared_ptr<marker_blind_t> new_marker_blind_t_waited(gameid::UNIT_ID unit, bool blind);
std::shared_ptr<marker_blind_t> new_marker_blind_t_units(const unit_ids& units, bool blind);  // chained
std::shared_ptr<marker_blind_t> new_marker_blind_t_units_waited(const unit_ids& units, bool blind);
std::shared_ptr<upd_marker_t> new_upd_marker_t(unit_ids units, std::int32_t marker_mode);
std::shared_ptr<speak_t> new_speak_t(unit_ids units, const speech_entries_t& speech);
std::shared_ptr<se_speak_t> new_se_speak_t(unit_ids units, gameid::UNIT_ID target, speech_entries_t speech,
                                           std::string sound);
std::shared_ptr<se_speak_t> new_se_speak_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID target, speech_entries_t speech,
                                               std::string sound);
std::shared_ptr<del_unit_actor_t> new_del_unit_actor_t(unit_ids units, gameid::UNIT_ID target);
std::shared_ptr<del_unit_actor_t> new_del_unit_actor_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID target);
std::shared_ptr<del_unit_actor_t> make_del_unit_actor_t(gameid::UNIT_ID unit, gameid::UNIT_ID target);  // no flags
std::shared_ptr<footer_t> new_footer_t(unit_ids units, gameid::UNIT_ID target, std::string text);
std::shared_ptr<footer_t> new_footer_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID target, std::string text);
std::shared_ptr<actor_condition_t> new_actor_condition_t(unit_ids units, gameid::UNIT_ID target,
                                                         std::vector<std::int32_t> ids, mark_pairs values);
std::shared_ptr<change_aura_t> new_change_aura_t(unit_ids units, gameid::UNIT_ID target,
                                                 std::pair<std::int32_t, float> aura, bool flag);
std::shared_ptr<log_t> new_log_t(unit_ids units, std::string text, std::weak_ptr<void> args);
std::shared_ptr<log_t> new_log_t_waited(unit_ids units, std::string text);  // waited, mode 0
std::shared_ptr<log_t> new_log_t_delayed(unit_ids units, std::string text, double delay);
std::shared_ptr<log_t> new_log_t_for_delayed(gameid::UNIT_ID unit, std::string text, double delay);
std::shared_ptr<log_t> make_log_t(gameid::UNIT_ID unit, std::string text, std::weak_ptr<void> args);  // no flags

}  // namespace sorvane::battle::act
