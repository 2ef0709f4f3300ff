// The actor commands of an action's timeline (steps, slides, turns, warps, motions, fades, scales,
// flashes, voices and effects): each is handed to the battle actors' service when a driver starts
// it, carrying its arguments as text and the units it concerns.
#include "battle/interface/battle_interface.h"
#include "battle/interface/command_text.h"
#include "battle/interface/waits.h"

namespace sorvane::Interface {
namespace {

// Commands without a warp carry 0 as the destination.
std::int32_t warp_destination(const std::shared_ptr<warp_t>& warp) { return warp ? warp->destination : 0; }

}  // namespace

// The arguments are told apart by position alone, so their order must match what reads the text.
// The stride comes before the warp and the reach, and the remaining pace values follow them. The
// unit appears twice: in the text as an argument, and in the list of units concerned.
node_ptr battle_interface_t::step(std::int32_t unit, const stratum::cell_rect_t& cells, int direction,
                                  const std::shared_ptr<warp_t>& warp, float reach, const step_pace_t& pace) {
  return actor_node("step",
                    arguments_text(unit, cells_text(cells), direction, pace.stride, warp_destination(warp), reach,
                                   pace.second_stride, pace.first_time, pace.duration, pace.second_time),
                    {unit});
}

// Laid out like step, except that the aim point stands in the place of the reach.
node_ptr battle_interface_t::step_back(std::int32_t unit, const stratum::cell_rect_t& cells, int direction,
                                       const std::shared_ptr<warp_t>& warp, horizontal_t<float> aim,
                                       const step_pace_t& pace) {
  return actor_node(
      "step_back",
      arguments_text(unit, cells_text(cells), direction, pace.stride, warp_destination(warp), point_text(aim),
                     pace.second_stride, pace.first_time, pace.duration, pace.second_time),
      {unit});
}

// Takes a single cell instead of a rectangle, and plain numbers instead of a pace. The height goes
// before the stride.
node_ptr battle_interface_t::step_along(std::int32_t unit, horizontal_t<int> cell, int direction, float height,
                                        float stride, double time, double end, double rest) {
  return actor_node("step_along", arguments_text(unit, cell_text(cell), direction, height, stride, time, end, rest),
                    {unit});
}

node_ptr battle_interface_t::move2(std::int32_t unit, const stratum::cell_rect_t& destination, int direction,
                                   std::uint8_t flag, double duration) {
  // Widening the flag to int passes it on as a number, not as a character-sized type that text
  // output could print as a character.
  return actor_node("move2", arguments_text(unit, cells_text(destination), direction, int{flag}, duration), {unit});
}

// The two switches follow the direction in the order a, b; swapping them would still compile.
node_ptr battle_interface_t::turn_actor(std::int32_t unit, int direction, bool a, bool b) {
  return actor_node("turn_actor", arguments_text(unit, direction, a, b), {unit});
}

// Both the cells and the aim point are written, then the three times in the order in which they
// were given.
node_ptr battle_interface_t::recipro(std::int32_t unit, const stratum::cell_rect_t& cells, horizontal_t<float> aim,
                                     double first, double second, double third) {
  return actor_node("recipro", arguments_text(unit, cells_text(cells), point_text(aim), first, second, third), {unit});
}

// Carries a cell but no duration, unlike the moves above.
node_ptr battle_interface_t::locate_actor(std::int32_t unit, horizontal_t<int> cell) {
  return actor_node("locate_actor", arguments_text(unit, cell_text(cell)), {unit});
}

node_ptr battle_interface_t::launch(std::int32_t unit) { return actor_node("launch", arguments_text(unit), {unit}); }

// The duration is passed through unchecked, so limits on it are up to whatever carries out the
// command.
node_ptr battle_interface_t::subside(std::int32_t unit, double seconds) {
  return actor_node("subside", arguments_text(unit, seconds), {unit});
}

node_ptr battle_interface_t::motion(std::int32_t unit, int number, std::weak_ptr<void> watched,
                                    std::shared_ptr<void> extra) {
  // The motion lasts while the watched object lives: the command keeps nothing of it.
  static_cast<void>(watched);
  // The text can hold only the number, so the extra object travels beside it in held. It is moved
  // there, and a null one is passed on as null.
  auto command = actor_node("motion", arguments_text(unit, number), {unit});
  command->held = std::move(extra);
  return command;
}

// The object is absent from the text, which names just the unit; held is its one way into the
// command.
node_ptr battle_interface_t::hold_object(std::int32_t unit, std::shared_ptr<void> object) {
  auto command = actor_node("hold_object", arguments_text(unit), {unit});
  command->held = std::move(object);
  return command;
}

node_ptr battle_interface_t::passive_default(std::int32_t unit, double seconds) {
  return actor_node("passive_default", arguments_text(unit, seconds), {unit});
}

node_ptr battle_interface_t::puppet_call(std::int32_t unit) {
  return actor_node("puppet_call", arguments_text(unit), {unit});
}

// The four values are written out in array order, since arguments_text gets them as separate
// arguments.
node_ptr battle_interface_t::time_alpha_actor(std::int32_t unit, const std::array<double, 4>& values) {
  return actor_node("time_alpha_actor", arguments_text(unit, values[0], values[1], values[2], values[3]), {unit});
}

node_ptr battle_interface_t::scale_actor(std::int32_t unit, float size, double seconds) {
  return actor_node("scale_actor", arguments_text(unit, size, seconds), {unit});
}

// The kind comes before the unit here, while the other commands for a unit put the unit first.
node_ptr battle_interface_t::flash_unit(int kind, std::int32_t unit) {
  return actor_node("flash_unit", arguments_text(kind, unit), {unit});
}

// The list of units is empty, as the speaker is known by a record id. Of the extra entries only
// their number is written, so their content does not reach the command.
node_ptr battle_interface_t::speak(std::int32_t record_id, std::int32_t voice, const speech_extra_t& extra) {
  return actor_node("speak", arguments_text(record_id, voice, extra.size()), {});
}

// Positions and subjects are written out in full, but the area only as its number of cells: two
// areas of equal size give the same text. No unit is listed as concerned.
node_ptr battle_interface_t::effect(std::int32_t effect_id, const stratum::cell_rect_t& source, int direction,
                                    const std::vector<horizontal_t<float>>& positions,
                                    const std::vector<horizontal_t<float>>& subjects,
                                    const std::vector<horizontal_t<int>>& area_cells) {
  return actor_node("effect",
                    arguments_text(effect_id, cells_text(source), direction, points_text(positions),
                                   points_text(subjects), area_cells.size()),
                    {});
}

// The name is written through str(), and the extra object goes along in held as for motion.
node_ptr battle_interface_t::passive(std::int32_t unit, const basic_string_t<char>& name, bool strong,
                                     std::shared_ptr<void> extra, double seconds) {
  auto command = actor_node("passive", arguments_text(unit, name.str(), strong, seconds), {unit});
  command->held = std::move(extra);
  return command;
}

// Builds its node directly instead of a named text command. The wait has no time limit of its own:
// unit_wait_t ends once the object it watches has expired.
node_ptr battle_interface_t::unit_wait(std::int32_t unit, const std::shared_ptr<void>& token) {
  return std::make_shared<unit_wait_t>(impl, unit, token);
}

// Height and scale go into the text, while the token is moved into held.
node_ptr battle_interface_t::hiscale(std::int32_t unit, std::shared_ptr<void> token, float height, float scale) {
  auto command = actor_node("hiscale", arguments_text(unit, height, scale), {unit});
  command->held = std::move(token);
  return command;
}

// Four plain numbers follow the unit, three of them doubles, so a swapped pair would go unnoticed
// by the compiler.
node_ptr battle_interface_t::toss(std::int32_t unit, float height, double sink, double seconds, double ratio) {
  return actor_node("toss", arguments_text(unit, height, sink, seconds, ratio), {unit});
}

node_ptr battle_interface_t::fly(std::int32_t unit, horizontal_t<int> cell, double seconds) {
  return actor_node("fly", arguments_text(unit, cell_text(cell), seconds), {unit});
}

}  // namespace sorvane::Interface
