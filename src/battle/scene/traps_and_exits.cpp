// The traps and exits the player steps on. An avoidable trap (kind 4) may miss by the battle's
// avoidance chance and the passive-13 chances of the unit and its party; a ward (passive 70) uses
// up the item that gives it and blocks the trap. A sprung trap shows its effect, speaks, vanishes
// or reveals itself, plays its presentation, uses its skill (modes 1 and 4) and, for exits (modes 2
// to 4), asks whether to leave. Leaving sets the battle result 4 with the exit's type, which the
// scenario reads, and ends the scene node.
#include "battle/act/order_run.h"
#include "battle/interface/msgbox.h"
#include "battle/logic/action_use.h"
#include "battle/logic/context.h"
#include "battle/logic/use_costs.h"
#include "battle/scene/exit_proceed.h"
#include "battle/scene/main.h"
#include "battle/scene/message_lines.h"
#include "battle/services/interface.h"
#include "battle/services/log_batch.h"
#include "battle/services/log_order.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/text/one_string_format.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "data/bt_config.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"

namespace sorvane::battle {

namespace {

// The btUnit fields a floor trap reads beside its kind (12) and its flag byte (71).
constexpr std::size_t mode_offset = 20;
constexpr std::size_t effect_offset = 24;
constexpr std::size_t presentation_offset = 28;
constexpr std::uint8_t reveal_flag = 0x01;
constexpr std::uint8_t remove_flag = 0x02;
constexpr std::uint8_t speak_flag = 0x04;
constexpr int trap_speech = 13;  // the reason the units on the floor remark on a sprung trap

enum trap_mode_t : std::int32_t {
  mode_effect = 1,
  mode_plain_exit = 2,
  mode_named_exit = 3,
  mode_effect_exit = 4,
  mode_nothing = 5
};

constexpr std::int32_t avoidable_kind = 4;
constexpr unsigned avoid_config = 28;
constexpr std::int32_t avoid_passive = 13;
constexpr std::int32_t ward_passive = 70;
constexpr std::int32_t warded_message = 149;
constexpr std::int32_t avoided_message = 150;

constexpr std::int32_t named_exit_variable = 22;
constexpr int named_question_text = 42;
constexpr int named_second_text = 43;
constexpr int yes_text = 15;
constexpr std::uint32_t exit_type = 0x80000003u;
constexpr std::uint32_t retreat_type = 0x80000007u;
constexpr std::uint32_t rescue_type = 0x80000008u;
constexpr std::int32_t exit_result = 4;
constexpr int exit_motion = 7;

constexpr double presentation_delay = 0.8;
constexpr double exit_drop = 0.5;
constexpr double exit_motion_pause = 0.5;

// One draw of the battle's trap stream in [0, 1).
double draw(system_t& battle) { return battle.rtrap.next_unit(); }

// The sum of count x chance over the passive-13 entries of the unit and its party on the field.
double avoidance_bonus(system_t& battle, unit::unit_t& unit) {
  double sum = 0.0;
  const auto add = [&sum](unit::unit_t& member) {
    const data::passive_index_t& index = member.passives();
    const auto [first, last] = index.equal_range(avoid_passive);
    for (auto it = first; it != last; ++it) sum += it->second.second * it->second.first.record.add();
  };
  add(unit);
  for (const auto& [place, member] : battle.party)
    if (const std::shared_ptr<unit::unit_t> live = member.lock(); live && live.get() != &unit) add(*live);
  return sum;
}

// Whether the trap springs: the avoidance chance of the battle, then the passive-13 chances that may
// turn either way.
bool springs(system_t& battle, unit::unit_t& unit) {
  bool triggered = true;
  const double p = bt_config_double(avoid_config, 0.0);
  if (p >= 1.0 || (p > 0.0 && p > draw(battle))) triggered = false;
  const double m = avoidance_bonus(battle, unit);
  if (m > 0.0 && !triggered) triggered = m >= 1.0 || m > draw(battle);
  if (m < 0.0 && triggered) triggered = !(-m >= 1.0 || -m > draw(battle));
  return triggered;
}

// The first passive-70 ward of the unit that a carried item gives (worn cursed equipment does not
// ward): the item's slot in the belongings, or -1.
std::int32_t ward_slot(unit::unit_t& unit) {
  const data::passive_index_t& index = unit.passives();
  const auto [first, last] = index.equal_range(ward_passive);
  const std::vector<data::item_t>& items = data::belongings().peek().items;
  for (auto it = first; it != last; ++it) {
    const auto owner = static_cast<std::int32_t>(it->second.first.owner);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const data::item_t& item = items[i];
      if (item.id() == owner && !(item.is_cursed() && item.wearer() != 0)) return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

// The ward's item is used up: one of a stack, or the whole piece.
void use_up_ward(std::int32_t slot) {
  data::item_list_t& list = data::belongings().get_mutable();
  const bool equipment = list.items[static_cast<std::size_t>(slot)].is_equipment();
  logic::use_up_entry(list, static_cast<std::size_t>(slot));
  if (equipment) data::reset_passive_index();
}

std::uint32_t trap_type(const unit::ltrap_t& trap) { return static_cast<std::uint32_t>(trap.no); }

// The speech of the units on the floor, in id order, that speak for the reason: those whose record
// lets them speak (flag 0x20 of byte 70) and that are able to now.
Interface::interface_t::speech_list_t speaking_units(const system_t& battle, int reason) {
  std::vector<unit::list_entry_t> entries;
  for (const auto& [id, unit] : battle.units)
    if (unit) unit->append_for(entries, reason, 0);
  Interface::interface_t::speech_list_t speech;
  for (const unit::list_entry_t& entry : entries) speech.push_back({entry.id, entry.zero, entry.kind});
  return speech;
}

}  // namespace

std::string named_exit_question(const unit::ltrap_t& trap) {
  return format_one_string(bt_text(0, named_question_text).view(), trap.full_name());
}

void exit_proceed_t::proceed(const std::shared_ptr<driver::has_push_t>& join) const {
  Interface::interface_t* ui = battle->interface.get();
  if (named && unit_id != 0 && ui != nullptr) {
    auto hold = std::make_shared<int>(0);
    auto played = driver::push(join, ui->motion(unit_id, exit_motion, hold, nullptr));
    driver::push(played, ui->discard(hold));
    battle->state().keep_alive.push_back(hold);
  }
  if (data::latest_result().result == -1) {
    data::set_latest_result(exit_result);
    data::set_latest_value(type);
  }
  if (const std::shared_ptr<main_t> node = battle->main()) node->suicide();
}

lower_result_t main_t::trigger_trap(unit::ltrap_t& trap, bool /*stopped*/, log_batch_t& batch) {
  lower_result_t result;
  const data::unit_record_t record = trap.record();
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  if (!record || !pc) return result;
  const std::int32_t mode = record.at<std::int32_t>(mode_offset);
  if (mode == mode_nothing) return result;
  unit::unit_t& unit = *pc;

  bool triggered = true;
  bool applies = true;
  if (record.kind() == avoidable_kind) {
    triggered = springs(*system, unit);
    applies = triggered;
    if (!triggered) {
      batch.add(avoided_message, trap);
    } else if (const std::int32_t slot = ward_slot(unit); slot >= 0) {
      // A ward blocks the trap: its line alone is logged, and the used-up item no longer counts
      // for the unit (a worn ward's attack, its passives).
      const data::item_t item = data::belongings().peek().items[static_cast<std::size_t>(slot)];
      collect_message_lines(batch.lines, warded_message, item);
      triggered = applies = false;
      use_up_ward(slot);
      unit.invalidate();
    }
  }
  const stratum::cell_rect_t cells = unit.area();
  if (applies && record.at<std::int32_t>(effect_offset) != 0 && interface != nullptr)
    driver::push(interface->secondary_driver(),
                 interface->effect(record.at<std::int32_t>(effect_offset), cells, unit.dir, {}, {}, {}));

  const std::uint8_t flags = record.flags71();
  if ((flags & speak_flag) != 0 && interface != nullptr) {
    if (const auto speech = speaking_units(*system, trap_speech); !speech.empty())
      driver::push(interface->secondary_driver(), interface->speak_subject(speech, {}));
  }
  if ((flags & remove_flag) != 0) {
    if (interface != nullptr) driver::push(interface->secondary_driver(), interface->erase_actor(trap.id()));
    system->lowers.remove(trap);
    system->lowers.touch();
  } else if ((flags & reveal_flag) != 0) {
    trap.ext = false;
    if (interface != nullptr) driver::push(interface->secondary_driver(), interface->ignite_actor(trap.id(), true, 0));
  }

  // A trap that was avoided or warded does nothing more (it only showed itself).
  if (!applies) return result;
  std::shared_ptr<driver::has_push_t> chain;  // where the trap's presentation goes on
  if (interface != nullptr) {
    chain = interface->primary_driver();
    if (const std::int32_t presentation = record.at<std::int32_t>(presentation_offset); presentation != 0) {
      // The unit's hold is let go on the primary driver; the trap's presentation plays 0.8 s later.
      auto hold = std::make_shared<int>(0);
      driver::push(chain, interface->unit_wait(unit.id(), hold));
      chain = driver::push(chain, interface->discard(hold));
      chain = driver::push(chain, interface->wait_time(presentation_delay));
      chain = driver::push(chain, interface->range_effect(presentation, cells, {unit.id()}, {cells}));
    }
  }
  if ((mode == mode_effect || mode == mode_effect_exit) && run_trap_skill(trap, unit, batch, triggered) < 0) {
    result.cancelled = true;
  } else if (mode == mode_plain_exit || mode == mode_named_exit || mode == mode_effect_exit) {
    if (interface != nullptr && mode != mode_plain_exit) {
      chain = driver::push(chain, interface->drop(unit.id(), exit_drop));
      chain = driver::push(chain, interface->play_se("sc183", 1.0));
      chain = driver::push(chain, interface->end_regard());
    }
    // The trap's lines wait for the exit's question: they follow its answer.
    const std::weak_ptr<void> question = confirm_exit(chain, trap, &unit, batch);
    result.node = interface != nullptr && !question.expired()
                      ? driver::push(interface->secondary_driver(), interface->wait_watch(question))
                      : nullptr;
    return result;
  }
  result.node = std::dynamic_pointer_cast<driver::node_t>(chain);
  return result;
}

std::int32_t main_t::run_trap_skill(unit::ltrap_t& trap, unit::unit_t& unit, log_batch_t& batch, bool triggered) {
  const std::int32_t id = trap.record().id();
  const data::skill_record_t skill = data::find_skill_record_by_id(id);
  if (!skill || skill.id() != id) return 0;
  logic::context_t context = logic::context_t::make_plain(&skill, trap.id(), trap.record().data(), triggered);
  logic::begin_step(&unit);
  act::order_list orders;
  const int used = logic::use_action(orders, unit, context, nullptr, 0, false);
  const unit_ref_t ref{unit.id(), {}};
  batch.to_orders(orders, ref);
  if (interface != nullptr) act::run_orders(*interface, orders);
  return used;
}

std::weak_ptr<void> main_t::confirm_exit(const std::shared_ptr<driver::has_push_t>& join, unit::ltrap_t& trap,
                                         unit::unit_t* unit, log_batch_t& batch) {
  const std::int32_t mode = trap.record() ? trap.record().at<std::int32_t>(mode_offset) : 0;
  const bool named = mode == mode_named_exit || mode == mode_effect_exit;
  data::set_int_var(named_exit_variable, mode == mode_effect_exit ? 1 : 0);
  const std::uint32_t type = trap_type(trap);
  const exit_proceed_t exit{system, static_cast<std::int32_t>(type), named, unit != nullptr ? unit->id() : 0};

  std::weak_ptr<void> question;
  if (named) {
    const std::string text = named_exit_question(trap);
    const std::int32_t unit_id = exit.unit_id;
    system_t* battle = system;
    // While the question is open the unit plays its leaving motion.
    on_open_t animation = [battle, unit_id](const std::shared_ptr<driver::has_push_t>& at,
                                            const std::weak_ptr<void>& box) {
      Interface::interface_t* ui = battle->interface.get();
      if (ui == nullptr || unit_id == 0) return;
      auto hold = std::make_shared<int>(0);
      auto played = driver::push(at, ui->motion(unit_id, exit_motion, hold, nullptr));
      auto waited = driver::push(played, box.expired() ? ui->wait_time(exit_motion_pause) : ui->wait_watch(box));
      driver::push(waited, ui->discard(hold));
    };
    question = ask(
        join, text, bt_text(0, named_second_text).str(),
        [exit](const std::shared_ptr<driver::has_push_t>& at) { exit.proceed(at); }, animation);
  } else {
    const bool rescue = type == rescue_type;
    const bool leave = type == exit_type || type == retreat_type;
    const int title = rescue ? 38 : leave ? 36 : 34;
    std::string second = bt_text(0, title + 1).str();
    if (second.empty()) second = bt_text(0, yes_text).str();
    Interface::interface_t* ui = interface;
    question = Interface::query(
        *system, bt_text(0, title).view(), second,
        [exit, ui](bool yes) {
          if (yes) exit.proceed(ui != nullptr ? ui->secondary_driver() : nullptr);
        },
        true);
    if (!question.expired()) batch.add(rescue ? 215 : leave ? 176 : 175, trap);
  }

  if (question.expired()) {
    exit.proceed(join ? join : (interface != nullptr ? interface->secondary_driver() : nullptr));
    return question;
  }
  system->state().stack_push(question);
  modal_nodes.push_back(question);
  if (!named && !reopen_log && interface != nullptr)
    driver::push(interface->secondary_driver(), interface->play_se("se001", 1.0));
  return question;
}

}  // namespace sorvane::battle
