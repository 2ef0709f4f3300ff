/*
 * Turns orders bound to units into driver nodes. A step gets the prior position, pushes its
 * interface commands behind it and hands back in `result` the position from which the chain goes
 * on. Orders that hold up the chain return a node of their own, as the discards, markers and the
 * mirror do; the others return the prior position, so that their nodes run beside what follows.
 * The factories at the end settle the binding, to one unit or to a list, and the flags (waited,
 * chained or none), which is often the sole difference between two variants of an order.
 */
#include "battle/act/bound_orders.h"

#include "battle/act/order_forms.h"
#include "battle/act/order_run.h"
#include "battle/services/interface.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::act {
namespace {

// The effects of a mirror image and of a unit's entry, its lift and the mirror's sound.
constexpr int mirror_effect = 46;
constexpr int entry_effect = 41;
// A unit that enters with entry kind 1 is raised to this height and sinks from it over the time
// below.
constexpr float entry_lift = 10.0f;
constexpr double entry_sink_seconds = 1.0;
// Holds up the chain for half a second after the mirror starts, however long its effect and sound
// last.
constexpr double mirror_wait = 0.5;
constexpr int flash_effect = 25;
const char* const mirror_sound = "ef906";

// Pushes the node behind the prior position; the chains go on from the prior position.
void beside(position_t& result, const position_t& prior, Interface::node_ptr node) {
  driver::push(prior, std::move(node));
  result = prior;
}

// The order within an entry is id, zero, kind; speak_t::describe reads the id and kind back by
// index 0 and 2, so the two must change together.
speech_list_t speech_list(const speech_entries_t& entries) {
  speech_list_t list;
  list.reserve(entries.size());
  for (const unit::list_entry_t& entry : entries) list.push_back({entry.id, entry.zero, entry.kind});
  return list;
}

// Each entry brings its own leading space, so callers append the text without a separator and an
// empty list leaves no trace.
std::string entries_text(const speech_entries_t& entries) {
  std::string text;
  for (const unit::list_entry_t& entry : entries)
    text += " " + std::to_string(entry.id) + ":" + std::to_string(entry.kind);
  return text;
}

// A set iterates in ascending order, so equal sets give equal texts.
std::string set_text(const std::set<gameid::UNIT_ID>& ids) { return ids_text(unit_ids(ids.begin(), ids.end())); }

std::string hide_entries_text(const std::vector<hide_entry_t>& entries) {
  unit_ids ids;
  ids.reserve(entries.size());
  for (const hide_entry_t& entry : entries) ids.push_back(entry.unit);
  return ids_text(ids);
}

}  // namespace

// With a delay of zero or less no node is made and the prior position itself comes back, so
// callers can use it without testing the delay first.
position_t after_delay(Interface::interface_t& ui, const position_t& prior, double delay) {
  return delay > 0.0 ? driver::push(prior, ui.wait_time(delay)) : prior;
}

// The flags are worked out before the binding is moved into the result, since its units could not
// be relied on afterwards. Only a pair that ends up with no units is waited.
std::pair<binding_t, std::uint16_t> paired(gameid::UNIT_ID unit, gameid::UNIT_ID second) {
  binding_t bound = binding_t::pair(unit, second);
  const std::uint16_t flags = bound.units.empty() ? toppable_t::waited : 0;
  return {std::move(bound), flags};
}

// Makes the chain pass through the context's barrier after a warp. Without a context, without a
// warp or when the barrier is not a driver node, the step pushes nothing and the chain goes on
// from the prior position.
void on_enemy_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  result = prior;
  if (context == nullptr || !context->warped) return;
  auto barrier = std::dynamic_pointer_cast<driver::node_t>(context->barrier);
  if (!barrier) return;
  // The barrier is hung behind both the primary driver and this chain, and the orders that follow
  // go on from it.
  driver::push(ui.primary_driver(), barrier);
  driver::push(prior, barrier);
  // From here on the context holds a stopper made from the barrier in place of the barrier itself;
  // the local pointer is still needed for the result.
  context->barrier = std::make_shared<driver::stopper_t>(barrier);
  result = barrier;
}

