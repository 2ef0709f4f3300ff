// Motion requests and the animation run over a fake figure: priorities and sharing, timelines of
// clips, durations and counts, clipless parts, unplayable requests, direct runs, undefined names,
// clip times, and a looping motion of no length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <limits>

#include "puppet_fixture.h"

namespace {

using namespace puppet_test;

// Plays motions on a puppet by request and by direct run, advances time in hand-picked steps, and
// compares two views: the commands the fake figure received and the puppet's own current request
// and run. A request stays in force while its handle is held, so resetting a handle and stepping
// once is how a test withdraws it. Clip lengths given to the maker decide when many parts and runs
// end, which is why steps often stop 0.01 s short of a boundary and then cross it. count_of
// matches whole lines, so "play A" does not count "play A random".
int count_of(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class PuppetMotion : public puppet_test_t {
 protected:
  PuppetMotion() {
    // The times in the tests are computed from these lengths. BASIC and FLY are absent, so a
    // puppet settles on STAND and a request for FLY fails.
    maker.clips = {{"STAND", 1.0}, {"A", 0.7}, {"B", 0.4}, {"HIT", 0.5}, {"DAMAGE", 0.6}, {"JUMP", 0.8}};
  }
};

TEST_F(PuppetMotion, IdlesInStandAndFallsBackToBasic) {
  document(R"(document { S: { f: { stand: [[8, "STAND"]] } } })");
  // BASIC is asked first; a figure without it lets it go at once.
  auto puppet = make("F");
  EXPECT_EQ(figure->plays(), std::vector<std::string>({"play BASIC random", "stop", "play STAND random"}));
  EXPECT_EQ(puppet->body().current_request()->name.str(), "STAND");

  // A figure without a STAND clip goes on with BASIC.
  maker.clips = {{"BASIC", 1.0}};
  auto other = make("G");
  // STAND was tried above the running BASIC and refused; the lack of a second BASIC line shows
  // that the older run was kept, not restarted.
  EXPECT_EQ(figure->plays(), std::vector<std::string>({"play BASIC random", "play STAND random"}));
  EXPECT_EQ(other->body().current_request()->name.str(), "BASIC");
}

TEST_F(PuppetMotion, TheLaterOfTwoEqualTracksPlaysAndReleasingItReturnsToTheEarlier) {
  auto puppet = make("F");
  auto first = puppet->play(text("A"), 5, true);
  auto second = puppet->play(text("B"), 5, true);
  EXPECT_EQ(puppet->body().current_request(), second);
  second.reset();
  step(*puppet, 0.01);
  EXPECT_EQ(puppet->body().current_request(), first);
  EXPECT_EQ(figure->plays().back(), "play A random");
  first.reset();
  step(*puppet, 0.01);
  EXPECT_EQ(puppet->body().current_request()->name.str(), "STAND");
}

TEST_F(PuppetMotion, AHigherTrackWinsWhateverTheOrder) {
  auto puppet = make("F");
  auto high = puppet->play(text("A"), 9, true);
  auto low = puppet->play(text("B"), 3, true);
  EXPECT_EQ(puppet->body().current_request(), high);
  EXPECT_EQ(count_of(figure->plays(), "play B random"), 0);
}

TEST_F(PuppetMotion, EqualRequestsShareOneHandleAndStartOnce) {
  auto puppet = make("F");
  auto one = puppet->play(text("DAMAGE"), 10, false);
  auto two = puppet->play(text("DAMAGE"), 10, false);
  EXPECT_EQ(one, two);
  // Requests resolve a name the document lacks as the clip played on and on.
  EXPECT_EQ(count_of(figure->plays(), "play DAMAGE"), 1);
  // Another loop flag, track or name is another request; so is one that carries an object.
  EXPECT_NE(puppet->play(text("DAMAGE"), 10, true), one);
  EXPECT_NE(puppet->play(text("DAMAGE"), 11, false), one);
  EXPECT_NE(puppet->body().play(text("DAMAGE"), std::make_shared<int>(1), 10, false), one);
  EXPECT_EQ(puppet->play(text(""), 10, false), nullptr);
}

TEST_F(PuppetMotion, TimelinesOfDurationsAndCounts) {
  // The leading number of a part decides which fields follow: 9 is read with a duration, 10 with a
  // count, 8 with the clip alone. Lower-case keys answer to upper-case names.
  document(R"(document { S: { f: {
    x: [[9, 1.0, "A"], [10, 2, "B"]]
    y: [[9, 1.0, "A"], [8, "B"]]
    z: [[9, 1.0, "A"], [12, 0.1, "B"]]
  } } })");
  auto puppet = make("F");
  struct case_t {
    const char* motion;
    double length;
  };
  const case_t cases[] = {
      {"X", 1.8},                                      // 1.0 s of A, then B twice at 0.4 s
      {"Y", std::numeric_limits<double>::infinity()},  // the last part has neither duration nor count
      {"Z", std::numeric_limits<double>::infinity()},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.motion);
    EXPECT_DOUBLE_EQ(puppet->length(text(c.motion)), c.length);
  }

  auto x = puppet->play(text("X"), 10, false);
  // Two steps of 0.5 s add up to exactly 1.0 s, the end of the first part, and B starts on that
  // boundary rather than after it. Clip A is 0.7 s long, but the part's duration is what counts.
  step(*puppet, 0.5);
  EXPECT_EQ(figure->plays().back(), "play A");
  step(*puppet, 0.5);
  EXPECT_EQ(figure->plays().back(), "count B 0 2");
  step(*puppet, 0.79);
  ASSERT_NE(puppet->body().run(), nullptr);
  step(*puppet, 0.02);
  // The run ended; the request still lives, so nothing else plays.
  EXPECT_EQ(puppet->body().run(), nullptr);
  EXPECT_EQ(figure->plays().back(), "stop");
  x.reset();
  step(*puppet, 0.01);
  EXPECT_EQ(figure->plays().back(), "play STAND random");
}

