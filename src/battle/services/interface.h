// The battle interface (logs, message boxes, waits, gauges, the operation guide) and the battle
// actors and puppets (the figures of the units), as the battle reaches them: one Interface object per
// battle, made when the battle is made from its 3D layer, its script scope and its floor grid. Every
// order maker answers a driver node that the caller chains its own orders behind.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/services/actor_description.h"
#include "core/basic_string.h"
#include "core/scene/driver.h"
#include "core/scene/has_3d.h"
#include "core/scene/has_adv.h"
#include "stratum/grid.h"

namespace sorvane::stratum {
class stratum_t;
}

namespace sorvane::core {
class core_t;
}

namespace vdl {
class node_t;
}

namespace sorvane::Interface {

class arrow_t;
class radar_t;
class manual_t;
class stable_log_t;
class puppet_t;
using node_ptr = std::shared_ptr<driver::node_t>;

// The player's gauge of the cockpit: the actor whose portrait it shows, the level, the current
// values and the maxima of HP, MP pips and TP, and the floor number shown.
struct pc_gauge_t {
  struct values_t {
    double hp = 0.0;
    int mp = 0;
    int tp = 0;
  };
  std::int32_t actor = 0;
  int level = 0;
  values_t values;
  values_t maxima;
  std::int32_t floor = 0;
};

// One valet's gauge of the cockpit (made, or updated when it exists).
struct valet_cockpit_t {
  std::int32_t valet = 0;
  int level = 0;
  int turn = 0;
  int turn_max = 0;
  bool at_once = false;
  double hp = 0.0;
  double hp_max = 0.0;
};

// A unit with a cell rectangle: the entries the orders hand the range effects. The rectangle
// serves as an effect's parameter block (where it comes from) and as its range (where it lands).
struct unit_area_t {
  std::int32_t unit = 0;
  stratum::cell_rect_t area;
};

// The cells and facings of a warp: where the unit leaves (an origin coordinate of INT_MIN is unset)
// facing the departure direction, and where it arrives facing the arrival direction (0 to 7).
struct warp_route_t {
  horizontal_t<int> destination{0, 0};
  std::int32_t arrival_direction = 4;
  horizontal_t<int> origin{std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
  std::int32_t departure_direction = 4;
};

class actor_t;

// The timing of a btEffect entry, seconds: the travel time and the three time marks that the
// presentation schedules its own steps around.
struct effect_timing_t {
  double travel = 0.0;
  double time1 = 0.0;
  double time2 = 0.0;
  double time3 = 0.0;
};

// Where a warp sends its actor: the destination, and the number of consecutive warping actions
// before this one (written by the action presentation, read by the warp commands); the unit that
// warps with its route, and whether the warp's end brings the unit in (its arrival). One executor
// (battle/interface/warp.h) per description carries the departure and the arrival.
struct warp_t {
  class executor_t;

  // The description's executor for the actor: empty for an actor of another unit, the live one
  // while it lives, else a new one (whose making is the departure).
  std::shared_ptr<executor_t> executor_for(actor_t& actor);

  std::int32_t destination = 0;
  std::int32_t sequence = 0;
  std::int32_t unit = 0;
  std::shared_ptr<warp_route_t> route{};
  std::weak_ptr<executor_t> executor{};
  bool arrive = false;
};

// The battle's residue watcher: every move of the player hands it to the interface, whose node gives
// it a step when the move's presentation reaches it; a step ages the residua of gone actors, so the
// marks they leave fade as the player walks on. It counts the steps it was given.
struct residue_watcher_t {
  std::uint64_t steps = 0;
};

class interface_t {
 public:
  virtual ~interface_t() = default;

  // A unit's flat figure for the preparation screens (battle/interface/unit_figure.h): the race's
  // sprite record at a layout position, `size` times its scale; empty without a sprite record.
  static std::shared_ptr<puppet_t> load_puppet(core::core_t& core, std::int32_t race, const D3DXVECTOR2& position,
                                               float size, std::int32_t priority, double alpha);

