// The battle's floor log lines, the debug overlay's lines and the developer console driven through
// the scene node with typed words: the developer setting that gates it, the floor jump, the MP
// limit, the ending commands, the short level words, the state dump reaching the log in pieces and
// listing the cells each unit walked, and a word typed while the battle is busy.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>

#include "adv/process/system_flags.h"
#include "ai_fixture.h"
#include "app/settings/main_settings.h"
#include "app/shell/typed_word.h"
#include "battle/logic/records.h"
#include "battle/scene/console_dump.h"
#include "battle/scene/console_words.h"
#include "battle/scene/main.h"
#include "battle/scene/overlay_lines.h"
#include "battle/scene/scene_state.h"
#include "battle/system/floor_line.h"
#include "battle/text/bt_text.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "core/log.h"
#include "data/difficulty.h"
#include "data/floor_kinds.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "device/input/di_application.h"
#include "stratum/grid.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;

// Both codes index the DirectInput key arrays, keyState and prevKeyState, so they are scan codes
// and not virtual key codes.
constexpr int applications_key = 0xDD;
constexpr int escape_key = 0x01;
// The result's value is a signed 32-bit field, so the exits with the top bit set are written as
// unsigned constants and cast; next_exit compares as -2147483647.
constexpr std::int32_t next_exit = static_cast<std::int32_t>(0x80000001u);
constexpr std::int32_t skip_exit = static_cast<std::int32_t>(0x80000002u);
constexpr std::int32_t boss_race = 0x01000777;

// Collects what the program log receives, one entry per write.
class log_capture_t {
 public:
  // The listener captures this, so the object has to stay where it was built until the destructor
  // has removed the listener again.
  log_capture_t() : id_(sorvane::AddLogListener([this](std::string_view t) { pieces.emplace_back(t); })) {}
  ~log_capture_t() { sorvane::RemoveLogListener(id_); }
  // A copy would share the id and remove the same listener twice, while new text went on reaching
  // the first object alone.
  log_capture_t(const log_capture_t&) = delete;
  log_capture_t& operator=(const log_capture_t&) = delete;
  // Joins the writes without a separator, so a search also finds text that was split between two
  // of them.
  std::string all() const {
    std::string text;
    for (const auto& piece : pieces) text += piece;
    return text;
  }
  // Open to the tests, because the state dump test checks where one write ends and the next
  // begins.
  std::vector<std::string> pieces;

 private:
  int id_;
};

std::string floor_line(const char* prefix, std::int32_t serial, std::int32_t level, std::uint16_t number,
                       std::uint16_t type) {
  std::ostringstream out;
  write_floor_line(out, prefix, serial, level, number, type);
  return out.str();
}

// The low byte of the type picks the name and the high byte holds the flags: 0x0603 is name 3,
// boss, with the flags 0x0200 and 0x0400. A low byte without a name is printed as a decimal in
// brackets. The suffixes have their own order, not that of the bits: 0x0100 alone gives last, yet
// in 0x1F05 last comes after three others.
TEST(FloorLine, TypeNamesAndFlagSuffixesInTheirOrder) {
  struct row_t {
    const char* prefix;
    std::uint16_t type;
    const char* expected;
  };
  const row_t rows[] = {
      {nullptr, 0x0000, "serial:1005 floor:5 level:12 type:normal"},
      {nullptr, 0x0007, "serial:1005 floor:5 level:12 type:(7)"},
      {nullptr, 0x0603, "serial:1005 floor:5 level:12 type:boss:no_rest:pre_boss"},
      {nullptr, 0x1F05, "serial:1005 floor:5 level:12 type:rescue:no_rest:pre_rest:pre_boss:last:all_last"},
      {"after ", 0x0102, "after \tserial:1005 floor:5 level:12 type:rest:last"},
      {"@CURE", 0x0001, "@CURE\tserial:1005 floor:5 level:12 type:monster"},
  };
  for (const row_t& row : rows) EXPECT_EQ(floor_line(row.prefix, 1005, 12, 5, row.type), row.expected);
  // The serial is signed and the floor number is an unsigned 16-bit value, so -3 keeps its sign
  // while 65535 must not turn into -1. The name in 0x00FF is the whole low byte, 255, and no flag
  // follows.
  EXPECT_EQ(floor_line(nullptr, -3, 1234567, 65535, 0x00FF), "serial:-3 floor:65535 level:1234567 type:(255)")
      << "numbers in the classic locale, without separators";
}

