// The caches the game data's reset drops: an author edits a table and goes back to the title (a
// reset), and the game reads the new table; the sound cache goes with the reset too.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/logic/range_table.h"
#include "battle/system/game_data_resets.h"
#include "battle/text/bt_text.h"
#include "battle_fixture.h"
#include "data/items/item_prices.h"
#include "data/state/game_state.h"
#include "device/sound/sound_cache.h"
#include "device/sound_test_support.h"
#include "stratum/floor_tables.h"
#include "vdlc/vdl_text.h"

namespace {

// Each cache starts empty, as at the program's start (earlier tests may have filled them).
class GameDataResets : public battle_test::battle_test_t {
 protected:
  GameDataResets() {
    sorvane::data::reset_range_table();
    sorvane::data::reset_floor_tables();
    sorvane::data::clear_build_up_cost_table();
    sorvane::battle::install_game_data_resets();
  }
};

// Builds the source of one 68-byte room record: 15 ones, the width and a closing 4 make 17 values
// of 4 bytes. A value added or removed must change the 68 in the header too.
std::string room_source(int single_width) {
  std::string record = "record { i32 1";
  for (int i = 0; i < 14; ++i) record += " i32 1";
  return "fld FLD1 68\n" + record + " i32 " + std::to_string(single_width) + " i32 4 }\n";
}

// Nine fixed values stand before largest_level, so it lands at index 9, counted from 0.
std::string config_source(int largest_level) {
  return "document [15 50 1 1 0 100 99 99 99999999 " + std::to_string(largest_level) + "]";
}

TEST_F(GameDataResets, ATableEditedOnDiskIsReadAgainAfterTheReset) {
  struct case_t {
    const char* file;
    std::string before, after;
    // Gives what the game reads as a string, so that tables of different types share one
    // comparison.
    std::function<std::string()> read;
    const char* read_before;
    const char* read_after;
  } const cases[] = {
      {"btText", R"(document { "1": { "256": "Slime" } })", R"(document { "1": { "256": "Ooze" } })",
       [] { return std::string(sorvane::battle::bt_text(1, 256).str()); }, "Slime", "Ooze"},
      {"btRange", R"(document { "570425346": { "1": [0, [0,-1]] } })",
       R"(document { "570425346": { "1": [0, [0,-1]] } "570425347": { "1": [0, [0,-2]] } })",
       [] { return std::to_string(sorvane::data::load_range_table().size()); }, "1", "2"},
      {"btField", "fld FLD1 32\nrecord { text 16 \"cave\\\\deep\" f64 4.0 u32 3 u8 0 pad 3 }\n",
       "fld FLD1 32\nrecord { text 16 \"cave\\\\deep\" f64 6.0 u32 3 u8 0 pad 3 }\n",
       [] { return std::to_string(sorvane::data::find_field_record("cave\\deep").value); }, "4.000000", "6.000000"},
      {"btRoom", room_source(7), room_source(9),
       [] {
         // An empty table reads as "none", so a failed load shows as a mismatch instead of
         // indexing rows[0] out of range.
         const auto rows = sorvane::data::room_rows();
         return rows.empty() ? std::string("none") : std::to_string(rows[0].single_w);
       },
       "7", "9"},
      // The refinement price table is built from btConfig 9, the largest level.
      {"btConfig", config_source(3), config_source(5),
       [] { return std::to_string(sorvane::data::build_up_cost_table().size()); }, "4", "6"},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.file);
    put(c.file, vdlc::compile(c.before));
    // This read fills the cache. Without it the next read could load the edited table itself, and
    // the check that the old one is kept would fail.
    EXPECT_EQ(c.read(), c.read_before);
    put(c.file, vdlc::compile(c.after));
    EXPECT_EQ(c.read(), c.read_before) << "kept until the reset";
    sorvane::data::reset_game_data();
    // For btConfig the largest level has gone from 3 to 5, so the price table grows from 4 entries
    // to 6.
    EXPECT_EQ(c.read(), c.read_after);
  }
}

class GameDataResetSounds : public sound_test::device_fixture {};

TEST_F(GameDataResetSounds, TheResetForgetsTheDecodedSounds) {
  // This fixture does not derive from GameDataResets, so the test installs the resets itself.
  sorvane::battle::install_game_data_resets();
  files["sound\\se001"] = sound_test::make_wave(sound_test::constant(100, 1000));
  // Drops sounds left by earlier tests, so that the count below covers se001 alone.
  sorvane::sound::clear_cache();
  ASSERT_TRUE(sorvane::sound::play("se001", 1.0f));
  // The count of 1 proves that playing filled the cache; without it the 0 after the reset would
  // show nothing.
  ASSERT_EQ(sorvane::sound::cache_size(), 1u);
  sorvane::data::reset_game_data();
  EXPECT_EQ(sorvane::sound::cache_size(), 0u);
}

}  // namespace
