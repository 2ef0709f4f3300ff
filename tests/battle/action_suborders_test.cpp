// The sub-order list of an action's presentation: the makers append in call order, the timing
// kinds and log-timing codes pick the moments, moved arguments leave the caller empty.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/act/action.h"
#include "battle/system/system.h"
#include "timing_of.h"

namespace {

using namespace sorvane::battle::act;

// The serial is changed between pushes to show that a log line takes the value current when it is
// made: the first line keeps 41 although the counter reads 42 by the time it is checked.
TEST(ActionSuborders, MakersAppendInCallOrderAndTheirPointersStay) {
  sorvane::battle::action_serial() = 41;
  action_t action;
  show_log_t<0>* first = action.push_show_log0_copy("the first line");
  sorvane::battle::action_serial() = 42;
  action.push_sound_sc165(1.0f, false);
  action.push_erase_actor(0x20000003);
  action.push_show_loss(true);
  action.push_update_valet3(true);
  action.push_marker({0x20000002, 0x20000001}, false);
  action.push_marker_blind(false);
  action.push_footer(0x20000001, "Hero");
  // Forty more entries make the container grow well past the first line. The pointer returned by
  // the first push still holds because the list stores owning pointers, so growth moves those and
  // not the sub-orders themselves.
  for (int i = 0; i < 40; ++i) action.push_show_log7_copy("filler " + std::to_string(i));  // the list grows
  EXPECT_EQ(first, action.suborders().front().get());
  EXPECT_EQ(first->text, "the first line");
  EXPECT_EQ(first->serial, 41u);
  EXPECT_EQ(static_cast<const show_log_t<7>&>(*action.suborders().back()).serial, 42u);
  const std::string text = action.describe();
  // The text is cut at the first filler line, so only the eight hand-made entries are compared.
  // Ids print in decimal, 0x20000003 as 536870915, and the marker's ids come out ascending
  // although they were given the other way round.
  EXPECT_EQ(text.substr(0, text.find("show_log<7>")),
            "show_log<0> the first line\n"
            "sound sc165 1.000000 0\n"
            "erase_actor 536870915\n"
            "show_loss 1\n"
            "update_valet none 0 0 unset 1\n"
            "marker 536870913 536870914\n"
            "marker_blind 0\n"
            "footer 536870913 Hero\n");
  // Eight entries before the loop plus forty fillers.
  EXPECT_EQ(action.suborders().size(), 48u);
}

TEST(ActionSuborders, PushOwnedOfNullAppendsNothing) {
  action_t action;
  action.push_show_alert(false);
  EXPECT_EQ(action.push_owned(nullptr), nullptr);
  EXPECT_EQ(action.suborders().size(), 1u);
  auto own = std::make_unique<show_alert_so>(true);
  // The raw pointer is taken before the move, since own is null afterwards and there would be
  // nothing left to compare with.
  suborder_t* raw = own.get();
  EXPECT_EQ(action.push_owned(std::move(own)), raw);
  EXPECT_EQ(action.suborders().back().get(), raw);
}

TEST(ActionSuborders, MovedArgumentsLeaveTheCallerEmptyAndCopiesKeepIt) {
  action_t action;
  // The two moves cover both ways a string can be stored. This text sits in its own allocation,
  // which a move can hand over; the one-character string further down sits inside the string
  // object, where the characters have to be copied and the source emptied separately.
  std::string moved = "a line long enough to live outside the small-string buffer";
  std::string copied = "short";
  const auto* m = action.push_show_log8(std::move(moved));
  // The copying maker leaves its argument alone, so one text can be pushed and then used again by
  // the caller.
  const auto* c = action.push_show_log8_copy(copied);
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(m->text, "a line long enough to live outside the small-string buffer");
  EXPECT_EQ(copied, "short");
  EXPECT_EQ(c->text, "short");
  std::string s = "x";
  action.push_show_log3(std::move(s));
  EXPECT_TRUE(s.empty());

  auto held = std::make_shared<int>(5);
  const std::weak_ptr<int> watch = held;
  std::shared_ptr<void> handle = held;
  // Dropping this owner leaves handle as the only one. Once handle has been moved into the action,
  // the weak pointer can stay alive only through the sub-order.
  held.reset();
  action.push_discard_object3(std::move(handle));
  EXPECT_EQ(handle, nullptr);
  std::vector<std::shared_ptr<void>> handles{std::make_shared<int>(1), std::make_shared<int>(2)};
  EXPECT_EQ(action.push_discard_objects4(std::move(handles))->objects.size(), 2u);
  EXPECT_TRUE(handles.empty());
  std::vector<sorvane::horizontal_t<int>> cells{{1, 2}, {3, 4}};
  EXPECT_EQ(action.push_touch_ladar(std::move(cells))->cells.size(), 2u);
  EXPECT_TRUE(cells.empty());
  std::set<std::int32_t> marked{7};
  action.push_marker(std::move(marked), true);
  EXPECT_TRUE(marked.empty());

  // The released object lives as long as the action's sub-order.
  EXPECT_FALSE(watch.expired());
  std::weak_ptr<int> made;
  {
    action_t kept;
    // The factory's result is held by the action alone. The test watches it through a weak
    // pointer, because a shared one would itself keep the object alive and hide its release at the
    // end of the scope.
    keep_made_object(kept, [&made] {
      auto object = std::make_shared<int>(9);
      made = object;
      return object;
    });
    EXPECT_FALSE(made.expired());
  }
  EXPECT_TRUE(made.expired());
}

TEST(ActionSuborders, TimingKindsAndLogTimingCodes) {
  // The seven values stand for kinds 1 to 7. Kind 0 is the start at 0.0, and kind 8 lies one
  // thirtieth of a second after kind 7, about 0.733 here.
  const timing_t timing = battle_test::timing_of({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7});
  EXPECT_EQ(timing.time_of(0), 0.0);
  EXPECT_EQ(timing.time_of(1), 0.1);
  EXPECT_EQ(timing.time_of(7), 0.7);
  EXPECT_EQ(timing.time_of(8), 0.7 + 1.0 / 30.0);

  struct case_t {
    int code;
    int kind;  // -1: no line
  };
  // The codes tried from -4 to 4 give code + 4, so -4 is kind 0 and 4 is kind 8. Code 5 alone
  // means no line at all; the codes tried outside that range, such as 6 or -100, fall back to kind
  // 4.
  for (const case_t k : {case_t{-4, 0}, case_t{-3, 1}, case_t{-1, 3}, case_t{0, 4}, case_t{1, 5}, case_t{3, 7},
                         case_t{4, 8}, case_t{5, -1}, case_t{6, 4}, case_t{7, 4}, case_t{-5, 4}, case_t{-100, 4}}) {
    EXPECT_EQ(log_timing_kind(k.code).value_or(-1), k.kind) << k.code;
    action_t action;
    suborder_t* line = action.push_show_log_at(k.code, "line");
    // A code without a kind must give a null pointer and leave the list untouched, so a caller has
    // to check the result before using it.
    if (k.kind < 0) {
      EXPECT_EQ(line, nullptr);
      EXPECT_TRUE(action.suborders().empty());
      continue;
    }
    // A fatal check, because the pointer is dereferenced right below.
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->moment(timing), timing.time_of(k.kind)) << k.code;
    EXPECT_EQ(line->describe(), "show_log<" + std::to_string(k.kind) + "> line");
  }