// The grid position shown is the internal one less two on both axes. A pick that was not set
// prints the smallest int in both places, so the two is not taken off there, where it would
// overflow.
TEST(OverlayLines, ThePointerItsGridPositionAndItsCell) {
  pointer_pick_t none;
  EXPECT_EQ(overlay_cell_line(none, 20, 10, 3, 4, 7),
            "grid(-2147483648,-2147483648) internal(-2147483648,-2147483648:-1) offset(0,0) dir(Unknown) "
            "turn(3:4:7)");
  EXPECT_EQ(overlay_pointer_line(none), "OffScreen world(nan,nan,nan) screen(nan,nan)");

  pointer_pick_t pick;
  pick.on_screen = true;
  pick.world[0] = 1.5f;
  pick.world[1] = 0.0f;
  pick.world[2] = -2.25f;
  pick.screen[0] = 640.0f;
  pick.screen[1] = 360.0f;
  pick.grid = {5.5f, 4.25f};
  pick.offset = {1.0f, -0.5f};
  // A quarter turn in radians; the grid line shows it in degrees, as dir(90), while the cell line
  // names the direction number instead.
  pick.angle = 1.5707964f;
  // With a grid 20 cells wide the cell's number is 4 * 20 + 5 = 85, and the shown position is (5 -
  // 2, 4 - 2) = (3,2).
  pick.cell = {5, 4};
  pick.cell_offset = {1, -1};
  pick.direction = 2;
  EXPECT_EQ(overlay_pointer_line(pick), "On Screen world(1.5,0,-2.25) screen(640,360)");
  // The fractional line takes no grid size. Its number comes from the stratum's own conversion, so
  // the expected text calls the same function.
  EXPECT_EQ(overlay_grid_line(pick),
            "grid(3.5,2.25) internal(5.5,4.25:" + std::to_string(sorvane::stratum::to_grid_no_f(pick.grid)) +
                ") offset(1,-0.5) dir(90)");
  EXPECT_EQ(overlay_cell_line(pick, 20, 10, 1, 1, 0), "grid(3,2) internal(5,4:85) offset(1,-1) dir(East) turn(1:1:0)");
  // Columns run from 0 to 19. Without the range check the sum 4 * 20 + 20 = 100 would name the
  // first cell of row 5.
  pick.cell = {20, 4};
  EXPECT_NE(overlay_cell_line(pick, 20, 10, 1, 1, 0).find("internal(20,4:-1)"), std::string::npos)
      << "a cell past the grid's width has no number";
  // The pointer line tells the two flags apart by case alone: on_screen gives "On Screen", and
  // inside without on_screen gives "on screen".
  pick.inside = true;
  pick.on_screen = false;
  EXPECT_EQ(overlay_pointer_line(pick).substr(0, 9), "on screen");
}

// Drives a main_t node over a small room with one player. A test types characters, sets the key
// arrays and runs one input sub-step, then reads the effects from the latest result, the game
// variables, the recorded interface calls and the program log.
class Console : public battle_test::ai_test_t {
 protected:
  Console() {
    add_unit(data_test::unit(boss_race, 2).set<float>(44, 30.0f));  // before any unit reads the tables
    floor({"#######", "#11111#", "#11111#", "#11111#", "#######"});
    set_floors({1, 2, 5, 1003});
    release_keys();
    // The latest result, the floor info, the keys, the typed characters and the settings are
    // reached through free functions and a singleton, not through the battle, so whatever an
    // earlier test left in them has to be reset here.
    sorvane::data::reset_latest_result();
    sorvane::data::floor_info() = {};
    state_dirty() = 0;
    set_clock(10.0);
    // A null word drops the characters typed so far; without this a word from another test could
    // run together with the first one typed here.
    CheckTypedWord(nullptr);
    developer(true);
    input.active = input.top = input.accepting = true;
    pc = put_player({2, 2});
    // The node is built from the battle, so the floor record and the player are put in place
    // first.
    node = make_main(*battle);
    settle();
  }
  // The keys, the typed characters and the developer setting outlive the fixture. Left switched
  // on, the setting would open the console for whichever test runs next.
  ~Console() override {
    release_keys();
    CheckTypedWord(nullptr);
    developer(false);
  }

