// The battle's own interface: every operation builds a command of the implementation that acts
// when a driver reaches it. Waits, joins and the drivers are the interface's own; the display
// operations reach the head-up display (the cockpit), and the actor operations find their actor
// when they run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "battle/interface/commands.h"
#include "battle/interface/implement.h"
#include "battle/services/interface.h"
#include "battle/services/null_services.h"
#include "core/basic_string.h"
#include "data/effect_records.h"
#include "stratum/grid.h"

namespace sorvane::Interface {

class radar_t;

class battle_interface_t : public interface_t {
 public:
  battle_interface_t(core::core_t& core, core::has_3d_t& layer, core::has_adv_t& scripts, stratum::stratum_t* floor);
  ~battle_interface_t() override;

  node_ptr wait_time(double seconds) override;
  node_ptr join_primary() override;
  node_ptr log(const std::string& text) override;
  node_ptr play_se(const std::string& name, double volume) override;
  node_ptr show_miasma(int level, bool instant) override;
  std::weak_ptr<stable_log_t> open_stable_log(int mode, std::function<void()> on_close) override;
  void flush_log(std::ostream& out) override;
  node_ptr scope(int kind, std::weak_ptr<void> watch, bool at_once) override;
  node_ptr show_alert(bool on) override;
  node_ptr show_loss(bool show, bool at_once) override;
  node_ptr change_pc_hp(double value, double max, int flag) override;
  node_ptr change_valet_hp(std::int32_t unit_id, double value, double max, int flag) override;
  node_ptr change_mp(int filled, int total) override;
  node_ptr change_tp(std::int32_t unit_id, int value, int max) override;
  node_ptr marker(const std::set<std::int32_t>& unit_ids) override;
  node_ptr mp_flash(int pip) override;
  node_ptr change_dp(int value, bool at_once) override;
  node_ptr set_marker_mode(std::int32_t mode) override;
  node_ptr add_pc_gauge(const pc_gauge_t& gauge) override;
  node_ptr add_valet_cockpit(const valet_cockpit_t& valet) override;
  node_ptr update_valet(bool at_once) override;
  node_ptr update_valet_map(std::int32_t valet_id) override;

  node_ptr keep_actor(std::int32_t unit_id) override;
  node_ptr erase_actor(std::int32_t unit_id) override;
  node_ptr update_marker() override;
  // The unit markers (marker_operations.cpp, with reset_marker, marker_blind and hide_marker). The
  // field display's refresh is the markers' refresh at once.
  void update_marker_now() override;
  node_ptr clear_actor_marks() override;
  void refresh_field_display() override;
  // Once per turn step: the residua of gone actors age, and those older than two sweeps go.
  void sweep_actors() override;
  node_ptr watch_residue(const std::shared_ptr<residue_watcher_t>& watcher) override;
  void refresh_field(const std::set<std::int32_t>& unit_ids) override;
  std::vector<std::uint8_t> marker_image() override;
  std::set<std::int32_t> load_markers(const vdl::node_t& document) override;
  void attach_to_actor(std::int32_t object_id, std::shared_ptr<void> attachment) override;
  bool is_fading(std::int32_t object_id) override;
  void gather_figures(std::vector<std::shared_ptr<void>>& out) override;

  std::shared_ptr<driver::has_push_t> primary_driver() override { return impl->primary; }
  std::shared_ptr<driver::has_push_t> secondary_driver() override { return impl->secondary; }
  node_ptr join_secondary() override;
  node_ptr add_actor(const unit_actor_description_t& description) override;

