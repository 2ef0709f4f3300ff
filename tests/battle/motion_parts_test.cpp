// The timeline parts of the motions: their arguments and defaults, the units they choose, the times
// they move on the timing record, and the commands they start on the recording double.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "motion_fixture.h"

namespace {

namespace act = sorvane::battle::act;
using battle_test::large_kind;
using battle_test::motion_test_t;
using battle_test::small_kind;

// Each check reads the timeline log that the recording double keeps, so these helpers run a piece
// of motion source and turn the log's lines into words and numbers that can be compared.
class MotionParts : public motion_test_t {
 protected:
  // Plays one entry as the only part of a motion.
  void play_entry(const std::string& entry, double seconds) {
    // The log keeps growing over the plays of one test, so it is emptied here; otherwise calls()
    // would still hold the commands of the case before.
    actors.timeline.clear();
    // The text is spliced in behind the motion's name, so a caller may pass several entries joined
    // by commas, as in "[0x100, 0.1], [5, 30]". The play works on the action and the timing record
    // as they stand and does not reset either.
    play(motion("[\"a\", " + entry + "]"), seconds);
  }
  // The operation and first argument of every logged command.
  std::vector<std::string> heads() const {
    std::vector<std::string> out;
    for (const std::string& call : calls()) {
      // A command without arguments leaves the second word empty, so it comes out as its operation
      // followed by a space.
      std::istringstream in(call);
      std::string op, first;
      in >> op >> first;
      out.push_back(op + " " + first);
    }
    return out;
  }
  // The numbers of the logged command whose line starts with the call.
  std::vector<double> numbers_of(const std::string& call) const {
    // The first line with the prefix wins, so a later command of the same unit and operation is
    // not seen.
    for (const std::string& line : calls()) {
      if (line.rfind(call, 0) != 0) continue;
      // The text of the call is cut off first, so index 0 is the first value behind the unit's id.
      std::istringstream in(line.substr(call.size()));
      std::vector<double> values;
      // Values are read as words because stream extraction into a double does not accept "nan",
      // which the log holds where an optional argument was left out.
      std::string word;
      while (in >> word) values.push_back(word == "nan" || word == "-nan" ? NAN : std::stod(word));
      return values;
    }
    // Without a matching command the result is empty, so callers check the size before they index
    // into it.
    return {};
  }
  static std::string id(const sorvane::battle::unit::unit_t& unit) { return std::to_string(unit.id()); }
};

// Reads single entries and looks at the parts they become. The low bits of an entry's first number
// pick the kind of part and the higher bits are flags: 0x40005 gives the same type as 5, and
// 0x200012 is kind 18 with the user's bit.
TEST_F(MotionParts, ArgumentsTakeTheirDefaults) {
  const auto step = std::dynamic_pointer_cast<act::step_t>(part("[1]"));
  // The cast gives null when the entry became another type of part, and the assertion ends the
  // test before the pointer is used.
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->stride, 0.0f);
  // NaN marks a second stride that was not given. It compares unequal even to itself, so it needs
  // isnan and not EXPECT_EQ.
  EXPECT_TRUE(std::isnan(step->second_stride));
  EXPECT_EQ(step->first_time, 0.1);
  EXPECT_TRUE(std::isnan(step->second_time));
  EXPECT_EQ(step->hold, 0.25);
  EXPECT_EQ(step->until, 1);
  EXPECT_EQ(step->reach, 0.45f);
  // Null and unreadable arguments take the default too; the remaining ones are read on.
  const auto se = std::dynamic_pointer_cast<act::se_t>(part("[3, \"sc100\", null, [1], 2]"));
  EXPECT_EQ(se->name.str(), "sc100");
  // The null gives the volume its 1, and the list, which is no boolean, leaves the next argument
  // false.
  EXPECT_EQ(se->volume, 1.0f);
  EXPECT_FALSE(se->check_strong);
  const auto effect = std::dynamic_pointer_cast<act::effect_t>(part("[0x40005, 30]"));
  EXPECT_EQ(effect->effect_id, 30);
  EXPECT_EQ(effect->positions, 0x220000F1);
  EXPECT_TRUE(effect->prepared);
  EXPECT_TRUE(effect->from_start);
  EXPECT_TRUE(effect->needs_prepare());
  // The fourth number of the entry is the prepared argument; with false the part no longer asks
  // for the prepare pass, which the effect test further down relies on.
  EXPECT_FALSE(std::dynamic_pointer_cast<act::effect_t>(part("[5, 30, 0, false]"))->needs_prepare());
  const auto shake = std::dynamic_pointer_cast<act::shake_t>(part("[9]"));
  EXPECT_EQ(shake->amplitude, 0.5f);
  EXPECT_EQ(shake->seconds, 0.5);
  const auto blow = std::dynamic_pointer_cast<act::blow_t>(part("[16, 0.2]"));
  // 0.2f widened to double is about 0.200000003, too far from the double 0.2 for EXPECT_DOUBLE_EQ,
  // so the expectation takes the same way through float.
  EXPECT_DOUBLE_EQ(blow->speed, static_cast<double>(0.2f));  // read as a float
  EXPECT_EQ(blow->stride, 0.9f);
  EXPECT_EQ(blow->extra, 0.15);
  // A knock-back has work to do in the prepare pass but does not ask for it; the prepare test for
  // knock-backs shows what follows from that.
  EXPECT_FALSE(blow->needs_prepare());
  const auto scale = std::dynamic_pointer_cast<act::scale_t>(part("[21]"));
  // An entry without unit bits reaches the user, the missed targets and the hit ones; as soon as a
  // bit is set, as in the next entry, just the chosen groups remain.
  EXPECT_TRUE(scale->units.on_user && scale->units.on_missed && scale->units.on_hit);
  const auto alpha = std::dynamic_pointer_cast<act::alpha_t>(part("[0x200012, 1, 2]"));
  EXPECT_TRUE(alpha->units.on_user);
  EXPECT_FALSE(alpha->units.on_missed || alpha->units.on_hit);
  // Values left out at the end are filled with 0.
  EXPECT_EQ(alpha->values, (std::array<double, 4>{1.0, 2.0, 0.0, 0.0}));
  EXPECT_TRUE(part("[19, 1, 2]")->is_valets_flash());
  EXPECT_NE(std::dynamic_pointer_cast<act::end_regard_t>(part("[22]")), nullptr);
}