std::string discard_t::describe() const {
  return "discard " + describe_binding() + " " + std::to_string(objects.size());
}

// The discard node becomes the new position, so whatever is chained next comes after the release
// of the objects.
void discard_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  result = driver::push(prior, ui.discard_list(objects));
}

std::string waited_discard_t::describe() const {
  return "waited_discard " + describe_binding() + " " + number_text(delay);
}

// The wait is put in front and the base step does the release, so the result lies behind both;
// with no delay this equals a plain discard.
void waited_discard_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  discard_t::step(result, ui, after_delay(ui, prior, delay));
}

std::string scope_t::describe() const {
  return "scope " + describe_binding() + " " + std::to_string(kind) + " " + std::to_string(immediate);
}

void scope_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  beside(result, prior, ui.scope(kind, watch, immediate));
}

template <bool Show>
std::string fade_actor_t<Show>::describe() const {
  return std::string(Show ? "show " : "hide ") + describe_binding() + " " + std::to_string(target);
}

// Show and hide take the same target, watch and three fade values; the template argument alone
// picks the command. The chain does not wait for the fade.
template <bool Show>
void fade_actor_t<Show>::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  beside(result, prior,
         Show ? ui.show_actor(target, fade.watch, fade.a, fade.b, fade.c)
              : ui.hide_actor(target, fade.watch, fade.a, fade.b, fade.c));
}

// The member templates are defined in this source file, so both forms are instantiated here;
// otherwise users of the header would fail to link.
template class fade_actor_t<false>;
template class fade_actor_t<true>;

std::string hides_t::describe() const {
  return "hides " + describe_binding() + " " + hide_entries_text(entries) + " " + std::to_string(flag);
}

// The position reached by the fades is not taken up: the chain goes on from the prior one, as with
// a single show or hide.
void hides_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  push_shows_hides(ui, prior, false, entries, flag, false, -1);
  result = prior;
}

std::string marker_t::describe() const { return "marker " + describe_binding() + " " + set_text(marked); }

void marker_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  result = driver::push(prior, ui.marker(marked));
}

std::string marker_blind_t::describe() const {
  return "marker_blind " + describe_binding() + " " + std::to_string(blind);
}

void marker_blind_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  result = driver::push(prior, ui.marker_blind(blind));
}

std::string upd_marker_t::describe() const {
  return "upd_marker " + describe_binding() + " " + std::to_string(marker_mode);
}

// The update is chained behind the mode change, so it runs with the new mode already set, and the
// chain goes on only after the update.
void upd_marker_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  result = driver::push(driver::push(prior, ui.set_marker_mode(marker_mode)), ui.update_marker());
}

std::string end_hug_t::describe() const {
  return "end_hug " + describe_binding() + " " + std::to_string(target) + " (" + std::to_string(cell.x) + "," +
         std::to_string(cell.y) + ") " + std::to_string(direction);
}

// Unlike most steps that act on a target's actor, this one takes its result from the helper, so
// later orders follow the position push_unhug gives back.
void end_hug_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  result = push_unhug(ui, prior, target, cell, direction);
}

// The entries are converted once, here, into a shared constant list, so the order does not need
// the caller's entries later. The flags are set in the body because an inherited member cannot be
// named in the initializer list.
speak_t::speak_t(binding_t bound, std::uint16_t order_flags, const speech_entries_t& entries)
    : toppable_t(std::move(bound)), speech(std::make_shared<const speech_list_t>(speech_list(entries))) {
  flags = order_flags;
}

std::string speak_t::describe() const {
  std::string text = "speak " + describe_binding();
  for (const auto& entry : *speech) text += " " + std::to_string(entry[0]) + ":" + std::to_string(entry[2]);
  return text;
}

void speak_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  beside(result, prior, ui.speak_act(*speech, {}));
}

std::string se_speak_t::describe() const {
  return "se_speak " + describe_binding() + " " + std::to_string(target) + " " + sound + entries_text(speech);
}

// Sound and speech both hang on the prior position, so neither waits for the other. An empty one
// is skipped, and with both empty the step leaves the chain untouched.
void se_speak_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  if (!sound.empty()) driver::push(prior, ui.play_se_text(string_t::from_cstr(sound.c_str()), 1.0f));
  if (!speech.empty()) driver::push(prior, ui.speak_se(speech_list(speech), {}));
  result = prior;
}