TEST_F(PuppetMotion, AClipOnlyLastPartNeverEnds) {
  document(R"(document { S: { f: { y: [[9, 1.0, "A"], [8, "B"]] } } })");
  auto puppet = make("F");
  auto y = puppet->play(text("Y"), 10, false);
  // Ten seconds go by, far past A's one second. settled() is true while the run still exists, so
  // it must not be read as the end of the run.
  steps(*puppet, 0.25, 40);
  ASSERT_NE(puppet->body().run(), nullptr);
  EXPECT_TRUE(puppet->body().run()->settled());
  EXPECT_EQ(figure->plays().back(), "play B");
}

TEST_F(PuppetMotion, AClipNamelessPartStopsTheFigureForHalfASecond) {
  document(R"(document { S: { f: { w: [[0], [8, "A"]] } } })");
  auto puppet = make("F");
  auto w = puppet->play(text("W"), 10, true);
  EXPECT_EQ(figure->plays().back(), "stop");
  // 0.49 s is still inside the pause and 0.51 s is past it. The pause has a limit because another
  // part follows; as the last part, [0] has infinite length, as the NONE motion below shows.
  step(*puppet, 0.49);
  EXPECT_EQ(figure->plays().back(), "stop");
  step(*puppet, 0.02);
  EXPECT_EQ(figure->plays().back(), "play A");
}

TEST_F(PuppetMotion, AnUnplayableRequestIsErasedAndTheNextPlaysInTheSameCall) {
  auto puppet = make("F");
  auto playing = puppet->play(text("A"), 5, true);
  figure->calls.clear();
  auto fly = puppet->play(text("FLY"), 10, true);
  // FLY failed and was erased; A was current and goes on without a restart.
  EXPECT_EQ(figure->plays(), std::vector<std::string>({"play FLY random"}));
  EXPECT_EQ(puppet->body().current_request(), playing);
  playing.reset();
  figure->calls.clear();
  step(*puppet, 0.01);
  // A second FLY line here would mean that the refused request was still queued and tried again.
  EXPECT_EQ(figure->plays(), std::vector<std::string>({"play STAND random"}));
}