  // Queries of the presentation about figures. The width and height of the unit's figure at its
  // scale (5 where the record gives NaN; zeros without an actor).
  virtual D3DXVECTOR2 actor_top(gameid::UNIT_ID unit) const;
  // The length of a motion of the unit's figure; 0 without the actor or the motion.
  double motion_length(std::int32_t unit, const string_t& motion) const override;
  // The motion's information on the unit's figure, or on a hidden figure of a btActor record (also
  // for units without an actor); an all-zero record when there is none.
  virtual puppet::anime_inf_t motion_info(gameid::UNIT_ID unit, const string_t& motion) const;
  virtual puppet::anime_inf_t motion_info_any(std::int32_t record_id, const string_t& motion) const;
  node_ptr add_lower_actor(const lower_actor_description_t& description) override;
  node_ptr find_or_add_lower_actor(const lower_actor_description_t& description) override;
  void preload_record(std::int32_t key) override;

  node_ptr hide_actor(std::int32_t id, std::weak_ptr<void> handle, int flag, double delay, int mode) override;
  node_ptr show_actor(std::int32_t id, std::weak_ptr<void> handle, int flag, double delay, int mode) override;
  node_ptr push_watcher(std::int32_t id, std::shared_ptr<void> handle) override;
  node_ptr wait_watch(std::weak_ptr<void> handle) override;
  node_ptr odd(std::weak_ptr<void> handle) override;
  node_ptr pc_portrait(std::int32_t record_id) override;
  node_ptr speak(std::int32_t record_id) override;
  node_ptr touch_actor(std::int32_t first, std::int32_t second) override;
  node_ptr end_hug(std::int32_t id) override;
  node_ptr refresh_valets(std::int32_t unit_id, std::int32_t valet_id, int flag) override;
  node_ptr actor_condition(std::int32_t id, const std::vector<std::int32_t>& ids,
                           const std::vector<std::pair<std::int32_t, float>>& values) override;
  node_ptr change_aura(std::int32_t id, std::pair<std::int32_t, float> aura, bool on) override;
  node_ptr footer_hp_set(std::int32_t id, const std::string& name, int flag, double hp, double max) override;
  node_ptr footer(std::int32_t id, const std::string& name) override;
  node_ptr ignite_actor(std::int32_t id, bool visible, int flag) override;
  node_ptr footer_hp(std::int32_t unit_id, int kind, double value, double max) override;
  // When it runs: pushes the handle on the gauge suppressors (kinds 12 and 13 hide their HP gauges
  // while it lives).
  node_ptr suppress_gauges(const std::shared_ptr<void>& suppressor);
  // Effects at actors: the acting unit's mark (682), the level-up pop-up (683, with "se076" when
  // asked) and the HP number pop-up (687 for a loss, 686 for a gain), at a point or over the centre
  // of a rectangle at the unit's figure height.
  node_ptr effect_at(const D3DXVECTOR3& position);
  node_ptr subject_effect(const stratum::cell_rect_t& cells, std::int32_t unit_id) override;
  node_ptr levelup_effect_at(const D3DXVECTOR3& position, std::uint32_t unused, bool with_sound);
  node_ptr hp_effect_at(const D3DXVECTOR3& position, bool as_damage, double amount);
  node_ptr hp_effect(const stratum::cell_rect_t& cells, std::int32_t unit_id, bool as_damage, double amount) override;
  node_ptr hp_effect_between(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b, std::int32_t unit_id,
                             bool as_damage, double amount) override;
  node_ptr speak_subject(const speech_list_t& speech, const speech_extra_t& extra) override;
  node_ptr discard_objects(std::vector<std::shared_ptr<void>> objects) override;