  static void developer(bool on) { sorvane::settings::MainSettingValues().Set("BtlDevConsole", on ? 1 : 0); }
  static DIApplication& keys() { return DIApplication::Instance(); }
  static void release_keys() {
    std::fill(std::begin(keys().keyState), std::end(keys().keyState), 0);
    std::fill(std::begin(keys().prevKeyState), std::end(keys().prevKeyState), 0);
  }
  // Down in both the previous and the current state means a key that is being held, not one
  // pressed just now.
  static void hold(int code) { keys().prevKeyState[code] = keys().keyState[code] = DIApplication::kDown; }
  // The first id becomes the battle's current floor and current_type is written into its row, so
  // the list must not be empty. The floor holder keeps a pointer into the record tables: the
  // tables are replaced and reset first, and the record is looked up after that.
  void set_floors(const std::vector<std::int32_t>& ids, std::uint16_t current_type = 0) {
    std::vector<data_test::record_t> rows;
    for (const std::int32_t id : ids) rows.push_back(battle_test::floor_row(id, {}));
    rows.front().set<std::uint16_t>(14, current_type);
    put_table("btFloor", 168, rows);
    sorvane::data::reset_record_tables();
    battle->floor = std::make_unique<floor_holder_t>();
    battle->floor->record = sorvane::data::find_floor_record(ids.front());
  }
  void settle() {
    battle->turn_extra_a = battle->step;
    battle->turn_extra_b = battle->turn;
  }
  // Types the word and runs one sub-step, with the Applications key held or not.
  void type(const std::string& word, bool with_key = true) {
    // Characters go in before the sub-step that reads them. An empty word therefore runs a
    // sub-step with nothing new typed, which lets a word still waiting take its turn.
    for (const char c : word) AppendTypedChar(c);
    if (with_key) hold(applications_key);
    input.fresh = 1;
    node->input(input);
    // Released at once, so a following call with with_key false really runs without the key.
    release_keys();
  }
  // Compares whole recorded lines, so a call that was recorded with arguments has to be asked for
  // with the same arguments.
  std::size_t count_calls(const std::string& call) const {
    const auto& calls = *maker.calls;
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }
  static const sorvane::data::latest_result_t& result() { return sorvane::data::latest_result(); }

  sorvane::inputter::state_t input;
  std::shared_ptr<unit::player_unit_t> pc;
  // Its owned() turns false once a command has ended the battle; a test that goes on after that
  // needs a new node.
  std::shared_ptr<main_t> node;
};

TEST_F(Console, WithTheDeveloperSettingOffTypedWordsDoNothingButAnEscapableBattleStillEscapes) {
  developer(false);
  // A limit of 6 leaves room to move: had the word for raising the limit run, the variable would
  // read 8.
  sorvane::data::set_int_var(sorvane::data::var::max_mp, 6);
  // One of the words switches saving, so the flag is compared with its state before the loop and
  // not with a fixed value.
  const bool saving = GetSystemFlag(1);
  namespace w = console_words;
  for (const char* word :
       {w::give_up, w::escape, w::leave, w::next_floor, w::win, w::save_switch, w::mp_limit_up, w::level_up, "3j"}) {
    type(word);
    EXPECT_EQ(result().result, -1) << word;
    EXPECT_TRUE(node->owned()) << word;
  }
  EXPECT_EQ(GetSystemFlag(1), saving);
  EXPECT_EQ(sorvane::data::get_variable(sorvane::data::var::max_mp), 6);
  EXPECT_FALSE(node->short_level_words);
  // Neither the sound of an accepted command nor that of a refused one may be heard: the words are
  // ignored, not refused.
  EXPECT_EQ(count_calls("play_se se001") + count_calls("play_se se003"), 0u);

  battle->escapable = true;
  // Down in the current state but not in the previous one, which is a fresh press. No console word
  // and no Applications key is involved; the way out rests on the battle being escapable.
  keys().keyState[escape_key] = DIApplication::kDown;
  input.fresh = 1;
  node->input(input);
  EXPECT_EQ(result().result, 1);
  EXPECT_FALSE(node->owned());
}