// Unit id 0 stands for no unit and gives a free binding. The unit to add is held weakly, so a
// pending order does not keep it alive; the order is waited in either case.
add_unit_actor_t::add_unit_actor_t(gameid::UNIT_ID unit, std::weak_ptr<unit::unit_t> added, std::int32_t entry_kind)
    : toppable_t(unit != 0 ? binding_t::of(unit) : binding_t::free()), unit_ref(std::move(added)), entry(entry_kind) {
  flags = waited;
}

// A unit that is gone by now is written as id 0.
std::string add_unit_actor_t::describe() const {
  const std::shared_ptr<unit::unit_t> added = unit_ref.lock();
  return "add_unit_actor " + describe_binding() + " " + std::to_string(added ? added->id() : 0) + " " +
         std::to_string(entry);
}

// The result is set before the early returns, so each way out leaves a usable position. A unit
// that has expired or has no owner gets no actor.
void add_unit_actor_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  result = prior;
  const std::shared_ptr<unit::unit_t> added = unit_ref.lock();
  if (!added || added->owner() == nullptr) return;
  const position_t made = driver::push(prior, added->owner()->make_unit_actor(ui, *added));
  // With another entry kind the actor simply appears; kind 1 adds the drop and its effect.
  if (entry != 1) return;
  const position_t lifted = driver::push(made, ui.set_actor_height(added->id(), entry_lift));
  const position_t sunk = driver::push(lifted, ui.subside(added->id(), entry_sink_seconds));
  // Lift, sinking and effect form a chain of their own: the effect comes after the one-second
  // descent, while the main chain has already gone on from the prior position. The unit's id and
  // area are read now, when the step runs, not when the effect plays.
  driver::push(sunk, ui.range_effect_add(entry_effect, {added->id(), added->area()}));
}

std::string del_unit_actor_t::describe() const {
  return "del_unit_actor " + describe_binding() + " " + std::to_string(target);
}

void del_unit_actor_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  beside(result, prior, ui.erase_actor(target));
}

std::string footer_t::describe() const {
  return "footer " + describe_binding() + " " + std::to_string(target) + " " + text;
}

void footer_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  beside(result, prior, ui.footer(target, text));
}

// The word "marks" is written even when there are none, which keeps the condition ids apart from
// the id and value pairs after it.
std::string actor_condition_t::describe() const {
  std::string line = "actor_condition " + describe_binding() + " " + std::to_string(target);
  for (const std::int32_t id : conditions) line += " " + std::to_string(id);
  line += " marks";
  for (const auto& [id, value] : marks) line += " " + std::to_string(id) + ":" + number_text(value);
  return line;
}

void actor_condition_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  beside(result, prior, ui.actor_condition(target, conditions, marks));
}

std::string change_aura_t::describe() const {
  return "change_aura " + describe_binding() + " " + std::to_string(target) + " " + std::to_string(aura.first) + " " +
         number_text(aura.second) + " " + std::to_string(aura_flag);
}

void change_aura_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  beside(result, prior, ui.change_aura(target, aura, aura_flag));
}

void flash_unit_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  beside(result, prior, ui.flash_unit(flash_effect, target));
}

template <bool Alert>
std::string overlay_t<Alert>::describe() const {
  return std::string(Alert ? "show_alert " : "show_loss ") + describe_binding() + " " + std::to_string(show);
}

// One body serves both overlays; the loss form passes a fixed false as its second argument, and
// neither holds up the chain.
template <bool Alert>
void overlay_t<Alert>::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  beside(result, prior, Alert ? ui.show_alert(show) : ui.show_loss(show, false));
}

// Both overlay forms are instantiated here for the same reason as the fades above.
template class overlay_t<true>;
template class overlay_t<false>;