  node_ptr post_record(const std::string& label, std::function<void()> start) override;
  node_ptr wait_adv() override;
  node_ptr discard_list(std::vector<std::shared_ptr<void>> held) override;
  node_ptr erase_actors_effect(std::int32_t unit, int effect) override;
  node_ptr reset_marker(const std::set<std::int32_t>& unit_ids) override;
  node_ptr marker_blind(bool blind) override;
  node_ptr hide_marker(std::int32_t unit, std::shared_ptr<void> object) override;
  node_ptr change_pc_level(int level) override;
  node_ptr change_valet_level(std::int32_t unit, int level) override;
  node_ptr change_valet_level_at(std::int32_t valet, int level) override;
  node_ptr change_valet_hp_at(std::int32_t valet, double value, double max) override;
  node_ptr change_valet_turn(std::int32_t valet, int turn, int turn_max) override;
  node_ptr show_valet_turn(std::int32_t unit, int turn, int turn_max) override;
  node_ptr levelup_effect(const stratum::cell_rect_t& area, std::int32_t unit, bool first, bool flag) override;
  node_ptr speak_consumed(std::shared_ptr<speech_list_t> speech, const speech_extra_t& extra) override;
  bool presenting() override { return impl->primary->running_count() + impl->secondary->running_count() != 0; }
  void play_out(double seconds) override { impl->play_out(seconds); }
  node_ptr range_effect(int kind, const stratum::cell_rect_t& source, const std::vector<std::int32_t>& units,
                        const std::vector<stratum::cell_rect_t>& targets) override;
  node_ptr range_effect_one(int kind, const stratum::cell_rect_t& source, std::int32_t unit,
                            const stratum::cell_rect_t& target) override;
  node_ptr join_actor_primary(std::int32_t unit_id) override;
  node_ptr join_actor_secondary(std::int32_t unit_id) override;
  node_ptr join_actors_primary(const std::vector<std::int32_t>& unit_ids) override;
  node_ptr join_actors_secondary(const std::vector<std::int32_t>& unit_ids) override;
  node_ptr join_pair_primary(std::int32_t first, std::int32_t second) override;
  node_ptr join_pair_secondary(std::int32_t first, std::int32_t second) override;
  node_ptr join_unit_records_primary(std::int32_t user, std::int32_t previous,
                                     const std::vector<std::int32_t>& unit_ids) override;
  node_ptr join_unit_records_secondary(std::int32_t user, std::int32_t previous,
                                       const std::vector<std::int32_t>& unit_ids) override;
  node_ptr discard(std::shared_ptr<void> held) override;
  node_ptr discard_shared(const std::shared_ptr<void>& held) override;
  // The unit warps along the description's route; an arrival follows once the watched object has
  // gone (when the description asks for one). An empty description gives a node that ends at once.
  node_ptr warp(std::int32_t unit_id, const std::shared_ptr<warp_t>& description,
                const std::shared_ptr<void>& watched) override;
  // The unit's figure fades out (at the next step with `at_once`) and its actor is removed.
  node_ptr dead(std::int32_t unit_id, bool at_once) override;

