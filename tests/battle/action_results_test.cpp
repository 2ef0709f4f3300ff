// The result entries, speech lines and throw of an action's presentation on the recording double
// over a hand-stepped core, on a stage started at 0 with fixed times: kinds 1 to 7 at 0.1, 0.05,
// 0.3, 0.5, 0.6, 0.8 and 1.0 s.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "battle/act/action_results.h"
#include "battle/act/stage.h"
#include "battle/act/throw.h"
#include "battle/text/bt_text.h"
#include "data/bt_config.h"
#include "motion_fixture.h"
#include "vlib/vdl_writer.h"

namespace {

namespace act = sorvane::battle::act;

// Only the remark test compares a recorded time directly with this margin; the table tests round
// to the nearest 0.05 s instead.
constexpr double results_tolerance = 0.035;
constexpr std::int32_t speaking_kind = 0x01000202;  // speaks: byte 70 bit 0x20
constexpr std::int32_t unlogged_kind = 0x01000203;  // byte 69 bit 0x40: no log line
constexpr std::int32_t neutral_kind = 0x01000204;   // byte 70 bit 0x02: message 183
// The one kind in the death rows that is expected to play a sound, text 345 of the table below,
// and to start range effect 45.
constexpr std::int32_t sounding_kind = 1011;

class Results : public battle_test::motion_test_t {
 protected:
  // The battle text and the configuration are global and outlive a test, so both are reset here
  // and again in the destructor; otherwise one test's entries could reach the next.
  Results() {
    sorvane::battle::bt_text_reset();
    // The keys of table 1 are unit record ids in decimal: 16777728 is 0x01000200 and 16777730 is
    // speaking_kind, 0x01000202. The name found there takes the place of <unit> in the messages of
    // table 2.
    put("btText", vdlc::compile(R"(document {
      "0": { "345": "sb050" }
      "1": { "16777728": "Imp", "16777730": "Ari", "16777731": "Imp", "16777732": "Imp", "1011": "Urn" }
      "2": { "139": "<unit> falls.", "140": "<unit> is defeated.", "141": "<unit> goes down.",
             "183": "<unit> breaks apart." }
    })"));
    // The configuration is a plain array read by position: 137 zeros fill indices 0 to 136, which
    // puts 0.75 at index 137. That is the 0.75 expected after sb050 in the death rows, so adding
    // or dropping a zero breaks that row.
    vdl::writer_t config(vdl::writer_t::root_t::array);
    for (int i = 0; i < 137; ++i) config.put_int(0);
    config.put_double(0.75);
    put("btConfig", config.close());
    sorvane::battle::bt_config_t::instance().reset();
    add_unit(data_test::unit(speaking_kind, 2).set<std::uint8_t>(70, 0x20));
    add_unit(data_test::unit(unlogged_kind, 2).set<std::uint8_t>(69, 0x40));
    add_unit(data_test::unit(neutral_kind, 2).set<std::uint8_t>(70, 0x02));
    add_unit(data_test::unit(sounding_kind, 2));
    // All seven times differ by at least 0.05 s, so a time rounded to 0.05 s still tells which
    // kind a command was started at. Kind 2 comes before kind 1.
    timing.kind1_time = 0.1, timing.kind2_time = 0.05, timing.kind3_time = 0.3, timing.kind4_time = 0.5;
    timing.kind5_time = 0.6, timing.kind6_time = 0.8, timing.kind7_time = 1.0;
  }
  ~Results() override {
    sorvane::battle::bt_text_reset();
    sorvane::battle::bt_config_t::instance().reset();
  }

