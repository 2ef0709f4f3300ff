/*
 * Turns requests of the battle into nodes that touch the scene later, when they are run. Most
 * methods copy or move their arguments into a function and wrap it with callback, cockpit_node or
 * actor_callback, and the function then works on the shared state behind impl: the cockpit, the
 * actors, the camera and the floor. Joins, warps, deaths and discards are built by helpers
 * instead. Queries and a few direct commands, such as on_screen, set_radar_mode and
 * attach_to_actor, act during the call itself and so do not wait for nodes built earlier. At the
 * end, the maker chooses between this interface and a fallback.
 */
#include "battle/interface/battle_interface.h"

#include <cmath>

#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "battle/interface/actor_joins.h"
#include "battle/interface/camera_commands.h"
#include "battle/interface/caption_drawer.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/death.h"
#include "battle/interface/fader.h"
#include "battle/interface/footer.h"
#include "battle/interface/gauge_values.h"
#include "battle/interface/light.h"
#include "battle/interface/mp_drawer.h"
#include "battle/interface/pc_drawer.h"
#include "battle/interface/radar.h"
#include "battle/interface/range_effects.h"
#include "battle/interface/status_drawers.h"
#include "battle/interface/vl_drawer.h"
#include "battle/interface/voice.h"
#include "battle/interface/waits.h"
#include "battle/interface/warp.h"
#include "battle/puppet/events.h"
#include "battle/services/battle_services.h"
#include "battle/system/system.h"
#include "core/log.h"
#include "core/scene/core.h"
#include "stratum/floor_primitives.h"
#include "stratum/grid.h"
#include "stratum/stratum.h"