  // The commands of an action's timeline go to the battle actors' service.
  node_ptr step(std::int32_t unit, const stratum::cell_rect_t& cells, int direction,
                const std::shared_ptr<warp_t>& warp, float reach, const step_pace_t& pace) override;
  node_ptr step_back(std::int32_t unit, const stratum::cell_rect_t& cells, int direction,
                     const std::shared_ptr<warp_t>& warp, horizontal_t<float> aim, const step_pace_t& pace) override;
  node_ptr step_along(std::int32_t unit, horizontal_t<int> cell, int direction, float distance, float height,
                      double time, double end, double rest) override;
  node_ptr move2(std::int32_t unit, const stratum::cell_rect_t& destination, int direction, std::uint8_t flag,
                 double duration) override;
  node_ptr turn_actor(std::int32_t unit, int direction, bool a, bool b) override;
  node_ptr recipro(std::int32_t unit, const stratum::cell_rect_t& cells, horizontal_t<float> aim, double first,
                   double second, double third) override;
  node_ptr locate_actor(std::int32_t unit, horizontal_t<int> cell) override;
  node_ptr launch(std::int32_t unit) override;
  node_ptr subside(std::int32_t unit, double speed) override;
  node_ptr set_actor_height(std::int32_t unit, float height) override;
  node_ptr run(std::int32_t unit, horizontal_t<int> cell, double seconds_per_cell) override;
  node_ptr fly(std::int32_t unit, horizontal_t<int> cell, double seconds) override;
  node_ptr toss(std::int32_t unit, float height, double word, double seconds, double ratio) override;
  node_ptr hiscale(std::int32_t unit, std::weak_ptr<void> watched, float height, float factor) override;
  node_ptr drop(std::int32_t unit, double speed) override;
  node_ptr unit_wait(std::int32_t unit, std::weak_ptr<void> watched) override;
  node_ptr passive(std::int32_t unit, const std::string& motion, bool flag, std::shared_ptr<void> hold,
                   double minimum) override;
  node_ptr modify_actor(std::int32_t unit, std::int32_t record_id, float scale, bool flag,
                        std::int32_t marker_kind) override;
  node_ptr begin_hug(std::int32_t first, std::int32_t second, bool at_once) override;
  node_ptr motion(std::int32_t unit, int number, std::weak_ptr<void> watched, std::shared_ptr<void> extra) override;
  node_ptr hold_with_actor(std::int32_t unit, std::shared_ptr<void> object) override;
  node_ptr passive_default(std::int32_t unit, std::shared_ptr<void> hold, double seconds) override;
  node_ptr puppet_call(std::int32_t unit) override;
  node_ptr time_alpha_actor(std::int32_t unit, const std::array<double, 4>& values) override;
  node_ptr scale_actor(std::int32_t unit, float size, double seconds) override;
  // The flash of the btSingly entry of the key at the unit's position.
  node_ptr flash_unit(int key, std::int32_t unit) override;
  node_ptr speak(std::int32_t record_id, std::int32_t voice, const speech_extra_t& extra) override;
  // The effects of the btEffect entry of the key from the source cells (the user facing `dir`) to
  // the targets, the second targets or the cells: timed toward the nearest target, spawned when the
  // node runs.
  node_ptr effect(std::int32_t key, const stratum::cell_rect_t& source, int dir,
                  const std::vector<horizontal_t<float>>& targets, const std::vector<horizontal_t<float>>& alt_targets,
                  const std::vector<horizontal_t<int>>& cells) override;
  effect_timing_t effect_record_timing(std::int32_t key, const stratum::cell_rect_t& source,
                                       horizontal_t<float> target) override;
  // The two building steps of effect: the entry's point pairs, then the spawning node over a copy of
  // the entry (a node that does nothing without an entry or pairs).
  node_ptr effect_record(std::int32_t key, const stratum::cell_rect_t& source, int dir,
                         const std::vector<horizontal_t<float>>& targets,
                         const std::vector<horizontal_t<float>>& alt_targets,
                         const std::vector<horizontal_t<int>>& cells, const effect_timing_t& timing);
  node_ptr effect_callback(const data::effect_record_t* entry, const stratum::cell_rect_t& source, int dir,
                           std::function<std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>>()> pairs,
                           const effect_timing_t& timing);

  // The 3D scene: a shake of the view that runs down linearly; a light shown while its owner lives.
  node_ptr shake(float amplitude, double duration) override;
  node_ptr light(std::shared_ptr<void> owner, const D3DLIGHT9& light, double fade_in, double fade_out);