  // Battle interface: nodes.
  virtual node_ptr wait_time(double seconds) = 0;
  virtual node_ptr join_primary() = 0;
  virtual node_ptr log(const std::string& text) = 0;
  virtual node_ptr play_se(const std::string& name, double volume) = 0;
  virtual node_ptr show_miasma(int level, bool instant) = 0;
  virtual node_ptr change_pc_hp(double value, double max, int flag) = 0;
  // The gauge of the valet whose unit this is rolls to the HP (the flag is not used).
  virtual node_ptr change_valet_hp(std::int32_t unit_id, double value, double max, int flag) = 0;
  virtual node_ptr change_mp(int filled, int total) = 0;
  virtual node_ptr change_tp(std::int32_t unit_id, int value, int max) = 0;
  virtual node_ptr marker(const std::set<std::int32_t>& unit_ids) = 0;
  virtual node_ptr mp_flash(int pip) = 0;
  virtual node_ptr change_dp(int value, bool at_once) = 0;
  // The markers' mode word (bit 0: reveal mode).
  virtual node_ptr set_marker_mode(std::int32_t mode) = 0;

  // Cockpit: the player's gauge, the valet gauges and their relocation.
  virtual node_ptr add_pc_gauge(const pc_gauge_t& gauge) = 0;
  virtual node_ptr add_valet_cockpit(const valet_cockpit_t& valet) = 0;
  virtual node_ptr update_valet(bool at_once) = 0;
  // The gauge of a valet that left the party slides out and the others close up.
  virtual node_ptr update_valet_map(std::int32_t valet_id) = 0;

  // Battle actors and puppets.
  virtual node_ptr keep_actor(std::int32_t unit_id) = 0;
  virtual node_ptr erase_actor(std::int32_t unit_id) = 0;
  // Refreshes the marker state of the floor's actors.
  virtual node_ptr update_marker() = 0;
  // Appends the attachment to the list kept with the object's actor when that actor exists;
  // nothing for an empty attachment.
  virtual void attach_to_actor(std::int32_t object_id, std::shared_ptr<void> attachment) = 0;
  // True while the object's actor is fading.
  virtual bool is_fading(std::int32_t object_id) = 0;
  // The actor resources a battle leaves behind, appended to out at the battle's teardown.
  virtual void gather_figures(std::vector<std::shared_ptr<void>>& out) = 0;

  // The three queues: the primary driver, the secondary driver beside it, and the stopper of the
  // secondary one (join_primary is the primary one's).
  virtual std::shared_ptr<driver::has_push_t> primary_driver() = 0;
  virtual std::shared_ptr<driver::has_push_t> secondary_driver() = 0;
  virtual node_ptr join_secondary() = 0;
  // A callback node that creates the actor when it is reached; null when no actor is made.
  virtual node_ptr add_actor(const unit_actor_description_t& description) = 0;
  virtual node_ptr add_lower_actor(const lower_actor_description_t& description) = 0;
  // A callback node that makes the floor object's actor only when it has none yet, so that an actor
  // entered earlier is kept.
  virtual node_ptr find_or_add_lower_actor(const lower_actor_description_t& description) {
    return add_lower_actor(description);
  }
  // Prepares the resources behind a key (passive-41 values, actor ids).
  virtual void preload_record(std::int32_t key) = 0;