  action_t action;
  const double radar = action.push_touch_ladar({})->moment(timing);
  EXPECT_LT(radar, 0.5);
  // Together with the check above, this pins the moment to the largest double below kind 5's 0.5,
  // so the step comes before anything placed exactly at kind 5.
  EXPECT_EQ(std::nextafter(radar, 1.0), 0.5);
  EXPECT_EQ(action.push_sound("se", 0.5f, true)->moment(timing), 0.4);  // flag set: kind 4
  EXPECT_EQ(action.push_sound("se", 0.5f, false)->moment(timing), 0.3);
  // The marker's flag works the opposite way to the sound's: set it gives kind 3, clear it gives
  // kind 4.
  EXPECT_EQ(action.push_marker({}, true)->moment(timing), 0.3);
  EXPECT_EQ(action.push_marker({}, false)->moment(timing), 0.4);
  const auto* valet = action.push_update_valet({}, 3, 4, false);
  EXPECT_EQ(valet->shown_turn, update_valet_so::unset);
  EXPECT_EQ(valet->moment(timing), 0.7);
  // The shown form keeps the turn shown first; the id form names a valet that has no unit.
  EXPECT_EQ(action.push_update_valet2({}, 3, 4, false, 2)->shown_turn, 2);
  const auto* absent = action.push_update_valet_id(0x01000010, 1, 0, false);
  EXPECT_EQ(absent->valet, 0x01000010);
  EXPECT_EQ(absent->shown_turn, update_valet_so::unset);
}

