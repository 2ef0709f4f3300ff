// The key-binding table: its defaults and sharing entries, the press tests of shared and unshared
// bindings, the checks of a proposed key or button, the key names, the settings file (stored values
// over the defaults, refused keys and stray bytes left out) and the refresh when input resumes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "app/files/file_access.h"
#include "app/files/file_roots.h"
#include "battle/keys/direction_name.h"
#include "battle/keys/key_latch.h"
#include "battle/keys/key_settings_file.h"
#include "battle/keys/key_table.h"
#include "battle/keys/refresh_key_bindings.h"
#include "battle/text/bt_text.h"
#include "core/input.h"
#include "data/data_fixture.h"
#include "device/input/di_application.h"
#include "vdlc/vdl_text.h"
#include "vlib/vdl_writer.h"

namespace key_table_test {

using sorvane::battle::key_latch_t;
using sorvane::data::KEYCFG;
using sorvane::data::overlapable_t;

constexpr int key_return = 0x1C, key_space = 0x39, key_tab = 0x0F, key_home = 0xC7, key_left = 0xCB;
constexpr int key_f5 = 0x3F, key_apps = 0xDD;
constexpr key_latch_t both_on{true, true};

// One input frame: what was down becomes the previous state, the given keys and pad indices are down.
void frame(std::initializer_list<int> keys, std::initializer_list<int> pad_indices = {}) {
  DIApplication& input = DIApplication::Instance();
  std::memcpy(input.prevKeyState, input.keyState, sizeof input.keyState);
  std::memcpy(input.prevPadButton, input.padButton, sizeof input.padButton);
  std::memset(input.keyState, 0, sizeof input.keyState);
  std::memset(input.padButton, 0, sizeof input.padButton);
  for (const int key : keys) input.keyState[key] = DIApplication::kDown;
  for (const int index : pad_indices) input.padButton[index] = DIApplication::kDown;
}

void clear_input() {
  frame({});
  frame({});
}

// The input owner's flags as the input layer reads them.
class owner_source_t final : public sorvane::input::source_t {
 public:
  const std::uint8_t* keys() const override { return bytes; }
  bool pad_button_down(int) const override { return false; }
  bool has_owner() const override { return true; }
  std::uint32_t owner_flags() const override { return flags; }
  std::uint8_t bytes[256] = {};
  std::uint32_t flags = 0;
};

class key_table_test_t : public data_test::data_test_t {
 protected:
  key_table_test_t() {
    char pattern[] = "/tmp/sorvane_key_table_XXXXXX";
    base_ = mkdtemp(pattern);
    sorvane::files::SetFileRoots({base_ / "game", base_ / "user", base_ / "config"});
    clear_input();
    table.set_defaults();
  }
  ~key_table_test_t() override {
    clear_input();
    sorvane::input::set_source(nullptr);
    sorvane::battle::bt_text_reset();
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(base_);
  }

  // Writes a settings file whose root array holds the integers.
  static void write_settings(const std::vector<std::int32_t>& values) {
    vdl::writer_t out(vdl::writer_t::root_t::array);
    for (const std::int32_t value : values) out.put_int(value);
    const std::vector<std::uint8_t> bytes = out.close();
    ASSERT_TRUE(SaveFileW(bytes.size(), true, sorvane::data::key_settings_path(), bytes.data()));
  }