TEST_F(PuppetMotion, ADirectRunHoldsForItsMinimumLength) {
  document(R"(document { S: { f: { hit: [[10, 1, "HIT"]] } } })");
  auto puppet = make("F");
  EXPECT_TRUE(puppet->body().play_direct(text("HIT"), 0, 2.0));
  EXPECT_EQ(figure->plays().back(), "count HIT 0 1");
  EXPECT_EQ(puppet->body().current_request(), nullptr);
  // New requests only join the queue while the direct run lasts.
  auto waiting = puppet->play(text("A"), 5, true);
  // HIT is over at 0.5 s, so at 1.0 s the run has settled and is held by its 2.0 s minimum; the
  // next steps reach 1.9 s, still direct, and 2.1 s, past it.
  step(*puppet, 1.0);
  ASSERT_NE(puppet->body().run(), nullptr);
  EXPECT_TRUE(puppet->body().run()->direct);
  EXPECT_TRUE(puppet->body().run()->settled());
  step(*puppet, 0.9);
  EXPECT_TRUE(puppet->body().run()->direct);
  step(*puppet, 0.2);
  EXPECT_FALSE(puppet->body().run()->direct);
  EXPECT_EQ(puppet->body().current_request(), waiting);
  EXPECT_EQ(figure->plays().back(), "play A random");
}

TEST_F(PuppetMotion, ADirectRunWithAFollowUpHoldsItForATenthOfASecond) {
  document(R"(document { S: { f: { hit: { xA: [[10, 1, "HIT"]], xV: "damage" } } } })");
  auto puppet = make("F");
  // NaN asks for no minimum, so the run ends with HIT at 0.5 s, and xV names the motion requested
  // next.
  EXPECT_TRUE(puppet->body().play_direct(text("HIT"), 1, std::nan("")));
  step(*puppet, 0.51);  // HIT ends; the follow-up request plays
  EXPECT_EQ(figure->plays().back(), "play DAMAGE");
  EXPECT_EQ(puppet->body().current_request()->name.str(), "DAMAGE");
  step(*puppet, 0.05);
  EXPECT_EQ(puppet->body().current_request()->name.str(), "DAMAGE");
  // 0.05 + 0.06 = 0.11 s passes the 0.1 s hold. DAMAGE itself lasts 0.6 s, so it is the released
  // hold that ends it, not the clip.
  step(*puppet, 0.06);  // the hold let go; the request expired and STAND plays
  EXPECT_EQ(puppet->body().current_request()->name.str(), "STAND");
}

TEST_F(PuppetMotion, AnUndefinedNameLoopsWhenRequestedAndPlaysOnceWhenDirect) {
  auto puppet = make("F");
  auto jump = puppet->play(text("JUMP"), 10, true);
  EXPECT_EQ(figure->plays().back(), "play JUMP random");
  // Five seconds cover more than six lengths of the 0.8 s clip, yet one play command is enough:
  // the puppet leaves the looping to the figure.
  steps(*puppet, 0.5, 10);
  EXPECT_EQ(puppet->body().current_request(), jump);
  EXPECT_EQ(count_of(figure->plays(), "play JUMP random"), 1);
  jump.reset();
  step(*puppet, 0.01);

  EXPECT_TRUE(puppet->body().play_direct(text("JUMP"), 0, 0.0));
  EXPECT_EQ(figure->plays().back(), "count JUMP 0 1");
  step(*puppet, 0.79);
  EXPECT_TRUE(puppet->body().run()->direct);
  step(*puppet, 0.02);
  EXPECT_EQ(figure->plays().back(), "play STAND random");
  EXPECT_EQ(puppet->body().current_request()->name.str(), "STAND");
}

TEST_F(PuppetMotion, ADirectRunOfAMissingClipFailsAndTheRequestsPlayOn) {
  auto puppet = make("F");
  figure->calls.clear();
  EXPECT_FALSE(puppet->body().play_direct(text("FLY"), 0, 0.0));
  // A refused direct run has already displaced the STAND run, so STAND starts again, unlike after
  // a refused request, where the current run goes on.
  EXPECT_EQ(figure->plays(), std::vector<std::string>({"count FLY 0 1", "play STAND random"}));
  EXPECT_EQ(puppet->body().current_request()->name.str(), "STAND");
}