// The number typed is counted within the thousand of the floor kind: kind 2 with "5j" looks for
// serial 2 * 1000 + 5 = 2005. The jump goes to the first record at or above that serial, provided
// it still lies in the same thousand. An accepted jump stores the target in variable 33 and ends
// the battle with result 4 and next_exit.
TEST_F(Console, TheFloorJump) {
  struct row_t {
    const char* name;
    std::vector<std::int32_t> floors;  // the first is the current floor
    std::uint16_t current_type;
    int kind;
    std::int32_t latest_value;
    const char* typed;
    std::int32_t target;  // 0: no jump
    bool refused;         // se003 played
  };
  // Worked through on the floors 1, 2, 5 and 1003: "3j" finds no 3 and takes 5, "2J" takes 2
  // itself, and "6j" would reach 1003, which belongs to the next thousand, so it is refused. With
  // 2001, 2003 and 3000 the serial 2005 leads to 3000, refused for the same reason. Numbers at or
  // beyond the top of an int must be refused as well, not wrapped round to some floor.
  const row_t rows[] = {
      {"the first record above the number", {1, 2, 5, 1003}, 0, 0, 0, "3j", 5, false},
      {"the letter in upper case", {1, 2, 5, 1003}, 0, 0, 0, "2J", 2, false},
      {"zero does nothing", {1, 2, 5, 1003}, 0, 0, 0, "0j", 0, false},
      {"a letter without a number does nothing", {1, 2, 5, 1003}, 0, 0, 0, "xj", 0, false},
      {"a monster floor refuses", {1, 2, 5, 1003}, 1, 0, 0, "3j", 0, true},
      {"past the kind's thousand", {1, 2, 5, 1003}, 0, 0, 0, "6j", 0, true},
      {"no record follows", {1, 2, 5}, 0, 0, 0, "6j", 0, true},
      {"a number too large for an int", {1, 2, 5}, 0, 0, 0, "99999999999j", 0, true},
      {"the largest int", {1, 2, 5}, 0, 0, 0, "2147483647j", 0, true},
      {"after a skip exit was chosen", {1, 2, 5}, 0, 0, skip_exit, "2j", 0, true},
      {"kind 2 to number 5", {2001, 2003, 2005, 2007}, 0, 2, 0, "5j", 2005, false},
      {"kind 2 with the next record of kind 3", {2001, 2003, 3000}, 0, 2, 0, "5j", 0, true},
      {"kind 2 with no record after", {2001, 2003}, 0, 2, 0, "5j", 0, true},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.name);
    sorvane::data::reset_latest_result();
    // Set after the reset, which would wipe it. A skip_exit already stored here makes the jump
    // refuse, and the check below expects a refusal to leave the value as it was.
    sorvane::data::latest_result_item().get_mutable().value = row.latest_value;
    // Zeroed so that a target left by the row before cannot pass for this row's.
    sorvane::data::set_int_var(33, 0);
    set_floors(row.floors, row.current_type);
    sorvane::data::floor_info().kind = row.kind;
    maker.calls->clear();
    // An accepted jump ends its node, so every row starts with a new one, built after the row's
    // floors and kind are set.
    node = make_main(*battle);
    // A row that does nothing leaves its characters behind: after "0j" the next row would
    // otherwise read "0jxj".
    CheckTypedWord(nullptr);
    log_capture_t log;
    type(row.typed);
    if (row.target != 0) {
      EXPECT_EQ(result().result, 4);
      EXPECT_EQ(result().value, next_exit);
      EXPECT_EQ(sorvane::data::get_variable(33), row.target);
      EXPECT_FALSE(node->owned());
      EXPECT_EQ(count_calls("play_se se001"), 1u);
      // The log names the command in capitals whichever case was typed, so "3j" appears as "@3J",
      // followed by one line for the floor left and one for the floor chosen.
      std::string label = row.typed;
      label.back() = 'J';
      EXPECT_NE(log.all().find("@" + label + "\r\n"), std::string::npos) << log.all();
      EXPECT_NE(log.all().find("before\tserial:" + std::to_string(row.floors.front())), std::string::npos);
      EXPECT_NE(log.all().find("after \tserial:" + std::to_string(row.target)), std::string::npos);
    } else {
      EXPECT_EQ(result().result, -1);
      EXPECT_EQ(result().value, row.latest_value);
      EXPECT_EQ(sorvane::data::get_variable(33), 0);
      EXPECT_TRUE(node->owned());
      EXPECT_EQ(count_calls("play_se se003"), row.refused ? 1u : 0u);
      // A refused jump empties the typed characters; one that does nothing leaves them.
      EXPECT_EQ(MatchTypedWord(row.typed, false), !row.refused);
    }
  }
}

