// The battle's own interface with its actor operations recorded (the recording double of the
// actors): each answers a recorded command of its units that the recorder in use logs as
// "<operation> <arguments>" when a driver starts it (recording_actors.h), so that tests of the
// presentation compare command timelines instead of figures.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/interface/battle_interface.h"
#include "command_text.h"
#include "recording_actors.h"

namespace battle_test {

// Turns calls of the interface into log text. An override writes its arguments as text and passes
// them with the operation's name and the units concerned to recorded(), which builds the command
// for the caller to push into a driver; the actors themselves are not changed. Rectangles, points
// and handles that a test has no use for are reduced to a count or left out of the text, and some
// handles are kept alive by the command instead. Three operations differ: unit_wait answers a wait
// without text, warp answers a plain node when it has no description, and hiscale also stores what
// it watches.
class actor_recording_interface_t : public sorvane::Interface::battle_interface_t {
 public:
  using battle_interface_t::battle_interface_t;
  using node_ptr = sorvane::Interface::node_ptr;
  // A template, because the operations take cells as horizontal_t<int> and aims as
  // horizontal_t<float>.
  template <class T>
  using horizontal_t = sorvane::horizontal_t<T>;
  using cell_rect_t = sorvane::stratum::cell_rect_t;

  // The rectangles stay out of the text, so two calls that differ only in area log the same line.
  // The listed units appear in the text and are also the units of the command.
  node_ptr range_effect(int kind, const cell_rect_t&, const std::vector<std::int32_t>& units,
                        const std::vector<cell_rect_t>&) override {
    return recorded("range_effect", arguments_text(kind, ids_text(units)), units);
  }
  node_ptr range_effect_one(int kind, const cell_rect_t&, std::int32_t unit, const cell_rect_t&) override {
    return recorded("range_effect_one", arguments_text(kind, unit), {unit});
  }
  // Concerns no unit in particular: both the argument text and the unit list are empty.
  node_ptr update_marker() override { return recorded("update_marker", "", {}); }
  // The watched object is dropped here, so its lifetime has no influence on the recorded command.
  // A test sees the id, flag, delay and mode.
  node_ptr hide_actor(std::int32_t id, std::weak_ptr<void>, int flag, double delay, int mode) override {
    return recorded("hide_actor", arguments_text(id, flag, delay, mode), {id});
  }
  node_ptr show_actor(std::int32_t id, std::weak_ptr<void>, int flag, double delay, int mode) override {
    return recorded("show_actor", arguments_text(id, flag, delay, mode), {id});
  }
  // The handle is not part of the text. It moves into the command, which keeps it alive in the
  // place of a real watcher.
  node_ptr push_watcher(std::int32_t id, std::shared_ptr<void> handle) override {
    return recorded("push_watcher", arguments_text(id), {id}, std::move(handle));
  }
  // Shares its logged name with the longer overload below; the two are told apart by the number of
  // arguments, one here and three there.
  node_ptr speak(std::int32_t record_id) override { return recorded("speak", arguments_text(record_id), {}); }
  // Both units are given to the command, so it belongs to the second as much as to the first.
  node_ptr touch_actor(std::int32_t first, std::int32_t second) override {
    return recorded("touch_actor", arguments_text(first, second), {first, second});
  }
  node_ptr end_hug(std::int32_t id) override { return recorded("end_hug", arguments_text(id), {id}); }
  // The ids are written out, but of the value pairs only their number: a change of a value alone
  // does not change the line.
  node_ptr actor_condition(std::int32_t id, const std::vector<std::int32_t>& ids,
                           const std::vector<std::pair<std::int32_t, float>>& values) override {
    return recorded("actor_condition", arguments_text(id, ids_text(ids), values.size()), {id});
  }
  // The pair is flattened into two arguments, its number first and its amount second.
  node_ptr change_aura(std::int32_t id, std::pair<std::int32_t, float> aura, bool on) override {
    return recorded("change_aura", arguments_text(id, aura.first, aura.second, on), {id});
  }
  node_ptr footer_hp_set(std::int32_t id, const std::string& name, int flag, double hp, double max) override {
    return recorded("footer_hp_set", arguments_text(id, name, flag, hp, max), {id});
  }
  node_ptr footer(std::int32_t id, const std::string& name) override {
    return recorded("footer", arguments_text(id, name), {id});
  }
  node_ptr footer_hp(std::int32_t unit_id, int kind, double value, double max) override {
    return recorded("footer_hp", arguments_text(unit_id, kind, value, max), {unit_id});
  }
  // Both rectangles are written, first a and then b, so swapping them gives a different line.
  node_ptr hp_effect_between(const cell_rect_t& a, const cell_rect_t& b, std::int32_t unit_id, bool as_damage,
                             double amount) override {
    return recorded("hp_effect_between", arguments_text(cells_text(a), cells_text(b), unit_id, as_damage, amount),
                    {unit_id});
  }
  node_ptr hp_effect(const cell_rect_t& cells, std::int32_t unit_id, bool as_damage, double amount) override {
    return recorded("hp_effect", arguments_text(cells_text(cells), unit_id, as_damage, amount), {unit_id});
  }
  node_ptr subject_effect(const cell_rect_t& cells, std::int32_t unit_id) override {
    return recorded("subject_effect", arguments_text(cells_text(cells), unit_id), {unit_id});
  }
  node_ptr speak_subject(const speech_list_t& speech, const speech_extra_t& extra) override {
    std::string lines;
    // Takes the first three elements of an entry and puts a comma between entries, none before the
    // first. Two entries give "x,y", where x and y are their texts, and an empty speech gives an
    // empty string.
    for (const auto& entry : speech) lines += (lines.empty() ? "" : ",") + arguments_text(entry[0], entry[1], entry[2]);
    return recorded("speak_subject", arguments_text(lines, extra.size()), {});
  }
  node_ptr ignite_actor(std::int32_t id, bool visible, int flag) override {
    return recorded("ignite_actor", arguments_text(id, visible, flag), {id});
  }
  node_ptr discard_objects(std::vector<std::shared_ptr<void>> objects) override {
    // The count has to be read before the move below, which leaves the parameter without its
    // elements.
    const std::size_t count = objects.size();
    // The whole list becomes the command's held object, so the objects live on until the command
    // lets go of it and not merely until this call returns.
    return recorded("discard_objects", arguments_text(count), {},
                    std::make_shared<std::vector<std::shared_ptr<void>>>(std::move(objects)));
  }
  node_ptr warp(std::int32_t unit_id, const std::shared_ptr<sorvane::Interface::warp_t>& destination,
                const std::shared_ptr<void>& watched) override {
    // There is no destination to read without a description, so a plain node is answered and no
    // warp is logged.
    if (!destination) return std::make_shared<sorvane::driver::node_t>();
    // The watched object is kept by the command here, unlike in hide_actor: whoever waits for it
    // to expire also waits for this command.
    return recorded("warp", arguments_text(unit_id, destination->destination, destination->sequence), {unit_id},
                    watched);
  }