namespace sorvane::Interface {

// The interface hands its own address to create before it is fully constructed, so create may keep
// the pointer but must not rely on impl, which is still unset. Since impl is read from
// implement.get(), implement has to be declared before it in the class: members are initialised in
// the order of declaration, not in the order written here.
battle_interface_t::battle_interface_t(core::core_t& core, core::has_3d_t& layer, core::has_adv_t& scripts,
                                       stratum::stratum_t* floor)
    : implement(implement_t::create(core, layer, scripts, floor, this)), impl(implement.get()) {}

battle_interface_t::~battle_interface_t() = default;

// The node owns the function and with it everything the function captured, so a shared pointer
// captured below lives at least as long as the function, while a weak one leaves its object free
// to end. Arguments are fixed when the node is built; whatever the function reads through impl is
// as it stands when it runs.
node_ptr battle_interface_t::callback(std::function<void()> function) {
  return std::make_shared<callback_t>(impl, std::move(function));
}

// The test for a cockpit sits inside the function, so it is made when the node runs. A command
// built before the cockpit exists still reaches it if it is there by then, and without one the
// command quietly does nothing.
node_ptr battle_interface_t::cockpit_node(std::function<void(cockpit_t&)> function) {
  return callback([impl = impl, function = std::move(function)] {
    if (impl->cockpit) function(*impl->cockpit);
  });
}

// The unit travels as its id, not as a pointer. Commands that concern two actors use this for the
// first and look the second up themselves with find_actor inside the function.
node_ptr battle_interface_t::actor_callback(gameid::UNIT_ID unit, std::function<void(actor_t&)> function) {
  return std::make_shared<actor_callback_t>(impl, unit, std::move(function));
}

namespace {

// The shadow strength of the battle's figures, in percent (the ground shadow takes a percentage): the
// field gives no other, so they are at full strength.
constexpr double full_shadow = 100.0;

}  // namespace

node_ptr battle_interface_t::wait_time(double seconds) { return std::make_shared<wait_time_t>(impl, seconds); }
// The handle is taken as a weak pointer, so passing an object here to be watched does not by
// itself keep it alive.
node_ptr battle_interface_t::wait_watch(std::weak_ptr<void> handle) {
  return std::make_shared<wait_watch_t>(impl, std::move(handle));
}
node_ptr battle_interface_t::odd(std::weak_ptr<void> handle) {
  return std::make_shared<odd_t>(impl, std::move(handle));
}
// Unlike the callbacks, this calls join_all_ex during the call and returns the node it gives, so
// the primary member is read when the join is built, not when it runs.
node_ptr battle_interface_t::join_primary() { return impl->primary->join_all_ex(); }
node_ptr battle_interface_t::join_secondary() { return impl->secondary->join_all_ex(); }

node_ptr battle_interface_t::shake(float amplitude, double duration) {
  return callback([impl = impl, amplitude, duration] { impl->layer.camera().add_shake(amplitude, duration); });
}
// The light description is copied, so the caller's may go out of scope. The owner is a shared
// pointer held by the function, which keeps it alive at least until the node is dropped.
node_ptr battle_interface_t::light(std::shared_ptr<void> owner, const D3DLIGHT9& light, double fade_in,
                                   double fade_out) {
  return callback([impl = impl, owner = std::move(owner), light, fade_in, fade_out] {
    add_light(*impl, owner, light, fade_in, fade_out);
  });
}

// The camera commands that aim at a place, by cell, grid position or cell rectangle, all end here
// once they have worked out a world point. That point is computed at building time; only
// set_camera_focus waits for the node.
node_ptr battle_interface_t::camera(float lag, const D3DXVECTOR3& point) {
  return callback([impl = impl, lag, point] { set_camera_focus(*impl, lag, point); });
}
// A NaN height means that none was given and becomes 0. For example, camera_default(lag, cell)
// passes NAN, so the point is the cell's world position at height 0. The test needs isnan because
// NaN compares unequal even to itself.
node_ptr battle_interface_t::camera_cell(float lag, horizontal_t<int> cell, float height) {
  return camera(lag, stratum::grid_to_world(cell, std::isnan(height) ? 0.0f : height));
}
node_ptr battle_interface_t::camera_default(float lag, horizontal_t<int> cell) { return camera_cell(lag, cell, NAN); }
// The height goes to center_to_world as it is, NaN included; the replacement by 0 made in
// camera_cell does not happen here, and camera_point_default relies on passing NAN through.
node_ptr battle_interface_t::camera_values(float lag, const stratum::cell_rect_t& cells, float height) {
  return camera(lag, stratum::center_to_world(cells, height));
}
// Takes a fractional grid position and no lag, for which it hands on NaN, so set_camera_focus has
// to accept a NaN lag. The height comes first here but last in camera_to_value; both orders must
// be kept in step when either signature changes.
node_ptr battle_interface_t::camera_to(float height, horizontal_t<float> grid) {
  return camera(NAN, stratum::grid_to_world_f(grid, std::isnan(height) ? 0.0f : height));
}
node_ptr battle_interface_t::camera_to_default(horizontal_t<float> grid) { return camera_to(NAN, grid); }
node_ptr battle_interface_t::camera_to_value(horizontal_t<float> grid, float height) { return camera_to(height, grid); }
node_ptr battle_interface_t::camera_point(float height, const stratum::cell_rect_t& cells) {
  return camera_values(NAN, cells, height);
}
node_ptr battle_interface_t::camera_point_default(const stratum::cell_rect_t& cells) {
  return camera_point(NAN, cells);
}
node_ptr battle_interface_t::camera_point_value(const stratum::cell_rect_t& cells, float height) {
  return camera_point(height, cells);
}
node_ptr battle_interface_t::camera_move(float lag, const D3DXVECTOR3& vector) {
  return callback([impl = impl, lag, vector] { set_camera_vector(*impl, lag, vector); });
}
// Answers at once for the camera as it stands now. The x and z are grid coordinates, turned into a
// world point at height 0, so a tall figure whose cell lies outside the picture counts as not on
// screen even if its upper part shows.
bool battle_interface_t::on_screen(float x, float z) {
  const D3DXVECTOR3 device = impl->layer.camera().project(stratum::grid_to_world_f({x, z}, 0.0f));
  // A point behind the camera (or past its far plane) is not seen, wherever it projects.
  return device.z > 0.0f && device.z < 1.0f && stratum::on_screen(device, GameRect);
}
node_ptr battle_interface_t::perspective(float first, float second, float lag) {
  return callback([impl = impl, first, second, lag] { set_perspective(*impl, first, second, lag); });
}

// The name is captured by value because the caller's string may be gone when the node runs. The
// sound does not go through impl; the volume is narrowed to float for play_cue.
node_ptr battle_interface_t::play_se(const std::string& name, double volume) {
  return callback([name, volume] { puppet::play_cue(name, static_cast<float>(volume)); });
}
node_ptr battle_interface_t::play_se_text(const basic_string_t<char>& name, float volume) {
  return callback([name, volume] { puppet::play_cue(name.str(), volume); });
}

node_ptr battle_interface_t::regard(std::int32_t unit_id) {
  return callback([impl = impl, unit_id] { impl->regard(unit_id); });
}
node_ptr battle_interface_t::end_regard() {
  return callback([impl = impl] { impl->regarded.reset(); });
}
node_ptr battle_interface_t::touch_nodes(std::weak_ptr<void> object) {
  return callback([impl = impl, object = std::move(object)] {
    // The setting is read when the node runs, so a change made after the node was built still
    // counts. The object is pushed only while the value is 0; with another value the node does
    // nothing.
    if (settings::MainSettingValues().GetInt("BtlSkipEnable") == 0) impl->core.state().stack_push(object);
  });
}
// Running the node only queues the request; start is stored in it and not called here. The
// captures are copied into the queue rather than moved, so the node keeps its own label and
// function.
node_ptr battle_interface_t::post_record(const std::string& label, std::function<void()> start) {
  return callback([impl = impl, label, start = std::move(start)] {
    impl->scripts.script_requests().push_back({std::string(), label, start});
  });
}
node_ptr battle_interface_t::range_effect(int kind, const stratum::cell_rect_t& source,
                                          const std::vector<std::int32_t>& units,
                                          const std::vector<stratum::cell_rect_t>& targets) {
  // The effect is prepared now, with the volume that informer_volume gives at this moment; only
  // the returned function waits for the node. A later change of volume therefore does not alter
  // the value already passed in.
  std::function<void()> spawn = build_range_effect(impl->core, kind, source, units, targets, informer_volume(*impl));
  // An empty function would throw std::bad_function_call if called, so a kind that yields nothing
  // gets a node that does nothing. Callers can then chain the result without testing it.
  if (!spawn) return callback([] {});
  return callback(std::move(spawn));
}
node_ptr battle_interface_t::range_effect_one(int kind, const stratum::cell_rect_t& source, std::int32_t unit,
                                              const stratum::cell_rect_t& target) {
  return range_effect(kind, source, {unit}, {target});
}

// The action serial is read while the node is built, so the line carries the serial of the action
// that asked for it, even if another action is current by the time it is shown.
node_ptr battle_interface_t::log(const std::string& text) {
  return log_line(battle::action_serial(), basic_string_t<char>::create(text));
}
node_ptr battle_interface_t::log_line(std::uint64_t serial, const basic_string_t<char>& text) {
  return show_log(serial, text, {}, nullptr);
}
node_ptr battle_interface_t::show_log(std::uint64_t serial, const basic_string_t<char>& text, std::weak_ptr<void> watch,
                                      std::shared_ptr<bool> cancel) {
  return callback([impl = impl, serial, text, watch = std::move(watch), cancel = std::move(cancel)] {
    // The flag is shared with the caller and read only when the node runs, so setting it to true
    // after building still suppresses the line. A null pointer, as log_line passes, means that the
    // line cannot be cancelled.
    if (cancel && *cancel) return;
    if (impl->cockpit) impl->cockpit->log(serial, text, watch);
  });
}
node_ptr battle_interface_t::touch_radar(std::vector<stratum::grid_no> cells) {
  return callback([impl = impl, cells = std::move(cells)] {
    if (impl->floor) impl->floor->touch_cells(cells);
  });
}
void battle_interface_t::sweep_actors() { impl->age_residua(); }
// Does the work of sweep_actors as a node. The watcher is optional: when present its step count
// rises by one before the residua are aged, and the ageing takes place either way.
node_ptr battle_interface_t::watch_residue(const std::shared_ptr<residue_watcher_t>& watcher) {
  return callback([impl = impl, watcher] {
    if (watcher) ++watcher->steps;
    impl->age_residua();
  });
}
// Makes the radar during the call and hands it over frozen. The result is null when there is no
// cockpit, so callers must test it.
std::shared_ptr<radar_t> battle_interface_t::radar() {
  if (!impl->cockpit) return nullptr;
  std::shared_ptr<radar_t> made = impl->cockpit->make_radar();
  made->frozen = true;
  return made;
}
// Returns the mode read back from the radar after the change, not the argument, so the caller
// learns what actually took effect. Without a cockpit, or when the change leaves no radar, the
// answer is off.
int battle_interface_t::set_radar_mode(int mode) {
  if (!impl->cockpit) return radar_t::off;
  impl->cockpit->set_radar(mode);
  return impl->cockpit->radar ? impl->cockpit->radar->mode : radar_t::off;
}
node_ptr battle_interface_t::caption(const std::string& text, std::shared_ptr<void> owner, bool at_once) {
  // The command keeps the owner alive for as long as the command itself lives.
  return cockpit_node([text, owner = std::move(owner), at_once](cockpit_t& cockpit) {
    if (cockpit.caption) cockpit.caption->push(string_t::create(text), owner, at_once);
  });
}
// Clears the count of entry 13 alone; the radar's mode and its other counts stay as they are.
node_ptr battle_interface_t::clear_radar_entry() {
  return cockpit_node([](cockpit_t& cockpit) {
    if (cockpit.radar) cockpit.radar->ring_counts[13] = 0;
  });
}
// Without a cockpit the result is an empty weak pointer and on_close is dropped without being
// called, so a caller must not wait for it before checking the handle.
std::weak_ptr<stable_log_t> battle_interface_t::open_stable_log(int mode, std::function<void()> on_close) {
  return impl->cockpit ? impl->cockpit->open_stable_log(mode, std::move(on_close)) : std::weak_ptr<stable_log_t>();
}
void battle_interface_t::flush_log(std::ostream& out) {
  if (impl->cockpit) impl->cockpit->flush_log(out);
}
node_ptr battle_interface_t::scope(int kind, std::weak_ptr<void> watch, bool at_once) {
  return callback([impl = impl, kind, watch = std::move(watch), at_once] {
    if (impl->cockpit) impl->cockpit->scope(kind, watch, at_once);
  });
}
node_ptr battle_interface_t::show_alert(bool on) {
  return callback([impl = impl, on] {
    if (impl->cockpit) impl->cockpit->show_alert(on);
  });
}
node_ptr battle_interface_t::show_loss(bool show, bool at_once) {
  return callback([impl = impl, show, at_once] {
    if (impl->cockpit) impl->cockpit->show_loss(show, at_once);
  });
}
node_ptr battle_interface_t::show_miasma(int level, bool at_once) {
  return callback([impl = impl, level, at_once] {
    if (impl->cockpit) impl->cockpit->show_miasma(level, at_once);
  });
}
node_ptr battle_interface_t::change_pc_hp(double value, double max, int flag) {
  return cockpit_node([value, max, at_once = flag != 0](cockpit_t& cockpit) {
    if (!cockpit.pc) return;
    // Value and maximum are clamped together before the gauge sees them. The loss display is then
    // refreshed only if set_hp returns true, which spares the work when the gauge reports nothing
    // to update.
    const hp_values_t hp = clamp_hp(value, max);
    if (cockpit.pc->set_hp(hp.value, hp.maximum, at_once)) cockpit.pc->update_loss();
  });
}
node_ptr battle_interface_t::change_valet_hp(std::int32_t unit_id, double value, double max, int) {
  return cockpit_node([unit_id, value, max](cockpit_t& cockpit) {
    // The gauge is looked up when the node runs, since valet gauges can be added, relinked or
    // erased by other nodes in between. A unit with no gauge is skipped.
    if (vl_drawer_t* gauge = cockpit.find_valet_by_unit(unit_id)) gauge->change_hp(value, max, false);
  });
}
node_ptr battle_interface_t::change_mp(int filled, int total) {
  return cockpit_node([filled, total](cockpit_t& cockpit) {
    if (cockpit.mp && cockpit.mp->set(filled, total)) cockpit.mp->rebuild();
  });
}
// The TP gauge takes the value, and the unit's actor shows the hungry motion while its TP lies below
// the threshold (also when there is no gauge).
node_ptr battle_interface_t::change_tp(std::int32_t unit_id, int value, int max) {
  return callback([impl = impl, unit_id, value, max] {
    // The order of the tests matters: cockpit and gauge are checked before set is called, and
    // update_loss follows only when set returns true. The hungry motion below stays outside this
    // condition, so it is set again on each run, whatever the gauge reports.
    if (impl->cockpit && impl->cockpit->tp && impl->cockpit->tp->set(value, max)) impl->cockpit->tp->update_loss();
    impl->set_hungry(unit_id, is_hungry(value, max, hunger_threshold()));
  });
}
node_ptr battle_interface_t::mp_flash(int pip) {
  return cockpit_node([pip](cockpit_t& cockpit) {
    if (cockpit.mp) cockpit.mp->mp_flash(pip, *cockpit.core);
  });
}
node_ptr battle_interface_t::change_dp(int value, bool at_once) {
  return cockpit_node([value, at_once](cockpit_t& cockpit) { cockpit.change_dp(value, at_once); });
}
// Replaces the whole mask; bits set by an earlier call are not kept unless the new mode holds them
// too.
node_ptr battle_interface_t::set_marker_mode(std::int32_t mode) {
  return callback([impl = impl, mode] { impl->marker_mask = mode; });
}
node_ptr battle_interface_t::add_pc_gauge(const pc_gauge_t& gauge) {
  return cockpit_node([gauge](cockpit_t& cockpit) { cockpit.add_pc_gauge(gauge); });
}
node_ptr battle_interface_t::add_valet_cockpit(const valet_cockpit_t& valet) {
  return cockpit_node([valet](cockpit_t& cockpit) { cockpit.add_valet(valet); });
}
node_ptr battle_interface_t::update_valet(bool at_once) {
  return cockpit_node([at_once](cockpit_t& cockpit) { cockpit.flush_relocation(true, at_once); });
}
// The update is a removal: the entry of this valet is erased, and the other valets are not named
// in the call.
node_ptr battle_interface_t::update_valet_map(std::int32_t valet_id) {
  return cockpit_node([valet_id](cockpit_t& cockpit) { cockpit.erase_valet(valet_id, false); });
}
node_ptr battle_interface_t::pc_portrait(std::int32_t actor) {
  return cockpit_node([actor](cockpit_t& cockpit) {
    // An unchanged actor returns early, so the portrait is not refreshed for nothing. Otherwise
    // the new id must be stored before refresh_portrait, which takes no argument and so cannot be
    // told the id in any other way.
    if (!cockpit.pc || cockpit.pc->actor == actor) return;
    cockpit.pc->actor = actor;
    cockpit.pc->refresh_portrait();
  });
}
node_ptr battle_interface_t::refresh_valets(std::int32_t unit_id, std::int32_t valet_id, int flag) {
  return cockpit_node([unit_id, valet_id, at_once = flag != 0](cockpit_t& cockpit) {
    cockpit.link_valet_unit(unit_id, valet_id, at_once);
  });
}
node_ptr battle_interface_t::pop_exclamation(horizontal_t<int> cell) {
  return cockpit_node([cell](cockpit_t& cockpit) { cockpit.pop_exclamation(cell); });
}

node_ptr battle_interface_t::keep_actor(std::int32_t unit_id) {
  return callback([impl = impl, unit_id] { impl->set_scope_target(unit_id); });
}
node_ptr battle_interface_t::erase_actor(std::int32_t unit_id) {
  return callback([impl = impl, unit_id] { impl->erase_actor(unit_id); });
}
// Acts at once. The actor's list takes over this reference, so the attachment lives at least as
// long as its entry there. A null attachment is refused to keep empty entries out of the list, and
// if the unit has no actor the reference is simply released.
void battle_interface_t::attach_to_actor(std::int32_t unit_id, std::shared_ptr<void> attachment) {
  if (!attachment) return;
  if (const std::shared_ptr<actor_t> actor = impl->find_actor(unit_id))
    actor->start_motions.push_back(std::move(attachment));
}
// True only while the actor's fader is hiding it. An actor that is fading in, one without a fader
// and an unknown id all give false.
bool battle_interface_t::is_fading(std::int32_t object_id) {
  const std::shared_ptr<actor_t> actor = impl->find_actor(object_id);
  return actor && actor->fader && actor->fader->hiding();
}
void battle_interface_t::gather_figures(std::vector<std::shared_ptr<void>>& out) { impl->gather_figures(out); }
// The init record is filled now from the description, so later changes to the description have no
// effect. Its fifth argument is 1 for units, the value that lower_actor_init gives only to floor
// objects whose flag is set. The effect pair becomes the aura's kind and parameter.
node_ptr battle_interface_t::add_actor(const unit_actor_description_t& d) {
  auto init = std::make_shared<unit_actor_init_t>(d.id, d.appearance, d.kind, full_shadow, 1, d.cell);
  init->size = d.size;
  init->scale = d.scale;
  init->direction = d.facing;
  init->aura = {d.effect.first, d.effect.second};
  return callback([impl = impl, init] { impl->add_actor(init); });
}
// Gives the figure's width in x and height in y, not a position. Each is the record's size times
// the extent and the scale ratio: width 4, extent 1 and ratio 1.5 give 6. A NaN in the record
// means no size, and that axis becomes 5 whatever the scale. An unknown unit gives zero for both.
D3DXVECTOR2 battle_interface_t::actor_top(gameid::UNIT_ID unit) const {
  const std::shared_ptr<actor_t> actor = impl->find_actor(unit);
  if (!actor) return {0.0f, 0.0f};
  const data::actor_record_t record = actor->record();
  const D3DXVECTOR2 extent = actor->extent();
  const float width = record.width();
  const float height = record.height();
  return {std::isnan(width) ? 5.0f : width * extent.x * actor->scale_ratio,
          std::isnan(height) ? 5.0f : height * extent.y * actor->scale_ratio};
}

double battle_interface_t::motion_length(std::int32_t unit, const string_t& motion) const {
  const std::shared_ptr<actor_t> actor = impl->find_actor(unit);
  return actor ? actor->figure().length(motion) : 0.0;
}

namespace {

// Returns a copy, so the result stays valid after the figure is gone. A null figure and an unknown
// motion both give a default anime_inf_t, so callers cannot tell the two apart.
puppet::anime_inf_t motion_of(puppet::puppet_t* figure, const string_t& motion) {
  if (!figure) return {};
  const std::shared_ptr<puppet::anime_inf_t> found = figure->body().find_anime(motion, false);
  return found ? *found : puppet::anime_inf_t{};
}

}  // namespace

puppet::anime_inf_t battle_interface_t::motion_info(gameid::UNIT_ID unit, const string_t& motion) const {
  const std::shared_ptr<actor_t> actor = impl->find_actor(unit);
  return motion_of(actor ? actor->puppet.get() : nullptr, motion);
}

puppet::anime_inf_t battle_interface_t::motion_info_any(std::int32_t record_id, const string_t& motion) const {
  // The hidden figure stays in a named local so that its holder is alive until motion_of has
  // copied the result; only a bare pointer is passed on. This variant needs a record id and no
  // actor on the field.
  const implement_t::hidden_figure_t hidden = impl->hidden_figure(record_id);
  return motion_of(hidden.figure.get(), motion);
}

// A floor object stands on its cell like a unit of one cell: its actor kind is its marker kind (2 an
// item, 1 and 3 to 5 traps), and only an object whose record hides it may fade out when put out, so
// that a hidden trap goes unseen until it is found.
namespace {

// Size, scale, direction and aura are not set here, unlike in add_actor, so floor objects keep
// whatever the init record starts with.
std::shared_ptr<unit_actor_init_t> lower_actor_init(const lower_actor_description_t& d) {
  return std::make_shared<unit_actor_init_t>(d.id, d.appearance, d.kind, full_shadow,
                                             static_cast<std::uint8_t>(d.flag ? 1 : 0), d.cell);
}

}  // namespace

node_ptr battle_interface_t::add_lower_actor(const lower_actor_description_t& d) {
  return callback([impl = impl, init = lower_actor_init(d)] { impl->add_actor(init); });
}
node_ptr battle_interface_t::find_or_add_lower_actor(const lower_actor_description_t& d) {
  return callback([impl = impl, init = lower_actor_init(d)] {
    // The look-up is made when the node runs, so an actor that appeared after the node was built
    // is found and not added a second time. An existing actor is left as it is, even if the
    // description differs.
    if (!impl->find_actor(init->unit)) impl->add_actor(init);
  });
}
void battle_interface_t::preload_record(std::int32_t key) { impl->preload_record(key); }
namespace {

// The fade request of a show or hide operation: the flag asks for an instant change, a non-zero
// second value makes the change after it immediate, and the mode is the request's priority.
fade_request_t fade_request(std::weak_ptr<void> handle, int flag, double snap_after, int mode) {
  fade_request_t request;
  request.watched = std::move(handle);
  request.priority = mode;
  request.instant = flag != 0;
  // Only the difference from zero counts: the callers' delay of 0.5 and one of 2 give the same
  // request, and the length itself is not kept.
  request.snap_after = snap_after != 0.0;
  return request;
}

}  // namespace

node_ptr battle_interface_t::hide_actor(std::int32_t id, std::weak_ptr<void> handle, int flag, double delay, int mode) {
  return actor_callback(
      id, [request = fade_request(std::move(handle), flag, delay, mode)](actor_t& actor) { actor.hide(request); });
}
node_ptr battle_interface_t::show_actor(std::int32_t id, std::weak_ptr<void> handle, int flag, double delay, int mode) {
  return actor_callback(
      id, [request = fade_request(std::move(handle), flag, delay, mode)](actor_t& actor) { actor.show(request); });
}
node_ptr battle_interface_t::speak(std::int32_t record_id) { return speak(record_id, 1, {}); }
// The first actor is the one carried and the second the carrier. The carrier is looked up when the
// node runs and held by the local pointer during the call; if it is gone by then, nothing happens
// to the first actor.
node_ptr battle_interface_t::begin_hug(std::int32_t first, std::int32_t second, bool at_once) {
  return actor_callback(first, [impl = impl, second, at_once](actor_t& actor) {
    if (const std::shared_ptr<actor_t> carrier = impl->find_actor(second)) actor.begin_hug(*carrier, at_once);
  });
}
node_ptr battle_interface_t::touch_actor(std::int32_t first, std::int32_t second) {
  return actor_callback(first, [impl = impl, second](actor_t& actor) {
    if (const std::shared_ptr<actor_t> carrier = impl->find_actor(second)) actor.rehug(*carrier);
  });
}
node_ptr battle_interface_t::end_hug(std::int32_t id) {
  return actor_callback(id, [](actor_t& actor) { actor.end_hug(); });
}
node_ptr battle_interface_t::actor_condition(std::int32_t id, const std::vector<std::int32_t>& ids,
                                             const std::vector<std::pair<std::int32_t, float>>& values) {
  std::vector<aura_spec_t> auras;
  auras.reserve(values.size());
  // The pairs are turned into aura specs once, in their given order, and the finished list moves
  // into the function. The caller's vectors are therefore not needed after this call.
  for (const auto& [kind, parameter] : values) auras.push_back({kind, parameter});
  return actor_callback(id, [ids, auras = std::move(auras)](actor_t& actor) { actor.apply_status(ids, auras); });
}
// The core is passed along because auras are registered in it, as make_aura requires.
node_ptr battle_interface_t::change_aura(std::int32_t id, std::pair<std::int32_t, float> aura, bool on) {
  return actor_callback(id, [impl = impl, aura, on](actor_t& actor) {
    actor.set_aura(impl->core, {aura.first, aura.second}, on);
  });
}
// The name is converted to the shared string type at building time. The flag moves from before the
// values to after them in the actor's call; footer_hp reorders its kind in the same way.
node_ptr battle_interface_t::footer_hp_set(std::int32_t id, const std::string& name, int flag, double hp, double max) {
  return actor_callback(id, [text = basic_string_t<char>::create(name), flag, hp, max](actor_t& actor) {
    actor.set_footer_hp_or_text(text, hp, max, flag);
  });
}
node_ptr battle_interface_t::footer(std::int32_t id, const std::string& name) {
  return actor_callback(id,
                        [text = basic_string_t<char>::create(name)](actor_t& actor) { actor.set_footer_text(text); });
}
node_ptr battle_interface_t::footer_hp(std::int32_t unit_id, int kind, double value, double max) {
  return actor_callback(unit_id, [kind, value, max](actor_t& actor) { actor.set_footer_hp(value, max, kind); });
}
node_ptr battle_interface_t::suppress_gauges(const std::shared_ptr<void>& suppressor) {
  return callback([impl = impl, suppressor] { push_gauge_suppressor(*impl, suppressor); });
}
// Passes on its own shared copy of the list, so whatever speak_consumed does to it leaves the
// caller's list unchanged.
node_ptr battle_interface_t::speak_subject(const speech_list_t& speech, const speech_extra_t& extra) {
  return speak_consumed(std::make_shared<speech_list_t>(speech), extra);
}
node_ptr battle_interface_t::ignite_actor(std::int32_t id, bool visible, int flag) {
  return actor_callback(id, [visible, at_once = flag != 0](actor_t& actor) { actor.ignite(visible, at_once); });
}
node_ptr battle_interface_t::discard_objects(std::vector<std::shared_ptr<void>> objects) {
  return make_discard_list(*impl, std::move(objects));
}

node_ptr battle_interface_t::join_actor_primary(std::int32_t unit_id) {
  // The qualification is needed: inside the class the bare name finds the member function, which
  // takes no implement_t, and hides the free function of the same name. The same holds for the
  // five joins that follow.
  return Interface::join_actor_primary(*impl, unit_id);
}
node_ptr battle_interface_t::join_actor_secondary(std::int32_t unit_id) {
  return Interface::join_actor_secondary(*impl, unit_id);
}
node_ptr battle_interface_t::join_actors_primary(const std::vector<std::int32_t>& unit_ids) {
  return Interface::join_actors_primary(*impl, unit_ids);
}
node_ptr battle_interface_t::join_actors_secondary(const std::vector<std::int32_t>& unit_ids) {
  return Interface::join_actors_secondary(*impl, unit_ids);
}
node_ptr battle_interface_t::join_pair_primary(std::int32_t first, std::int32_t second) {
  return Interface::join_pair_primary(*impl, first, second);
}
node_ptr battle_interface_t::join_pair_secondary(std::int32_t first, std::int32_t second) {
  return Interface::join_pair_secondary(*impl, first, second);
}
node_ptr battle_interface_t::join_unit_records_primary(std::int32_t user, std::int32_t previous,
                                                       const std::vector<std::int32_t>& unit_ids) {
  return join_unit_list_primary(*impl, user, previous, unit_ids);
}
node_ptr battle_interface_t::join_unit_records_secondary(std::int32_t user, std::int32_t previous,
                                                         const std::vector<std::int32_t>& unit_ids) {
  return join_unit_list_secondary(*impl, user, previous, unit_ids);
}
// Takes over the reference given, so a caller that moves its pointer in keeps none. With
// discard_shared the caller still holds its own reference, and the object can outlive the discard
// for that reason.
node_ptr battle_interface_t::discard(std::shared_ptr<void> held) { return make_discard(*impl, std::move(held)); }
node_ptr battle_interface_t::discard_shared(const std::shared_ptr<void>& held) { return make_discard(*impl, held); }
node_ptr battle_interface_t::warp(std::int32_t unit_id, const std::shared_ptr<warp_t>& description,
                                  const std::shared_ptr<void>& watched) {
  return make_warp(*impl, unit_id, description, watched);
}
node_ptr battle_interface_t::dead(std::int32_t unit_id, bool at_once) { return make_dead(*impl, unit_id, at_once); }

std::unique_ptr<interface_t> battle_interface_maker_t::create(core::has_3d_t& layer_3d, core::has_adv_t& scope,
                                                              stratum::stratum_t& grid) {
  // The cast is made on a pointer so that failure gives null instead of an exception. A layer that
  // is not a scene core then leads to a log line and the fallback's interface, so battle code
  // still receives an object. On success the same object serves as both the core and the 3D layer.
  auto* core = dynamic_cast<core::core_t*>(&layer_3d);
  if (!core) {
    DebugPrintf("battle interface: the 3D layer is not a scene core; the null interface stands in");
    return fallback.create(layer_3d, scope, grid);
  }
  return std::make_unique<battle_interface_t>(*core, layer_3d, scope, &grid);
}

}  // namespace sorvane::Interface