TEST(ActionSuborders, UnitStepsPickTheirOwnMoments) {
  // Kind 3 is set to 0.05 here and not 0.3, so that a step placed 0.1 before it would fall below
  // zero and shows the clamp.
  const timing_t timing = battle_test::timing_of({0.1, 0.2, 0.05, 0.4, 0.5, 0.6, 0.7});
  action_t action;
  const std::vector<actor_entry_t> listed{{0x20000002, {}}, {0x20000003, {}}};
  // Braced initialisers run from left to right, so each row's position is also its sub-order's
  // index in the action. The check on index 8 below relies on this: adding or moving rows before
  // push_hides5 shifts it.
  const struct {
    const suborder_t* suborder;
    double at;
  } cases[] = {
      {action.push_show_dp(3), 0.7},
      {action.push_show_valet_turn(5, 1, 2), 0.7},
      {action.push_singly(345, 7, {1, 1, 2, 2}, 0.1, true), 0.8},
      {action.push_singly_at(12, {7, {1, 1, 2, 2}}, 0.25), 0.3},
      {action.push_actor_condition(7, {}, {}, false), 0.4},
      {action.push_actor_condition(7, {}, {}, true), 0.6},
      {action.push_begin_hug(7, 8, true), 0.05},
      {action.push_hide_marker(7, {}), 0.0},  // kind 3 less 0.1, not below 0
      {action.push_hides5(listed, true), 0.5},
      {action.push_hides7(listed, true, true, 2), 0.7},
      {action.push_shows3(listed, true, false, 0), 0.05},
      {action.push_erase_actors2(7, nullptr, true, 0), 0.4},
      {action.push_erase_actors({7, 8}), 0.05},
      {action.push_dash_actor(7, {3, 4}, 2, false), 0.6},
      {action.push_change_aura(7, {2, 1.5f}, true), 0.4},
      {action.push_scope_so(7, {}, true), 0.4},
      {action.push_add_valet_cockpit(5, 3, 10.0, 20.0, 1, 4), 0.4},
      {action.push_end_hug(7, {1, 2}, 4), 0.05},
      {action.push_update_marker(2), 0.05},
      {action.push_ignite_actor(7, true, false), 0.05},
      {action.push_hide_actor(7), 0.05},
      {action.push_discard_object6(nullptr), 0.6},
      {action.push_discard_object7(nullptr), 0.7},
      {action.push_drop_items({}, nullptr), 0.4},
  };
  // The comparison allows for rounding because some moments are sums: the late singly step is kind
  // 7 plus its delay, 0.7 + 0.1, and the one made by push_singly_at is 0.05 + 0.25.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.suborder->moment(timing), c.at) << c.suborder->describe();
  EXPECT_EQ(action.suborders().size(), std::size(cases));
  // push_hides5 is given no third option, so the field keeps -1 as its mark for none.
  EXPECT_EQ(static_cast<const hides_so<5>&>(*action.suborders()[8]).option_c, -1);
  EXPECT_EQ(listed.size(), 2u);  // read, not moved
}

