// The btPuppet document read into the puppet table: kinds and figure flags, entries, motion
// properties, parts, events, locaters and shadow anchors, and what is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/puppet/events.h"
#include "battle/puppet/puppet_document.h"
#include "data/data_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using sorvane::string_t;
using namespace sorvane::puppet;

// Each test writes a btPuppet document as VDL source, which the fixture compiles, stores among the
// test data and has the loader read into the table member. The tests then look entries and motions
// up by kind and name and compare what was kept, what was given a default and what was dropped.
// Lookups match the stored name, which the loader has folded to upper case, so a name written
// ch001 is asked for as CH001. The table lives as long as the test, so a second load goes into
// whatever the first one left there.
class PuppetDocument : public data_test::data_test_t {
 protected:
  puppet_table_t& load(std::string_view source) {
    put("btPuppet", vdlc::compile(source));
    sorvane::data::load_puppet_table(table);
    return table;
  }
  static string_t text(std::string_view s) { return string_t::create(s); }
  puppet_entry_t* entry(int kind, std::string_view name) { return table.find(kind, text(name)); }
  // Null stands for a missing entry as well as a missing motion, so callers assert on it before
  // reading fields. The pointer is borrowed from the table's entry and must not outlive it.
  anime_inf_t* motion(int kind, std::string_view name, std::string_view motion_name) {
    puppet_entry_t* e = entry(kind, name);
    if (!e) return nullptr;
    auto it = e->motions.find(text(motion_name));
    return it == e->motions.end() ? nullptr : it->second.get();
  }
  puppet_table_t table;
};

TEST_F(PuppetDocument, RootKeysGiveTheKindLetterAndTheFigureFlags) {
  struct case_t {
    const char* key;
    int kind;
    int form_flag;
    int model_flag;
  };
  // The case of the root key matters: "s" and "S" both file under 'S', but the small letter also
  // sets form_flag. Small "a" does the same, small "m" sets model_flag instead, and "x" stays a
  // kind of its own in lower case.
  const case_t cases[] = {
      {"s", 'S', 1, 0}, {"S", 'S', 0, 0}, {"a", 'A', 1, 0}, {"A", 'A', 0, 0},
      {"m", 'M', 0, 1}, {"M", 'M', 0, 0}, {"E", 'E', 0, 0}, {"x", 'x', 0, 0},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.key);
    // Without this reset the entries of earlier keys would remain, and the count of 1 below would
    // fail from the second kind on.
    table = {};
    load(std::string("document { \"") + c.key + "\": { ch001: { stand: [[8, \"STAND\"]] } } }");
    const puppet_entry_t* e = entry(c.kind, "CH001");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->form_flag, c.form_flag);
    EXPECT_EQ(e->model_flag, c.model_flag);
    EXPECT_NE(motion(c.kind, "CH001", "STAND"), nullptr);
    EXPECT_EQ(table.entry_count(), 1u);
  }
}

TEST_F(PuppetDocument, SkipsWhatIsNotAnEntry) {
  load(R"(document {
    ss: { ch001: { stand: [[8, "A"]] } }
    s: 5
    S: {
      empty: {}
      number: 3
      ch002: { ".x": 1 }
    }
  })");
  // Only the member of ch002 makes an entry; a two-character key after '.' is no motion, so the
  // figure flags stay unset.
  EXPECT_EQ(table.entry_count(), 1u);
  // Having a member is enough to make an entry, even when that member yields no motion; the empty
  // object and the number make none.
  ASSERT_NE(entry('S', "CH002"), nullptr);
  EXPECT_TRUE(entry('S', "CH002")->motions.empty());
  EXPECT_EQ(entry('S', "EMPTY"), nullptr);
}

TEST_F(PuppetDocument, NamesAreUpperCasedInAsciiLeavingDoubleByteCharactersAlone) {
  // \x82\x61 is one double-byte character whose trail byte is the letter 'a'.
  load("document { S: { \"unit\\\\ch\\x82\\x61x\": { \"run\\x82\\x61\": { \"xV\": \"st\\x82\\x61nd\" } } } }");
  // Folding the trail byte 0x61 as a letter would give 0x41, a different character. The x right
  // after the pair is folded, which shows that the scan resumes on the correct byte.
  anime_inf_t* m = motion('S', "UNIT\\CH\x82\x61X", "RUN\x82\x61");
  ASSERT_NE(m, nullptr);
  // The value of xV is folded like the keys, so it can be compared with motion names.
  EXPECT_EQ(m->follow_up.str(), "ST\x82\x61ND");
}