// 0x400000 reaches the missed targets, 0x10000 together with it adds the hit ones, and 0x200000
// adds the user. The expected order is the user first, then the targets in the order they were
// added.
TEST_F(MotionParts, AStepChoosesItsUnitsByTheHighFlags) {
  auto& user = *unit_at(3, 3, small_kind, 0x100, 2);
  auto& hit = *unit_at(4, 3);
  auto& missed = *unit_at(3, 4);
  struct case_t {
    const char* entry;
    bool any_hit;
    std::vector<std::string> steps;
  };
  const case_t cases[] = {
      {"[1]", true, {"step " + id(user)}},
      {"[0x400001]", true, {"step " + id(missed)}},
      {"[0x410001]", true, {"step " + id(hit), "step " + id(missed)}},
      {"[0x610001]", true, {"step " + id(user), "step " + id(hit), "step " + id(missed)}},
      {"[0x410001]", false, {}},  // in the hit list: only when the action hit
  };
  for (const case_t& c : cases) {
    // A fresh action for each case drops the targets and the hit level of the one before, so the
    // last case really has no hit.
    action_of(user);
    target(hit, c.any_hit ? 2 : 0);
    target(missed, 0);
    play_entry(c.entry, 0.2);
    EXPECT_EQ(heads(), c.steps) << c.entry << " hit " << c.any_hit;
  }
}

// A missed target turns to face against the user's direction (2 gives 6, 3 gives 7) and its stride
// is multiplied by the root of 2, whereas the user keeps its own direction and stride. A size 2
// unit reaches 0.95 instead of 0.45, times the cube root of 2 in the odd direction, about 1.197; a
// negative reach keeps its sign.
TEST_F(MotionParts, AStepScalesWithTheUnitsSize) {
  auto& user = *unit_at(3, 3);
  auto& large = *unit_at(4, 3, large_kind);
  auto& valet = *unit_at(3, 5, small_kind, 0x400);
  struct case_t {
    const char* entry;
    int user_direction;
    sorvane::battle::unit::unit_t* unit;
    double direction, stride, reach;
  };
  const double root2 = std::sqrt(2.0);
  const case_t cases[] = {
      {"[0x400001, 0.3]", 2, &large, 6, 0.3 * root2, 0.95},
      {"[0x400001, 0.3]", 3, &large, 7, 0.3 * root2, 0.95 * std::cbrt(2.0)},
      {"[0x400001, 0.3, null, null, null, null, null, -0.45]", 2, &large, 6, 0.3 * root2, -0.95},
      {"[0x400001, 0.3]", 3, &valet, 7, 0.3 * root2, 0.45},  // side bit 0x400; size 1 keeps its reach
      {"[1, 0.3]", 3, &user, 3, 0.3, 0.45},
  };
  for (const case_t& c : cases) {
    // The direction must be set before the action is made, because action_of copies it from the
    // unit into the action's user record.
    user.dir = c.user_direction;
    action_of(user);
    target(large, 0);
    target(valet, 0);
    play_entry(c.entry, 0.1);
    // Both targets step in the cases that carry the target bit, so the line is picked by the
    // unit's id.
    const std::vector<double> v = numbers_of("step " + id(*c.unit));
    ASSERT_EQ(v.size(), 12u) << c.entry;
    // rectangle (4), direction, stride, warp, reach, second stride, first time, duration, second time
    EXPECT_EQ(v[4], c.direction) << c.entry;
    EXPECT_NEAR(v[5], c.stride, 1e-5) << c.entry;
    EXPECT_NEAR(v[7], c.reach, 1e-4) << c.entry << " direction " << c.user_direction;
    // The second stride was left out and reaches the command still as NaN, not as a 0 that would
    // read as a real stride.
    EXPECT_TRUE(std::isnan(v[8]));
    EXPECT_NEAR(v[9], 0.1, 1e-9);
  }
}