  std::filesystem::path base_;
  KEYCFG table;
};

TEST_F(key_table_test_t, DefaultsShareOnlySpaceAndButtonThreeBetweenActionThreeAndTheMenu) {
  EXPECT_EQ(KEYCFG::binding_count, 24u);
  EXPECT_EQ(table.direction_word(1), 0xD0CDC8CBu);
  EXPECT_LT(static_cast<std::int32_t>(table.direction_word(1)), 0);  // negative as the file holds it
  EXPECT_EQ(table.direction_word(2), 0u);
  EXPECT_EQ(table.skip().key_word(), 0x021Du);
  EXPECT_EQ(table.shortcut(9).key_word(), 0x0Bu);
  EXPECT_EQ(table.fixed_skill(2).key_word(), 0u);
  for (std::size_t i = 0; i < KEYCFG::binding_count; ++i) {
    SCOPED_TRACE(i);
    const overlapable_t& binding = table.bindings()[i];
    const bool shares = &binding == &table.action3() || &binding == &table.menu();
    EXPECT_EQ(binding.keyboard_overlaps.size(), shares ? 1u : 0u);
    EXPECT_EQ(binding.pad_overlaps.size(), shares ? 1u : 0u);
  }
  ASSERT_EQ(table.menu().keyboard_overlaps.size(), 1u);
  EXPECT_EQ(table.menu().keyboard_overlaps[0], table.action3().keyboard_overlaps[0]);  // one shared entry
  EXPECT_EQ(table.menu().keyboard_overlaps[0]->code, key_space);
  EXPECT_EQ(table.menu().pad_overlaps[0]->code, 3);
  // Target and target repeat stay apart even on one key; a primary and a secondary on Home link.
  table.skip().key = key_home;
  table.clear_overlaps();
  table.rebuild_overlaps();
  EXPECT_TRUE(table.target().keyboard_overlaps.empty());
  EXPECT_EQ(table.skip().keyboard_overlaps.size(), 1u);
  EXPECT_EQ(table.radar_back().keyboard_overlaps.size(), 1u);
}

TEST_F(key_table_test_t, SharedBindingFiresOnTheReleaseOfAFreshPress) {
  overlapable_t& menu = table.menu();
  struct step_t {
    std::initializer_list<int> keys;
    bool refresh_first;  // input resumes in this frame
    bool fired;
  };
  const step_t steps[] = {
      {{key_space}, false, false},  // pressed: armed, not fired
      {{key_space}, false, false},  // still down
      {{}, false, true},            // released: fires
      {{key_space}, true, false},   // held when input resumes: taken
      {{}, false, false},           // its release fires nothing
      {{key_space}, false, false},  // the next fresh press arms again
      {{}, false, true},            // and fires on its release
  };
  int index = 0;
  for (const step_t& s : steps) {
    SCOPED_TRACE(index++);
    frame(s.keys);
    if (s.refresh_first) menu.refresh(both_on);
    EXPECT_EQ(menu.triggered(both_on, false), s.fired);
  }
  // A press taken by the other binding's test (its device off) fires nothing.
  frame({key_space});
  EXPECT_FALSE(menu.triggered(both_on, false));
  EXPECT_FALSE(table.action3().pressed({false, false}));
  EXPECT_EQ(menu.keyboard_overlaps[0]->state, overlapable_t::taken);
  frame({});
  EXPECT_FALSE(menu.triggered(both_on, false));
}

TEST_F(key_table_test_t, UnsharedBindingFiresOnThePressAndForceFiresAlone) {
  overlapable_t& decide = table.decide();
  struct step_t {
    std::initializer_list<int> keys;
    std::initializer_list<int> pads;
    key_latch_t latch;
    bool force;
    bool fired;
  };
  const step_t steps[] = {
      {{key_return}, {}, both_on, false, true},         // the press fires
      {{key_return}, {}, both_on, false, false},        // holding does not repeat
      {{}, {}, both_on, false, false},                  // nor the release
      {{}, {0}, both_on, false, true},                  // pad button 1 is pad index 0
      {{}, {}, both_on, true, true},                    // force, no key
      {{key_return}, {}, {false, true}, false, false},  // keyboard off
  };
  int index = 0;
  for (const step_t& s : steps) {
    SCOPED_TRACE(index++);
    frame(s.keys, s.pads);
    EXPECT_EQ(decide.triggered(s.latch, s.force), s.fired);
  }
  // After a firing every entry of both lists is idle.
  frame({key_space}, {2});
  table.menu().triggered(both_on, false);
  EXPECT_EQ(table.menu().keyboard_overlaps[0]->state, overlapable_t::armed);
  EXPECT_TRUE(table.menu().triggered(both_on, true));
  EXPECT_EQ(table.menu().keyboard_overlaps[0]->state, overlapable_t::idle);
  EXPECT_EQ(table.menu().pad_overlaps[0]->state, overlapable_t::idle);
}

TEST_F(key_table_test_t, ProposedKeysAndButtonsMeetTheirUsers) {
  struct case_t {
    const char* name;
    KEYCFG::check_t result;
    KEYCFG::check_t expected;
  };
  const case_t cases[] = {
      {"refused F5", table.check_key(2, key_f5), {false, {}}},
      {"refused Applications", table.check_key(100, key_apps), {false, {}}},
      {"shortcut on Left", table.check_key(100, key_left), {true, {50}}},
      {"decide on Return", table.check_key(2, key_return), {true, {}}},
      {"menu on Space", table.check_key(6, key_space), {true, {}}},  // action 3 is a primary
      {"grid on Space", table.check_key(4, key_space), {true, {3}}},
      {"direction on Space", table.check_key(55, key_space), {true, {3, 6}}},
      {"decide on Tab", table.check_key(2, key_tab), {true, {5}}},
      {"target compares nothing", table.check_key(5, key_tab), {true, {}}},
      {"menu on button 3", table.check_pad_button(6, 2), {true, {}}},
      {"skip on button 3", table.check_pad_button(1, 2), {true, {3}}},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result.allowed, c.expected.allowed);
    EXPECT_EQ(c.result.users, c.expected.users);
  }
  std::vector<int> list = {7, 2, 2};
  EXPECT_FALSE(table.find_users(list, 1, key_tab, 2));
  EXPECT_EQ(list, (std::vector<int>{5, 7}));  // the caller's ids kept, sorted, repeats and 2 dropped
  std::vector<int> none;
  EXPECT_TRUE(table.find_users(none, 1, key_tab, 5));
}