TEST_F(PuppetMotion, ALoopingMotionOfNoLengthRestartsOncePerStep) {
  document(R"(document { S: { f: {
    still: [[1, 0]]
    blink: [[10, 1, "NOTHING"]]
  } } })");
  // Set before make, because the maker copies its clips. The clip exists, so it starts, but it has
  // no length to wait for.
  maker.clips["NOTHING"] = 0.0;
  auto puppet = make("F");
  for (const char* name : {"STILL", "BLINK"}) {
    SCOPED_TRACE(name);
    auto request = puppet->play(text(name), 10, true);
    const std::string call = std::string(name) == "STILL" ? "stop" : "count NOTHING 0 1";
    // Setting up may already have written "stop" lines, so the loop counts from here. One restart
    // for each step is the bound that lets a step finish: a motion of no length uses up none of
    // its time.
    const int at_start = count_of(figure->plays(), call);
    EXPECT_GE(at_start, 1);
    for (int i = 1; i <= 5; ++i) {
      step(*puppet, 0.01);
      EXPECT_EQ(count_of(figure->plays(), call), at_start + i);
    }
    request.reset();
    step(*puppet, 0.01);
  }
}

TEST_F(PuppetMotion, ClipTime) {
  auto puppet = make("F");
  figure->clips = {{"ONE", 1.0}, {"ZERO", 0.0}};
  struct case_t {
    const char* clip;
    bool offset_flag;
    double offset;
    int count;
    double seconds;
  };
  // In the flagged rows the time is count times length less the offset, floored at 0: 3 × 1.0 −
  // 0.5 = 2.5, while 2 × 1.0 − 5.0 gives 0 and not −3. Huge and infinite offsets and a negative
  // count end at 0 too.
  const case_t cases[] = {
      {"ONE", true, 2.5, 3, 0.5},                                   // two whole loops taken off, half a loop left
      {"ONE", true, 0.5, 3, 2.5},     {"ONE", false, 2.5, 3, 3.0},  // without the offset flag: count times the clip
      {"ONE", true, DBL_MAX, 3, 0.0}, {"ONE", true, std::numeric_limits<double>::infinity(), 2, 0.0},
      {"ONE", true, 0.0, -2, 0.0},    {"ONE", true, 5.0, 2, 0.0},  // the offset eats every loop
      {"ZERO", true, 0.5, 3, 0.0},    {"MISSING", true, 0.5, 2, 0.0},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " " + std::to_string(c.offset) + " " + std::to_string(c.count));
    sorvane::puppet::anime_part_t part;
    part.code = sorvane::puppet::anime_part_t::kClip | (c.offset_flag ? sorvane::puppet::anime_part_t::kOffset : 0);
    part.offset = c.offset;
    part.clip = text(c.clip);
    EXPECT_DOUBLE_EQ(puppet->body().clip_time(part, c.count), c.seconds);
  }
}

TEST_F(PuppetMotion, APartWithDurationAndCountTimesByTheDurationAndPlaysTheCount) {
  document(R"(document { S: { f: { both: [[11, 0.3, 4, "A"], [8, "B"]] } } })");
  auto puppet = make("F");
  auto both = puppet->play(text("BOTH"), 10, false);
  EXPECT_EQ(figure->plays().back(), "count A 0 4");
  // Four plays of A would take 2.8 s, but the part ends at its 0.3 s duration, and B has started
  // by 0.31 s.
  step(*puppet, 0.29);
  EXPECT_EQ(figure->plays().back(), "count A 0 4");
  step(*puppet, 0.02);
  EXPECT_EQ(figure->plays().back(), "play B");
}

TEST_F(PuppetMotion, MotionsTheFigureDoesNotNameComeFromTheDefaultEntry) {
  document(R"(document { S: {
    "": { none: [[0]], wave: [[10, 1, "A"]] }
    f: { wave: { xE: [[0, 0, "se001"]] } }
  } })");
  std::vector<std::string> cues;
  // The cue player is global and this lambda refers to the local cues, so it is taken out again
  // before the test returns.
  sorvane::puppet::set_cue_player([&](const std::string& cue, float) { cues.push_back(cue); });
  auto puppet = make("F");
  auto still = puppet->play(text("NONE"), 0, true);
  EXPECT_EQ(figure->plays().back(), "stop");
  EXPECT_EQ(puppet->length(text("NONE")), std::numeric_limits<double>::infinity());
  still.reset();
  step(*puppet, 0.01);
  // WAVE: the default entry's parts with this figure's own events.
  auto wave = puppet->play(text("WAVE"), 10, false);
  EXPECT_EQ(figure->plays().back(), "count A 0 1");
  EXPECT_EQ(cues, std::vector<std::string>({"se001"}));
  EXPECT_DOUBLE_EQ(puppet->length(text("WAVE")), 0.7);
  sorvane::puppet::set_cue_player(nullptr);
}

}  // namespace