  // Actor orders of the hand-over. hide_actor and show_actor queue a fade of the actor's figure
  // toward hidden or shown for as long as the handle's object lives (nothing when it is already
  // gone): flag non-zero changes it at once, a non-zero delay makes the change after it immediate,
  // and the mode is the request's priority (the lowest leads; a negative one fades slowly).
  virtual node_ptr hide_actor(std::int32_t id, std::weak_ptr<void> handle, int flag, double delay, int mode) = 0;
  virtual node_ptr show_actor(std::int32_t id, std::weak_ptr<void> handle, int flag, double delay, int mode) = 0;
  virtual node_ptr push_watcher(std::int32_t id, std::shared_ptr<void> handle) = 0;
  virtual node_ptr wait_watch(std::weak_ptr<void> handle) = 0;
  // A wait for the object to go that every actor join of its driver counts as one of its actors.
  virtual node_ptr odd(std::weak_ptr<void> handle) = 0;
  virtual node_ptr pc_portrait(std::int32_t record_id) = 0;
  virtual node_ptr speak(std::int32_t record_id) = 0;
  virtual node_ptr touch_actor(std::int32_t first, std::int32_t second) = 0;
  virtual node_ptr end_hug(std::int32_t id) = 0;
  virtual node_ptr refresh_valets(std::int32_t unit_id, std::int32_t valet_id, int flag) = 0;
  virtual node_ptr actor_condition(std::int32_t id, const std::vector<std::int32_t>& ids,
                                   const std::vector<std::pair<std::int32_t, float>>& values) = 0;
  // Switches one aura of the actor: {kind, parameter}; the parameter sizes its rings.
  virtual node_ptr change_aura(std::int32_t id, std::pair<std::int32_t, float> aura, bool on) = 0;
  virtual node_ptr footer_hp_set(std::int32_t id, const std::string& name, int flag, double hp, double max) = 0;
  virtual node_ptr footer(std::int32_t id, const std::string& name) = 0;
  virtual node_ptr ignite_actor(std::int32_t id, bool visible, int flag) = 0;
  // Releases every object of the list at once when the chain reaches it.
  virtual node_ptr discard_objects(std::vector<std::shared_ptr<void>> objects) = 0;

  // Joins, releases and the camera point of an order run. A join is a stopper in its driver that
  // ends once every command of the named actors queued there so far has ended (an id of 0 names no
  // actor); the unit-record joins name the user, the previous unit and the listed units.
  virtual node_ptr join_actor_primary(std::int32_t unit_id) = 0;
  virtual node_ptr join_actor_secondary(std::int32_t unit_id) = 0;
  virtual node_ptr join_actors_primary(const std::vector<std::int32_t>& unit_ids) = 0;
  virtual node_ptr join_actors_secondary(const std::vector<std::int32_t>& unit_ids) = 0;
  virtual node_ptr join_pair_primary(std::int32_t first, std::int32_t second) = 0;
  virtual node_ptr join_pair_secondary(std::int32_t first, std::int32_t second) = 0;
  virtual node_ptr join_unit_records_primary(std::int32_t user, std::int32_t previous,
                                             const std::vector<std::int32_t>& unit_ids) = 0;
  virtual node_ptr join_unit_records_secondary(std::int32_t user, std::int32_t previous,
                                               const std::vector<std::int32_t>& unit_ids) = 0;
  // Release the held reference when run (discard takes the caller's, discard_shared a copy).
  virtual node_ptr discard(std::shared_ptr<void> held) = 0;
  virtual node_ptr discard_shared(const std::shared_ptr<void>& held) = 0;
  // The camera stops following its actor; the camera moves onto the centre of the cells.
  virtual node_ptr end_regard() = 0;
  virtual node_ptr camera_point_default(const stratum::cell_rect_t& cells) = 0;
  // With a description, the unit's actor warps along its route and comes back (when the
  // description asks for an arrival) once the watched object's last reference is gone. Without
  // one, a node that ends at once.
  virtual node_ptr warp(std::int32_t unit_id, const std::shared_ptr<warp_t>& description,
                        const std::shared_ptr<void>& watched) = 0;

  // The pop-ups over a field cell: a kotodama (its encoded id; bits 20 to 23 pick the picture) and
  // the unit's (a youkon gained). An Interface that shows no pop-ups answers no node.
  virtual node_ptr pop_kotodama(std::uint32_t /*kind*/, horizontal_t<int> /*cell*/) { return nullptr; }
  virtual node_ptr pop_kotodama_unit(horizontal_t<int> /*cell*/) { return nullptr; }
  // The "!" over a field cell when enemies come into view.
  virtual node_ptr pop_exclamation(horizontal_t<int> /*cell*/) { return nullptr; }
  // The direction arrow from one world point to another, arching `height` above the line: made at
  // once, shown while the caller holds it. Empty when it cannot be made or the Interface draws none.
  virtual std::shared_ptr<arrow_t> arrow(const D3DXVECTOR3& /*from*/, const D3DXVECTOR3& /*to*/, float /*height*/) {
    return nullptr;
  }
  // The route preview on the floor from the player to the target rectangle, in mode 2 (a target
  // farther away) or 3 (a target in reach beside the player): shown while the caller holds it. Empty
  // when the Interface draws none.
  virtual std::shared_ptr<void> route_drawer(const stratum::cell_rect_t& /*target*/, int /*mode*/) { return nullptr; }
  // The operation guide until the player dismisses it; on_done runs then. Empty when the Interface
  // shows none.
  virtual std::weak_ptr<manual_t> manual(std::function<void()> /*on_done*/) { return {}; }