// The action serial is taken when the order is created, not when it runs, so a line that comes out
// late is still shown under the serial of its creation. The arguments are held weakly, so someone
// else has to keep them alive until the line is shown.
log_t::log_t(binding_t bound, std::uint16_t order_flags, std::string line, std::weak_ptr<void> arguments, double wait)
    : toppable_t(std::move(bound)),
      serial(action_serial()),
      text(std::move(line)),
      args(std::move(arguments)),
      delay(wait) {
  flags = order_flags;
}

std::string log_t::describe() const {
  return "log " + describe_binding() + (delay > 0.0 ? " after " + number_text(delay) : "") + " " + text;
}

// Only the line itself waits for the delay. The chain goes on from the prior position, so a
// delayed log does not push back the orders after it.
void log_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  driver::push(after_delay(ui, prior, delay), ui.show_log(serial, string_t::from_cstr(text.c_str()), args, nullptr));
  result = prior;
}

// Id, record id and area are copied from the unit here, so the step does not touch the unit again
// and shows the area it had at creation.
mirror_t::mirror_t(unit_ids ids, const unit::unit_t& copied)
    : toppable_t(listed(std::move(ids))),
      has_target_t(copied.id()),
      record_id(copied.record_id()),
      area(copied.area()) {
  flags = chained;
}

std::string mirror_t::describe() const {
  return "mirror " + describe_binding() + " " + std::to_string(target) + " " + std::to_string(record_id) + " " +
         rect_text(area);
}

void mirror_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  // The context's busy state, chain key and moved units belong to the orders before the mirror;
  // they are cleared and the mirrored unit is forced as primary before the nodes are pushed.
  // Without a context just the sound, effect and wait remain.
  if (context != nullptr) {
    context->busy_kind = 0;
    context->chain_key = 0;
    context->busy_node.reset();
    context->force_primary = target;
    context->moved_units.clear();
  }
  driver::push(prior, ui.play_se(mirror_sound, 1.0));
  driver::push(prior, ui.range_effect_inline(mirror_effect, {target, area}));
  // Sound and effect start side by side, and the chain follows the wait alone.
  result = driver::push(prior, ui.wait_time(mirror_wait));
}

// Bound to the list with no flags, so whether the chain is held is decided by the step from its
// context.
std::shared_ptr<on_enemy_t> new_on_enemy_t(unit_ids units) {
  return std::make_shared<on_enemy_t>(listed(std::move(units)), 0);
}

// The three discard factories differ in binding and flag only: chained for one unit, waited for
// one unit, chained for a list.
std::shared_ptr<discard_t> new_discard_t(gameid::UNIT_ID unit, objects_t objects) {
  return std::make_shared<discard_t>(binding_t::of(unit), toppable_t::chained, std::move(objects));
}

std::shared_ptr<discard_t> new_discard_t_waited(gameid::UNIT_ID unit, objects_t objects) {
  return std::make_shared<discard_t>(binding_t::of(unit), toppable_t::waited, std::move(objects));
}

std::shared_ptr<discard_t> new_discard_t_units(const unit_ids& units, objects_t objects) {
  return std::make_shared<discard_t>(listed(units), toppable_t::chained, std::move(objects));
}

std::shared_ptr<scope_t> new_scope_t_for(gameid::UNIT_ID unit, std::int32_t kind, std::weak_ptr<void> watch,
                                         bool immediate) {
  return std::make_shared<scope_t>(binding_t::of(unit), toppable_t::waited, kind, std::move(watch), immediate);
}

// Waited form of the hide; the plain one below has the same arguments but no flags. The order is
// bound to `unit`, while the actor that fades is `target`, and the two may differ.
std::shared_ptr<hide_t> make_hide_t(gameid::UNIT_ID unit, gameid::UNIT_ID target, fade_request_t fade) {
  return std::make_shared<hide_t>(binding_t::of(unit), toppable_t::waited, target, std::move(fade));
}

std::shared_ptr<hide_t> make_hide_t_plain(gameid::UNIT_ID unit, gameid::UNIT_ID target, fade_request_t fade) {
  return std::make_shared<hide_t>(binding_t::of(unit), 0, target, std::move(fade));
}

// A show has no plain counterpart here: it is made waited.
std::shared_ptr<show_t> make_show_t(gameid::UNIT_ID unit, gameid::UNIT_ID target, fade_request_t fade) {
  return std::make_shared<show_t>(binding_t::of(unit), toppable_t::waited, target, std::move(fade));
}