  // The actor operations of sub-orders and deaths.
  node_ptr dead(std::int32_t unit, bool at_once) override {
    return recorded("dead", arguments_text(unit, at_once), {unit});
  }
  node_ptr set_actor_height(std::int32_t unit, float height) override {
    return recorded("set_actor_height", arguments_text(unit, height), {unit});
  }
  // Names both units as touch_actor does, while end_hug is given just one.
  node_ptr begin_hug(std::int32_t first, std::int32_t second, bool at_once) override {
    return recorded("begin_hug", arguments_text(first, second, at_once), {first, second});
  }
  node_ptr modify_actor(std::int32_t unit, std::int32_t record_id, float scale, bool flag,
                        std::int32_t marker_kind) override {
    return recorded("modify_actor", arguments_text(unit, record_id, scale, flag, marker_kind), {unit});
  }
  node_ptr erase_actors_effect(std::int32_t unit, int effect) override {
    return recorded("erase_actors_effect", arguments_text(unit, effect), {unit});
  }
  node_ptr reset_marker(const std::set<std::int32_t>& unit_ids) override {
    // A set iterates in ascending order without duplicates, so the text does not depend on how the
    // caller filled it: 9, 2, 5 is listed as 2, 5, 9.
    std::vector<std::int32_t> ids(unit_ids.begin(), unit_ids.end());
    // Made in a statement of its own, because the ids are moved away in the next one and the order
    // in which a call's arguments are evaluated is not fixed.
    std::string text = ids_text(ids);
    return recorded("reset_marker", std::move(text), std::move(ids));
  }
  // Applies to no particular unit, so the unit list is empty.
  node_ptr marker_blind(bool blind) override { return recorded("marker_blind", arguments_text(blind), {}); }
  node_ptr hide_marker(std::int32_t unit, std::shared_ptr<void> object) override {
    return recorded("hide_marker", arguments_text(unit), {unit}, std::move(object));
  }
  node_ptr levelup_effect(const cell_rect_t& area, std::int32_t unit, bool first, bool flag) override {
    return recorded("levelup_effect", arguments_text(cells_text(area), unit, first, flag), {unit});
  }
  // The speech itself is not written, just the size of extra. The list moves into the command and
  // stays shared with any other owner.
  node_ptr speak_consumed(std::shared_ptr<speech_list_t> speech, const speech_extra_t& extra) override {
    return recorded("speak_consumed", arguments_text(extra.size()), {}, std::move(speech));
  }