  // A speech list entry: the speaking unit kind's btUnit record id, a value, the line.
  using speech_list_t = std::vector<std::array<std::int32_t, 3>>;
  using speech_extra_t = std::set<std::array<std::int32_t, 3>>;
  // The footer's HP gauge of a unit's figure (the footer kind, value and maximum); the HP number
  // pop-up over a rectangle, and halfway between two rectangles, at the height of the unit's figure
  // (as_damage: a zero amount shows as damage); the mark over the acting unit; a unit's speech from a
  // plain list. An Interface without figures answers no node.
  virtual node_ptr footer_hp(std::int32_t /*unit_id*/, int /*kind*/, double /*value*/, double /*max*/) {
    return nullptr;
  }
  virtual node_ptr hp_effect(const stratum::cell_rect_t& /*cells*/, std::int32_t /*unit_id*/, bool /*as_damage*/,
                             double /*amount*/) {
    return nullptr;
  }
  virtual node_ptr hp_effect_between(const stratum::cell_rect_t& /*a*/, const stratum::cell_rect_t& /*b*/,
                                     std::int32_t /*unit_id*/, bool /*as_damage*/, double /*amount*/) {
    return nullptr;
  }
  virtual node_ptr subject_effect(const stratum::cell_rect_t& /*cells*/, std::int32_t /*unit_id*/) { return nullptr; }
  virtual node_ptr speak_subject(const speech_list_t& /*speech*/, const speech_extra_t& /*extra*/) { return nullptr; }
  // The speech of a speech order and of a sound-and-speech order: the same command as speak_subject.
  node_ptr speak_act(const speech_list_t& speech, const speech_extra_t& extra) { return speak_subject(speech, extra); }
  node_ptr speak_se(const speech_list_t& speech, const speech_extra_t& extra) { return speak_subject(speech, extra); }

  // The log window over the battle log, opening on its oldest lines (mode > 0) or its newest;
  // on_close runs when the player closes it. Empty when nothing was logged or the Interface shows
  // no log.
  virtual std::weak_ptr<stable_log_t> open_stable_log(int /*mode*/, std::function<void()> /*on_close*/) { return {}; }
  // The battle log as the developer report writes it: "serial: text" lines without markup.
  virtual void flush_log(std::ostream& /*out*/) {}

  // The overlays over the field: the scope (a hole of kind 0 to 4 while the watched object lives),
  // the alert with its siren, and the loss that takes the gauges away. An Interface without them
  // answers no node.
  virtual node_ptr scope(int /*kind*/, std::weak_ptr<void> /*watch*/, bool /*at_once*/) { return nullptr; }
  virtual node_ptr show_alert(bool /*on*/) { return nullptr; }
  virtual node_ptr show_loss(bool /*show*/, bool /*at_once*/) { return nullptr; }

  // The radar set to the mode (1 off, 2 small, 3 large), answering the radar's mode afterwards (1
  // when there is no radar); the caption band showing the text while the owner lives (flag 1: at
  // once). An Interface without a cockpit shows neither.
  virtual int set_radar_mode(int /*mode*/) { return 1; }
  // The radar, made when it is not yet, frozen as it stands from now on (the battle is over for the
  // player) and handed to the caller, who keeps it; empty without a cockpit.
  virtual std::shared_ptr<radar_t> radar() { return nullptr; }
  // The command holds the owner until it runs; the caption then shows while the owner lives.
  virtual node_ptr caption(const std::string& /*text*/, std::shared_ptr<void> /*owner*/, bool /*at_once*/) {
    return nullptr;
  }