  // A stage whose start has finished now.
  act::stage_t& stage() {
    // The node is queued and then ended before the stage is built on it, so the stage's time 0 is
    // the moment of the call. Each call replaces the stage of the one before, so an earlier
    // reference must not be used afterwards.
    auto start = std::make_shared<sorvane::driver::node_t>();
    sorvane::driver::push_into(impl.primary, start);
    start->end();
    stage_ = std::make_unique<act::stage_t>(impl, start);
    return *stage_;
  }
  // The times of the commands whose lines start with the call, in order.
  std::vector<double> times_of(const std::string& call) const {
    std::vector<double> out;
    for (const std::string& line : actors.timeline) {
      // A timeline line holds the time, one more word and then the call, so the call begins after
      // the second space. The later stod reads the leading time and stops at the first space.
      const std::string rest = line.substr(line.find(' ', line.find(' ') + 1) + 1);
      if (rest.rfind(call, 0) == 0) out.push_back(std::stod(line));
    }
    return out;
  }

  std::unique_ptr<act::stage_t> stage_;
};

TEST_F(Results, SpeechLinesOfARecord) {
  struct row_t {
    std::vector<std::int32_t> lines;
    std::vector<std::int32_t> candidates;
    // Bit 0x2 marks the use that ends its sequence; it decides between kind 7 and kind 6 for a
    // closing line.
    std::uint8_t flags;
    double shift;
    bool muted;
    std::vector<std::pair<std::int32_t, double>> said;  // line, time
  };
  const row_t rows[] = {
      // Superseded: 33 by 34, 15 by 16 and then 16 by 17; 34 closes the single use at kind 7.
      {{15, 16, 17, 33, 34}, {}, 0x3, 0.0, false, {{17, 0.8}, {34, 1.0}}},
      // Opening lines at kind 3 plus the shift; the rest side by side at kind 6.
      {{13, 20, 12, 20}, {}, 0x1, 0.2, false, {{12, 0.5}, {13, 0.5}, {20, 0.8}}},
      // A use that does not end its sequence says its closing line at kind 6.
      {{33}, {}, 0x1, 0.0, false, {{33, 0.8}}},
      // 0 is no candidate: 7 is always drawn.
      {{}, {0, 0, 7}, 0x3, 0.0, false, {{7, 0.8}}},
      {{}, {0, 0}, 0x3, 0.0, false, {}},
      {{20}, {}, 0x3, 0.0, true, {}},
  };
  auto& unit = *unit_at(3, 3, speaking_kind);
  action_of(unit);
  for (const row_t& row : rows) {
    actors.timeline.clear();
    action->flags = row.flags;
    act::pre_unit_t record(unit);
    record.speak_lines = row.lines;
    record.speak_candidates = row.candidates;
    record.muted = row.muted;
    // The clock runs on from row to row, so times are taken relative to this moment.
    const double begun = actors.now;
    act::say_speech_lines(ui, stage(), timing, *action, record, row.shift);
    run(1.2);
    std::vector<std::pair<std::int32_t, double>> said;
    for (const std::string& line : actors.timeline) {
      const auto at = line.find("speak_consumed 16777730 0 ");
      if (at == std::string::npos) continue;
      // The first rounding absorbs the delay of the sub-steps: 0.81 / 0.05 = 16.2 becomes 16,
      // hence 0.8. The second removes the error of multiplying by 0.05, so that the exact
      // comparison with the literals in the rows holds.
      const double time = std::round((std::stod(line) - begun) / 0.05) * 0.05;
      // The searched text is 26 characters long, so the number of the spoken line starts right
      // behind it.
      said.emplace_back(std::stoi(line.substr(at + 26)), std::round(time * 100.0) / 100.0);
    }
    EXPECT_EQ(said, row.said) << row.lines.size() << " lines, flags " << int{row.flags};
    EXPECT_EQ(record.speak_lines.empty(), !row.muted);  // said lines are used up
  }
}

TEST_F(Results, ARecordWithoutTheSpeakingFlagSaysNothing) {
  auto& unit = *unit_at(3, 3);
  action_of(unit);
  act::pre_unit_t record(unit);
  record.speak_lines = {20};
  act::say_speech_lines(ui, stage(), timing, *action, record, 0.0);
  run(1.2);
  EXPECT_TRUE(times_of("speak_consumed").empty());
  // As with a muted record, a line that is not said is not used up either.
  EXPECT_EQ(record.speak_lines, std::vector<std::int32_t>{20});
}

// The sign of the throw does not matter, only its slant: a diagonal gives the mean of both axes,
// (1.125 + 1.5) / 2 = 1.3125, in either direction.
TEST(ThrowScale, GrowsFromTheXAxisToTheYAxis) {
  EXPECT_EQ(act::throw_scale({0, 0}, {4, 0}), 1.125f);
  EXPECT_EQ(act::throw_scale({0, 0}, {0, -4}), 1.5f);
  EXPECT_NEAR(act::throw_scale({2, 2}, {5, 5}), 1.3125f, 1e-6f);
  EXPECT_NEAR(act::throw_scale({5, 5}, {2, 2}), 1.3125f, 1e-6f);
}

TEST_F(Results, TheFlightOfAThrownObject) {
  struct row_t {
    float height;
    double ratio;
    std::int32_t vanish;
    std::vector<std::string> calls;
  };
  auto& user = *unit_at(3, 3);
  auto& stone = *unit_at(3, 3);
  const std::string id = std::to_string(stone.id());
  // A height of 0 gives neither scaling nor toss, and the object sinks even at ratio 1. With a
  // height it sinks at 0.98 but not at 0.99. The 1.3125 given to hiscale is the throw scale of the
  // diagonal from 3,3 to 6,6, and vanish changes the toss's second number from 0 to 3.
  const row_t rows[] = {
      {0.0f,
       1.0,
       0,
       {"set_actor_height " + id + " 3", "discard", "fly " + id + " 6,6 1.25", "subside " + id + " 1",
        "locate_actor " + id + " 6,7"}},
      {2.0f,
       0.99f,
       0,
       {"set_actor_height " + id + " 3", "discard", "hiscale " + id + " 2 1.3125", "toss " + id + " 2 0 1.25 0.99",
        "fly " + id + " 6,6 1.25", "discard", "locate_actor " + id + " 6,7"}},
      {2.0f,
       0.98,
       0,
       {"set_actor_height " + id + " 3", "discard", "hiscale " + id + " 2 1.3125", "toss " + id + " 2 0 1.25 0.98",
        "fly " + id + " 6,6 1.25", "discard", "subside " + id + " 1", "locate_actor " + id + " 6,7"}},
      // Gone after landing: erased (not an actor command), neither sunk nor placed.
      {2.0f,
       1.0,
       1,
       {"set_actor_height " + id + " 3", "discard", "hiscale " + id + " 2 1.3125", "toss " + id + " 2 3 1.25 1",
        "fly " + id + " 6,6 1.25", "discard"}},
  };
  action_of(user);
  // The flight's length, which comes back as the 1.25 in the fly and toss calls.
  timing.aux_time = 1.25;
  for (const row_t& row : rows) {
    actors.timeline.clear();
    act::throw_t flight;
    flight.unit = stone.id();
    flight.from = {3, 3};
    flight.landing = {6, 6};
    flight.rest = {6, 7};
    flight.height = row.height;
    flight.ratio = row.ratio;
    flight.vanish = row.vanish;
    // After the reset below, the flight record is the token's only owner, so the weak pointer
    // shows who still keeps it once the record lets go as well.
    auto held = std::make_shared<int>(0);
    flight.held = held;
    std::weak_ptr<int> watch = held;
    held.reset();
    // The tokens of the row before have expired by now; left in the list, they would fail the
    // check that the scalings are alive.
    ui.hiscale_watches.clear();
    act::present_throw(ui, stage(), timing, flight);
    flight.held.reset();
    EXPECT_FALSE(watch.expired());  // the discard nodes keep it
    // The figure scales with its height for the whole flight: the scaling's token outlives the call.
    for (const std::weak_ptr<void>& scaling : ui.hiscale_watches) EXPECT_FALSE(scaling.expired());
    // The throw is released at kind 2 (0.05 s) and the double runs through the whole sequence
    // without waiting out the 1.25 s, so 0.2 s reaches the last call and frees the tokens.
    run(0.2);
    EXPECT_EQ(calls(), row.calls) << row.height << " " << row.ratio << " " << row.vanish;
    EXPECT_TRUE(watch.expired());
    for (const std::weak_ptr<void>& scaling : ui.hiscale_watches) EXPECT_TRUE(scaling.expired());
  }
}

TEST_F(Results, EntriesComeFromTargetsTheirCrashesAndTheUser) {
  auto& user = *unit_at(2, 3, speaking_kind, 0x1, 2);
  auto& felled = *unit_at(4, 3);
  auto& caught = *unit_at(5, 3);
  auto& standing = *unit_at(6, 3);
  auto& crushed = *unit_at(7, 3);
  action_of(user);
  action->user->fate = 1;
  target(felled, 2).fate = 1;
  act::subject_t& capture = target(caught, 2);
  capture.capture = 2;
  capture.crash = std::make_unique<act::crash_t>(crushed);
  capture.crash->fate = 1;
  capture.crash->reason = 3;
  act::subject_t& pushed = target(standing, 2);
  // The pushed unit runs into one that is already a target. The felled unit's own record has no
  // crash, so this pileup is what makes its entry late.
  pushed.next = act::make_pileup(felled, 2, {4, 3, 5, 4}, {5, 3, 6, 4}, 0);
  pushed.next->crash = std::make_unique<act::crash_t>(felled);  // already listed: no second entry
  pushed.next->crash->fate = 1;
  act::build_result_entries(*action);

  const auto& results = action->results;
  // The standing unit has neither a fate nor a capture and gets no entry; the order is targets,
  // each followed by its crash, then the user.
  ASSERT_EQ(results.size(), 4u);
  EXPECT_GE(results.capacity(), action->targets.size() + 1);  // a spare slot
  EXPECT_EQ(results[0].unit, felled.id());
  EXPECT_TRUE(results[0].late);  // it went on to crash into another
  // The source points into the action's targets, so it holds only while they stay in place.
  EXPECT_EQ(results[0].source, &action->targets[0]);
  EXPECT_EQ(results[1].unit, caught.id());
  EXPECT_EQ(results[1].capture, 2);
  EXPECT_TRUE(results[1].late);  // it has a crash of its own
  EXPECT_EQ(results[2].unit, crushed.id());
  // A unit that was only crashed into has no target record, so code using the source must allow
  // for null.
  EXPECT_EQ(results[2].source, nullptr);
  EXPECT_EQ(results[2].reason, 3);
  EXPECT_EQ(results[2].capture, 0);
  EXPECT_TRUE(results[2].late);
  EXPECT_EQ(results[3].unit, user.id());
  EXPECT_FALSE(results[3].late);

  // Rebuilt afresh by every composition.
  act::build_result_entries(*action);
  // A second build replaces the entries instead of appending to them, or there would be eight.
  EXPECT_EQ(action->results.size(), 4u);
}

TEST_F(Results, LogLinesAndDeathsOfTheEntries) {
  struct row_t {
    std::int32_t kind;
    std::uint32_t side;
    act::doa fate;
    act::dead_reason reason;
    std::int32_t capture;
    bool late;
    std::vector<std::string> lines;  // "<time> <call>" with the unit's id as "#"
  };
  // Enemies (side 0x100) get message 141, or 140 for reason 2 and 183 for the neutral kind; sides
  // 0x1 and 0x2 get 139 in another colour. Most lines fall at kind 4 (0.5). Being late moves only
  // the log line to kind 7 (1.0), whereas side 0x1 keeps its line and has its motion moved there.
  // A capture without a fate plays the motion unlogged.
  const row_t rows[] = {
      {0x01000200, 0x100, 1, 0, 0, false, {"0.5 log 9 [ff8000]Imp[] goes down.", "0.5 motion # 4"}},
      {0x01000200, 0x100, 1, 2, 0, false, {"0.5 log 9 [ff8000]Imp[] is defeated.", "0.5 motion # 4"}},
      {neutral_kind, 0x100, 1, 0, 0, false, {"0.5 log 9 [ff8000]Imp[] breaks apart.", "0.5 motion # 4"}},
      {0x01000200, 0x100, 1, 0, 0, true, {"0.5 motion # 4", "1 log 9 [ff8000]Imp[] goes down."}},
      {unlogged_kind, 0x100, 1, 0, 0, false, {"0.5 motion # 4"}},
      {0x01000200, 0x100, 0, 0, 1, false, {"0.5 motion # 4"}},
      {0x01000200, 0x100, act::doa_removed, 0, 0, false, {"0.5 dead # 1", "0.5 discard"}},
      {0x01000200,
       0x2,
       1,
       0,
       0,
       false,
       {"0.5 log 9 [80ffff]Imp[] falls.", "0.5 motion # 4", "0.5 dead # 0", "0.5 discard"}},
      {0x01000200, 0x1, 1, 0, 0, false, {"0.5 log 9 [80ffff]Imp[] falls.", "1 motion # 4"}},
      {sounding_kind,
       0x100,
       1,
       0,
       0,
       false,
       {"0.5 log 9 [ff8000]Urn[] goes down.", "0.5 play_se_text sb050 0.75", "0.5 motion # 4",
        "0.6 range_effect_one 45 #"}},
  };
  auto& user = *unit_at(2, 3);
  for (const row_t& row : rows) {
    actors.timeline.clear();
    auto& unit = *unit_at(4, 3, row.kind, row.side);
    action_of(user);
    // The serial is the 9 that follows "log" in the expected lines.
    action->serial = 9;
    act::subject_t& record = target(unit, 2);
    record.fate = row.fate;
    record.reason = row.reason;
    record.capture = row.capture;
    // This crash is given no fate, so it makes the target's entry late without adding any lines
    // for the user.
    if (row.late) record.crash = std::make_unique<act::crash_t>(user);
    // Reason and capture are stored in the entry itself, so the target has to be filled in before
    // this call.
    act::build_result_entries(*action);
    const double begun = actors.now;
    act::present_results(ui, stage(), timing, *action);
    run(1.2);
    const std::string id = std::to_string(unit.id());
    std::vector<std::string> seen;
    for (const std::string& line : actors.timeline) {
      std::string call = line.substr(line.find(' ', line.find(' ') + 1) + 1);
      if (call.rfind("hold_with_actor", 0) == 0) continue;
      // The id is replaced wherever its digits occur in the call; the time is put in front only
      // afterwards and so stays untouched.
      for (std::size_t at = call.find(id); at != std::string::npos; at = call.find(id))
        call.replace(at, id.size(), "#");
      std::ostringstream time;
      time << std::round((std::stod(line) - begun) / 0.05) * 0.05;
      seen.push_back(time.str() + " " + call);
    }
    EXPECT_EQ(seen, row.lines) << std::hex << row.kind << " side " << row.side << " fate " << row.fate;
  }
}

TEST_F(Results, APlayerWhoseEnemyWentDownRemarksOnIt) {
  auto& player = *unit_at(2, 3, speaking_kind, 0x1, 2);
  auto& foe = *unit_at(4, 3);
  action_of(player);
  target(foe, 2).fate = 1;
  act::build_result_entries(*action);
  act::present_results(ui, stage(), timing, *action);
  run(1.2);
  const std::vector<double> said = times_of("speak_subject 16777730 0 2");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NEAR(said[0], 1.0, results_tolerance);
}

}  // namespace