TEST_F(key_table_test_t, KeyTextsNameTheBoundKeysAndButtons) {
  put("btText", vdlc::compile(R"(document {
    "5": { "0": "no key", "15": "Tab", "28": "Enter", "203": "Left" }
    "6": { "0": "Button 1", "3": "Button 4" }
  })"));
  sorvane::battle::bt_text_reset();  // texts another test read stay cached otherwise
  const auto text = [&](int device, int id) {
    const KEYCFG::text_t t = table.key_text(device, id);
    return t.empty() ? std::string("<null>") : t.str();
  };
  EXPECT_EQ(text(1, 2), "Enter");
  EXPECT_EQ(text(1, 5), "Tab");
  EXPECT_EQ(text(2, 2), "Button 1");
  EXPECT_EQ(text(2, 5), "Button 4");
  EXPECT_EQ(text(1, 50), "Left");
  EXPECT_EQ(text(1, 54), "no key");  // an unset direction key asks for entry 0
  EXPECT_EQ(text(2, 10), "<null>");  // no button: entry -1, which has no text
  EXPECT_EQ(text(2, 50), "<null>");
  EXPECT_EQ(text(3, 2), "<null>");
  EXPECT_EQ(text(1, 0), "<null>");
  EXPECT_EQ(text(1, 14), "<null>");
}

TEST_F(key_table_test_t, DirectionNames) {
  const std::pair<int, const char*> cases[] = {{0, "North"}, {1, "NE"},       {4, "South"}, {7, "NW"},
                                               {8, "8"},     {-1, "Unknown"}, {-2, "-2"}};
  for (const auto& [direction, name] : cases) {
    std::ostringstream out;
    sorvane::battle::direction_name(out, direction);
    EXPECT_EQ(out.str(), name) << direction;
  }
}

TEST_F(key_table_test_t, TheSettingsFileSetsWhatItNamesOverTheDefaults) {
  KEYCFG defaults;
  defaults.set_defaults();
  struct case_t {
    const char* name;
    std::vector<std::int32_t> file;  // empty: no file
    bool loaded;
    std::vector<std::pair<std::size_t, std::uint32_t>> changed;  // binding index -> key word
  };
  const case_t cases[] = {
      {"no file", {}, false, {}},
      {"one element", {5}, false, {}},
      {"only target", {5, 0x0410}, true, {{4, 0x0410}, {5, 0x0410}}},
      {"radar back unbound", {7, 0}, true, {{7, 0}}},
      {"first of an id wins", {8, 0x22, 8, 0x23}, true, {{8, 0x22}}},
      {"odd last element left out", {9, 0x24, 10}, true, {{9, 0x24}}},
      {"stray high bytes dropped", {2, static_cast<std::int32_t>(0xABCD0211u)}, true, {{1, 0x0211}}},
      {"refused key keeps the default", {1, 0x0101, 3, 0x3F}, true, {}},
      {"names nothing", {14, 0x10, 0, 0x11, 99, 0x12}, true, {}},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(base_ / "user");
    if (!c.file.empty()) write_settings(c.file);
    table.skip().key = 0x30;  // whatever was there before goes
    EXPECT_EQ(table.load(), c.loaded);
    for (std::size_t i = 0; i < KEYCFG::binding_count; ++i) {
      std::uint32_t expected = defaults.bindings()[i].key_word();
      for (const auto& [index, word] : c.changed) {
        if (index == i) expected = word;
      }
      EXPECT_EQ(table.bindings()[i].key_word(), expected) << "binding " << i;
    }
    EXPECT_EQ(table.direction_word(1), 0xD0CDC8CBu);
    EXPECT_EQ(table.menu().keyboard_overlaps.size(), 1u);  // the sharing entries rebuilt
  }
  // Direction words: a refused key byte (F5) keeps the key that was there.
  write_settings({-1, static_cast<std::int32_t>(0x3F11C8CBu), -2, 0x201F1E10});
  EXPECT_TRUE(table.load());
  EXPECT_EQ(table.direction_word(1), 0xD011C8CBu);
  EXPECT_EQ(table.direction_word(2), 0x201F1E10u);
}