  // Whether a presentation chain still runs on the interface's drivers (the player waits for it).
  virtual bool presenting() { return false; }
  // Plays what runs on the drivers to its end at once: their running commands are stepped by
  // `seconds` of running time at a go until both drivers are empty (a chain that waits for something
  // no step brings is left running). An Interface without drivers does nothing.
  virtual void play_out(double /*seconds*/) {}
  // The node that clears the marks of every actor's marker (the markers decide again at their next
  // update); the field display's refresh (the markers on the field and the radar, at once);
  // dropping the actors of units that are gone. An Interface without a display does nothing.
  virtual node_ptr clear_actor_marks() { return nullptr; }
  virtual void refresh_field_display() {}
  virtual void sweep_actors() {}
  // The node that gives the watcher its step (see residue_watcher_t); none without a display.
  virtual node_ptr watch_residue(const std::shared_ptr<residue_watcher_t>& /*watcher*/) { return nullptr; }

  // A request to run a label of the battle's own script, queued in the script scope when the node
  // runs; `start` is called just before the label starts. An Interface without scripts answers no
  // node.
  virtual node_ptr post_record(const std::string& /*label*/, std::function<void()> /*start*/) { return nullptr; }

  // The commands of an action's sub-orders and of the death orders. An Interface without actors,
  // scripts or a display answers no node for them (and a length of 0).
  //
  // The script queue's wait: ends once the battle's script request queue is empty.
  virtual node_ptr wait_adv() { return nullptr; }
  // Releases every held object when the chain reaches it.
  virtual node_ptr discard_list(std::vector<std::shared_ptr<void>> /*held*/) { return nullptr; }
  // The unit's figure fades out (at the next step with `at_once`: without its animation) and its
  // actor is removed; the length of one of its figure's motions (0 without the actor or the motion).
  virtual node_ptr dead(std::int32_t /*unit*/, bool /*at_once*/) { return nullptr; }
  virtual double motion_length(std::int32_t /*unit*/, const string_t& /*motion*/) const { return 0.0; }
  // The removal effect of the kind at the actor.
  virtual node_ptr erase_actors_effect(std::int32_t /*unit*/, int /*effect*/) { return nullptr; }
  // Markers: reset for the set, the program-wide blind state, hidden while the object lives.
  virtual node_ptr reset_marker(const std::set<std::int32_t>& /*unit_ids*/) { return nullptr; }
  virtual node_ptr marker_blind(bool /*blind*/) { return nullptr; }
  virtual node_ptr hide_marker(std::int32_t /*unit*/, std::shared_ptr<void> /*object*/) { return nullptr; }
  // The cockpit's level and valet-turn gauges, and the level-up effect at a unit (with its sound
  // when flag is set; first is not used). A valet's gauge is found by its unit, or by its party id
  // (the _at forms and change_valet_turn); a valet that has no gauge changes nothing.
  virtual node_ptr change_pc_level(int /*level*/) { return nullptr; }
  virtual node_ptr change_valet_level(std::int32_t /*unit*/, int /*level*/) { return nullptr; }
  virtual node_ptr change_valet_level_at(std::int32_t /*valet*/, int /*level*/) { return nullptr; }
  virtual node_ptr change_valet_hp_at(std::int32_t /*valet*/, double /*value*/, double /*max*/) { return nullptr; }
  virtual node_ptr change_valet_turn(std::int32_t /*valet*/, int /*turn*/, int /*turn_max*/) { return nullptr; }
  virtual node_ptr show_valet_turn(std::int32_t /*unit*/, int /*turn*/, int /*turn_max*/) { return nullptr; }
  virtual node_ptr levelup_effect(const stratum::cell_rect_t& /*area*/, std::int32_t /*unit*/, bool /*first*/,
                                  bool /*flag*/) {
    return nullptr;
  }
  // The lines of a shared speech list spoken when the chain reaches the node: immediate kinds at
  // once, the others through their characters' voice queues (speak_subject speaks a copy of a plain
  // list the same way). An empty or missing list says nothing.
  virtual node_ptr speak_consumed(std::shared_ptr<speech_list_t> /*speech*/, const speech_extra_t& /*extra*/) {
    return nullptr;
  }
  // A battle-log line with the action serial (not written when the cancel flag holds true when the
  // node runs); the radar's explored cells; a sound cue named by a refcounted text.
  virtual node_ptr show_log(std::uint64_t /*serial*/, const string_t& /*text*/, std::weak_ptr<void> /*args*/,
                            std::shared_ptr<bool> /*cancel*/) {
    return nullptr;
  }
  virtual node_ptr touch_radar(std::vector<stratum::grid_no> /*cells*/) { return nullptr; }
  virtual node_ptr play_se_text(const string_t& /*name*/, float /*volume*/) { return nullptr; }