// The seventh number of the entry chooses the time the hold is measured from: 1, the default, kind
// 3 plus the hit offset, 2 kind 4, 3 kind 5 and 0 kind 7. The hold is added, the sum is cut at
// kind 7 and the part's own start is taken off. The first case gives 0.3 + 0.1 + 0.25 = 0.65, cut
// to 0.5; the sixth gives 0.45 - 0.2 = 0.25.
TEST_F(MotionParts, AStepHoldsUntilItsBaseTimeAtMostUntilKindSeven) {
  auto& user = *unit_at(3, 3);
  struct case_t {
    const char* entry;
    double duration;
  };
  const case_t cases[] = {
      {"[1]", 0.5},                                           // 0.3 + 0.1 + 0.25 beyond kind 7
      {"[1, 0, null, 0.1, null, 0.05]", 0.45},                // hit offset + kind 3 + 0.05
      {"[1, 0, null, 0.1, null, -0.05, 2]", 0.35},            // kind 4 - 0.05
      {"[1, 0, null, 0.1, null, 0.0, 3]", 0.45},              // kind 5
      {"[1, 0, null, 0.1, null, -0.1, 0]", 0.4},              // kind 7 - 0.1
      {"[0x100, 0.2], [1, 0, null, 0.1, null, 0.05]", 0.25},  // from the part's time
      {"[0x100, 0.6], [1]", 0.0},                             // past the end
  };
  for (const case_t& c : cases) {
    action_of(user);
    // The record is built anew for each case, since playing a motion writes to it. The
    // constructor's first four values become kinds 1, 3, 4 and 6, with kind 7 equal to kind 6;
    // kind 5 is set by hand so that it differs from its neighbours.
    timing = act::timing_t(0.1, 0.3, 0.4, 0.5, 0.0);
    timing.kind5_time = 0.45;
    // The play has to run past 0.6 s, because the last case starts its step there and a shorter
    // run would log no command at all.
    play_entry(c.entry, 0.7);
    const std::vector<double> v = numbers_of("step " + id(user));
    ASSERT_EQ(v.size(), 12u) << c.entry;
    EXPECT_NEAR(v[10], c.duration, 1e-9) << c.entry;
    EXPECT_TRUE(timing.flag);
  }
}

// 0x800000 turns the step into one toward the user, which is logged as step_back with a point to
// go to instead of a direction.
TEST_F(MotionParts, AStepTowardTheUserAimsAtItsCentre) {
  auto& user = *unit_at(3, 3, small_kind, 0x100, 2);
  auto& large = *unit_at(4, 3, large_kind);
  action_of(user);
  target(large, 2);
  play_entry("[0xC10001, 0.2]", 0.1);
  // The user's centre (3, 3), moved by half the size difference, 45% of the way from (4.5, 3.5).
  ASSERT_EQ(calls().size(), 1u);
  // The search for the space starts at index 10, just behind "step_back ", so the compared text
  // ends after the unit's id.
  EXPECT_EQ(calls()[0].substr(0, calls()[0].find(' ', 10)), "step_back " + id(large));
  // Half the size difference moves the aim from (3, 3) to (2.5, 2.5). From (4.5, 3.5) that gives
  // 4.5 - 0.45 × 2 = 3.6 and 3.5 - 0.45 × 1 = 3.05.
  EXPECT_NE(calls()[0].find(" 3.6:3.05 "), std::string::npos) << calls()[0];
}

// One entry makes two commands per unit, one to the first size and a later one to the second.
// Negative seconds reach the commands as positive durations.
TEST_F(MotionParts, ScalingsGrowAndShrinkWithinTheirSeconds) {
  auto& user = *unit_at(3, 3);
  auto& hit = *unit_at(4, 3);
  auto& missed = *unit_at(3, 4);
  action_of(user);
  target(hit, 2);
  target(missed, 0);
  play_entry("[0x100, 0.1], [0x200015, 1.5, 1.0, -0.25, -0.5]", 1.0);
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"scale_actor " + id(user) + " 1.5 0.25", "scale_actor " + id(user) + " 1 0.5"}));
  // The drivers advance in sub-steps of 0.01 s, so start times are compared with a tolerance of
  // two and a half steps.
  EXPECT_NEAR(time_of("scale_actor " + id(user) + " 1.5"), 0.1, 0.025);
  // The space behind the 1 keeps the prefix from matching the earlier command, whose size is 1.5.
  EXPECT_NEAR(time_of("scale_actor " + id(user) + " 1 "), 0.6, 0.025);
  // Without unit bits, the user and every target; the fades likewise, with their four values.
  play_entry("[21, 2, 0.4, 0.1, 0.2], [18, 1, 2, 3, 4], [0x410012, 5]", 1.0);
  // The log is in the order of starting, so the second scalings stand last although their entry
  // comes first. The entry with 0x410012 leaves out the user.
  EXPECT_EQ(heads(),
            (std::vector<std::string>{"scale_actor " + id(user), "scale_actor " + id(hit), "scale_actor " + id(missed),
                                      "time_alpha_actor " + id(user), "time_alpha_actor " + id(hit),
                                      "time_alpha_actor " + id(missed), "time_alpha_actor " + id(hit),
                                      "time_alpha_actor " + id(missed), "scale_actor " + id(user),
                                      "scale_actor " + id(hit), "scale_actor " + id(missed)}));
  EXPECT_EQ(calls()[3], "time_alpha_actor " + id(user) + " 1 2 3 4");
}

