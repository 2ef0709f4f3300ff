/*
 * Checks how saved items turn from binary documents into typed records, and for some of them how
 * the records turn back into bytes. Most tests write a root array with a vdl writer, load it as
 * one member of a game-data block through load_item, and read the result through the item's global
 * accessor. That state is shared by the whole program, so the fixture resets it around each test,
 * while loads within one test act on the same items. Many inputs are short, null or of the wrong
 * type on purpose, to pin down which default or skip each reader applies. The last tests hand
 * documents straight to the lower-level readers instead.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "data/state/containers.h"
#include "data/state/element_routines.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "state_fixture.h"

namespace {

using namespace sorvane::data;
using data_test::array_doc;
using data_test::bytes_t;
using data_test::fill_t;
using data_test::record_t;

class SavedRecords : public data_test::state_test_t {};

// The elements are read by position: level, best level, experience. A missing one takes its
// default of 1, 1 or 0, so a lone 5 gives level 5 while the best level stays 1.
TEST_F(SavedRecords, PlayerRecordDecodesWithDefaults) {
  const struct {
    fill_t fill;
    player_record_t expected;
  } cases[] = {
      {[](vdl::writer_t& w) { w.put_int(5); }, {5, 1, 0}},
      {[](vdl::writer_t& w) {
         w.put_int(5);
         w.put_int(9);
         w.put_int(300);
         w.put_int(0);
       },
       {5, 9, 300}},
      {[](vdl::writer_t&) {}, {1, 1, 0}},
  };
  // All cases load the same item in turn. The empty array comes after {5, 9, 300}, so it also
  // shows that old values do not linger.
  for (const auto& c : cases) {
    ASSERT_TRUE(load_item("pc", array_doc(c.fill)));
    EXPECT_EQ(player_record().level, c.expected.level);
    EXPECT_EQ(player_record().best_level, c.expected.best_level);
    EXPECT_EQ(player_record().exp, c.expected.exp);
  }
  // The last load was an empty array, so the bytes expected here can only come from encoding the
  // new values. The save writes a fourth element, 0, after the three fields.
  player_record_mutable() = {4, 6, 90};
  EXPECT_EQ(player_record_item().blob_for_save(), array_doc([](vdl::writer_t& w) {
              w.put_int(4);
              w.put_int(6);
              w.put_int(90);
              w.put_int(0);
            }));
}

TEST_F(SavedRecords, LatestResultDecodesAnArrayFieldByField) {
  ASSERT_TRUE(load_item("result", array_doc([](vdl::writer_t&) {})));
  EXPECT_EQ(latest_result().result, 0);  // an empty array sets every field to 0
  EXPECT_EQ(latest_result().flags, 0u);
  // An item of zero bytes is not the same as an empty array: the result then reads -1 instead of
  // 0.
  ASSERT_TRUE(load_item("result", {}));
  EXPECT_EQ(latest_result().result, -1);
  ASSERT_TRUE(load_item("result", array_doc([](vdl::writer_t& w) {
                          w.put_int(3);
                          w.put_int(-8);
                          w.put_uint(0xFFFFFE00u);
                          w.put_tag(3);
                        })));
  EXPECT_EQ(latest_result().result, 3);
  EXPECT_EQ(latest_result().value, -8);
  EXPECT_EQ(latest_result().flags, 0xFFFFFE00u);
  EXPECT_TRUE(latest_result().boss_alive);
  // No field is altered before this call, so the saved bytes must match the loaded ones, in the
  // order result, value, flags, boss_alive.
  latest_result_item().mark_changed();
  EXPECT_EQ(latest_result_item().blob_for_save(), array_doc([](vdl::writer_t& w) {
              w.put_int(3);
              w.put_int(-8);
              w.put_uint(0xFFFFFE00u);
              w.put_tag(3);
            }));
}

// While a battle runs, the code and the value read 0 as long as the stored result is -1. The steps
// build on each other: the value is set first, and only a later result makes it visible.
TEST_F(SavedRecords, ResultCommandsReadZeroInsideABattleUntilAResultIsSet) {
  struct switched_t : battle_side_t {
    bool running() override { return runs; }
    bool save(vdl::writer_t&) override { return false; }
    bool runs = false;
  } side;
  battle_side().Use(&side);
  // Lets the test switch the battle on after the side has been registered.
  bool& running = side.runs;
  EXPECT_EQ(latest_result_code(), -1);
  running = true;
  EXPECT_EQ(latest_result_code(), 0);
  // The 7 is stored at once but hidden, as no result is set yet; it appears below after
  // set_latest_result(4).
  set_latest_value(7);
  EXPECT_EQ(latest_result_value(), 0);
  set_latest_result(0);  // 0 is stored as "no result"
  EXPECT_EQ(latest_result().result, -1);
  set_latest_result(4);
  set_latest_flags(0x200);
  EXPECT_EQ(latest_result_code(), 4);
  EXPECT_EQ(latest_result_value(), 7);
  EXPECT_TRUE(is_sacrifice());
  // After the setters the item's stored bytes no longer match the record.
  EXPECT_FALSE(latest_result_item().blob_current());
}

class StatusRecord : public data_test::state_test_t {
 protected:
  // Both btPassive rows carry the id 40, so the key at offset 4 is needed to tell them apart. Id
  // 99, used below, has a row in neither table.
  StatusRecord() {
    // btPassive: owner 40 has records with keys 1 (kind 6) and 2 (kind 9); btCondition has 40.
    put_table("btPassive", 48,
              {record_t(48, 40).set<std::int32_t>(4, 1).set<std::int32_t>(12, 6),
               record_t(48, 40).set<std::int32_t>(4, 2).set<std::int32_t>(12, 9)});
    put_table("btCondition", 46, {record_t(46, 40)});
  }
  // Conditions are stored by column: ids, keys and values are three arrays, and the entries at the
  // same index make up one condition.
  static void put_conditions(vdl::writer_t& w, std::vector<std::int32_t> ids, std::vector<std::int32_t> keys,
                             std::vector<double> values) {
    {
      // There is no close() call: each array writer ends with its scope, before the next array is
      // begun on the same parent.
      vdl::writer_t a = w.begin_array();
      for (auto id : ids) a.put_int(id);
    }
    {
      vdl::writer_t a = w.begin_array();
      for (auto key : keys) a.put_int(key);
    }
    vdl::writer_t a = w.begin_array();
    for (auto value : values) a.put_double(value);
  }
};

TEST_F(StatusRecord, DecodesThePlayerSideAndTheValetEntries) {
  // A valet's state is a document of its own, HP first and then the condition columns, carried as
  // a binary next to the valet's id.
  const bytes_t valet = array_doc([](vdl::writer_t& w) {
    w.put_double(17.5);
    put_conditions(w, {40}, {1}, {2.0});
  });
  ASSERT_TRUE(load_item("status", array_doc([&](vdl::writer_t& w) {
                          {
                            // The head is read by position: hp, mp, tp, dp, then the three
                            // condition columns.
                            vdl::writer_t head = w.begin_array();
                            head.put_double(30.5);
                            head.put_int(7);
                            head.put_string("not a number");  // tp keeps its default
                            head.put_int(2);
                            // By index: id 40 with key 2 gives kind 9 and value 3; id 0 is dropped
                            // along with its 5 and 4; id 40 with key 1 gives kind 6 and value 5;
                            // id 99 has no record and lands under kind 0 with value 6.
                            put_conditions(head, {40, 0, 40, 99}, {2, 5, 1, 1}, {3.0, 4.0, 5.0, 6.0});
                          }
                          {
                            vdl::writer_t e = w.begin_array();
                            e.put_int(8);
                            e.put_binary(valet);
                          }
                          {
                            vdl::writer_t e = w.begin_array();  // id 0: skipped
                            e.put_int(0);
                            e.put_binary(valet);
                          }
                        })));
  ASSERT_TRUE(has_status());
  const status_value_t& s = status().get();
  EXPECT_EQ(s.hp, 30.5);
  EXPECT_EQ(s.mp, 7);
  EXPECT_EQ(s.tp, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(s.dp, 2);
  // Id 0 is skipped without shifting the keys and values of the later conditions.
  ASSERT_EQ(s.conditions.size(), 3u);
  // The conditions are keyed by kind, and equal_range shows that exactly one entry has kind 9.
  auto [first9, end9] = s.conditions.equal_range(9);
  ASSERT_EQ(std::distance(first9, end9), 1);
  EXPECT_EQ(first9->second.value, 3.0);
  EXPECT_TRUE(first9->second.passive);
  EXPECT_TRUE(first9->second.condition);
  auto six = s.conditions.find(6);
  ASSERT_NE(six, s.conditions.end());
  EXPECT_EQ(six->second.value, 5.0);
  auto none = s.conditions.find(0);  // no btPassive record: kind 0, null record
  ASSERT_NE(none, s.conditions.end());
  EXPECT_EQ(none->second.passive_id, 99);
  EXPECT_FALSE(none->second.passive);
  EXPECT_EQ(s.valets.size(), 1u);
  EXPECT_EQ(valet_hp(8), 17.5);
  // A valet without an entry reads as the largest double, which is also what the player's HP reads
  // when the head is missing.
  EXPECT_EQ(valet_hp(9), std::numeric_limits<double>::max());
  // Id 0 names no valet: no HP, and nothing is stored for it.
  EXPECT_EQ(valet_hp(0), 0.0);
  EXPECT_FALSE(set_valet_hp(0, 4.0));
  EXPECT_EQ(status().get().valets.count(0), 0u);
  // Writing to an unknown id other than 0 succeeds and creates what the next read returns.
  EXPECT_TRUE(set_valet_hp(9, 4.0));
  EXPECT_EQ(valet_hp(9), 4.0);
}

TEST_F(StatusRecord, ValetsLoadWhenTheHeadIsNotAnArray) {
  ASSERT_TRUE(load_item("status", array_doc([](vdl::writer_t& w) {
                          // The 5 stands where the head array belongs. It must use up that place,
                          // so that the following pair is still read as a valet, and the player's
                          // HP keeps its default.
                          w.put_int(5);
                          vdl::writer_t e = w.begin_array();
                          e.put_int(3);
                          e.put_binary(array_doc([](vdl::writer_t& v) { v.put_double(2.0); }));
                        })));
  EXPECT_EQ(status().get().hp, std::numeric_limits<double>::max());
  EXPECT_EQ(valet_hp(3), 2.0);
}

// The limit applies on reading only. The stored 9 reads as 5 under limit 5 and as 9 again under
// limit 20, so the first read did not overwrite it; a limit of -3 gives 0, not -3.
TEST_F(StatusRecord, MpReadsClampedToVariable14) {
  status().get_mutable().mp = 9;
  const struct {
    std::int32_t limit;
    std::int32_t mp;
  } cases[] = {{5, 5}, {20, 9}, {-3, 0}};
  for (const auto& c : cases) {
    set_int_var(var::max_mp, c.limit);
    EXPECT_EQ(status().mp(), c.mp) << c.limit;
  }
  status().get_mutable().mp = -4;
  EXPECT_EQ(status().mp(), 0);
}

TEST_F(SavedRecords, ContainersDecodeWhatTheyFind) {
  // Item lists.
  ASSERT_TRUE(load_item("items", array_doc([](vdl::writer_t& w) { w.put_uint(3); })));
  EXPECT_TRUE(belongings().peek().items.empty());
  EXPECT_EQ(belongings().peek().limit, 3);
  // One item is a sub-array, and its third element is the count.
  const fill_t one_item = [](vdl::writer_t& w) {
    vdl::writer_t sub = w.begin_array();
    sub.put_int(0x21000001);
    sub.put_uint(0);
    sub.put_int(2);
  };
  // The key is spelled this way in the saved data, and storage() reads what is loaded under it.
  // Without a leading number the limit is 0.
  ASSERT_TRUE(load_item("strage", array_doc(one_item)));
  ASSERT_EQ(storage().peek().items.size(), 1u);
  EXPECT_EQ(storage().peek().items[0].count(), 2);
  EXPECT_EQ(storage().peek().limit, 0);
  // The leading 4 is not taken as a limit here: the delivery list reports -1 and still finds the
  // item behind the number.
  ASSERT_TRUE(load_item("delivery", array_doc([&](vdl::writer_t& w) {
                          w.put_uint(4);
                          one_item(w);
                        })));
  EXPECT_EQ(delivery().peek().limit, -1);
  EXPECT_EQ(delivery().peek().items.size(), 1u);

  // Id sets and integer maps.
  ASSERT_TRUE(load_item("kill", array_doc([](vdl::writer_t& w) {
                          // Id 0 is dropped wherever it stands, leaving only 5.
                          w.put_int(0);
                          w.put_int(5);
                          w.put_int(0);
                        })));
  EXPECT_EQ(defeated_kinds().get(), (id_set_t{5}));
  // The maps are stored flat as key, value, key, value. The cases cover a key with no value, a
  // null key and a null value.
  const struct {
    fill_t fill;
    int_map_t expected;
  } maps[] = {
      {[](vdl::writer_t& w) {
         w.put_int(1);
         w.put_int(2);
         // A last key without a value adds no entry.
         w.put_int(3);
       },
       {{1, 2}}},
      {[](vdl::writer_t& w) {
         // A null key drops its whole pair, the 7 included, so that 4 and 9 still line up as the
         // next pair.
         w.put_tag(1);
         w.put_int(7);
         w.put_int(4);
         w.put_int(9);
       },
       {{4, 9}}},
      {[](vdl::writer_t& w) {
         // INT32_MIN as a key is dropped like the null key above, whereas a null value under the
         // sound key 4 is kept as 0.
         w.put_int(INT32_MIN);
         w.put_int(7);
         w.put_int(4);
         w.put_tag(1);
       },
       {{4, 0}}},
  };
  for (const auto& m : maps) {
    ASSERT_TRUE(load_item("bexp", array_doc(m.fill)));
    EXPECT_EQ(best_exp().get(), m.expected);
  }

  // Valets: the columns read through their own cursors; an id only in column 0 gets defaults.
  ASSERT_TRUE(load_item("dvalet", array_doc([](vdl::writer_t& w) {
                          {
                            // With ids {4, 0, 6} and levels {12}, valet 4 gets level 12, id 0 is
                            // dropped, and valet 6 finds the level column at its end and starts at
                            // level 1.
                            vdl::writer_t ids = w.begin_array();
                            ids.put_int(4);
                            ids.put_int(0);
                            ids.put_int(6);
                          }
                          vdl::writer_t levels = w.begin_array();
                          levels.put_int(12);
                        })));
  ASSERT_EQ(valets().size(), 2u);
  EXPECT_EQ(valets().at(4).level.level, 12);
  EXPECT_EQ(valets().at(6).level.level, 1);
  EXPECT_EQ(valets().at(6).level.best_level, 1);
  EXPECT_EQ(valets().at(6).id, 6);

  // Party, shortcuts.
  ASSERT_TRUE(load_item("pvalet", array_doc([](vdl::writer_t& w) {
                          w.put_int(4);
                          // A null leaves an empty place, read as 0, instead of moving 6 up to the
                          // second position.
                          w.put_tag(1);
                          w.put_int(6);
                        })));
  EXPECT_EQ(party(), (party_t{4, 0, 6}));
  EXPECT_FALSE(party_is_short());
  ASSERT_TRUE(load_item("shortcut", array_doc([](vdl::writer_t& w) {
                          // Both halves of each number hold i, so the loss of either 32 bits would
                          // show. Index 9 holds the tenth number written.
                          for (int i = 1; i <= 12; ++i) w.put_int64(std::int64_t{i} << 32 | i);
                        })));
  EXPECT_EQ(shortcuts()[9], (std::uint64_t{10} << 32) | 10);

  // Drop states: a missing or unconvertible element keeps the fresh value.
  ASSERT_TRUE(load_item("rdrp", array_doc([](vdl::writer_t& w) {
                          // Each state takes three elements: flag, counter, state. The text cannot
                          // become a counter, yet it uses up its place, so the number after it is
                          // still read as the state.
                          w.put_tag(3);
                          w.put_string("x");
                          w.put_uint64(0x1122334455667788ull);
                          // The second state has only its flag; the missing state value must keep
                          // its fresh non-zero number, not turn into 0.
                          w.put_tag(2);
                        })));
  EXPECT_TRUE(drop_seeds()[0].flag);
  EXPECT_EQ(drop_seeds()[0].counter, 0);
  EXPECT_EQ(drop_seeds()[0].state, 0x1122334455667788ull);
  EXPECT_NE(drop_seeds()[1].state, 0u);
}

// The blob is a flat list of ids and booleans. Tag 3 is stored as 2 and tag 2 as 1, and id 0 is
// dropped even with a proper boolean.
TEST_F(SavedRecords, KnowledgePairsNeedABoolean) {
  lazy_kind_map_t knowledge;
  const bytes_t blob = array_doc([](vdl::writer_t& w) {
    w.put_int(7);
    w.put_int(1);  // not a boolean: skipped
    w.put_int(8);
    w.put_tag(3);
    w.put_int(9);
    w.put_tag(2);
    w.put_int(0);
    w.put_tag(3);
  });
  knowledge.store_bytes(blob.data(), blob.data() + blob.size());
  EXPECT_EQ(knowledge.get(), (kind_map_t{{8, 2}, {9, 1}}));
}

TEST_F(SavedRecords, SeedsNeedExactlySixteenBytes) {
  const struct {
    std::size_t size;
    bool ok;
  } cases[] = {{15, false}, {16, true}, {17, false}, {0, false}};
  for (const auto& c : cases) {
    bytes_t seeds(c.size);
    // The bytes count up from 1, so each is distinct and the order of reading shows: 1 to 8 form
    // 0x0807060504030201, the lowest byte first.
    for (std::size_t i = 0; i < seeds.size(); ++i) seeds[i] = static_cast<std::uint8_t>(i + 1);
    const bytes_t doc = data_test::block_doc([&](vdl::writer_t& w) { data_test::put_blob(w, "seeds", seeds); });
    const vdl::node_t battle = vdl::parse(doc.data(), doc.data() + doc.size());
    std::uint64_t out[2] = {};
    EXPECT_EQ(read_seed_list(out, battle), c.ok) << c.size;
    if (c.ok) {
      EXPECT_EQ(out[0], 0x0807060504030201ull);
      EXPECT_EQ(out[1], 0x100F0E0D0C0B0A09ull);
    }
    // Without an output array the reader must refuse, even for the blob of the right size.
    EXPECT_FALSE(read_seed_list(nullptr, battle));
  }
}

// Member lookups first: a member of the wrong kind is answered like a missing one, with a null
// pointer. Then one cursor runs through the array's null, 5 and text.
TEST_F(SavedRecords, ElementRoutinesAnswerByKind) {
  const bytes_t doc = data_test::block_doc([](vdl::writer_t& w) {
    w.put_string("number");
    w.put_int(3);
    {
      vdl::writer_t a = w.begin_keyed_array("array");
      a.put_tag(1);
      a.put_int(5);
      a.put_string("text");
    }
    { vdl::writer_t o = w.begin_keyed_object("object"); }
  });
  const vdl::node_t root = vdl::parse(doc.data(), doc.data() + doc.size());
  EXPECT_EQ(find_array_member(root, "number"), nullptr);
  EXPECT_EQ(find_array_member(root, "object"), nullptr);
  EXPECT_NE(find_member(root, "object"), nullptr);
  EXPECT_EQ(find_member(root, "missing"), nullptr);
  EXPECT_EQ(find_blob_member(root, "array").begin, nullptr);

  // The pointer is used unchecked, which relies on the document above holding "array" as an array.
  const vdl::node_t& array = *find_array_member(root, "array");
  // The calls below share this cursor, so their order matters: each one starts where the one
  // before it stopped.
  auto cursor = array.elements().begin();
  // The owner starts out full, so that the null element has something to empty.
  auto owner = std::make_unique<std::uint64_t>(9);
  EXPECT_TRUE(read_optional_object(owner, cursor, array.elements().end()));  // null empties
  EXPECT_EQ(owner, nullptr);
  EXPECT_TRUE(read_optional_object(owner, cursor, array.elements().end()));
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(*owner, 5u);
  EXPECT_FALSE(read_optional_object(owner, cursor, array.elements().end()));  // text: kept
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(*owner, 5u);
  EXPECT_FALSE(read_optional_object(owner, cursor, array.elements().end()));  // at the end

  // Texts for scripts: a null text is the empty text, never nothing.
  EXPECT_EQ(to_lua_string(sorvane::basic_string_t<char>{}), "");
  EXPECT_EQ(to_lua_string(std::optional<std::string>{}), "");
  EXPECT_EQ(to_lua_string(sorvane::basic_string_t<char>::create("Vine")), "Vine");
  EXPECT_EQ(to_lua_string(std::optional<std::string>("Vine")), "Vine");
}

}  // namespace