  // The range effects of a kind from the source rectangle onto each unit's rectangle (the units may
  // be 0), and onto one unit. An Interface without effects answers no node.
  virtual node_ptr range_effect(int /*kind*/, const stratum::cell_rect_t& /*source*/,
                                const std::vector<std::int32_t>& /*units*/,
                                const std::vector<stratum::cell_rect_t>& /*targets*/) {
    return nullptr;
  }
  virtual node_ptr range_effect_one(int /*kind*/, const stratum::cell_rect_t& /*source*/, std::int32_t /*unit*/,
                                    const stratum::cell_rect_t& /*target*/) {
    return nullptr;
  }
  // The orders' forms of the range effects. From a source entry's rectangle onto a target entry
  // (a hit on a target, a modified unit, a singly effect):
  node_ptr range_effect_hit(int kind, const unit_area_t& source, const unit_area_t& target);
  node_ptr range_effect_modify(int kind, const unit_area_t& source, const unit_area_t& target);
  node_ptr range_effect_singly(int kind, const unit_area_t& source, const unit_area_t& target);
  // From the source entry's rectangle onto every entry of the list.
  node_ptr range_effect_list(int kind, const unit_area_t& source, const std::vector<unit_area_t>& targets);
  // On one entry, its rectangle both source and target (an inline entry, an added unit, a record,
  // and effect 45).
  node_ptr range_effect_inline(int kind, const unit_area_t& entry);
  node_ptr range_effect_add(int kind, const unit_area_t& entry);
  node_ptr range_effect_record(int kind, const unit_area_t& entry);
  node_ptr range_effect_45(const unit_area_t& entry);

