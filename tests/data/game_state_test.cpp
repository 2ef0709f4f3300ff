/*
 * Fills the game state through its accessors, saves it as one block of bytes, loads blocks back
 * and checks what a load or a reset leaves behind. The state is reached through free functions and
 * not held by a test, so several tests fill it with other values first; a leftover then shows up
 * where a default is expected. A loaded item keeps its bytes until it changes, and a save copies
 * them. Marking an item changed forces it to be encoded, and blob_current tells the two conditions
 * apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/floor_kinds.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/element_routines.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "state_fixture.h"

namespace {

using namespace sorvane::data;
using data_test::array_doc;
using data_test::block_doc;
using data_test::bytes_t;
using data_test::put_blob;
using data_test::record_t;

class GameState : public data_test::state_test_t {
 protected:
  // Changes every saved item, so that a save encodes each of them.
  static void fill_every_item() {
    floor_info() = {1, 2, 7, 1};
    set_int_var(3, 500);
    set_int_var(9, -20);
    set_real_var(2, 1.25);
    set_string_var(1, "name");
    player_record_mutable() = {4, 6, 90};
    players().get_mutable().insert(0x1000001);
    valets_mutable()[7] = {7, {0, 1, 2, 3}, {3, 5, 40}};
    party_item().get_mutable() = {7, 0, 9};
    active_valets().get_mutable().insert(7);
    capture_counts().get_mutable()[3] = 2;
    youriki_values().get_mutable()[7] = 11;
    youriki_ranks().get_mutable()[7] = 2;
    drop_seeds_item().get_mutable()[1] = {0x123456789ABCull, true, 4};
    item_t sword;
    sword.set_flags(item_t::equipment_bit | item_t::identified_state);
    belongings().get_mutable().items.push_back(sword);
    storage().get_mutable().limit = 60;
    // Nothing is stored here: taking the mutable reference is the whole change, so the box goes
    // into the save with its default contents.
    delivery().get_mutable();
    shortcuts_item().get_mutable()[2] = 0x500000007ull;
    defeated_kinds().get_mutable().insert(0x1000020);
    best_exp().get_mutable()[0] = 90;
    status_value_t& s = status().get_mutable();
    s.hp = 12.5;
    s.mp = 3;
    s.valets[7].get_mutable().hp = 8.0;
    dungeon_value_t& d = dungeon().get_mutable();
    d.run_counter = 3;
    // An all-ones unsigned value and a negative one, so that the round trip also covers the ends
    // of the number encodings.
    d.valet_map[7] = {0xFFFFFFFFu, -1};
    dungeon_knowledge().get_mutable()[0x21000001] = 2;
    dung2_t& d2 = dung2();
    d2.record_action(45, 6);
    d2.kotodama.push_back({5, 12});
    d2.youkon.push_back(33);
    d2.record_kind_action(0x1000003, 0xFFFFFFFFu, 2);
    d2.valet_slot.id = 7;
    d2.valet_slot.set_gauge(300);
    latest_result_item().get_mutable() = {2, 5, 0x200, true};
  }
  // floor_info and dung2 are missing because they are plain values without a blob. The dungeon
  // knowledge and the valets inside the status have blobs of their own within another item, so a
  // caller that wants them encoded again must mark them separately.
  static std::vector<lazy_base_t*> every_item() {
    return {&int_vars_item(),     &real_vars_item(), &string_vars_item(), &player_record_item(),
            &players(),           &valets_item(),    &party_item(),       &active_valets(),
            &capture_counts(),    &youriki_values(), &youriki_ranks(),    &drop_seeds_item(),
            &belongings(),        &storage(),        &delivery(),         &shortcuts_item(),
            &defeated_kinds(),    &best_exp(),       &status(),           &dungeon(),
            &latest_result_item()};
  }
};

TEST_F(GameState, ASaveRightAfterALoadIsByteIdentical) {
  fill_every_item();
  const bytes_t written = save();
  ASSERT_TRUE(load(written));
  EXPECT_EQ(save(), written);  // blobs copied, "inf" and "dung2" derived again

  // Decoding and encoding every item again gives the same bytes too (the clock stands at 0, so
  // the dungeon streams are not stepped).
  ASSERT_TRUE(load(written));
  // Without the marks the save would copy the loaded bytes again and the encoders would go
  // untested.
  for (lazy_base_t* item : every_item()) item->mark_changed();
  dungeon_knowledge().mark_changed();
  // Marking the status alone is not enough: a valet whose own blob is still current could be
  // copied into the new status bytes undecoded.
  for (auto& [id, valet] : status().get_mutable().valets) valet.mark_changed();
  EXPECT_EQ(save(), written);
  // Equal bytes alone would also result if both saves had lost the same value, so one value each
  // of a variable, the dung2 part and a valet is read back.
  EXPECT_EQ(get_variable(9), -20);
  EXPECT_EQ(dung2().valet_slot.gauge_value(), 300);
  EXPECT_EQ(valet_hp(7), 8.0);
}

TEST_F(GameState, MembersFollowTheirOwnRules) {
  fill_every_item();
  const bytes_t battle = block_doc([](vdl::writer_t& w) {
    w.put_string("turn");
    w.put_int(1);
  });
  const bytes_t written = block_doc([&](vdl::writer_t& w) {
    put_blob(w, "ivalue", array_doc([](vdl::writer_t& a) { a.put_int(4); }));
    put_blob(w, "status", {});
    // A key that belongs to no item: the load accepts it, and the list of keys below shows that
    // the next save drops it.
    put_blob(w, "future", {1, 2, 3});
    put_blob(w, "battle", battle);
  });
  ASSERT_TRUE(load(written));
  EXPECT_FALSE(has_status());  // an empty "status" leaves no record
  EXPECT_FALSE(has_dungeon());
  EXPECT_FALSE(has_dung2());
  EXPECT_EQ(battle_restore_blob(), battle);
  // fill_every_item left 2 here, so -1 shows that a member absent from the block resets its item
  // instead of leaving the old value.
  EXPECT_EQ(latest_result().result, -1);

  const bytes_t saved = save();
  vdl::node_t root;
  ASSERT_TRUE(vdl::parse(root, saved.data(), saved.size()));
  std::vector<std::string_view> keys;
  for (const vdl::member_t& m : root.members()) keys.push_back(m.name);
  // The comparison covers the order of the members as well as their names. "status" and "dungeon"
  // are absent since neither has a record, and "battle" is absent although its blob was loaded,
  // since no battle is running.
  EXPECT_EQ(keys,
            (std::vector<std::string_view>{"inf",    "ivalue",   "fvalue",   "svalue", "pc",     "exist", "dvalet",
                                           "pvalet", "avalet",   "cvalet",   "vyriki", "ryriki", "rdrp",  "items",
                                           "strage", "delivery", "shortcut", "kill",   "bexp",   "result"}));
  EXPECT_EQ(find_blob_member(root, "ivalue").size(), 4u);  // [4]: the same bytes as loaded
  EXPECT_EQ(find_blob_member(root, "pc").size(), 0u);      // missing: written empty
  EXPECT_EQ(find_blob_member(root, "result").size(), 0u);
}

// A battle cut short (or no object) could not be brought back: the load fails, saying so, rather
// than loading a game whose battle is lost.
TEST_F(GameState, ABattleCutShortFailsTheLoad) {
  // Built whole and then shortened by three bytes, so the damage is at the end only. The loop adds
  // a second case that is well formed but is an array instead of an object.
  bytes_t cut = block_doc([](vdl::writer_t& w) {
    w.put_string("seeds");
    w.put_binary(bytes_t(16, 7));
  });
  cut.resize(cut.size() - 3);
  for (const bytes_t& battle : {cut, array_doc([](vdl::writer_t& a) { a.put_int(1); })}) {
    const bytes_t block = block_doc([&](vdl::writer_t& w) {
      // A valid member beside the battle, so that the battle alone can be the reason for the
      // failure.
      put_blob(w, "ivalue", array_doc([](vdl::writer_t& a) { a.put_int(4); }));
      put_blob(w, "battle", battle);
    });
    EXPECT_FALSE(load(block));
    // The rejected bytes must not stay behind, where a later restore would take them up.
    EXPECT_TRUE(battle_restore_blob().empty());
    EXPECT_NE(log().find("the saved battle (" + std::to_string(battle.size()) + " bytes) is cut short or damaged"),
              std::string::npos)
        << log();
  }
}

TEST_F(GameState, TheBattleMemberIsWrittenOnlyInsideABattle) {
  // A battle that writes its seeds when it runs.
  struct seeded_t : battle_side_t {
    bool running() override { return runs; }
    bool save(vdl::writer_t& object) override {
      object.put_string("seeds");
      object.put_binary(bytes_t(16, 7));
      return true;
    }
    bool runs = false;
  } side;
  // The side is registered by address, so it has to stay alive through both saves below. Only its
  // flag differs between them.
  battle_side().Use(&side);
  bool& running = side.runs;
  const bytes_t outside = save();
  // An absent member and an empty one both count as size 0 here; the point is that no battle bytes
  // were written.
  EXPECT_EQ(find_blob_member(vdl::parse(outside.data(), outside.data() + outside.size()), "battle").size(), 0u);
  running = true;
  const bytes_t saved = save();
  vdl::node_t root = vdl::parse(saved.data(), saved.data() + saved.size());
  const vdl::byte_range_t battle = find_blob_member(root, "battle");
  ASSERT_GT(battle.size(), 0u);
  vdl::node_t battle_root = vdl::parse(battle.begin, battle.end);
  std::uint64_t seeds[2] = {};
  EXPECT_TRUE(read_seed_list(seeds, battle_root));
  // The 16 bytes of value 7 are read as two 64-bit seeds. Since all bytes are equal, the expected
  // number does not depend on the byte order.
  EXPECT_EQ(seeds[0], 0x0707070707070707ull);
}

TEST_F(GameState, ABlockThatIsNotAnObjectLoadsNothing) {
  const bytes_t blocks[] = {
      array_doc([](vdl::writer_t& w) { w.put_int(1); }), {}, {0x09, 0x47, 0x03},  // an object cut short
  };
  for (const bytes_t& block : blocks) {
    // Set again before each block: a failed load that left the state alone would still show 100
    // below.
    set_int_var(3, 100);
    EXPECT_FALSE(load(block));
    EXPECT_EQ(get_variable(3), 0);
    // Variable 13 starts at 1 in a new game, so this tells a reset to the defaults from a store
    // that was merely emptied.
    EXPECT_EQ(get_variable(13), 1);
    EXPECT_EQ(player_record().level, 1);
    EXPECT_FALSE(has_dungeon());
  }
  EXPECT_NE(log().find("is not a data-language object"), std::string::npos);
  EXPECT_TRUE(load(block_doc([](vdl::writer_t&) {})));  // an empty object loads every default
  EXPECT_EQ(latest_result().result, -1);
}

TEST_F(GameState, ResetGivesTheDefaults) {
  // The first three configuration values come back below as the limit of the belongings (20), the
  // limit of the storage (70) and variable 14 (6).
  put_config([](vdl::writer_t& w) {
    w.put_int(20);
    w.put_int(70);
    w.put_int(6);
  });
  fill_every_item();
  std::vector<int> order;
  // Registered in the order 2, 0, 1 on purpose: the hooks must run in the order of their reset
  // steps, not in that of their registration.
  add_reset_hook(reset_step::drop_caches, [&] { order.push_back(2); });
  add_reset_hook(reset_step::release_scenes, [&] { order.push_back(0); });
  add_reset_hook(reset_step::clear_item_selection, [&] { order.push_back(1); });
  battle_restore_blob() = {1, 2};
  reset_game_data();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(int_vars(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 6}));
  // The defaults count as a change, so the next save encodes them rather than copying bytes from
  // before the reset.
  EXPECT_FALSE(int_vars_item().blob_current());
  EXPECT_TRUE(real_vars().empty());
  EXPECT_EQ(belongings().peek().limit, 20);
  EXPECT_EQ(storage().peek().limit, 70);
  EXPECT_EQ(delivery().peek().limit, -1);
  EXPECT_TRUE(belongings().peek().items.empty());
  EXPECT_EQ(player_record().level, 1);
  EXPECT_EQ(player_record().best_level, 1);
  EXPECT_EQ(latest_result().result, -1);
  EXPECT_FALSE(has_status());
  EXPECT_FALSE(has_dungeon());
  EXPECT_FALSE(has_dung2());
  EXPECT_TRUE(battle_restore_blob().empty());
  EXPECT_EQ(shortcuts()[2], 0u);
  EXPECT_EQ(floor_info().rank, 0);
  EXPECT_NE(drop_seeds()[0].state, drop_seeds()[1].state);  // freshly seeded
}

TEST_F(GameState, FloorInfoLoadsWithItsLimits) {
  const struct {
    std::function<void(vdl::writer_t&)> fill;
    // In the first case 7, 9 and 1 arrive as argument 7, rank 3 and kind 1, and the closing tag 3
    // as flag 1: a rank of 9 is cut to 3. In the last case a rank of -4 is raised to 0. The third
    // case stores rank 0 with kind 3 and gets rank 1.
    floor_info_t expected;  // kind, rank, argument, flag
  } cases[] = {
      {[](vdl::writer_t& a) {
         a.put_tag(2);
         a.put_int(7);
         a.put_int(9);
         a.put_int(1);
         a.put_tag(3);
       },
       {1, 3, 7, 1}},
      {[](vdl::writer_t& a) { a.put_tag(3); }, {0, 1, 0, 0}},
      {[](vdl::writer_t& a) {
         a.put_tag(2);
         a.put_int(0);
         a.put_int(0);
         a.put_int(3);
       },
       {3, 1, 0, 0}},
      {[](vdl::writer_t& a) {
         a.put_tag(2);
         a.put_int(0);
         a.put_int(-4);
       },
       {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(load(block_doc([&](vdl::writer_t& w) {
      // Unlike the items, which are stored as blobs, "inf" is an array written directly into the
      // object.
      vdl::writer_t inf = w.begin_keyed_array("inf");
      c.fill(inf);
    })));
    EXPECT_EQ(floor_info().kind, c.expected.kind);
    EXPECT_EQ(floor_info().rank, c.expected.rank);
    EXPECT_EQ(floor_info().argument, c.expected.argument);
    EXPECT_EQ(floor_info().flag, c.expected.flag);
  }
}

TEST_F(GameState, ChangingOneVariableReencodesOnlyThatItem) {
  fill_every_item();
  // Loading a save just made leaves the listed items with current blobs, so a stale one below can
  // only come from the store that follows. That store must differ from the 500 already there, or
  // nothing would change.
  ASSERT_TRUE(load(save()));
  set_int_var(3, 501);
  for (lazy_base_t* item : every_item()) {
    EXPECT_EQ(item->blob_current(), item != &int_vars_item()) << item->key();
  }
}

}  // namespace