// A key file of random bytes, of another root, or whose direction keys are all 0: the defaults stay
// where the file cannot say anything sound, and a line says why.
TEST_F(key_table_test_t, AHostileKeyFileLeavesTheDefaultsWithALine) {
  KEYCFG defaults;
  defaults.set_defaults();
  struct case_t {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* said;
  };
  vdl::writer_t object(vdl::writer_t::root_t::object);
  object.put_string("1");
  object.put_int(0x20);
  vdl::writer_t zeros(vdl::writer_t::root_t::array);
  for (const std::int32_t id : {-1, -2, 1, 2, 3, 4, 5, 6}) {
    zeros.put_int(id);
    zeros.put_int(0);
  }
  const case_t cases[] = {
      {"random bytes", {0x9B, 0x11, 0xF0, 0x00, 0x42, 0x7F, 0xC3, 0x2E, 0x81}, "holds no array of pairs"},
      {"another root", object.close(), "holds no array of pairs"},
      {"every key 0", zeros.close(), "no direction key is set; the default direction keys stay"},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = log().size();
    ASSERT_TRUE(SaveFileW(c.bytes.size(), true, sorvane::data::key_settings_path(), c.bytes.data()));
    table.load();
    EXPECT_EQ(table.direction_word(1), defaults.direction_word(1));
    EXPECT_EQ(table.direction_word(2), defaults.direction_word(2));
    EXPECT_NE(log().find(c.said, before), std::string::npos) << log().substr(before);
  }
}

TEST_F(key_table_test_t, SavedTableLoadsBackTheSame) {
  table.target().set_key_word(0x0412);
  table.shortcut(3).set_key_word(0x0713);
  table.set_direction_word(2, 0x1F1E1110);
  ASSERT_TRUE(table.save());
  const FileBuffer file = LoadFileObjectW(sorvane::data::key_settings_path());
  const auto pairs = sorvane::data::parse_key_settings(file.data(), file.size());
  ASSERT_TRUE(pairs.has_value());
  EXPECT_EQ(pairs->size(), 25u);  // 26 pairs, id 5 twice
  KEYCFG loaded;
  ASSERT_TRUE(loaded.load());
  for (std::size_t i = 0; i < KEYCFG::binding_count; ++i) {
    if (&table.bindings()[i] == &table.target_repeat()) continue;
    EXPECT_EQ(loaded.bindings()[i].key_word(), table.bindings()[i].key_word()) << i;
  }
  EXPECT_EQ(loaded.direction_word(2), 0x1F1E1110u);
  // Target repeat takes the first pair of id 5, which holds target's word.
  EXPECT_EQ(loaded.target_repeat().key_word(), 0x0412u);
}

TEST_F(key_table_test_t, LatchesAndTheRefreshWhenInputResumes) {
  owner_source_t source;
  sorvane::input::set_source(&source);
  const auto latch = [](bool on) {
    const key_latch_t l = key_latch_t::set(on);
    return std::pair{l.keyboard, l.pad};
  };
  EXPECT_EQ(latch(false), std::pair(false, false));
  EXPECT_EQ(latch(true), std::pair(true, true));
  source.flags = 0x10000;
  EXPECT_EQ(latch(true), std::pair(true, false));
  source.flags = 0;

  const auto& key_entry = table.menu().keyboard_overlaps[0];
  const auto& pad_entry = table.menu().pad_overlaps[0];
  struct case_t {
    std::initializer_list<int> keys, pads;
    bool on;
    std::int16_t before, key_state, pad_state;
  };
  const case_t cases[] = {
      {{key_space}, {2}, true, overlapable_t::idle, overlapable_t::taken, overlapable_t::taken},
      {{key_space}, {}, true, overlapable_t::armed, overlapable_t::taken, overlapable_t::idle},
      {{}, {}, true, overlapable_t::armed, overlapable_t::idle, overlapable_t::idle},
      {{key_space}, {2}, false, overlapable_t::armed, overlapable_t::idle, overlapable_t::idle},
      {{}, {}, true, overlapable_t::taken, overlapable_t::taken, overlapable_t::taken},  // taken stays
  };
  int index = 0;
  for (const case_t& c : cases) {
    SCOPED_TRACE(index++);
    frame(c.keys, c.pads);
    key_entry->state = c.before;
    pad_entry->state = c.before;
    sorvane::battle::refresh_key_bindings(table, c.on);
    EXPECT_EQ(key_entry->state, c.key_state);
    EXPECT_EQ(pad_entry->state, c.pad_state);
  }
  // The pad page of the input owner keeps the pad out of the refresh.
  source.flags = 0x20000;
  frame({}, {2});
  pad_entry->state = overlapable_t::armed;
  sorvane::battle::refresh_key_bindings(table, true);
  EXPECT_EQ(pad_entry->state, overlapable_t::idle);
}

}  // namespace key_table_test