  // The commands of an action's timeline. An Interface without actors, effects or a camera answers
  // no node for them (and zero times for an effect's timing).
  //
  // A step of a figure out of its cells in a direction and back: out by `stride` over `first_time`,
  // held for `duration`, back by `second_stride` over `second_time` (NaN: the defaults of the
  // figure). step reaches `reach` cells along the direction; step_back reaches the aim point.
  struct step_pace_t {
    float stride = 0.0f;
    float second_stride = 0.0f;
    double first_time = 0.0;
    double duration = 0.0;
    double second_time = 0.0;
  };
  virtual node_ptr step(std::int32_t /*unit*/, const stratum::cell_rect_t& /*cells*/, int /*direction*/,
                        const std::shared_ptr<warp_t>& /*warp*/, float /*reach*/, const step_pace_t& /*pace*/) {
    return nullptr;
  }
  virtual node_ptr step_back(std::int32_t /*unit*/, const stratum::cell_rect_t& /*cells*/, int /*direction*/,
                             const std::shared_ptr<warp_t>& /*warp*/, horizontal_t<float> /*aim*/,
                             const step_pace_t& /*pace*/) {
    return nullptr;
  }
  // A step that carries the figure to a cell (a knocked unit that stops against another): the distance
  // it steps out in cells, then the height of its hop back.
  virtual node_ptr step_along(std::int32_t /*unit*/, horizontal_t<int> /*cell*/, int /*direction*/, float /*distance*/,
                              float /*height*/, double /*time*/, double /*end*/, double /*rest*/) {
    return nullptr;
  }
  // Slides the figure onto the cells over the duration, turned to the direction (-1: not turned).
  virtual node_ptr move2(std::int32_t /*unit*/, const stratum::cell_rect_t& /*destination*/, int /*direction*/,
                         std::uint8_t /*flag*/, double /*duration*/) {
    return nullptr;
  }
  virtual node_ptr turn_actor(std::int32_t /*unit*/, int /*direction*/, bool /*a*/, bool /*b*/) { return nullptr; }
  // Out toward the aim point and back (a NaN component keeps the figure's own).
  virtual node_ptr recipro(std::int32_t /*unit*/, const stratum::cell_rect_t& /*cells*/, horizontal_t<float> /*aim*/,
                           double /*first*/, double /*second*/, double /*third*/) {
    return nullptr;
  }
  // Places the figure on the cell (0x80000000 in either axis: nothing changes); throws it up (a
  // warp out); lets it fall to the ground at the speed factor (a warp in uses 1.0).
  virtual node_ptr locate_actor(std::int32_t /*unit*/, horizontal_t<int> /*cell*/) { return nullptr; }
  virtual node_ptr launch(std::int32_t /*unit*/) { return nullptr; }
  virtual node_ptr subside(std::int32_t /*unit*/, double /*speed*/) { return nullptr; }
  // The figure's height above its cell (NaN changes nothing).
  virtual node_ptr set_actor_height(std::int32_t /*unit*/, float /*height*/) { return nullptr; }
  // Runs to the cell at the seconds per cell playing "RUN"; flies there over the seconds.
  virtual node_ptr run(std::int32_t /*unit*/, horizontal_t<int> /*cell*/, double /*seconds_per_cell*/) {
    return nullptr;
  }
  virtual node_ptr fly(std::int32_t /*unit*/, horizontal_t<int> /*cell*/, double /*seconds*/) { return nullptr; }
  // A hop of the peak height over the seconds; the ratio is the share of the hop played (0.5 ends
  // at the peak, 1 on the ground). The word (3.0 or 0.0) is not used.
  virtual node_ptr toss(std::int32_t /*unit*/, float /*height*/, double /*word*/, double /*seconds*/,
                        double /*ratio*/) {
    return nullptr;
  }
  // While the watched object lives the figure scales with its height (factor at the reference
  // height).
  virtual node_ptr hiscale(std::int32_t /*unit*/, std::weak_ptr<void> /*watched*/, float /*height*/, float /*factor*/) {
    return nullptr;
  }
  // The figure sinks below the ground at the speed factor.
  virtual node_ptr drop(std::int32_t /*unit*/, double /*speed*/) { return nullptr; }
  // A command of the unit that lasts while the watched object lives.
  virtual node_ptr unit_wait(std::int32_t /*unit*/, std::weak_ptr<void> /*watched*/) { return nullptr; }
  // The figure plays the named motion directly (at least the seconds); the hold replaces the
  // figure's held motions.
  virtual node_ptr passive(std::int32_t /*unit*/, const std::string& /*motion*/, bool /*flag*/,
                           std::shared_ptr<void> /*hold*/, double /*minimum*/) {
    return nullptr;
  }
  // The figure is rebuilt from another btActor record at the scale (the marker kind when not 0).
  virtual node_ptr modify_actor(std::int32_t /*unit*/, std::int32_t /*record_id*/, float /*scale*/, bool /*flag*/,
                                std::int32_t /*marker_kind*/) {
    return nullptr;
  }
  // The first unit's figure is carried by the second's (nothing when it already is).
  virtual node_ptr begin_hug(std::int32_t /*first*/, std::int32_t /*second*/, bool /*at_once*/) { return nullptr; }
  // The figure plays the motion number (3 and 7: "DAMAGE") while the watched object lives; the held
  // object stays with the figure until its next motion.
  virtual node_ptr motion(std::int32_t /*unit*/, int /*number*/, std::weak_ptr<void> /*watched*/,
                          std::shared_ptr<void> /*extra*/) {
    return nullptr;
  }
  virtual node_ptr hold_with_actor(std::int32_t /*unit*/, std::shared_ptr<void> /*object*/) { return nullptr; }
  // The figure's passive pose for at least the seconds; the hold replaces the actor's held motions.
  virtual node_ptr passive_default(std::int32_t /*unit*/, std::shared_ptr<void> /*hold*/, double /*seconds*/) {
    return nullptr;
  }
  virtual node_ptr puppet_call(std::int32_t /*unit*/) { return nullptr; }
  // The figure fades by the four values; scales to the size over the seconds.
  virtual node_ptr time_alpha_actor(std::int32_t /*unit*/, const std::array<double, 4>& /*values*/) { return nullptr; }
  virtual node_ptr scale_actor(std::int32_t /*unit*/, float /*size*/, double /*seconds*/) { return nullptr; }
  // The flash of the btSingly entry of the key on the unit.
  virtual node_ptr flash_unit(int /*key*/, std::int32_t /*unit*/) { return nullptr; }
  // The line of the voice kind for the unit kind's record id (the extra entries handed on).
  virtual node_ptr speak(std::int32_t /*record_id*/, std::int32_t /*voice*/, const speech_extra_t& /*extra*/) {
    return nullptr;
  }
  // The effect of the effect table entry from the source cells in the direction at the effect
  // positions, with the subject positions and the action's area cells.
  virtual node_ptr effect(std::int32_t /*effect_id*/, const stratum::cell_rect_t& /*source*/, int /*direction*/,
                          const std::vector<horizontal_t<float>>& /*positions*/,
                          const std::vector<horizontal_t<float>>& /*subjects*/,
                          const std::vector<horizontal_t<int>>& /*area_cells*/) {
    return nullptr;
  }
  // The timing of an effect table entry from the source cells toward the target point.
  virtual effect_timing_t effect_record_timing(std::int32_t /*effect_id*/, const stratum::cell_rect_t& /*source*/,
                                               horizontal_t<float> /*point*/) {
    return {};
  }
  // The view shakes by the amplitude, running down over the duration.
  virtual node_ptr shake(float /*amplitude*/, double /*duration*/) { return nullptr; }
  // The camera follows the unit's actor; moves onto a cell (lag NaN: the default lags), or onto a
  // grid point with the default lags.
  virtual node_ptr regard(std::int32_t /*unit_id*/) { return nullptr; }
  virtual node_ptr camera_default(float /*lag*/, horizontal_t<int> /*cell*/) { return nullptr; }
  virtual node_ptr camera_to_default(horizontal_t<float> /*grid*/) { return nullptr; }