  // The actor operations of an action's whole presentation. The unit's wait lasts while the
  // watched object lives (there are no figures to look up), counted as the unit's command.
  node_ptr passive(std::int32_t unit, const std::string& motion, bool flag, std::shared_ptr<void> hold,
                   double minimum) override {
    // The hold stays out of the text and lives in the command until that ends.
    return recorded("passive", arguments_text(unit, motion, flag, minimum), {unit}, std::move(hold));
  }
  node_ptr unit_wait(std::int32_t unit, std::weak_ptr<void> watched) override {
    // The pointer is passed on as a weak one, so the wait does not prolong the life of the object
    // it waits for.
    return std::make_shared<recorded_wait_t>(impl, unit, std::move(watched));
  }
  node_ptr hiscale(std::int32_t unit, std::weak_ptr<void> watched, float height, float factor) override {
    // Stored when the node is made, not when a driver starts it, so the entries follow the order
    // of the calls and include nodes that are not reached. Being weak, they let a test ask whether
    // an object still lives.
    hiscale_watches.push_back(std::move(watched));
    return recorded("hiscale", arguments_text(unit, height, factor), {unit});
  }
  // The word is logged like the other arguments, although the toss itself makes no use of it.
  node_ptr toss(std::int32_t unit, float height, double word, double seconds, double ratio) override {
    return recorded("toss", arguments_text(unit, height, word, seconds, ratio), {unit});
  }
  node_ptr fly(std::int32_t unit, horizontal_t<int> cell, double seconds) override {
    return recorded("fly", arguments_text(unit, cell_text(cell), seconds), {unit});
  }

