// The interface's operations on actors: each builds a driver node that finds the unit's actor when
// a driver reaches it and places, turns, lifts, moves, poses or scales its figure, or ends quietly
// when the actor has gone. The lasting moves are the commands of actor_moves.h.
#include <climits>
#include <cmath>
#include <numbers>

#include "battle/interface/actor.h"
#include "battle/interface/actor_moves.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/motion_names.h"
#include "battle/interface/voice.h"
#include "core/scene/core.h"
#include "core/scene/general.h"
#include "core/scene/has_3d.h"

namespace sorvane::Interface {

namespace {

// The lean of a turned figure: one degree, toward the screen's centre line.
constexpr float lean_angle = 0.0174532924f;

// The first cell of a cell rectangle.
horizontal_t<int> first_corner(const stratum::cell_rect_t& cells) { return {cells.x0, cells.y0}; }

// Whether the figure follows the actor's facing and lean (not a free-turning one, not a carried one).
bool turns_figure(const actor_t& actor) {
  // When this is false, turn still records the facing and lean in the actor but leaves the
  // figure's own angles alone.
  return !actor.record().has(data::actor_record_t::free_turn) && !actor.is_carried();
}

// Lets go of the actor's earlier holds before storing the new one, so at most one remains. An
// empty hold just releases the earlier ones.
void replace_held_motions(actor_t& actor, std::shared_ptr<void> hold) {
  actor.hold_motions.clear();
  if (hold) actor.hold_motions.push_back(std::move(hold));
}

// Applies two independent changes: the lean, worked out from where the figure stands on the
// screen, and the facing, taken from the direction. Both are stored in the actor even if its
// figure does not follow them. Without apply the figure gets its new values but is not invalidated
// here.
void turn(implement_t& impl, actor_t& actor, unsigned direction, bool lean, bool apply) {
  puppet::holder_t& figure = actor.figure().body().figure();
  if (lean) {
    const auto& camera = impl.layer.camera();
    const D3DXVECTOR3 on_screen = camera.project(actor.position());
    // The projection lands in the viewport, which a letterboxed screen offsets: its centre lines
    // split the screen.
    const D3DVIEWPORT9& viewport = camera.viewport();
    const bool left = on_screen.x < static_cast<float>(viewport.X) + static_cast<float>(viewport.Width) * 0.5f;
    const bool upper = on_screen.y < static_cast<float>(viewport.Y) + static_cast<float>(viewport.Height) * 0.5f;
    // The sign goes by screen quadrant: upper left and lower right give minus one degree, upper
    // right and lower left plus one degree. With a viewport at X 100 and 800 wide the dividing
    // line is x = 500, and a point exactly on it counts as right.
    actor.tilt = left == upper ? -lean_angle : lean_angle;
    if (turns_figure(actor)) {
      figure.angle_offset = actor.tilt;
      if (apply) figure.invalidate();
    }
  }
  // This comes after the lean, so a direction outside 0..7 can still renew the lean while the
  // facing stays as it was.
  if (direction > 7) return;
  // Eighths of a full turn in radians: direction 2 gives π/2 and direction 4 gives π.
  actor.facing = static_cast<float>(direction) * 2.0f * std::numbers::pi_v<float> * 0.125f;
  if (turns_figure(actor)) {
    // The turn offset is added only on the figure; the actor's facing stays the plain angle of the
    // direction.
    figure.direction = actor.turn_offset + actor.facing;
    if (apply) figure.invalidate();
  }
}

}  // namespace

node_ptr battle_interface_t::locate_actor(std::int32_t unit, horizontal_t<int> cell) {
  return actor_callback(unit, [impl = impl, cell](actor_t& actor) {
    // An unset axis leaves both figure and marker where they are. The test has to come before
    // cell_point, which gives NaN for such an axis.
    if (cell.x == INT_MIN || cell.y == INT_MIN) return;
    const D3DXVECTOR3 world = cell_point(cell);
    actor.marker.place(impl->floor, cell);
    // The present height is kept, so a lifted figure changes cell without falling to the ground.
    actor.set_base_position({world.x, actor.base_position().y, world.z});
  });
}

node_ptr battle_interface_t::set_actor_height(std::int32_t unit, float height) {
  return actor_callback(unit, [height](actor_t& actor) {
    // NaN means no height is given, and the present one stays.
    if (std::isnan(height)) return;
    D3DXVECTOR3 at = actor.base_position();
    at.y = height;
    actor.set_base_position(at);
  });
}

node_ptr battle_interface_t::turn_actor(std::int32_t unit, int direction, bool lean, bool apply) {
  // The cast turns a negative direction into a huge number, so -1 fails the 0..7 range test in
  // turn just as 8 does and keeps the present facing.
  return actor_callback(unit, [impl = impl, direction = static_cast<unsigned>(direction), lean, apply](actor_t& actor) {
    turn(*impl, actor, direction, lean, apply);
  });
}

node_ptr battle_interface_t::run(std::int32_t unit, horizontal_t<int> cell, double seconds_per_cell) {
  return std::make_shared<run_t>(impl, unit, cell, seconds_per_cell);
}

node_ptr battle_interface_t::fly(std::int32_t unit, horizontal_t<int> cell, double seconds) {
  return std::make_shared<fly_t>(impl, unit, cell, seconds);
}

node_ptr battle_interface_t::toss(std::int32_t unit, float height, double, double seconds, double ratio) {
  // The ratio becomes the span of toss_t and goes before the seconds, the reverse of this method's
  // own order. A ratio of 0.5 ends the hop at its peak, 1 back on the ground.
  return std::make_shared<toss_t>(impl, unit, height, ratio, seconds);
}

node_ptr battle_interface_t::hiscale(std::int32_t unit, std::weak_ptr<void> watched, float height, float factor) {
  return std::make_shared<hiscale_t>(impl, unit, std::move(watched), height, factor);
}

node_ptr battle_interface_t::launch(std::int32_t unit) { return std::make_shared<launch_t>(impl, unit); }

node_ptr battle_interface_t::subside(std::int32_t unit, double speed) {
  return std::make_shared<subside_t>(impl, unit, speed);
}

node_ptr battle_interface_t::drop(std::int32_t unit, double speed) {
  return std::make_shared<drop_t>(impl, unit, speed);
}

node_ptr battle_interface_t::unit_wait(std::int32_t unit, std::weak_ptr<void> watched) {
  // The handle is passed on as a weak pointer, so the wait does not itself prolong the life of
  // what it waits for.
  return std::make_shared<unit_wait_t>(impl, unit, std::move(watched));
}

namespace {

// The step parameters of the timeline's step forms: the hop heights and times of the pace, the
// action's warp record kept while the step runs.
step_args_t step_args(const stratum::cell_rect_t& cells, int direction, const std::shared_ptr<warp_t>& warp,
                      const interface_t::step_pace_t& pace) {
  // Distance and point are left at their defaults here; the calling step form sets what it needs.
  // Times and heights that are NaN pass through unchanged for step_t to replace with its defaults.
  step_args_t args;
  args.home = first_corner(cells);
  args.direction = direction;
  args.h1 = pace.stride;
  args.h2 = pace.second_stride;
  args.d1 = pace.first_time;
  args.hold = pace.duration;
  args.d2 = pace.second_time;
  args.hook = warp;
  return args;
}

}  // namespace

node_ptr battle_interface_t::step(std::int32_t unit, const stratum::cell_rect_t& cells, int direction,
                                  const std::shared_ptr<warp_t>& warp, float reach, const step_pace_t& pace) {
  step_args_t args = step_args(cells, direction, warp, pace);
  args.distance = reach;
  return std::make_shared<step_t>(impl, unit, args);
}

node_ptr battle_interface_t::step_back(std::int32_t unit, const stratum::cell_rect_t& cells, int direction,
                                       const std::shared_ptr<warp_t>& warp, horizontal_t<float> aim,
                                       const step_pace_t& pace) {
  step_args_t args = step_args(cells, direction, warp, pace);
  // This points at the by-value parameter, which ends with this call. The step_t constructor must
  // therefore read it at once; of the aim the command may keep only the target computed from it,
  // not the pointer.
  args.point = &aim;
  args.distance = 1.0f;
  return std::make_shared<step_t>(impl, unit, args);
}

node_ptr battle_interface_t::step_along(std::int32_t unit, horizontal_t<int> cell, int direction, float distance,
                                        float height, double time, double end, double rest) {
  // This form starts from a single cell and sets no hook, so no warp is held up by it. The way out
  // is flat (h1 is 0) and the height applies only to the way back.
  step_args_t args;
  args.home = cell;
  args.direction = direction;
  args.h1 = 0.0f;
  args.h2 = height;
  args.distance = distance;
  args.d1 = time;
  args.hold = end;
  args.d2 = rest;
  return std::make_shared<step_t>(impl, unit, args);
}

node_ptr battle_interface_t::move2(std::int32_t unit, const stratum::cell_rect_t& destination, int direction,
                                   std::uint8_t flag, double duration) {
  // The target is the rectangle's first corner, so a destination starting at x0 3, y0 5 slides to
  // cell (3, 5) whatever its size. Any nonzero flag asks for dust.
  return std::make_shared<move2_t>(impl, unit, first_corner(destination), direction, flag != 0, duration);
}

node_ptr battle_interface_t::recipro(std::int32_t unit, const stratum::cell_rect_t& cells, horizontal_t<float> aim,
                                     double first, double second, double third) {
  return std::make_shared<recipro_t>(impl, unit, first_corner(cells), aim, first, second, third);
}

node_ptr battle_interface_t::motion(std::int32_t unit, int number, std::weak_ptr<void> watched,
                                    std::shared_ptr<void> hold) {
  return actor_callback(
      unit, [impl = impl, number, watched = std::move(watched), hold = std::move(hold)](actor_t& actor) {
        const string_t& name = motion_name(number);
        // The watched object is tested when the driver reaches the node, not when the node is
        // built. If it has gone by then, no motion starts, but the held motions below are still
        // replaced.
        if (actor.puppet && !name.empty() && !watched.expired()) {
          if (auto playing = actor.puppet->play(name, number, false)) {
            // The handle of the playing motion goes to a watcher on the same watched object, not
            // to the actor, so a later change of the actor's hold does not release it.
            auto watcher = general::attach(impl->core, std::make_shared<general::watcher_1_t>(watched));
            watcher->hold(std::move(playing));
          }
        }
        replace_held_motions(actor, hold);
      });
}

node_ptr battle_interface_t::passive(std::int32_t unit, const std::string& motion, bool flag,
                                     std::shared_ptr<void> hold, double minimum) {
  return actor_callback(
      unit, [name = string_t::from_cstr(motion.c_str()), flag, hold = std::move(hold), minimum](actor_t& actor) {
        // The new motion is started before the earlier hold is released below. An empty name
        // starts nothing and only changes the hold.
        if (!name.empty() && actor.puppet) actor.puppet->body().play_direct(name, flag ? 1 : 0, minimum);
        replace_held_motions(actor, hold);
      });
}

node_ptr battle_interface_t::passive_default(std::int32_t unit, std::shared_ptr<void> hold, double seconds) {
  // Motion 7 is played with the flag off, and the seconds serve as the minimum of passive.
  return passive(unit, motion_name(7).str(), false, std::move(hold), seconds);
}

node_ptr battle_interface_t::puppet_call(std::int32_t unit) {
  return actor_callback(unit, [](actor_t& actor) {
    if (!actor.puppet) return;
    puppet::implement_t& body = actor.puppet->body();
    const puppet::anime_run_t* playing = body.run();
    // Only a direct run that has settled is reselected. A figure with no run, with another kind of
    // run or with a direct run still under way is left as it is.
    if (playing && playing->direct && playing->settled()) body.reselect(false);
  });
}

node_ptr battle_interface_t::hold_with_actor(std::int32_t unit, std::shared_ptr<void> object) {
  return actor_callback(unit, [object = std::move(object)](actor_t& actor) {
    // Each pass adds one more entry, and no operation here takes it out again, so the object lives
    // at least as long as the actor keeps its list.
    if (object) actor.held.push_back(object);
  });
}

node_ptr battle_interface_t::time_alpha_actor(std::int32_t unit, const std::array<double, 4>& values) {
  return actor_callback(unit,
                        [values](actor_t& actor) { actor.time_alpha(values[0], values[1], values[2], values[3]); });
}

node_ptr battle_interface_t::scale_actor(std::int32_t unit, float size, double seconds) {
  return actor_callback(unit, [size, seconds](actor_t& actor) { actor.scale(size, seconds); });
}

node_ptr battle_interface_t::modify_actor(std::int32_t unit, std::int32_t record_id, float scale, bool,
                                          std::int32_t marker_kind) {
  return actor_callback(
      unit, [record_id, scale, marker_kind](actor_t& actor) { actor.change_record(scale, record_id, marker_kind); });
}

node_ptr battle_interface_t::speak(std::int32_t record_id, std::int32_t voice, const speech_extra_t& extra) {
  // This is a plain callback rather than an actor callback: the voice belongs to a record, and no
  // actor is looked up. The follow-ups are worked out now because extra is only a reference, which
  // may be gone when the driver reaches the node.
  return callback([impl = impl, record_id, voice, follow_ups = follow_ups_of(extra)] {
    speak_one(impl->core, sound::voice_t{record_id, 0, voice}, follow_ups);
  });
}

}  // namespace sorvane::Interface
