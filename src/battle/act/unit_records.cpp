/*
 * Takes snapshots of battle units for one action and collects the action's results in them. The
 * constructors read the unit once, so its later moves or changes of condition do not reach the
 * cells and flags held here. Results are then added through add_stat_change, add_mp, add_tp and
 * add_dp, and present reads them when the action is shown. Copying a target record duplicates its
 * crash and spending but shares its pile-up chain and stat changes, while the owner pointer always
 * names the record that contains it.
 */
#include "battle/act/unit_records.h"

#include "battle/logic/records.h"
#include "battle/unit/npc_unit.h"

namespace sorvane::battle::act {

namespace {

constexpr std::int32_t kMutedCondition = 0x24000005;

std::unique_ptr<crash_t> copy_of(const std::unique_ptr<crash_t>& crash) {
  return crash ? std::make_unique<crash_t>(*crash) : nullptr;
}
std::unique_ptr<consumed_t> copy_of(const std::unique_ptr<consumed_t>& consumed) {
  return consumed ? std::make_unique<consumed_t>(*consumed) : nullptr;
}
// Chosen for rvalues, so that take_fields can call copy_of for both cases: a source being moved
// gives up its pointer, and a const source gets a deep copy through the overloads above.
template <class T>
std::unique_ptr<T> copy_of(std::unique_ptr<T>&& owned) {
  return std::move(owned);
}

// A group of the spending: the first value kept once set, the second and third replaced, the
// delta added.
void add_group(std::int32_t& first, std::int32_t& second, std::int32_t& third, std::int32_t& sum,
               std::int32_t first_value, std::int32_t second_value, std::int32_t third_value, std::int32_t delta) {
  // Spending 10 and then 5 from 50 keeps first at 50, leaves second at 35 and brings sum to -15
  // when the deltas are -10 and -5.
  if (first == consumed_t::unset) first = first_value;
  second = second_value;
  third = third_value;
  // Added as unsigned because signed overflow is undefined; a sum past the range wraps instead.
  sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) + static_cast<std::uint32_t>(delta));
}

// A new record has each group's first value unset, so setting one gauge does not make the others
// look spent.
consumed_t& consumed_of(subject_t& record) {
  if (!record.consumed) record.consumed = std::make_unique<consumed_t>();
  return *record.consumed;
}

}  // namespace

detail::pre_unit_t::pre_unit_t(const unit::unit_t& unit)
    : unit(unit.id()),
      record_id(unit.record_id()),
      name(unit.short_name()),
      record(unit.record()),
      side(unit.type),
      muted(unit.has_condition(kMutedCondition)),
      hidden(unit.hidden_near_player()) {}

// cells_after copies cells_before, which works because cells_before is declared first and so is
// initialised first.
pre_unit_t::pre_unit_t(const unit::unit_t& unit)
    : detail::pre_unit_t(unit), cells_before(unit.area()), cells_after(cells_before) {}

pre_unit_t::pre_unit_t(const unit::unit_t& unit, const stratum::cell_rect_t& before, const stratum::cell_rect_t& after,
                       std::int32_t speech_id)
    : detail::pre_unit_t(unit), cells_before(before), cells_after(after) {
  if (speech_id != 0) speak_lines.push_back(speech_id);
}

user_t::user_t(unit::unit_t& unit, std::int32_t pause_after_turn, std::int32_t refresh_conditions)
    : unit_t(unit),
      system(unit.owner()),
      direction(unit.dir),
      pause_after_turn(pause_after_turn),
      passives86(unit.find_passives(86)),
      refresh_conditions(refresh_conditions) {
  // Read without making the record: a unit without one has no place in a chain.
  if (dynamic_cast<const unit::npc_unit_t*>(&unit) != nullptr && unit.ai_record)
    chain_key = unit.ai_record->chain_depth;
  // Just the low byte counts: 0x100 leaves both lists empty, 0x101 fills them.
  if ((refresh_conditions & 0xFF) != 0) {
    condition_ids = unit.sorted_ids();
    passive95_values = unit.passive95_values();
  }
}

// Takes the identity only. Until the caller sets them, direction stays -1 and pileup stays empty,
// which present_crash treats as no delay.
crash_t::crash_t(const unit::unit_t& unit)
    : unit(unit.id()), record_id(unit.record_id()), name(unit.short_name()), record(unit.record()), side(unit.type) {}

// The container is passed in because copying other.owner would leave the new part pointing at the
// old record.
pre_subject_t::pre_subject_t(const pre_subject_t& other, pre_unit_t* container)
    : direction(other.direction), crash(copy_of(other.crash)), next(other.next), owner(container) {}