// The walk takes 0.1 s for each cell of straight distance from (3, 3): two cells give 0.2, and
// three by four cells give a distance of 5 and so 0.5. That shift is added to kinds 1, 3, 5, 6 and
// 7, while kind 4 stays, as the walk itself ends by it.
TEST_F(MotionParts, TheUsersWalkDelaysEverythingAfterIt) {
  auto& user = *unit_at(3, 3, small_kind, 0x1);
  struct case_t {
    sorvane::stratum::cell_rect_t after;
    double shift;
  };
  const case_t cases[] = {{{5, 3, 6, 4}, 0.2}, {{3, 3, 4, 4}, 0.0}, {{6, 7, 7, 8}, 0.5}};
  for (const case_t& c : cases) {
    // The destination belongs to the action's user record, so it is set on the new action before
    // the play. The unit still stands at (3, 3) in each case, which is why the distances do not
    // add up.
    action_of(user).user->cells_after = c.after;
    timing = act::timing_t(0.1, 0.3, 0.4, 0.5, 0.0);
    timing.kind5_time = 0.45;
    play_entry("[14, 3, 0.05, true]", 1.5);
    EXPECT_NEAR(timing.kind1_time, 0.1 + c.shift, 1e-12);
    EXPECT_NEAR(timing.kind3_time, 0.3 + c.shift, 1e-12);
    EXPECT_NEAR(timing.kind4_time, 0.4, 1e-12);
    EXPECT_NEAR(timing.kind5_time, 0.45 + c.shift, 1e-12);
    EXPECT_NEAR(timing.kind6_time, 0.5 + c.shift, 1e-12);
    EXPECT_NEAR(timing.kind7_time, 0.5 + c.shift, 1e-12);
    if (c.shift == 0.0) {
      // A walk to the cell the unit already stands on creates no delay record and leaves kind 2 at
      // 0, yet the move and camera commands below are still issued.
      EXPECT_EQ(timing.delay, nullptr);
      EXPECT_EQ(timing.kind2_time, 0.0);
    } else {
      ASSERT_NE(timing.delay, nullptr);
      EXPECT_NEAR(timing.delay->seconds, c.shift, 1e-12);
      EXPECT_EQ(timing.delay->start, 0.5);
      EXPECT_EQ(timing.delay->motion.str(), "READY");
      EXPECT_EQ(timing.kind2_time, 0.1);
      EXPECT_NEAR(timing.aux_time, c.shift, 1e-12);
    }
    // The player's unit is followed by the camera while it walks until kind 4 + 0.05.
    const std::string cells = battle_test::cells_text(c.after);
    const auto centre = sorvane::stratum::center_of(c.after);
    // The duration of 0.45 is kind 4 plus 0.05 and so the same for the three distances.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"regard " + id(user), "move2 " + id(user) + " " + cells + " -1 1 0.45",
                                        "end_regard", "camera_to_default " + battle_test::point_text(centre)}));
  }
}

// A knock-back over three cells at 0.2 s per cell lasts 0.2 × 3 + 0.045 = 0.645. With the fourth
// number of the entry true, the cube root of the distance is used instead: 0.2 × 1.442 + 0.045,
// about 0.333.
TEST_F(MotionParts, KnockBacksTakeTheirBlowTimes) {
  auto& user = *unit_at(3, 3, small_kind, 0x100, 2);
  auto& knocked = *unit_at(4, 3);
  struct case_t {
    const char* entry;
    double time;
  };
  const case_t cases[] = {{"[16, 0.2]", 0.645}, {"[16, 0.2, false, true]", 0.2 * std::cbrt(3.0) + 0.045}};
  for (const case_t& c : cases) {
    action_of(user);
    target(knocked, 2).cells_after = {7, 3, 8, 4};
    play_entry(c.entry, 0.1);
    const std::vector<double> v = numbers_of("move2 " + id(knocked));
    ASSERT_EQ(v.size(), 7u) << c.entry;
    EXPECT_EQ(v[4], -1);
    // The speed went through a float, hence the tolerance of 1e-6 and not a tighter one.
    EXPECT_NEAR(v[6], c.time, 1e-6) << c.entry;
  }
  // A crash that steps the unit along times it over the whole move, turned first with `turn`.
  action_of(user);
  act::subject_t& record = target(knocked, 2);
  record.cells_after = {7, 3, 8, 4};
  record.direction = 6;
  record.crash = std::make_unique<act::crash_t>();
  record.crash->stepped = 1;
  play_entry("[16, 0.2, true]", 0.1);
  // The last three numbers are the plain knock-back time 0.645, that time plus the default extra
  // of 0.15, and 0.1. The turn comes first because the entry's third number is true.
  EXPECT_EQ(calls(), (std::vector<std::string>{"turn_actor " + id(knocked) + " 6 0 0",
                                               "step_along " + id(knocked) + " 7,3 2 2 0.9 0.645 0.795 0.1"}));
}