// A refused jump ends the console's sub-step: the escape of an escapable battle waits for the next.
TEST_F(Console, ARefusedFloorJumpStopsTheConsoleBeforeTheEscape) {
  set_floors({1, 2, 5, 1003}, 1);  // a monster floor refuses
  battle->escapable = true;
  keys().keyState[escape_key] = DIApplication::kDown;
  for (const char c : std::string("3j")) AppendTypedChar(c);
  hold(applications_key);
  keys().keyState[escape_key] = DIApplication::kDown;
  input.fresh = 1;
  node->input(input);
  EXPECT_EQ(count_calls("play_se se003"), 1u);
  // The word and the Escape press arrive in the same sub-step. A result of 1 here would mean that
  // the escape had still been handled after the refusal.
  EXPECT_EQ(result().result, -1) << "not escaped in the refusing sub-step";
  EXPECT_TRUE(node->owned());
}

// The line of the battle's floor names the difficulty by the object name of its key, or by the key's
// hex form when the texts have no name for it.
TEST_F(Console, TheFloorLineNamesTheDifficulty) {
  sorvane::battle::bt_text_reset();
  // Key 2 has a text and key 3 has none, so the two passes of the loop cover the name and the
  // hexadecimal fallback.
  put("btText", vdlc::compile(R"(document { "1": { "2": "hard" } })"));
  sorvane::battle::install_bt_text_lookup();
  put_table("btDifficulty", 120, {data_test::record_t(120, 2), data_test::record_t(120, 3)});
  sorvane::data::reset_record_tables();
  // The reset let go of the tables the battle's floor record pointed into: it is looked up anew.
  if (battle->floor) battle->floor->record = sorvane::data::find_floor_record_by_id(battle->floor->id);
  for (const auto& [key, name] : {std::pair{2, "hard"}, std::pair{3, "0x00000003"}}) {
    // Looked up after the tables were reset, for the same reason as the floor record above.
    battle->difficulty = sorvane::data::find_difficulty_by_key(key);
    log_capture_t log;
    battle->log_floor("@X");
    const std::string line = log.all();
    // Cuts off exactly the tail: for "hard" that is 12 characters of label, 4 of name and 2 of
    // line end, 18 in all. This also proves that the difficulty closes the line.
    EXPECT_EQ(line.substr(line.size() - std::string(" difficulty:").size() - std::string(name).size() - 2),
              std::string(" difficulty:") + name + "\r\n")
        << line;
  }
  // The installed texts are not part of the fixture and would stay in force for later tests.
  sorvane::battle::bt_text_reset();
}

TEST_F(Console, TheMpLimitMovesByTwoAndNotBelowTwo) {
  struct row_t {
    const char* word;
    std::int32_t limit;
    std::int32_t mp;
    std::int32_t new_limit;
    std::int32_t new_mp;  // as read, clamped to the new limit
  };
  namespace w = console_words;
  // Lowering takes off two but stops at two: 3 gives 2 and not 1, and 2 stays 2. Raising adds two
  // but stops at the largest int: from one below it, a plain addition would overflow to a negative
  // limit. Current MP above the new limit is cut to it, as with 3 of 3 becoming 2 of 2; raising
  // the limit gives no MP.
  const row_t rows[] = {
      {w::mp_limit_down, 3, 3, 2, 2},
      {w::mp_limit_down, 2, 1, 2, 1},
      {w::mp_limit_down, 6, 5, 4, 4},
      {w::mp_limit_up, 3, 3, 5, 3},
      {w::mp_limit_up, std::numeric_limits<std::int32_t>::max() - 1, 3, std::numeric_limits<std::int32_t>::max(), 3},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(std::string(row.word) + " from " + std::to_string(row.limit));
    sorvane::data::set_int_var(sorvane::data::var::max_mp, row.limit);
    sorvane::data::status().get_mutable().mp = row.mp;
    maker.calls->clear();
    type(row.word);
    EXPECT_EQ(sorvane::data::get_variable(sorvane::data::var::max_mp), row.new_limit);
    EXPECT_EQ(sorvane::data::status().mp(), row.new_mp);
    // The gauge must receive both numbers, the MP after the cut and the new limit, in one call.
    EXPECT_EQ(count_calls("change_mp " + std::to_string(row.new_mp) + " " + std::to_string(row.new_limit)), 1u);
    EXPECT_EQ(count_calls("play_se se001"), 1u);
    EXPECT_TRUE(node->owned());
  }
}