TEST(ActionSuborders, GaugeStepsTakeTheUnitsSideAndTheConsumedValuesStartUnset) {
  auto shown = new_show_consumed_t(action_t());
  // NaN compares unequal even to itself, so the unset HP needs isnan, while the unset MP is an
  // ordinary value that can be compared.
  EXPECT_TRUE(std::isnan(shown->hp));
  EXPECT_EQ(shown->mp, unset_value);
  EXPECT_EQ(shown->describe(), "show_consumed 0 hp nan/nan mp unset/unset tp unset/unset dp unset");
  const timing_t timing = battle_test::timing_of({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7});
  EXPECT_EQ(shown->moment(timing), 0.1);
  action_t action;
  show_consumed_t* raw = shown.get();
  EXPECT_EQ(action.push_owned(std::move(shown)), raw);

  std::string text = "moved";
  auto line = new_show_log_t0(std::move(text));
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(line->describe(), "show_log<0> moved");

  auto held = std::make_shared<int>(3);
  erase_actors_t* erased = action.push_erase_actors2(9, held, false, 41);
  // Had the maker moved from its argument, held would be null here and the comparison would fail.
  EXPECT_EQ(erased->held, held);  // copied
  EXPECT_EQ(erased->describe(), "erase_actors 9 effect 41 held");
}

TEST(ActionSuborders, FreeMakersFillWhatTheyAreNotGivenAndEmptyWhatTheyTake) {
  const timing_t timing = battle_test::timing_of({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7});
  std::vector<std::int32_t> conditions{4, 5};
  mark_pairs marks{{1, 0.5f}};
  // Condition icons at kind 7 when last, whatever late says; at kind 6 when only late.
  const auto last = new_actor_condition_so(3, std::move(conditions), std::move(marks), true, true);
  EXPECT_TRUE(conditions.empty());
  EXPECT_TRUE(marks.empty());
  EXPECT_EQ(last->conditions, (std::vector<std::int32_t>{4, 5}));
  EXPECT_DOUBLE_EQ(last->moment(timing), 0.7);
  EXPECT_DOUBLE_EQ(new_actor_condition_so_at(3, {}, {}, true)->moment(timing), 0.6);

  std::vector<actor_entry_t> entries(2);
  // Passing an rvalue empties the caller's list, unlike the named list given to push_hides7 above,
  // which is only read.
  const auto hides = new_hides_so_7(std::move(entries), true, true, 4);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(hides->entries.size(), 2u);
  EXPECT_EQ(hides->kind, 7);
  EXPECT_EQ(hides->option_c, 4);

  const auto shown = new_update_valet_so_shown(8, 2, 5, false, 1);
  EXPECT_EQ(shown->shown_turn, 1);
  // Without a shown turn the field holds the unset mark, so a real turn number can be told apart
  // from none given.
  EXPECT_EQ(new_update_valet_so(8, 2, 5, false)->shown_turn, update_valet_so::unset);
  const auto relayout = new_update_valet_so_relayout(true);
  // The relayout form names no valet and leaves the id at 0.
  EXPECT_EQ(relayout->valet, 0);
  EXPECT_TRUE(relayout->relayout);

  const auto quiet = new_ignite_actor_quiet(3, true);
  EXPECT_FALSE(quiet->with_sound);
  EXPECT_EQ(new_erase_actors(3, nullptr, true)->effect, 0);
  const auto singly = new_singly_so(345, 3, {1, 1, 2, 2});
  EXPECT_DOUBLE_EQ(singly->moment(timing), 0.3);  // no delay, not late: kind 3
  EXPECT_EQ(new_sound_so_named("sc165", 0.5f, true)->name, "sc165");
}

}  // namespace