// The totals of the targets are summed, not compared for the longest, and pushed onto kinds 6 and
// 7; the same pass writes the delays of a pile-up into its record.
TEST_F(MotionParts, KnockBackPrepareAddsEveryTargetsTotal) {
  auto& user = *unit_at(3, 3, small_kind, 0x100, 2);
  auto& first = *unit_at(4, 3);
  auto& second = *unit_at(4, 5);
  auto& struck = *unit_at(8, 3);
  action_of(user);
  // One knocked three cells along by a stepping crash, one knocked into another unit two cells on.
  act::subject_t& a = target(first, 2);
  a.cells_after = {7, 3, 8, 4};
  a.crash = std::make_unique<act::crash_t>();
  a.crash->stepped = 1;
  act::subject_t& b = target(second, 2);
  b.cells_after = {6, 5, 7, 6};
  b.crash = std::make_unique<act::crash_t>();
  b.next = act::make_pileup(struck, 2, {8, 5, 9, 6}, {9, 5, 10, 6}, 0);
  // Starting from 1.0 instead of 0 shows that the pass adds to the times already there.
  timing.kind6_time = 1.0;
  timing.kind7_time = 1.0;
  // Only another part asks for the prepare pass.
  act::motion_t m = motion("[\"a\", [16, 0.2]]");
  m.prepare(context, *action, timing);
  // Without a part that needs it the pass is skipped as a whole, so the knock-back leaves the
  // times alone.
  EXPECT_EQ(timing.kind6_time, 1.0);
  // The added step asks for the pass. It is meant for missed targets, of which there are none
  // here, so it brings no command of its own.
  m = motion("[\"a\", [16, 0.2], [0x400001]]");
  m.prepare(context, *action, timing);
  // First: 0.645 + 0.15. Second: from (4,5) to (6,5), striking (8,5) at the share 16 / (4 + 16) of
  // its 0.4 s.
  const double share = 16.0 / 20.0;
  const double delay = 2 * 0.2 * share;
  EXPECT_NEAR(b.next->segment_time, 0.4, 1e-6);
  EXPECT_NEAR(b.next->share, share, 1e-9);
  EXPECT_NEAR(b.next->delay, delay, 1e-6);
  // With a delay of 0.4 × 0.8 = 0.32 this is 0.32 + 0.15 - 0.02 = 0.45.
  EXPECT_NEAR(b.next->push_delay, delay + 0.15 - 0.4 * 0.05, 1e-6);
  // The sum is 1.0 + 0.795 + (0.32 + 0.15) = 2.265.
  EXPECT_NEAR(timing.kind6_time, 1.0 + 0.795 + delay + 0.15, 1e-6);
  EXPECT_NEAR(timing.kind7_time, timing.kind6_time, 1e-12);
  // The pile-up moves after its delay, with the crash sound first.
  play_prepared(m, 1.0);
  EXPECT_NEAR(time_of("play_se_text sb005"), b.next->push_delay, 0.025);
  EXPECT_NEAR(time_of("move2 " + id(struck)), b.next->push_delay, 0.025);
}