// The hides come waited, chained or plain for one unit, and waited or chained for a list. The step
// is the same in all of them, so choosing a factory chooses only how the order is bound and
// flagged.
std::shared_ptr<hides_t> new_hides_t(gameid::UNIT_ID unit, std::vector<hide_entry_t> entries, bool flag) {
  return std::make_shared<hides_t>(binding_t::of(unit), toppable_t::waited, std::move(entries), flag);
}

std::shared_ptr<hides_t> new_hides_t_chained(gameid::UNIT_ID unit, std::vector<hide_entry_t> entries, bool flag) {
  return std::make_shared<hides_t>(binding_t::of(unit), toppable_t::chained, std::move(entries), flag);
}

std::shared_ptr<hides_t> new_hides_t_plain(gameid::UNIT_ID unit, std::vector<hide_entry_t> entries, bool flag) {
  return std::make_shared<hides_t>(binding_t::of(unit), 0, std::move(entries), flag);
}

std::shared_ptr<hides_t> new_hides_t_units(const unit_ids& units, std::vector<hide_entry_t> entries, bool flag) {
  return std::make_shared<hides_t>(listed(units), toppable_t::waited, std::move(entries), flag);
}

std::shared_ptr<hides_t> new_hides_t_units_chained(const unit_ids& units, std::vector<hide_entry_t> entries,
                                                   bool flag) {
  return std::make_shared<hides_t>(listed(units), toppable_t::chained, std::move(entries), flag);
}

// The set of marked units is separate from the binding: `unit` says whom the order belongs to,
// `marked` what the marker command receives. The plain name is the chained form, unlike the hides,
// where it is the waited one.
std::shared_ptr<marker_t> new_marker_t(gameid::UNIT_ID unit, const std::set<gameid::UNIT_ID>& marked) {
  return std::make_shared<marker_t>(binding_t::of(unit), toppable_t::chained, marked);
}

std::shared_ptr<marker_t> new_marker_t_waited(gameid::UNIT_ID unit, const std::set<gameid::UNIT_ID>& marked) {
  return std::make_shared<marker_t>(binding_t::of(unit), toppable_t::waited, marked);
}

std::shared_ptr<marker_t> new_marker_t_units(const unit_ids& units, const std::set<gameid::UNIT_ID>& marked) {
  return std::make_shared<marker_t>(listed(units), toppable_t::chained, marked);
}

std::shared_ptr<marker_t> new_marker_t_units_waited(const unit_ids& units, const std::set<gameid::UNIT_ID>& marked) {
  return std::make_shared<marker_t>(listed(units), toppable_t::waited, marked);
}

// Follows the same scheme as the markers: chained unless the name says waited, for one unit or for
// a list.
std::shared_ptr<marker_blind_t> new_marker_blind_t(gameid::UNIT_ID unit, bool blind) {
  return std::make_shared<marker_blind_t>(binding_t::of(unit), toppable_t::chained, blind);
}

std::shared_ptr<marker_blind_t> new_marker_blind_t_waited(gameid::UNIT_ID unit, bool blind) {
  return std::make_shared<marker_blind_t>(binding_t::of(unit), toppable_t::waited, blind);
}

std::shared_ptr<marker_blind_t> new_marker_blind_t_units(const unit_ids& units, bool blind) {
  return std::make_shared<marker_blind_t>(listed(units), toppable_t::chained, blind);
}

std::shared_ptr<marker_blind_t> new_marker_blind_t_units_waited(const unit_ids& units, bool blind) {
  return std::make_shared<marker_blind_t>(listed(units), toppable_t::waited, blind);
}

std::shared_ptr<upd_marker_t> new_upd_marker_t(unit_ids units, std::int32_t marker_mode) {
  return std::make_shared<upd_marker_t>(listed(std::move(units)), 0, marker_mode);
}

std::shared_ptr<speak_t> new_speak_t(unit_ids units, const speech_entries_t& speech) {
  return std::make_shared<speak_t>(listed(std::move(units)), 0, speech);
}