TEST_F(PuppetDocument, AnArrayValueIsThePartListOfTheMotion) {
  // Both spellings must give the same two parts: the array directly under the motion, and the same
  // array under zA. The 5, the empty array and the array starting with a string are dropped, as a
  // part needs a number for its code.
  load(R"(document { S: {
    bare: { run: [[10, 2, "run"], [1, 0.25], 5, [], ["x"]] }
    keyed: { run: { zA: [[10, 2, "run"], [1, 0.25]] } }
  } })");
  for (const char* name : {"BARE", "KEYED"}) {
    SCOPED_TRACE(name);
    anime_inf_t* m = motion('S', name, "RUN");
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->parts);
    ASSERT_EQ(m->parts->size(), 2u);
    EXPECT_EQ((*m->parts)[0].code, 10u);
    EXPECT_EQ((*m->parts)[0].count, 2);
    EXPECT_EQ((*m->parts)[0].clip.str(), "RUN");
    EXPECT_EQ((*m->parts)[1].code, 1u);
    EXPECT_EQ((*m->parts)[1].duration, 0.25);
  }
}

// The low four bits of the code say which elements follow, in this order: 1 duration, 2 count, 4
// offset, 8 clip. Code 12 is 4 + 8, so 0.75 is read as the offset and the clip finds nothing; code
// 3 is 1 + 2, so 1.5 is the duration and 4 the count.
TEST_F(PuppetDocument, PartsReadTheirElementsByTheFlagsOfTheCode) {
  load(R"(document { S: { f: {
    m1: [[15, 0.5, 3, 0.25, "clip"]]
    m2: [[int64(0x80000008), "top"]]
    m3: [[12, 0.75]]
    m4: [[3, 1.5, 4]]
    m5: [[6, "x", "y"]]
    none: [[8], "notapart"]
    later: { xA: [[8, "a"]], yA: [5, "no"] }
  } } })");
  struct case_t {
    const char* motion;
    std::uint32_t code;
    double duration;
    int count;
    double offset;
    const char* clip;
  };
  const case_t cases[] = {
      {"M1", 15, 0.5, 3, 0.25, "CLIP"}, {"M2", 8, 0, 0, 0, "TOP"},  // bit 31 cleared
      {"M3", 12, 0, 0, 0.75, ""},                                   // no element left for the clip
      {"M4", 3, 1.5, 4, 0, ""},                                     // duration and count both kept
      {"M5", 6, 0, 0, 0, ""},                                       // elements that are not numbers read as 0
      {"NONE", 8, 0, 0, 0, ""},                                     //
      {"LATER", 8, 0, 0, 0, "A"},  // a later value without a valid part changes nothing
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.motion);
    anime_inf_t* m = motion('S', "F", c.motion);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->parts);
    ASSERT_EQ(m->parts->size(), 1u);
    const anime_part_t& part = m->parts->front();
    EXPECT_EQ(part.code, c.code);
    EXPECT_EQ(part.duration, c.duration);
    EXPECT_EQ(part.count, c.count);
    EXPECT_EQ(part.offset, c.offset);
    EXPECT_EQ(part.clip.str(), c.clip);
  }
}