// The part gives up its hold token, logged as discard, once the latest reaction is over, so the
// time of that line shows how long the figures were held.
TEST_F(MotionParts, HitReactionsHoldTheFiguresUntilTheLatestReaction) {
  auto& user = *unit_at(3, 3);
  auto& a = *unit_at(4, 3);
  auto& b = *unit_at(5, 3);
  auto& piled = *unit_at(6, 3);
  // An empty subject list still waits for the hit (at least 0.5 s) before the hold token goes.
  action_of(user);
  timing.kind5_time = 0.3;
  play_entry("[2]", 1.0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"discard"}));
  EXPECT_NEAR(time_of("discard"), 0.5, 0.025);
  // A turned unit that went down, one that was struck without a crash, and the user itself.
  action_of(user);
  act::subject_t& down = target(a, 2);
  down.fate = 1;
  down.direction = 3;
  // A target that was struck without a crash gets no command, so its id is missing from the
  // expected log.
  target(b, 2).struck = true;
  // The user as its own target is handled apart from the others: it goes back to its default and
  // is called at kind 5, here 0.8, which also puts off the discard.
  target(user, 3);
  timing = act::timing_t();
  timing.kind5_time = 0.8;
  play_entry("[2]", 1.0);
  const std::string u = id(user);
  // A command chained behind one that ends at once starts with it.
  EXPECT_EQ(calls(), (std::vector<std::string>{"turn_actor " + id(a) + " 3 0 0", "motion " + id(a) + " 7",
                                               "motion " + id(a) + " 3", "hold_with_actor " + id(a),
                                               "passive_default " + u + " 0.8", "puppet_call " + u, "discard"}));
  EXPECT_NEAR(time_of("puppet_call"), 0.8, 0.025);
  EXPECT_NEAR(time_of("discard"), 0.8, 0.025);
  // A pile-up reacts 1/15 s after its delay; the hold lasts until its reaction is over.
  action_of(user);
  act::subject_t& head = target(a, 2);
  head.next = act::make_pileup(piled, 6, {6, 3, 7, 4}, {6, 3, 7, 4}, 0);
  head.next->delay = 0.2;
  head.next->crash = std::make_unique<act::crash_t>();
  head.next->crash->unit = piled.id();
  head.next->crash->fate = 1;
  // The record is cleared because the 0.8 of the case above would otherwise keep the hold longer
  // than the pile-up does.
  timing = act::timing_t();
  play_entry("[2]", 1.0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"motion " + id(a) + " 7", "turn_actor " + id(piled) + " 6 0 0",
                                               "motion " + id(piled) + " 7", "motion " + id(piled) + " 3",
                                               "hold_with_actor " + id(piled), "discard"}));
  EXPECT_NEAR(time_of("motion " + id(piled)), 0.2 + 1.0 / 15.0, 0.025);
  // The pile-up's delay of 0.2 moves the end of the hold to 0.7, past the 0.5 s that the empty
  // list waited.
  EXPECT_NEAR(time_of("discard"), 0.7, 0.025);
}

TEST_F(MotionParts, HiddenTargetsReappearBeforeKindThree) {
  auto& user = *unit_at(3, 3);
  auto& hidden = *unit_at(4, 3);
  auto& seen = *unit_at(5, 3);
  action_of(user);
  target(hidden, 0).hidden = true;
  target(seen, 0);
  // The constructor's values give kind 3 = 0.75 and kind 6 = 1.0. The unit is shown at 0.75 - 0.25
  // = 0.5; for the token 1.0 - 0.25 = 0.75 is the larger bound, so the wait of 0.6 less 0.075
  // decides: 0.525.
  timing = act::timing_t(0.0, 0.75, 0.6, 1.0, 0.0);
  play_entry("[2, false]", 1.0);
  // Shown at kind 3 - 0.25, the show token going at min(max(kind 6 - 0.25, kind 5), wait - 0.075).
  EXPECT_EQ(calls(), (std::vector<std::string>{"show_actor " + id(hidden) + " 1 0 0", "discard", "discard"}));
  EXPECT_NEAR(time_of("show_actor"), 0.5, 0.025);
  // There are two discards, one for each token, and time_of answers the first of them.
  EXPECT_NEAR(time_of("discard"), 0.525, 0.025);
}

// With the third argument of a sound true, a hit of level 3 or a defended one replaces both name
// and volume: ef073 for a user of side 0x100, sb022 for sides 0x1 and 0x2. A voice is dropped when
// the unit whose kind it names is muted; kind 99 belongs to neither unit, so muting them does not
// silence it.
TEST_F(MotionParts, SoundsAndVoices) {
  auto& user = *unit_at(3, 3);
  auto& other = *unit_at(4, 3, large_kind);
  const std::string user_kind = std::to_string(small_kind);
  const std::string other_kind = std::to_string(large_kind);
  struct case_t {
    const char* entry;
    std::uint32_t user_side;
    std::int32_t hit, defended;
    bool user_muted, target_muted;
    std::vector<std::string> calls;
  };
  const case_t cases[] = {
      {"[3, \"sc100\", 0.5]", 0x100, 3, 0, false, false, {"play_se_text sc100 0.5"}},
      {"[3, \"sc100\", 0.5, true]", 0x100, 2, 0, false, false, {"play_se_text sc100 0.5"}},
      {"[3, \"sc100\", 0.5, true]", 0x100, 3, 0, false, false, {"play_se ef073 1"}},
      {"[3, \"sc100\", 0.5, true]", 0x1, 2, 0x101, false, false, {"play_se sb022 1"}},
      {"[3, \"sc100\", 0.5, true]", 0x2, 3, 0, false, false, {"play_se sb022 1"}},
      {"[15, 4]", 0x100, 2, 0, false, true, {"speak " + user_kind + " 4 0"}},
      {"[15, 4]", 0x100, 2, 0, true, false, {}},
      {"[15, 4, 16777728]", 0x100, 2, 0, true, false, {}},  // the user's own kind (0x01000200)
      {"[15, 5, 16777729]", 0x100, 2, 0, true, true, {}},
      {"[15, 5, 16777729]", 0x100, 2, 0, false, false, {"speak " + other_kind + " 5 0"}},
      {"[15, 5, 99]", 0x100, 2, 0, true, true, {"speak 99 5 0"}},
  };
  for (const case_t& c : cases) {
    action_of(user);
    // Side and muting are overwritten on the action's records, so the same two units on the battle
    // serve for the whole table.
    action->user->side = c.user_side;
    action->user->muted = c.user_muted;
    act::subject_t& record = target(other, c.hit);
    record.defended = c.defended;
    record.muted = c.target_muted;
    play_entry(c.entry, 0.1);
    EXPECT_EQ(calls(), c.calls) << c.entry << " side " << c.user_side;
  }
}