TEST_F(Console, TheEndingCommandsSetTheirResults) {
  struct row_t {
    const char* word;
    std::int32_t result;
    std::int32_t value;
  };
  namespace w = console_words;
  // Giving up and the next floor both carry next_exit and differ by the result alone, 3 against 4;
  // escaping and leaving carry no exit.
  const row_t rows[] = {{w::give_up, 3, next_exit}, {w::escape, 1, 0}, {w::leave, 2, 0}, {w::next_floor, 4, next_exit}};
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.word);
    sorvane::data::reset_latest_result();
    // The command of the row before has ended its node, and an ended battle cannot show that this
    // word works.
    node = make_main(*battle);
    log_capture_t log;
    type(row.word);
    EXPECT_EQ(result().result, row.result);
    EXPECT_EQ(result().value, row.value);
    EXPECT_FALSE(result().boss_alive);
    EXPECT_FALSE(node->owned());
    std::string label = row.word;
    std::transform(label.begin(), label.end(), label.begin(),
                   [](char c) { return static_cast<char>(std::toupper(c)); });
    // The floor line is written with the command's own label as its prefix, the word in capitals
    // behind an @.
    EXPECT_NE(log.all().find("@" + label + "\tserial:1 floor:1 level:3 type:normal"), std::string::npos) << log.all();
  }
}

TEST_F(Console, GivingUpWithALivingBossOnTheFloorSetsTheBossRemainsByte) {
  const auto boss = put_enemy({4, 2}, boss_race);
  // This bit in the unit's type is what makes the enemy count as a boss. Without such a unit on
  // the floor the same command leaves boss_alive false, as the test of the ending commands checks.
  boss->type |= 0x200u;
  type(console_words::give_up);
  EXPECT_EQ(result().result, 3);
  EXPECT_TRUE(result().boss_alive);
}

TEST_F(Console, TheShortLevelWordsWorkWithoutTheKeyOnlyAfterALongLevelWord) {
  type(console_words::short_level_up, false);
  EXPECT_FALSE(node->short_level_words);
  EXPECT_TRUE(MatchTypedWord(console_words::short_level_up, false)) << "not taken";
  // The short word was not taken and is still among the typed characters, so it is dropped before
  // the next word is tried.
  CheckTypedWord(nullptr);
  type(console_words::level_up, false);
  EXPECT_FALSE(node->short_level_words) << "a long word needs the key";

  const int before = sorvane::data::player_record().level;
  type(console_words::level_up);
  EXPECT_TRUE(node->short_level_words);
  EXPECT_EQ(sorvane::data::player_record().level, before + 1);
  type(console_words::short_level_up, false);
  // The key is not held here: the long word just accepted has set short_level_words on the node,
  // and that alone lets the short words through.
  EXPECT_EQ(sorvane::data::player_record().level, before + 2);
  type(console_words::short_level_down, false);
  EXPECT_EQ(sorvane::data::player_record().level, before + 1);
  // The largest double is stored in the raw field as a mark for full health, so code that reads hp
  // directly must not take it for the player's real maximum.
  EXPECT_EQ(sorvane::data::status().get().hp, std::numeric_limits<double>::max()) << "the cure block follows";
}

// The cure block heals every living valet of the party's records, resting or on the floor, and shows
// it on the valet's gauge by its id; a fallen valet stays down.
TEST_F(Console, TheCureBlockShowsEveryLivingValetOnItsGaugeById) {
  const std::int32_t resting = data_test::valet_a;
  const std::int32_t fallen = data_test::valet_b;
  // Any HP above zero counts as living and exactly zero as fallen. Neither valet is put on the
  // floor here, so the healing has to work from the party's records.
  sorvane::data::set_valet_hp(resting, 3.0);
  sorvane::data::set_valet_hp(fallen, 0.0);
  type(console_words::cure);
  EXPECT_EQ(sorvane::data::valet_hp(resting), std::numeric_limits<double>::max());
  EXPECT_EQ(count_calls("change_valet_hp_at " + std::to_string(resting)), 1u);
  EXPECT_EQ(sorvane::data::valet_hp(fallen), 0.0);
  EXPECT_EQ(count_calls("change_valet_hp_at " + std::to_string(fallen)), 0u);
}