TEST_F(PuppetDocument, PropertiesAndTheLeadIn) {
  load(R"(document { S: { f: {
    lead: { xL: 0.2, xH: 1.0 }
    leadnan: { xL: 0.2 }
    back: { xL: -0.2, xH: 1.0, xD: 2.0 }
    props: { xP: 1.5, xV: "stand", xH: 0.5, Q: 9, xQ: 9, xyz: 9, xD: "no" }
  } } })");
  struct case_t {
    const char* motion;
    double l, h, d;
    bool h_or_d;
  };
  const double nan = std::nan("");
  // A positive lead-in is added to h: 0.2 + 1.0 gives 1.2, and with no xH h is the 0.2 alone. A
  // negative one is stored as its size and leaves h at 1.0. h_or_d tells whether xH or xD was
  // given, so LEADNAN has it false although its h is not zero.
  const case_t cases[] = {
      {"LEAD", 0.2, 1.2, nan, true},
      {"LEADNAN", 0.2, 0.2, nan, false},
      {"BACK", 0.2, 1.0, 2.0, true},
      {"PROPS", 0, 0.5, nan, true},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.motion);
    anime_inf_t* m = motion('S', "F", c.motion);
    ASSERT_NE(m, nullptr);
    EXPECT_DOUBLE_EQ(m->l, c.l);
    EXPECT_DOUBLE_EQ(m->h, c.h);
    // NaN marks a d that was not given and never compares equal, even to itself, so it needs its
    // own check.
    if (std::isnan(c.d))
      EXPECT_TRUE(std::isnan(m->d));
    else
      EXPECT_DOUBLE_EQ(m->d, c.d);
    EXPECT_EQ(m->h_or_d, c.h_or_d);
    EXPECT_FALSE(m->parts);
  }
  anime_inf_t* props = motion('S', "F", "PROPS");
  EXPECT_EQ(props->toward_eye, 1.5f);
  EXPECT_EQ(props->follow_up.str(), "STAND");
}

TEST_F(PuppetDocument, EventsOfTheThreeTypes) {
  load(R"(document { S: { f: { hit: { xE: [
    [0, 0.5, "se001"]
    [0, 0.0, "se002", 0.5]
    [1, 0.0, 7, 2.5]
    [2, 0.25, 1, 1.5, true]
    [2, 0.25]
    [1]
    [3, 0.0]
    [0, nan, "se003"]
    [0, -1e999, "se004"]
    [0, inf, "se005"]
    5
  ] } } } })");
  anime_inf_t* m = motion('S', "F", "HIT");
  ASSERT_NE(m, nullptr);
  // Only the missing time is left out: -inf sorts first (it fires at the start), +inf last.
  ASSERT_EQ(m->events.size(), 7u);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(m->events.begin()->first, -inf);
  // Unlike clip and motion names, the cue keeps its lower case.
  EXPECT_EQ(dynamic_cast<const sound_t*>(m->events.begin()->second.get())->cue.str(), "se004");
  EXPECT_EQ(m->events.rbegin()->first, inf);
  // From here the iterator walks the events in time order, each check relying on the step before
  // it: se002 and the callback at 0, the two smokes at 0.25, then se001 at 0.5.
  auto it = std::next(m->events.begin());
  // Equal times keep the document's order.
  auto* sound0 = dynamic_cast<const sound_t*>(it->second.get());
  ASSERT_NE(sound0, nullptr);
  EXPECT_EQ(it->first, 0.0);
  EXPECT_EQ(sound0->cue.str(), "se002");
  EXPECT_EQ(sound0->volume, 0.5f);
  ++it;
  auto* call = dynamic_cast<const callback_t*>(it->second.get());
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->id, 7);
  EXPECT_EQ(call->value, 2.5);
  ++it;
  auto* smoke = dynamic_cast<const smoke_t*>(it->second.get());
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(it->first, 0.25);
  EXPECT_EQ(smoke->locater, 1);
  EXPECT_EQ(smoke->size, 1.5f);
  EXPECT_TRUE(smoke->column);
  ++it;
  auto* bare_smoke = dynamic_cast<const smoke_t*>(it->second.get());
  ASSERT_NE(bare_smoke, nullptr);
  // Elements left out take defaults: locater -1, size 0 and no column here, and volume 1 for the
  // sound below.
  EXPECT_EQ(bare_smoke->locater, -1);
  EXPECT_EQ(bare_smoke->size, 0.0f);
  EXPECT_FALSE(bare_smoke->column);
  ++it;
  auto* sound1 = dynamic_cast<const sound_t*>(it->second.get());
  ASSERT_NE(sound1, nullptr);
  EXPECT_EQ(it->first, 0.5);
  EXPECT_EQ(sound1->volume, 1.0f);
}