// Mark 52 is exchanged by the kind of hit: 50 for level 3 and 51 for a defended hit; another
// number such as 30 is played as it stands. Targets with the same mark share one command. A single
// target takes range_effect_one unless the entry carries 0x200000 or the action is centred.
TEST_F(MotionParts, HitMarksTellPlainCriticalAndDefendedHits) {
  auto& user = *unit_at(3, 3);
  auto& a = *unit_at(4, 3);
  auto& b = *unit_at(5, 3);
  struct case_t {
    const char* entry;
    std::vector<std::int32_t> hits;  // of a, then b
    std::int32_t defended;
    bool centred;
    std::vector<std::string> calls;
  };
  const std::string ua = id(a), ub = id(b);
  const case_t cases[] = {
      {"[4, 52]", {2}, 0, false, {"range_effect_one 52 " + ua}},
      {"[4, 52]", {3}, 0, false, {"range_effect_one 50 " + ua}},
      {"[4, 52]", {3}, 0x100, false, {"range_effect_one 50 " + ua}},  // only the low byte counts
      {"[4, 52]", {2}, 1, false, {"range_effect_one 51 " + ua}},
      {"[4, 30]", {3}, 1, false, {"range_effect_one 30 " + ua}},
      {"[4, 52]", {2, 3}, 0, false, {"range_effect 52 " + ua, "range_effect 50 " + ub}},
      {"[4, 52]", {3, 3}, 0, false, {"range_effect 50 " + ua + "," + ub}},
      {"[0x200004, 52]", {2}, 0, false, {"range_effect 52 " + ua}},
      {"[4, 52]", {2}, 0, true, {"range_effect 52 " + ua}},
      {"[4, 30]", {2, 2}, 0, false, {"range_effect 30 " + ua + "," + ub}},
      {"[4]", {2}, 0, false, {}},
      {"[17, 9]", {2}, 0, false, {"range_effect_one 9 " + id(user)}},
      {"[17]", {2}, 0, false, {}},
  };
  for (const case_t& c : cases) {
    action_of(user).centred = c.centred;
    target(a, c.hits[0]).defended = c.defended;
    // A second target exists just for the cases that list two hit levels; an unhit one would be no
    // substitute, as the marks are grouped over the hit targets.
    if (c.hits.size() > 1) target(b, c.hits[1]);
    play_entry(c.entry, 0.1);
    EXPECT_EQ(calls(), c.calls) << c.entry << " " << c.hits.size();
  }
}