pre_subject_t::pre_subject_t(pre_subject_t&& other, pre_unit_t* container) noexcept
    : direction(other.direction), crash(std::move(other.crash)), next(std::move(other.next)), owner(container) {}

void pre_subject_t::assign(const pre_subject_t& other) {
  direction = other.direction;
  crash = copy_of(other.crash);
  next = other.next;
}

void pre_subject_t::assign(pre_subject_t&& other) noexcept {
  direction = other.direction;
  crash = std::move(other.crash);
  next = std::move(other.next);
}

// Forwarding other repeatedly is sound because each use moves from a different member. A field
// added to subject_t must be added here too, or copies, moves and assignments silently lose it.
template <class Other>
void subject_t::take_fields(Other&& other) {
  consumed = copy_of(std::forward<Other>(other).consumed);
  defended = other.defended;
  hit = other.hit;
  down = other.down;
  lethal = other.lethal;
  reflected = other.reflected;
  reward = other.reward;
  mp_change = std::forward<Other>(other).mp_change;
  tp_change = std::forward<Other>(other).tp_change;
  dp_change = std::forward<Other>(other).dp_change;
  stolen_item = other.stolen_item;
  stolen_money = other.stolen_money;
  collision_kinds = std::forward<Other>(other).collision_kinds;
}

subject_t::subject_t(const subject_t& other) : unit_t(other), pre_subject_t(other, this) { take_fields(other); }

// Each base constructor moves out only its own part of other, so the fields take_fields reads
// afterwards are still intact.
subject_t::subject_t(subject_t&& other) noexcept : unit_t(std::move(other)), pre_subject_t(std::move(other), this) {
  take_fields(std::move(other));
}

subject_t& subject_t::operator=(const subject_t& other) {
  if (this == &other) return *this;
  unit_t::operator=(other);
  pre_subject_t::assign(other);
  take_fields(other);
  return *this;
}

subject_t& subject_t::operator=(subject_t&& other) noexcept {
  if (this == &other) return *this;
  unit_t::operator=(std::move(other));
  pre_subject_t::assign(std::move(other));
  take_fields(std::move(other));
  return *this;
}

// Written out because second_crash is a unique_ptr and cannot be copied by default; a new field
// must go here and into the assignment below.
crash_timing_t::crash_timing_t(const crash_timing_t& other)
    : segment_time(other.segment_time),
      share(other.share),
      delay(other.delay),
      push_delay(other.push_delay),
      second_crash(copy_of(other.second_crash)) {}

crash_timing_t& crash_timing_t::operator=(const crash_timing_t& other) {
  if (this == &other) return *this;
  segment_time = other.segment_time;
  share = other.share;
  delay = other.delay;
  push_delay = other.push_delay;
  second_crash = copy_of(other.second_crash);
  return *this;
}

// Passing this makes the pile-up its own owner. Its crash, next link and second crash start empty
// and its timing keeps the defaults, share 1 and no delay.
pileup_t::pileup_t(const unit::unit_t& unit, std::int32_t facing, const stratum::cell_rect_t& before,
                   const stratum::cell_rect_t& after, std::int32_t speech_id)
    : pre_unit_t(unit, before, after, speech_id), pre_subject_t(this, facing) {}

std::shared_ptr<pileup_t> make_pileup(const unit::unit_t& unit, std::int32_t facing, const stratum::cell_rect_t& before,
                                      const stratum::cell_rect_t& after, std::int32_t speech_id) {
  return std::make_shared<pileup_t>(unit, facing, before, after, speech_id);
}

void add_stat_change(unit_t& record, double before, double after, std::int32_t kind, double maximum, double delta) {
  logic::add_stat_change(record.hp_change, before, after, kind, maximum, delta);
}

// Even a delta of 0 sets mp_first, and subject_t::present then leaves out the no-effect mark for a
// missed target.
void add_mp(subject_t& record, std::int32_t first, std::int32_t filled, std::int32_t total, std::int32_t delta) {
  consumed_t& c = consumed_of(record);
  add_group(c.mp_first, c.mp_filled, c.mp_total, c.mp_sum, first, filled, total, delta);
}

void add_tp(subject_t& record, std::int32_t first, std::int32_t value, std::int32_t maximum, std::int32_t delta) {
  consumed_t& c = consumed_of(record);
  add_group(c.tp_first, c.tp_value, c.tp_max, c.tp_sum, first, value, maximum, delta);
}

// Once dp_first is set, subject_t::present returns true at once, whatever the hit level or the
// amount.
void add_dp(subject_t& record, std::int32_t first, std::int32_t value, std::int32_t maximum, std::int32_t delta) {
  consumed_t& c = consumed_of(record);
  add_group(c.dp_first, c.dp_value, c.dp_max, c.dp_sum, first, value, maximum, delta);
}

}  // namespace sorvane::battle::act