// A damaged motion: repeats of 2^31 − 1, times of ±1e308 and NaN, an event of type 99 and one
// without a time. Each is clamped or left out, and one line per motion names what.
TEST_F(PuppetDocument, DamagedMotionsAreClampedWithOneLineEach) {
  // Limits are 3600 either way for times and 9999 for the count. Code 5 is 1 + 4, so the second
  // part reads 0 as its duration and -1e308 as its offset.
  load(R"(document { S: { f: {
    loop: [[3, 1e308, 2147483647], [5, 0, -1e308]]
    times: { xD: nan, xH: 1e308, xL: -1e308 }
    odd: { xE: [[99, 0.5, "x"], [0, nan, "se001"], [0, 0.25, "se002"]] }
    fine: [[3, 1.5, 4]]
  } } })");
  const anime_inf_t* loop = motion('S', "F", "LOOP");
  ASSERT_NE(loop, nullptr);
  ASSERT_EQ(loop->parts->size(), 2u);
  EXPECT_EQ(loop->parts->front().duration, 3600.0);
  EXPECT_EQ(loop->parts->front().count, 9999);
  EXPECT_EQ(loop->parts->back().offset, -3600.0);
  const anime_inf_t* times = motion('S', "F", "TIMES");
  ASSERT_NE(times, nullptr);
  EXPECT_TRUE(std::isnan(times->d));  // an explicit NaN stays "not given"
  // This rests on xH alone, since the NaN in xD counts as not given.
  EXPECT_TRUE(times->h_or_d);
  EXPECT_EQ(times->l, 3600.0);  // a lead-in below 0 is taken as its size
  const anime_inf_t* odd = motion('S', "F", "ODD");
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->events.size(), 1u);
  // The log quotes names as the document spells them and shows the limited value before the
  // lead-in loses its sign, hence L as -3600 while the motion holds 3600. The NaN xD is not
  // reported.
  for (const char* said : {"battle\\btPuppet: S \"f\" motion \"loop\": duration 1e+308 taken as 3600; count "
                           "2147483647 taken as 9999; offset -1e+308 taken as -3600",
                           "motion \"times\": H 1e+308 taken as 3600; L -1e+308 taken as -3600",
                           "motion \"odd\": an event of the unknown type 99 left out; an event of type 0 without a "
                           "time left out"})
    EXPECT_NE(log().find(said), std::string::npos) << said << "\n" << log();
  EXPECT_EQ(log().find("\"fine\""), std::string::npos) << log();
}

TEST_F(PuppetDocument, LocatersAndShadowAnchors) {
  load(R"(document { m: {
    one: { ".l": "head", ".s": 0 }
    list: { ".l": ["head", "", 5, "foot"], ".s": [1, sint(-1), "x", 2] }
  } })");
  struct case_t {
    const char* name;
    std::vector<std::string> locaters;
    std::vector<int> anchors;
  };
  // A single value reads as a list of one. Empty strings and non-strings are dropped from the
  // locaters, negative numbers and non-numbers from the anchors; 0 is a valid anchor. The order of
  // the rest is kept.
  const case_t cases[] = {
      {"ONE", {"head"}, {0}},
      {"LIST", {"head", "foot"}, {1, 2}},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    puppet_entry_t* e = entry('M', c.name);
    ASSERT_NE(e, nullptr);
    std::vector<std::string> locaters;
    for (const string_t& l : e->locaters) locaters.push_back(l.str());
    EXPECT_EQ(locaters, c.locaters);
    EXPECT_EQ(e->shadow_anchors, c.anchors);
    // Locaters and anchors are no motions: the figure flags stay unset.
    EXPECT_EQ(e->model_flag, 0);
  }
}

TEST_F(PuppetDocument, ABrokenOrMissingDocumentLeavesTheTableEmptyAndSaysSo) {
  // The loader is called directly, before anything is stored, to get the case of the missing
  // document.
  sorvane::data::load_puppet_table(table);
  EXPECT_EQ(table.entry_count(), 0u);
  EXPECT_NE(log().find("btPuppet"), std::string::npos) << log();

  put("btPuppet", {0x09, 0x47, 0x01});
  sorvane::data::load_puppet_table(table);
  EXPECT_EQ(table.entry_count(), 0u);
  // The longer phrase tells undecodable bytes apart from a missing document, for which just the
  // name is looked for.
  EXPECT_NE(log().find("can't deserialize. btPuppet"), std::string::npos) << log();

  // This document compiles, but its root is an array, so the well-formed entry inside it is not
  // reached.
  load("document [ { s: { a: { b: [[8, \"c\"]] } } } ]");
  EXPECT_EQ(table.entry_count(), 0u);
}

}  // namespace