  // A line of the battle log: at once, or unless the cancel flag (read when the node runs) holds
  // true.
  node_ptr log_line(std::uint64_t serial, const basic_string_t<char>& text);
  node_ptr show_log(std::uint64_t serial, const basic_string_t<char>& text, std::weak_ptr<void> watch,
                    std::shared_ptr<bool> cancel) override;
  // The exclamation mark over a field cell (one second, with its sound).
  node_ptr pop_exclamation(horizontal_t<int> cell) override;
  // The kotodama pop-up over a field cell: by its kind, or the unit's picture.
  node_ptr pop_kotodama(std::uint32_t kind, horizontal_t<int> cell) override;
  node_ptr pop_kotodama_unit(horizontal_t<int> cell) override;
  // Not commands: the red direction arrow (empty when it cannot be built) and the operation guide.
  std::shared_ptr<arrow_t> arrow(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float height) override;
  std::weak_ptr<manual_t> manual(std::function<void()> on_done) override;
  // The pointer's route preview to the rectangle (route_preview.cpp): its cells outlined on the floor,
  // shown while held; empty without a floor or for another mode than 2 or 3.
  std::shared_ptr<void> route_drawer(const stratum::cell_rect_t& target, int mode) override;
  // The floor's explored-area map marks the cells (-1 entries skipped) and redraws them on the radar.
  node_ptr touch_radar(std::vector<stratum::grid_no> cells) override;
  // The radar, made when needed (keeping its mode, off when new) and frozen for good: the won
  // battle keeps it without change on the screen. Empty without a cockpit.
  std::shared_ptr<radar_t> radar() override;
  // Kind 13 may send out its rings again.
  node_ptr clear_radar_entry() override;
  int set_radar_mode(int mode) override;
  node_ptr caption(const std::string& text, std::shared_ptr<void> owner, bool at_once) override;

  // The camera focus: at a point, a cell (a cell point of the unset int is no point), the centre of
  // a cell rectangle or a grid point, at a height (NaN: 0). A NaN lag takes the default lags.
  node_ptr camera(float lag, const D3DXVECTOR3& point);
  node_ptr camera_cell(float lag, horizontal_t<int> cell, float height);
  node_ptr camera_default(float lag, horizontal_t<int> cell) override;
  node_ptr camera_values(float lag, const stratum::cell_rect_t& cells, float height);
  node_ptr camera_to(float height, horizontal_t<float> grid);
  node_ptr camera_to_default(horizontal_t<float> grid) override;
  node_ptr camera_to_value(horizontal_t<float> grid, float height) override;
  node_ptr camera_point(float height, const stratum::cell_rect_t& cells);
  node_ptr camera_point_default(const stratum::cell_rect_t& cells) override;
  node_ptr camera_point_value(const stratum::cell_rect_t& cells, float height) override;
  // The follow vector and the first two perspective values (NaN: not given).
  node_ptr camera_move(float lag, const D3DXVECTOR3& vector);
  // Whether the floor point (grid units, at height 0) projects through the camera in front of it
  // into the game's rectangle on the screen.
  bool on_screen(float x, float z) override;
  node_ptr perspective(float first, float second, float lag);
  // A sound cue named by a refcounted text (an empty name plays nothing).
  node_ptr play_se_text(const basic_string_t<char>& name, float volume) override;
  // The camera follows the unit's actor; end_regard stops following.
  node_ptr regard(std::int32_t unit_id) override;
  node_ptr end_regard() override;
  // While the object lives, the skip key does not speed the battle up (unless skipping is allowed
  // everywhere by the BtlSkipEnable setting, when this does nothing).
  node_ptr touch_nodes(std::weak_ptr<void> object) override;

  // The only owning reference to the implementation, and the alias every operation uses.
  std::shared_ptr<implement_t> implement;
  implement_t* impl;

 private:
  node_ptr callback(std::function<void()> function);
  // A command of the head-up display: runs the function on the cockpit when there is one.
  node_ptr cockpit_node(std::function<void(cockpit_t&)> function);
  // A command of the unit's actor: runs the function on it when the actor exists.
  node_ptr actor_callback(gameid::UNIT_ID unit, std::function<void(actor_t&)> function);
};

// Makes the battle's interface over the battle's core (the layer access is the core); a layer that
// is not a core gets the null interface.
class battle_interface_maker_t final : public interface_maker_t {
 public:
  std::unique_ptr<interface_t> create(core::has_3d_t& layer_3d, core::has_adv_t& scope,
                                      stratum::stratum_t& grid) override;
  battle::null_interface_maker_t fallback;
};

}  // namespace sorvane::Interface