// The cure block pushes each gauge and each footer on the secondary driver, where the HP 1 commands
// show a gauge only behind its footer.
TEST_F(Console, TheCureBlockPutsEachGaugeOnTheSecondaryDriver) {
  // One valet joins the player on the floor, so a cure pushes exactly one gauge of each sort.
  const auto valets = battle_test::add_party_valets(*battle, 1);
  struct row_t {
    const char* word;
    std::size_t player_gauges, valet_gauges;  // pushed straight on the secondary driver
  };
  namespace w = console_words;
  // The zeros for the HP 1 commands do not mean that no gauge moves, but that none is pushed
  // straight on the secondary driver.
  for (const row_t& row : {row_t{w::cure, 1, 1}, row_t{w::player_hp_one, 0, 0}, row_t{w::valet_hp_one, 0, 0}}) {
    SCOPED_TRACE(row.word);
    maker.calls->clear();
    type(row.word);
    EXPECT_EQ(count_calls("secondary change_pc_hp"), row.player_gauges);
    EXPECT_EQ(count_calls("secondary change_valet_hp"), row.valet_gauges);
  }
}

TEST_F(Console, TheMarkerWordsSwitchTheConsolesMarkerWord) {
  namespace w = console_words;
  log_capture_t log;
  type(w::markers[0]);
  EXPECT_EQ(battle->general.marker(4), -1);
  EXPECT_EQ(battle->general.combined(), -1);
  // From all bits set, this word flips bit 1 off, leaving ~2, which is -3; the other markers stay
  // on.
  type(w::markers[2]);
  EXPECT_EQ(battle->general.marker(4), ~2);
  // The first word is a switch for the whole set and not a flip of each bit. From -3 it gives 0,
  // where inverting the bits would have given 2.
  type(w::markers[0]);
  EXPECT_EQ(battle->general.marker(4), 0) << "any value but zero switches all off";
  type(w::markers[1]);
  EXPECT_EQ(battle->general.marker(4), 1);
  // "on" is padded with a space to the width of "off", so the tab after it lines up in both
  // states.
  EXPECT_NE(log.all().find("@MKX on \tserial:"), std::string::npos);
  EXPECT_NE(log.all().find("@MKFOE off\tserial:"), std::string::npos);
  EXPECT_EQ(count_calls("update_marker"), 4u);
}

TEST_F(Console, TheDpCommandLeavesAnEmptyGaugeAloneButStillSounds) {
  sorvane::data::status().get_mutable().dp = 0;
  type(console_words::dp_zero);
  // With DP already at zero there is nothing to show, so the gauge call is left out while the
  // accepting sound still plays; the second half checks that 40 DP does reach the gauge as 0.
  EXPECT_EQ(count_calls("change_dp 0 0"), 0u);
  EXPECT_EQ(count_calls("play_se se001"), 1u);
  sorvane::data::status().get_mutable().dp = 40;
  type(console_words::dp_zero);
  EXPECT_EQ(sorvane::data::status().get().dp, 0);
  EXPECT_EQ(count_calls("change_dp 0 0"), 1u);
}