// The list form carries no flags, while the form for one unit below is waited; both take the sound
// and the speech over from the caller.
std::shared_ptr<se_speak_t> new_se_speak_t(unit_ids units, gameid::UNIT_ID target, speech_entries_t speech,
                                           std::string sound) {
  return std::make_shared<se_speak_t>(listed(std::move(units)), 0, target, std::move(speech), std::move(sound));
}

std::shared_ptr<se_speak_t> new_se_speak_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID target, speech_entries_t speech,
                                               std::string sound) {
  return std::make_shared<se_speak_t>(binding_t::of(unit), toppable_t::waited, target, std::move(speech),
                                      std::move(sound));
}

std::shared_ptr<del_unit_actor_t> new_del_unit_actor_t(unit_ids units, gameid::UNIT_ID target) {
  return std::make_shared<del_unit_actor_t>(listed(std::move(units)), 0, target);
}

std::shared_ptr<del_unit_actor_t> new_del_unit_actor_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID target) {
  return std::make_shared<del_unit_actor_t>(binding_t::of(unit), toppable_t::waited, target);
}

// Same arguments and binding as the factory above, but without the waited flag, so the two names
// are not interchangeable.
std::shared_ptr<del_unit_actor_t> make_del_unit_actor_t(gameid::UNIT_ID unit, gameid::UNIT_ID target) {
  return std::make_shared<del_unit_actor_t>(binding_t::of(unit), 0, target);
}

std::shared_ptr<footer_t> new_footer_t(unit_ids units, gameid::UNIT_ID target, std::string text) {
  return std::make_shared<footer_t>(listed(std::move(units)), 0, target, std::move(text));
}

// The waited form for a single unit; the list form above has no flags.
std::shared_ptr<footer_t> new_footer_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID target, std::string text) {
  return std::make_shared<footer_t>(binding_t::of(unit), toppable_t::waited, target, std::move(text));
}

std::shared_ptr<actor_condition_t> new_actor_condition_t(unit_ids units, gameid::UNIT_ID target,
                                                         std::vector<std::int32_t> ids, mark_pairs values) {
  return std::make_shared<actor_condition_t>(listed(std::move(units)), 0, target, std::move(ids), std::move(values));
}

std::shared_ptr<change_aura_t> new_change_aura_t(unit_ids units, gameid::UNIT_ID target,
                                                 std::pair<std::int32_t, float> aura, bool flag) {
  return std::make_shared<change_aura_t>(listed(std::move(units)), 0, target, aura, flag);
}

// The caller keeps ownership of the arguments, since the order gets only a weak pointer to them.
std::shared_ptr<log_t> new_log_t(unit_ids units, std::string text, std::weak_ptr<void> args) {
  return std::make_shared<log_t>(listed(std::move(units)), 0, std::move(text), std::move(args), 0.0);
}

// Carries no arguments, so the text has to be complete as it stands.
std::shared_ptr<log_t> new_log_t_waited(unit_ids units, std::string text) {
  return std::make_shared<log_t>(listed(std::move(units)), toppable_t::waited, std::move(text), std::weak_ptr<void>(),
                                 0.0);
}

// The delay moves the line only, and the order is not waited; the form for one unit below takes a
// delay as well but is waited.
std::shared_ptr<log_t> new_log_t_delayed(unit_ids units, std::string text, double delay) {
  return std::make_shared<log_t>(listed(std::move(units)), 0, std::move(text), std::weak_ptr<void>(), delay);
}

std::shared_ptr<log_t> new_log_t_for_delayed(gameid::UNIT_ID unit, std::string text, double delay) {
  return std::make_shared<log_t>(binding_t::of(unit), toppable_t::waited, std::move(text), std::weak_ptr<void>(),
                                 delay);
}

// For one unit, with arguments, no flags and no delay, so the line is pushed straight behind the
// prior position.
std::shared_ptr<log_t> make_log_t(gameid::UNIT_ID unit, std::string text, std::weak_ptr<void> args) {
  return std::make_shared<log_t>(binding_t::of(unit), 0, std::move(text), std::move(args), 0.0);
}

}  // namespace sorvane::battle::act
