// The sub-orders of one sample action as text: the player's spell defeats a slime, the settlement
// reports experience, youriki, money, DP, the valet gauge, a level-up with the skills learned, a
// dropped item and a condition change, first into the action and then as orders of their own. The
// lines are compared with tests/battle/goldens/action_log.txt (SORVANE_UPDATE_GOLDENS=1 rewrites it).
#include <gtest/gtest.h>

#include <sstream>

#include "battle/act/action.h"
#include "battle/logic/log_lines.h"
#include "battle/logic/log_presentation.h"
#include "battle/logic/settlement_listeners.h"
#include "data/state/player_records.h"
#include "log_fixture.h"
#include "text_golden.h"
#include "timing_of.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

// The effect texts name the condition and how many the unit holds; the items show nothing.
class golden_presentation_t : public battle_log_presentation_t {
 public:
  std::string effect_log_text(const sorvane::data::conditioninf_t& record, const unit::unit_t& unit,
                              const std::vector<std::int32_t>&, const std::vector<std::int32_t>& after) override {
    return unit.short_name() + " is poisoned (" + std::to_string(record.id()) + ", " + std::to_string(after.size()) +
           " held).";
  }
  void chain_item_show(const std::shared_ptr<void>&, const std::shared_ptr<unit::litem_t>&, double) override {}
};

class ActionLogGolden : public battle_test::log_test_t {
 protected:
  ActionLogGolden() { log_presentation().Use(&presentation_); }
  ~ActionLogGolden() override { log_presentation().Use(nullptr); }
  golden_presentation_t presentation_;
};

// The settlement of the slime's defeat, through one listener set.
void settle(const settlement_listeners_t& set, unit::unit_t& hero, unit::unit_t& foe, unit::unit_t& valet,
            const sorvane::data::conditioninf_t& poison) {
  set.experience(hero, foe, 12);
  set.experience(valet, foe, 0);
  set.youriki(hero, foe, 3);
  set.money(foe, 40);
  set.dp(2);
  set.valet_gauge(valet.record_id(), 5, 10);
  set.level(hero, foe, {2, 1, 5}, 1, true);
  set.item(foe, nullptr, nullptr, std::make_shared<int>(1));
  set.conditions(foe, hero, {&poison}, {}, {poison.id()});
}

TEST_F(ActionLogGolden, ASpellThatDefeatsAndLevelsUp) {
  const auto hero = add_player();
  const auto foe = add_enemy();
  const auto valet = add_valet();
  hero->x = 2, hero->z = 3;
  foe->x = 3, foe->z = 3;
  valet->x = 1, valet->z = 3;
  sorvane::data::status().get_mutable().hp = 25.0;
  sorvane::data::player_record_mutable() = {5, 5, 0};
  data_test::record_t spell_row(84, battle_test::skill_a), poison_row(46, 0x24000003);
  const sorvane::data::skill_record_t spell(spell_row.bytes().data());
  const sorvane::data::conditioninf_t poison(poison_row.bytes().data());

  action_serial() = 100;
  const auto action = act::action_t::make(act::user_t(*hero, 0, 0), 0, 3, spell, nullptr);
  act::keep_made_object_with_message(
      *action, [] { return std::make_shared<int>(0); }, 1);
  action->push_sound_sc165(1.0f, false);
  action->push_singly(12, foe->id(), foe->area(), 0.0, false);
  action->push_show_hp(*foe, 0.0, foe->max_hp(), 1, false);
  log_timing_callback(*action, 0)(-1, "The slime bursts.");
  settle(*log_listeners(*action, nullptr), *hero, *foe, *valet, poison);

  const act::timing_t timing = battle_test::timing_of({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7});
  std::ostringstream out;
  out << "action of " << action->user->unit << " skill " << std::hex << action->skill().id() << std::dec << " serial "
      << action->serial << " flags " << int(action->flags) << "\n";
  for (const auto& suborder : action->suborders())
    out << "  at " << act::number_text(suborder->moment(timing)) << ": " << suborder->describe() << "\n";

  act::order_list list;
  settle(*play_listeners(list, *foe, valet.get()), *hero, *foe, *valet, poison);
  out << "orders\n";
  for (const auto& order : list) out << "  " << order->describe() << "\n";

  battle_test::expect_text_golden("action_log.txt", out.str());
}

}  // namespace