TEST_F(Console, AStateDumpLongerThanOnePieceReachesTheLogInSeveralPieces) {
  // The objects go straight into the battle's list, many to a cell, with x from 1 to 5 and z from
  // 1 to 3, the open part of the room. They are there to make the dump long; their number is what
  // the line count below relies on.
  for (int i = 0; i < 1200; ++i) {
    battle->lowers.add(std::make_shared<unit::ltrap_t>(battle.get(), battle->next_object_id(),
                                                       sorvane::data::unit_record_t{}, 1 + i % 5, 1 + i % 3, 0));
  }
  log_capture_t log;
  type(console_words::state_dump);
  std::vector<std::string> pieces;
  // Keeps just the writes that hold unit lines, since the command also puts other text into the
  // log.
  for (const std::string& piece : log.pieces)
    if (piece.find(" Pos:(") != std::string::npos) pieces.push_back(piece);
  ASSERT_GE(pieces.size(), 2u);
  std::size_t lines = 0;
  for (const std::string& piece : pieces) {
    // The size is tested after a whole line has been added, so a piece may pass the limit by part
    // of one line; the 64 is the room allowed for that.
    EXPECT_LE(piece.size(), dump_buffer_t::piece_limit + 64) << "a piece ends with the line that passed the limit";
    EXPECT_EQ(piece.substr(piece.size() - 2), "\r\n");
    // Each dumped unit has one " Pos:(" in its line, so counting them over all pieces shows that
    // no line was lost or doubled at a cut.
    for (std::size_t at = piece.find(" Pos:("); at != std::string::npos; at = piece.find(" Pos:(", at + 1)) ++lines;
  }
  EXPECT_EQ(lines, 1201u) << "the player and every floor object";
  EXPECT_TRUE(node->owned());
  EXPECT_EQ(count_calls("play_se se001"), 1u);
}

// A dumped unit lists the cells it last stood on, most recent first: the player's walk as much as
// an enemy's, and never the room exits an enemy's AI remembers for wandering.
TEST_F(Console, AStateDumpListsTheCellsEachUnitLastStoodOn) {
  const auto at = [](int x, int y) { return sorvane::stratum::to_grid_no({x, y}); };
  const auto enemy = put_enemy({4, 3});
  // The player's walk is kept in its log and the enemy's in its AI, so the dump has to read two
  // different places to write the same list.
  logic::log_of(*pc).history = {at(2, 2), at(3, 2), at(3, 3)};
  logic::ai_of(*enemy).history = {at(4, 3), at(5, 3)};
  logic::ai_of(*enemy).recent_exits = {at(1, 1)};
  log_capture_t log;
  type(console_words::state_dump);
  const std::string text = log.all();
  // The text after the list is part of the search, " Money:" here and the line end for the enemy,
  // so a list with extra cells at its end would not match.
  EXPECT_NE(text.find(" history:(2,2),(3,2),(3,3) Money:"), std::string::npos) << text;
  EXPECT_NE(text.find(" history:(4,3),(5,3)\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(" history:(1,1)"), std::string::npos) << "the AI's remembered exits are not the cells walked";
}

// The player's DP in the dump is the DP the battle uses: capped by the party's maximum, over it.
TEST_F(Console, AStateDumpGivesThePlayersDpCappedOverThePartysMaximum) {
  const std::int32_t maximum = battle->party_count_value();
  // Written to the raw field, which takes any number; the cut to the maximum happens when the
  // battle reads it.
  sorvane::data::status().get_mutable().dp = maximum + 500;
  log_capture_t log;
  type(console_words::state_dump);
  // The closing space keeps a longer number that merely begins with the same digits from matching.
  const std::string line = " DP:" + std::to_string(maximum) + "/" + std::to_string(maximum) + " ";
  EXPECT_NE(log.all().find(line), std::string::npos) << log.all();
}

// A word typed while the battle is busy waits for it: it runs once, when the battle is ready with
// the key held. A battle made afresh (the one a load brings back) does not take a word typed before
// it began.
TEST_F(Console, AWordTypedWhileTheBattleIsBusyRunsOnceAndNotInTheNextBattle) {
  // A cure plays the accepting sound once, so the number of these sounds is the number of times
  // the word has run.
  const auto cured = [this] { return count_calls("play_se se001"); };
  battle->busy_word = 1;
  type(console_words::cure);
  EXPECT_EQ(cured(), 0u) << "not while busy";
  battle->busy_word = 0;
  // Nothing is typed here. What runs is the word still kept from the busy sub-step, now that the
  // battle is ready and the key is held.
  type("");
  EXPECT_EQ(cured(), 1u) << "once the battle is ready";
  type("");
  EXPECT_EQ(cured(), 1u) << "only once";

  battle->busy_word = 1;
  type(console_words::cure);
  // Busy is lifted before the new node is made, so the word cannot be held back by that; only the
  // change of battle can explain why it does not run.
  battle->busy_word = 0;
  node = make_main(*battle);
  type("");
  // The recorded calls were not cleared, so the count still includes the cure of the first half.
  EXPECT_EQ(cured(), 1u) << "a new battle does not run the word typed before it";
  EXPECT_TRUE(node->owned());
}

}  // namespace
