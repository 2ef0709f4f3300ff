// Effects at actors: the acting unit's mark, the level-up and HP number pop-ups over a unit's cells
// and the flash of a btSingly entry, as the recording effect runtime sees them.
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "battle/puppet/events.h"
#include "effect_entry_fixture.h"

namespace effects_at_tests {

using namespace sorvane;

// Adds a record of the sounds played to the effect fixture, so a test can check both what was
// shown and what was heard.
class effects_at_test_t : public effect_entry_test::effect_test_t {
 protected:
  effects_at_test_t() {
    puppet::set_cue_player([this](const std::string& cue, float volume) { cues.emplace_back(cue, volume); });
  }
  // The player set above captures this fixture, so it has to be taken away before the fixture
  // goes.
  ~effects_at_test_t() override { puppet::set_cue_player(nullptr); }

  std::vector<std::pair<std::string, float>> cues;
};

// The sign picks the id before the size is cut: -0.4 gives 687 with the number 0. Zero and NaN
// have no usable sign, so as_damage decides between 687 and 686.
TEST_F(effects_at_test_t, TheHpPopUpShowsTheTruncatedSizeOfTheChange) {
  struct row_t {
    double amount;
    bool as_damage;
    int id;
    std::uint32_t value;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The number drops sign and fraction, so 12.9 and -12.9 both give 12. NaN gives 0, and 3e12, too
  // large for 32 bits, stops at 0x7FFFFFFF.
  const row_t rows[] = {
      {-0.4, false, 687, 0},  {0.0, false, 686, 0}, {0.0, true, 687, 0},  {12.9, false, 686, 12},
      {-12.9, true, 687, 12}, {nan, true, 687, 0},  {nan, false, 686, 0}, {3e12, false, 686, 0x7FFFFFFF},
  };
  const D3DXVECTOR3 at{1.0f, 2.0f, 3.0f};
  for (const row_t& row : rows) {
    // Cleared for each row, so the count of 1 below belongs to this pop-up alone.
    effects.commands.clear();
    reach(ui.hp_effect_at(at, row.as_damage, row.amount));
    ASSERT_EQ(effects.commands.size(), 1u);
    const EffectCommand& c = effects.commands[0];
    EXPECT_EQ(c.id, row.id) << row.amount << " " << row.as_damage;
    EXPECT_EQ(c.number, row.value) << row.amount;
    EXPECT_EQ(c.flag, 0u);
    EXPECT_EQ(c.position, at);
    EXPECT_EQ(c.scale, 1.0f);
  }
}

TEST_F(effects_at_test_t, PopUpsStandOverTheCellsAtTheFigureHeight) {
  add(5, actor_test::kRecord, {3, 3});
  const float height = ui.actor_top(5).y;
  // With a height of 0 the rows with an actor could not be told from the row without one.
  ASSERT_GT(height, 0.0f);
  const stratum::cell_rect_t a{3, 3, 4, 4};
  const stratum::cell_rect_t b{7, 3, 8, 4};
  struct row_t {
    Interface::node_ptr node;
    int id;
    D3DXVECTOR3 at;
  };
  // Unit 5 has an actor and unit 9 has none. Between cells a and b the pop-up stands midway: x is
  // (3 + 7) / 2 = 5 and z stays 3.
  const row_t rows[] = {
      {ui.subject_effect(a, 5), 682, stratum::center_to_world(a, height)},
      {ui.subject_effect(a, 9), 682, stratum::center_to_world(a, 0.0f)},  // no actor: on the ground
      {ui.hp_effect(b, 5, true, -3.0), 687, stratum::center_to_world(b, height)},
      {ui.hp_effect_between(a, a, 5, false, 2.0), 686, stratum::center_to_world(a, height)},
      {ui.hp_effect_between(a, b, 5, false, 2.0), 686, stratum::grid_to_world_f({5.0f, 3.0f}, height)},
      {ui.levelup_effect(b, 5, true, false), 683, stratum::center_to_world(b, height)},
      {ui.effect_at({1.0f, 2.0f, 3.0f}), 682, {1.0f, 2.0f, 3.0f}},
      {ui.levelup_effect_at({1.0f, 2.0f, 3.0f}, 0, false), 683, {1.0f, 2.0f, 3.0f}},
  };
  // Nothing is made before a driver reaches the nodes.
  EXPECT_TRUE(effects.commands.empty());
  for (const row_t& row : rows) {
    effects.commands.clear();
    reach(row.node);
    ASSERT_EQ(effects.commands.size(), 1u);
    EXPECT_EQ(effects.commands[0].id, row.id);
    EXPECT_EQ(effects.commands[0].position, row.at) << row.id;
  }
  EXPECT_TRUE(cues.empty());
}

// No actor is added for unit 5, yet both pop-ups are made; the last argument alone differs between
// the calls and decides the sound.
TEST_F(effects_at_test_t, TheLevelUpSoundsOnlyWhenAsked) {
  reach(ui.levelup_effect({2, 2, 3, 3}, 5, false, false));
  EXPECT_TRUE(cues.empty());
  reach(ui.levelup_effect({2, 2, 3, 3}, 5, false, true));
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0].first, "se076");
  EXPECT_EQ(cues[0].second, 1.0f);
  ASSERT_EQ(effects.commands.size(), 2u);
  EXPECT_EQ(effects.commands[1].id, 683);
}

TEST_F(effects_at_test_t, TheFlashOfASinglyEntryStandsAtTheUnit) {
  // Entry 11 has effect 120, height 2 and scale 1.5; entry 12 has 65536, the id of the removal
  // flash.
  put_table("btSingly", 32,
            {effect_entry_test::singly_row(11, 120, 2.0f, 1.5f), effect_entry_test::singly_row(12, 65536, 0.0f, 1.0f)});
  const auto actor = add(5, actor_test::kRecord, {4, 6});
  reach(ui.flash_unit(11, 5));
  ASSERT_EQ(effects.commands.size(), 1u);
  // The entry's height is added to the actor's own y, so the flash stands 2 above its position.
  const D3DXVECTOR3 at = actor->position();
  EXPECT_EQ(effects.commands[0].id, 120);
  EXPECT_EQ(effects.commands[0].position, D3DXVECTOR3(at.x, at.y + 2.0f, at.z));
  EXPECT_EQ(effects.commands[0].scale, 1.5f);

  // No actor: the position is NaN, still requested.
  reach(ui.flash_unit(11, 9));
  ASSERT_EQ(effects.commands.size(), 2u);
  EXPECT_TRUE(std::isnan(effects.commands[1].position.x));

  // A key without an entry does nothing; the removal flash creates no effect but whitens the
  // screen for the normal flash's half second.
  const std::size_t before = core.suicides().size();
  // Key 13 has no entry and key 12 is the removal flash. Both nodes finish at once, so the
  // whitening outlives the node that began it.
  for (const int key : {13, 12}) {
    const auto node = reach(ui.flash_unit(key, 5));
    EXPECT_TRUE(node->finished());
  }
  EXPECT_EQ(effects.commands.size(), 2u);
  EXPECT_EQ(core.suicides().size(), before + 1);
  // Four steps make 0.4 s, short of the half second, and four more make 0.8 s, well past it, so
  // rounding in the sums cannot change the result.
  for (int i = 0; i < 4; ++i) step(0.1);
  EXPECT_EQ(core.suicides().size(), before + 1);
  for (int i = 0; i < 4; ++i) step(0.1);
  EXPECT_EQ(core.suicides().size(), before);
}

}  // namespace effects_at_tests