  // The commands of an action's timeline.
  node_ptr step(std::int32_t unit, const cell_rect_t& cells, int direction,
                const std::shared_ptr<sorvane::Interface::warp_t>& warp, float reach,
                const step_pace_t& pace) override {
    // The text does not follow the parameters: the pace's stride comes right after the direction,
    // then the warp's destination and the reach, and the rest of the pace last. Expected lines in
    // tests have to keep this order.
    return recorded("step",
                    arguments_text(unit, cells_text(cells), direction, pace.stride, warp_destination(warp), reach,
                                   pace.second_stride, pace.first_time, pace.duration, pace.second_time),
                    {unit});
  }
  node_ptr step_back(std::int32_t unit, const cell_rect_t& cells, int direction,
                     const std::shared_ptr<sorvane::Interface::warp_t>& warp, horizontal_t<float> aim,
                     const step_pace_t& pace) override {
    // Laid out as step is, with the aim point in the place of the reach, so both kinds of line can
    // be read field by field in the same way.
    return recorded(
        "step_back",
        arguments_text(unit, cells_text(cells), direction, pace.stride, warp_destination(warp), point_text(aim),
                       pace.second_stride, pace.first_time, pace.duration, pace.second_time),
        {unit});
  }
  // The pace comes as three separate times here, and they are written in the order in which they
  // were passed.
  node_ptr step_along(std::int32_t unit, horizontal_t<int> cell, int direction, float distance, float height,
                      double time, double end, double rest) override {
    return recorded("step_along", arguments_text(unit, cell_text(cell), direction, distance, height, time, end, rest),
                    {unit});
  }
  node_ptr move2(std::int32_t unit, const cell_rect_t& destination, int direction, std::uint8_t flag,
                 double duration) override {
    // The flag is widened to int because a stream writes a std::uint8_t as a character; as an int,
    // 1 appears as the digit.
    return recorded("move2", arguments_text(unit, cells_text(destination), direction, int{flag}, duration), {unit});
  }
  // The time is per cell and is logged as such, not multiplied by the length of the way.
  node_ptr run(std::int32_t unit, horizontal_t<int> cell, double seconds_per_cell) override {
    return recorded("run", arguments_text(unit, cell_text(cell), seconds_per_cell), {unit});
  }
  // The direction is written as given, with no check of its range: -1 and 8 appear in the line
  // although they turn no real actor.
  node_ptr turn_actor(std::int32_t unit, int direction, bool a, bool b) override {
    return recorded("turn_actor", arguments_text(unit, direction, a, b), {unit});
  }
  node_ptr recipro(std::int32_t unit, const cell_rect_t& cells, horizontal_t<float> aim, double first, double second,
                   double third) override {
    return recorded("recipro", arguments_text(unit, cells_text(cells), point_text(aim), first, second, third), {unit});
  }
  // An unset cell is recorded like any other, whereas the real operation ignores it.
  node_ptr locate_actor(std::int32_t unit, horizontal_t<int> cell) override {
    return recorded("locate_actor", arguments_text(unit, cell_text(cell)), {unit});
  }
  node_ptr launch(std::int32_t unit) override { return recorded("launch", arguments_text(unit), {unit}); }
  node_ptr subside(std::int32_t unit, double speed) override {
    return recorded("subside", arguments_text(unit, speed), {unit});
  }
  // The motion lasts while the watched object lives: the command keeps only the hold.
  node_ptr motion(std::int32_t unit, int number, std::weak_ptr<void>, std::shared_ptr<void> hold) override {
    return recorded("motion", arguments_text(unit, number), {unit}, std::move(hold));
  }
  // A null object is logged too; the command then simply holds nothing.
  node_ptr hold_with_actor(std::int32_t unit, std::shared_ptr<void> object) override {
    return recorded("hold_with_actor", arguments_text(unit), {unit}, std::move(object));
  }
  // The hold is not kept: the parameter gives up its reference when the call is over, unlike in
  // passive and motion, whose commands carry it along.
  node_ptr passive_default(std::int32_t unit, std::shared_ptr<void>, double seconds) override {
    return recorded("passive_default", arguments_text(unit, seconds), {unit});
  }
  node_ptr puppet_call(std::int32_t unit) override { return recorded("puppet_call", arguments_text(unit), {unit}); }
  // The array is spread into four arguments in index order, so a line shows each value in a place
  // of its own.
  node_ptr time_alpha_actor(std::int32_t unit, const std::array<double, 4>& values) override {
    return recorded("time_alpha_actor", arguments_text(unit, values[0], values[1], values[2], values[3]), {unit});
  }
  node_ptr scale_actor(std::int32_t unit, float size, double seconds) override {
    return recorded("scale_actor", arguments_text(unit, size, seconds), {unit});
  }
  // The kind comes before the unit, in the text as in the parameters; most other lines that
  // concern a unit begin with its id.
  node_ptr flash_unit(int kind, std::int32_t unit) override {
    return recorded("flash_unit", arguments_text(kind, unit), {unit});
  }
  // The extra part is reduced to its size, and no unit is named because the call gives a record
  // and a voice, not an actor.
  node_ptr speak(std::int32_t record_id, std::int32_t voice, const speech_extra_t& extra) override {
    return recorded("speak", arguments_text(record_id, voice, extra.size()), {});
  }
  node_ptr effect(std::int32_t effect_id, const cell_rect_t& source, int direction,
                  const std::vector<horizontal_t<float>>& positions, const std::vector<horizontal_t<float>>& subjects,
                  const std::vector<horizontal_t<int>>& area_cells) override {
    // Positions and subjects are written point by point, but the area only as its number of cells:
    // areas of equal size look alike in the log. The command belongs to no unit.
    return recorded("effect",
                    arguments_text(effect_id, cells_text(source), direction, points_text(positions),
                                   points_text(subjects), area_cells.size()),
                    {});
  }

  // The objects the scaling commands watch: a figure keeps growing with its height while one lives.
  std::vector<std::weak_ptr<void>> hiscale_watches;

 protected:
  // A recorded command of the units, keeping the object until it ends.
  std::shared_ptr<recorded_command_t> recorded(std::string operation, std::string arguments,
                                               std::vector<gameid::UNIT_ID> ids, std::shared_ptr<void> held = nullptr) {
    // The strings and ids were taken by value and are moved on, so callers can pass temporaries or
    // give up their own copies.
    auto command =
        std::make_shared<recorded_command_t>(impl, std::move(operation), std::move(arguments), std::move(ids));
    // Set before the command is handed out, so the object is in place by the time a driver can
    // start it. Operations without a handle leave it null.
    command->held = std::move(held);
    return command;
  }

 private:
  // Answers 0 when there is no warp, so a step's line has the same number of fields with and
  // without one. A description whose destination is 0 reads the same.
  static std::int32_t warp_destination(const std::shared_ptr<sorvane::Interface::warp_t>& warp) {
    return warp ? warp->destination : 0;
  }
};

}  // namespace battle_test