TEST_F(MotionParts, EffectsTimeTheActionAndPlayAtTheirPositions) {
  auto& user = *unit_at(3, 3, small_kind, 0x100, 2);
  auto& a = *unit_at(4, 3);
  auto& valet = *unit_at(6, 3, small_kind, 0x2);
  auto& missed = *unit_at(3, 6);
  // The double answers these four times for the effect entry, whatever its number, so no effect
  // table is needed here.
  ui.effect_times = {1.0, 0.2, 0.5, 0.8};
  action_of(user);
  timing.kind6_time = 0.5;
  timing.kind7_time = 0.6;
  play_entry("[0x100, 0.1], [5, 30]", 1.0);
  // The entry before moves the effect to 0.1, so kind 3 becomes 0.1 + 0.2. In the same way the
  // fourth time gives 0.1 + 0.8 = 0.9, which lifts kind 6 from 0.5 and kind 7 from 0.6.
  EXPECT_DOUBLE_EQ(timing.kind3_time, 0.3);
  EXPECT_DOUBLE_EQ(timing.kind5_time, 0.6);  // the part's time plus the effect's third time
  EXPECT_DOUBLE_EQ(timing.kind6_time, 0.9);
  EXPECT_DOUBLE_EQ(timing.kind7_time, 0.9);
  timing = act::timing_t();
  play_entry("[5, 30, 0, false]", 0.1);
  // With the prepared argument false the effect is played but leaves the timing record untouched.
  EXPECT_EQ(timing.kind3_time, 0.0);
  struct case_t {
    const char* entry;
    const char* positions;
  };
  const case_t cases[] = {
      {"[5, 30]", "3:3"},
      {"[0x40005, 30]", "8:1"},
      {"[5, 30, 0x220000F3]", "4:3,6:3,3:6"},
      {"[5, 30, 0x220000F8]", "6:3"},
      {"[5, 30, 0x220000F4]", "4:3,6:3"},
      {"[5, 30, 0x220000F5]", "-"},  // a range id: the range table has none
  };
  for (const case_t& c : cases) {
    action_of(user).focus_cells = {8, 1, 9, 2};
    target(a, 2);
    target(valet, 2).side = 0x2;
    target(missed, 0);
    play_entry(c.entry, 0.1);
    // The first list of points depends on the entry: the user's point, the focus cells with
    // 0x40000, or a choice among the targets. The second list holds the two hit targets in each
    // case.
    EXPECT_EQ(calls(), (std::vector<std::string>{"effect 30 3 3 4 4 2 " + std::string(c.positions) + " 4:3,6:3 0"}))
        << c.entry;
  }
  // A thrown object that stays on the floor has no effect.
  action_of(user).throw_record = std::make_unique<act::throw_t>();
  play_entry("[5, 30]", 0.1);
  EXPECT_TRUE(calls().empty());
  // The action is kept and just this field changes, so the effect that now appears is due to it
  // alone.
  action->throw_record->vanish = 1;
  play_entry("[5, 30]", 0.1);
  EXPECT_EQ(calls().size(), 1u);
}

// The first mode puts the figures at the cells they leave, the second at the cells they reach. In
// both, the units carried along are placed before the warped one; their records hold the pair of
// cells before and after, keyed by unit id.
TEST_F(MotionParts, WarpsLeaveAndArrive) {
  auto& user = *unit_at(3, 3);
  auto& player = *unit_at(4, 3, small_kind, 0x1);
  auto& follower = *unit_at(5, 3);
  const std::string p = id(player), f = id(follower);
  action_of(user);
  act::subject_t& record = target(player, 2);
  record.cells_after = {9, 9, 10, 10};
  record.moved_others[follower.id()] = {{5, 3, 6, 4}, {8, 9, 9, 10}};
  play_entry("[12, 1]", 0.2);
  EXPECT_EQ(calls(), (std::vector<std::string>{"locate_actor " + f + " 5,3", "locate_actor " + p + " 4,3",
                                               "range_effect_one 41 " + p, "launch " + p}));
  play_entry("[12, 2]", 0.2);
  EXPECT_EQ(calls(), (std::vector<std::string>{"end_regard", "camera_default 0 9,9", "locate_actor " + f + " 8,9",
                                               "locate_actor " + p + " 9,9", "subside " + p + " 1",
                                               "range_effect_one 41 " + p, "range_effect_one 40 " + p}));
  EXPECT_NEAR(time_of("range_effect_one 41"), 0.05, 0.025);
  play_entry("[12, 3], [12]", 0.2);
  // An unknown mode and a missing one start no command.
  EXPECT_TRUE(calls().empty());
}

TEST_F(MotionParts, CameraMovesAndFlashesBesideTheFigures) {
  auto& user = *unit_at(3, 3, small_kind, 0x100, 2);
  auto& enemy = *unit_at(4, 3);
  auto& player = *unit_at(6, 3, small_kind, 0x1);
  action_of(user).focus_cells = {8, 1, 10, 3};
  target(enemy, 2);
  action->valets = {7, 8};
  play_entry("[22]", 0.1);
  EXPECT_TRUE(calls().empty());  // no target is the player's unit
  // A missed target is enough for the camera: the player's unit has to be among the targets, not
  // among the hit ones.
  target(player, 0);
  play_entry("[22], [19], [9, 0.3, 0.2], [20, 0, 1, 2, 3, 0.5], [20, 1, 1, 2, 3, null, -1]", 0.1);
  const std::string u = id(user);
  // The first point is the user's centre (3, 3) moved 0.5 along direction 2, giving 3.5:3. The
  // second is the centre of the focus cells, (8.5, 1.5), moved by -1 sideways, giving 8.5:0.5. One
  // flash is issued for each number in the action's valets.
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "recipro " + u + " 3 3 4 4 3.5:3 1 2 3", "recipro " + u + " 3 3 4 4 8.5:0.5 1 2 3",
                         "end_regard", "camera_point 6 3 7 4", "flash_unit 11 7", "flash_unit 11 8", "shake 0.3 0.2"}));
  // During a throw the user's moves are left to the throw.
  actors.timeline.clear();
  // play_entry has no way to pass the thrown flag, so the log is cleared by hand and play is
  // called directly.
  play(motion("[\"a\", [20], [1], [14]]"), 0.1, true);
  EXPECT_TRUE(calls().empty());
}

}  // namespace