  // The commands of an action's whole presentation that are not the actors' own operations.
  // The camera onto the centre of the cells, or onto a grid point, at a height (NaN: 0).
  virtual node_ptr camera_point_value(const stratum::cell_rect_t& /*cells*/, float /*height*/) { return nullptr; }
  virtual node_ptr camera_to_value(horizontal_t<float> /*grid*/, float /*height*/) { return nullptr; }
  // The radar drops the entry the player's unit left when it was hit.
  virtual node_ptr clear_radar_entry() { return nullptr; }
  // While the object lives, holding the skip key does not speed the battle up.
  virtual node_ptr touch_nodes(std::weak_ptr<void> /*object*/) { return nullptr; }

  // The unit markers: update_marker_now refreshes them at once; refresh_field marks exactly the
  // set's units, starts the seen set anew and refreshes. An Interface without markers does nothing.
  virtual void update_marker_now() {}
  virtual void refresh_field(const std::set<std::int32_t>& /*unit_ids*/) {}
  // The seen markers as a battle save stores them under "marker", and their restoring from a saved
  // battle document, answering the seen unit ids as they were saved. An Interface without markers
  // saves no bytes and restores none.
  virtual std::vector<std::uint8_t> marker_image() { return {}; }
  virtual std::set<std::int32_t> load_markers(const vdl::node_t& /*document*/) { return {}; }

  // Whether a point of the floor (a cell centre in grid units) projects through the battle camera
  // into the visible screen rectangle. An Interface without a camera shows nothing there.
  virtual bool on_screen(float /*x*/, float /*z*/) { return false; }
};

// Makes the Interface of a new battle.
class interface_maker_t {
 public:
  virtual ~interface_maker_t() = default;
  virtual std::unique_ptr<interface_t> create(core::has_3d_t& layer_3d, core::has_adv_t& scope,
                                              stratum::stratum_t& grid) = 0;
};

}  // namespace sorvane::Interface
