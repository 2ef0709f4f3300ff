// The unit markers: the marker record (kinds and their display bits, shown and seen by the marked,
// hidden and blind states, placing and rooms, kind changes and ignition, radar holds), the
// interface's marker operations and refreshes over a one-room floor, and the seen set with its
// saved form.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "battle/actor_registry_fixture.h"
#include "battle/counting_radar_textures.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/implement.h"
#include "battle/interface/marker.h"
#include "battle/interface/marker_seen.h"
#include "core/scene/driver.h"
#include "stratum/rogue_map.h"
#include "stratum/stratum.h"
#include "vlib/vdl_writer.h"

namespace {

using namespace sorvane;
using Interface::marker_t;

// Drives unit markers through the interface's commands and reads back what they show and what the
// seen set remembers. A marker combines its kind, its mark, its live hiders, the display mask and
// the program-wide blind switch into shown and seen. Commands come back as nodes that act when the
// primary chain reaches them, while calls such as update_marker_now and refresh_field act
// directly. The last tests load the seen set from a document and compare the bytes it would save.
constexpr std::int32_t kObjectRecord = 0x01000010;

// A battle interface over a floor of one room of 8 x 6 cells, whose first cell is (2, 2).
class unit_markers_test_t : public data_test::data_test_t {
 protected:
  unit_markers_test_t() {
    put_table("btActor", 96, {actor_test::actor_row(actor_test::kRecord), actor_test::actor_row(kObjectRecord, 0x10)});
    EXPECT_TRUE(floor.make_single_room_floor({8, 6}, nullptr, nullptr, &textures));
    ui = std::make_unique<Interface::battle_interface_t>(core, layer, scope, &floor);
  }
  // The blind switch outlives the fixture, and the table of update cases ends with it on, so it is
  // put back here for the next test.
  ~unit_markers_test_t() override { Interface::marker_blind_switch() = false; }

  Interface::implement_t& impl() { return *ui->impl; }
  std::shared_ptr<Interface::actor_t> add(gameid::UNIT_ID unit, std::int32_t kind,
                                          std::int32_t record = actor_test::kRecord) {
    auto init = std::make_shared<Interface::unit_actor_init_t>(unit, record, kind, 1.0, 1, horizontal_t<int>{3, 3});
    return impl().add_actor(init);
  }
  // Pushing the node into the primary chain runs its command at once, so a test can check the
  // effect on the next line.
  void reach(const Interface::node_ptr& node) { driver::push_into(impl().primary, node); }
  bool revealed(horizontal_t<int> cell) const {
    return (floor.cell(stratum::to_grid_no(cell)).flags & ROGUE::CRogueMap::kRevealed) != 0;
  }

  battle_test::counting_textures_t textures;
  stratum::stratum_t floor;
  core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  std::unique_ptr<Interface::battle_interface_t> ui;
};

TEST(MarkerKindBits, EachKindHasItsDisplayBit) {
  // Indexed by kind. Kinds 5 and 6 share 0x40 and kinds 7 to 12 share 0x02; kinds 0, 13 and 14
  // have no bit, and neither has a kind below zero.
  const std::uint8_t bits[] = {0, 0x04, 0x20, 0x10, 0x08, 0x40, 0x40, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0, 0};
  for (std::int32_t kind = 0; kind < 15; ++kind) EXPECT_EQ(Interface::marker_kind_bit(kind), bits[kind]) << kind;
  EXPECT_EQ(Interface::marker_kind_bit(-1), 0);
}

TEST_F(unit_markers_test_t, ANewRecordTakesItsKindAndIsUnplaced) {
  const marker_t plain(2, 5, data::actor_record(actor_test::kRecord));
  EXPECT_EQ(plain.kind, 2);
  EXPECT_EQ(plain.seen, 0);
  // -2 stands for a marker not placed yet, apart from -1, which a placed marker gets outside a
  // room.
  EXPECT_EQ(plain.room, -2);
  EXPECT_EQ(plain.cell.x, unset_int);
  const marker_t object(2, 5, data::actor_record(kObjectRecord));
  // The object record turns the kind into 3, while base_kind keeps the 2 that was passed in.
  EXPECT_EQ(object.base_kind, 2);
  EXPECT_EQ(object.kind, 3);
  const marker_t always(13, 5, data::actor_record(actor_test::kRecord));
  // Kind 13 starts out seen, but it is not shown before an update has run.
  EXPECT_EQ(always.seen, 1);
  EXPECT_EQ(always.shown, 0);
  // Placed as kind 13, an object's marker is of the object kind and starts unseen.
  const marker_t always_object(13, 5, data::actor_record(kObjectRecord));
  EXPECT_EQ(always_object.kind, 3);
  EXPECT_EQ(always_object.seen, 0);
}

TEST_F(unit_markers_test_t, UpdateDecidesShownAndSeen) {
  struct case_t {
    std::int32_t kind;
    bool marked;
    bool hider;
    std::int32_t mask;
    bool blind;
    int shown;
    int seen;
  };
  // Columns are kind, marked, hider, mask, blind, then the expected shown and seen. Kind 2 answers
  // to bit 0x20: a mask of 0x20 shows it unmarked, and 0x5F, which has the other six low bits,
  // does not.
  const case_t cases[] = {
      {0, true, false, 0x7F, false, 0, 0},   // kind 0 never shows
      {13, false, false, 0, false, 1, 1},    // kind 13 always, never in the set
      {13, true, true, 0, false, 1, 1},      //
      {2, false, false, 0, false, 0, 0},     // unmarked: by the flags
      {2, false, false, 0x20, false, 1, 0},  //
      {2, false, false, 0x5F, false, 0, 0},  // only its own bit counts
      {2, true, false, 0, false, 1, 1},      // marked and free: shown and seen
      {2, true, true, 0, false, 0, 0},       // a live hider: by the flags
      {2, true, true, 0x20, false, 1, 0},    //
      {6, true, false, 0, false, 1, 1},      //
      {7, true, false, 0, false, 1, 0},      // shown but not remembered past kind 6
      {9, false, false, 0x02, false, 1, 0},  //
      {2, true, false, 0, true, 0, 0},       // blind: marked units follow the flags
      {2, true, false, 0x20, true, 1, 0},    //
  };
  // Each case gets a unit of its own, from 11 up, so an id left in the seen set by an earlier case
  // cannot satisfy a later check.
  gameid::UNIT_ID unit = 10;
  for (const case_t& c : cases) {
    const auto actor = add(++unit, c.kind);
    ASSERT_TRUE(actor);
    // Declared outside the condition so that the hider is still alive when update runs; an expired
    // one would count as no hider.
    auto hider = std::make_shared<int>(0);
    if (c.hider) actor->marker.hiders.push_back(hider);
    actor->marker.marked = c.marked ? 1 : 0;
    impl().marker_mask = c.mask;
    Interface::marker_blind_switch() = c.blind;
    actor->marker.update(impl());
    EXPECT_EQ(actor->marker.shown, c.shown) << "kind " << c.kind << " unit " << unit;
    EXPECT_EQ(actor->marker.seen, c.seen) << "kind " << c.kind << " unit " << unit;
    // Kind 13 reads as seen without entering the set, so it is left out of the expected
    // membership.
    EXPECT_EQ(impl().seen_markers.contains(unit), c.seen == 1 && c.kind != 13) << "kind " << c.kind;
  }
}

TEST_F(unit_markers_test_t, AMarkedUnitWithAHiderFollowsItsBitUntilTheHiderGoes) {
  const auto actor = add(5, 2);
  reach(ui->marker({5}));
  EXPECT_EQ(actor->marker.marked, 1);
  EXPECT_TRUE(impl().seen_markers.contains(5));
  // Both records of having been seen are wiped, so that the later checks can tell whether showing
  // the marker by its display bit remembers it again.
  impl().seen_markers.erase(5);
  actor->marker.seen = 0;

  auto hider = std::make_shared<int>(0);
  reach(ui->hide_marker(5, hider));
  EXPECT_EQ(hider.use_count(), 1) << "the command let the object go once it ran";
  EXPECT_EQ(actor->marker.shown, 0);
  // 0x20 is the bit of kind 2. It shows the marker in spite of the hider, but a marker shown this
  // way is not added to the seen set.
  impl().marker_mask = 0x20;
  ui->update_marker_now();
  EXPECT_EQ(actor->marker.shown, 1);
  EXPECT_FALSE(impl().seen_markers.contains(5));
  impl().marker_mask = 0;
  ui->update_marker_now();
  EXPECT_EQ(actor->marker.shown, 0);

  // Dropping the last owner lifts the hiding, but shown changes only at the next update. With the
  // mask at 0 it is the mark that shows the marker, so the unit is remembered, and the expired
  // hider is gone from the list.
  hider.reset();
  ui->update_marker_now();
  EXPECT_EQ(actor->marker.shown, 1);
  EXPECT_EQ(actor->marker.seen, 1);
  EXPECT_EQ(impl().seen_markers.ids(), (std::set<std::int32_t>{5}));
  EXPECT_TRUE(actor->marker.hiders.empty());
}

TEST_F(unit_markers_test_t, HidingWithAnExpiredHandleChangesNothing) {
  const auto actor = add(5, 2);
  reach(ui->marker({5}));
  // The temporary owner dies at the end of this statement, so the lock on the next line yields a
  // null pointer.
  std::weak_ptr<int> expired = std::make_shared<int>(0);
  reach(ui->hide_marker(5, expired.lock()));
  EXPECT_TRUE(actor->marker.hiders.empty());
  EXPECT_EQ(actor->marker.shown, 1);
  reach(ui->hide_marker(99, std::make_shared<int>(0)));  // no actor: nothing
  // The command does not keep its object: one gone before the command runs hides nothing.
  auto gone = std::make_shared<int>(0);
  // The use count of 1 shows that the waiting command holds no share in the object, so the reset
  // below really ends it before the command is reached.
  const auto command = ui->hide_marker(5, gone);
  EXPECT_EQ(gone.use_count(), 1);
  gone.reset();
  reach(command);
  EXPECT_TRUE(actor->marker.hiders.empty());
  EXPECT_EQ(actor->marker.shown, 1);
}

TEST_F(unit_markers_test_t, PlacingFindsTheRoomOnlyWhenTheCellChanges) {
  marker_t marker(1, 5, data::actor_record(actor_test::kRecord));
  marker.place(&floor, {3, 3});
  EXPECT_EQ(marker.room, 0);
  // A planted value that this one-room floor would not give. It survives placing on the same cell,
  // which shows that the room was not looked up again.
  marker.room = 42;
  marker.place(&floor, {3, 3});
  EXPECT_EQ(marker.room, 42) << "the same cell";
  marker.place(&floor, {0, 0});
  EXPECT_EQ(marker.room, -1) << "rock outside the room";

  struct case_t {
    horizontal_t<int> cell;
    std::int32_t room;
  };
  // The room spans x 2 to 9 and y 2 to 7, so (9, 7) is its last cell and (10, 2) lies just past
  // it. A negative or far too large coordinate must give -1 as well.
  const case_t cases[] = {{{2, 2}, 0}, {{9, 7}, 0}, {{1, 2}, -1}, {{10, 2}, -1}, {{-1, 3}, -1}, {{3, 500}, -1}};
  for (const case_t& c : cases) EXPECT_EQ(marker_t::room_at(&floor, c.cell), c.room) << c.cell.x << "," << c.cell.y;
  EXPECT_EQ(marker_t::room_at(nullptr, {3, 3}), -1);
}

TEST_F(unit_markers_test_t, AnActorsMarkerFollowsItsPlacementAndMoves) {
  const auto actor = add(5, 1);
  EXPECT_EQ(actor->marker.room, 0);
  // The fixture adds actors at (3, 3), inside the room. The move to (0, 1) must reach the marker
  // too, and its room becomes -1.
  reach(ui->locate_actor(5, {0, 1}));
  EXPECT_EQ(actor->marker.cell.x, 0);
  EXPECT_EQ(actor->marker.room, -1);
}

TEST_F(unit_markers_test_t, LeavingTheRememberedKindsOrIgnitingForgetsTheSeenMarker) {
  struct case_t {
    std::int32_t from;
    std::int32_t to;
    bool kept;
  };
  // Kinds up to 6 are remembered, so changes from 2 to 4 and 6 keep the seen state and the entry
  // in the set. Changes to 9, 13 and 0 drop both, even though a new marker of kind 13 starts seen.
  const case_t cases[] = {{2, 4, true}, {2, 6, true}, {2, 9, false}, {2, 13, false}, {2, 0, false}};
  gameid::UNIT_ID unit = 10;
  for (const case_t& c : cases) {
    const auto actor = add(++unit, c.from);
    reach(ui->marker({unit}));
    ASSERT_TRUE(impl().seen_markers.contains(unit));
    EXPECT_EQ(actor->marker.set_kind(impl(), c.to), c.to);
    EXPECT_EQ(actor->marker.seen == 1, c.kept) << c.to;
    EXPECT_EQ(impl().seen_markers.contains(unit), c.kept) << c.to;
  }

  const auto plain = add(30, 2);
  const auto always = add(31, 13);
  reach(ui->marker({30, 31}));
  // Cleared by hand so that the check after the reset can tell a value that was set again from one
  // that was never touched.
  always->marker.seen = 0;
  reach(ui->reset_marker({30, 31}));
  EXPECT_EQ(plain->marker.shown, 0);
  EXPECT_EQ(plain->marker.seen, 0);
  EXPECT_FALSE(impl().seen_markers.contains(30));
  EXPECT_EQ(always->marker.shown, 0);
  EXPECT_EQ(always->marker.seen, 1) << "kind 13 becomes seen again on reset";

  const auto lit = add(32, 2);
  reach(ui->marker({32}));
  reach(ui->ignite_actor(32, true, 1));
  EXPECT_EQ(lit->marker.seen, 0);
  EXPECT_FALSE(impl().seen_markers.contains(32));

  // A marker not seen leaves the seen set as it is (the set may hold its unit from a loaded save).
  const auto unseen = add(33, 2);
  reach(ui->marker({33}));
  // The flag is cleared while the set still holds 33. The reset then hides the marker but leaves
  // the set alone, because only a marker that is itself seen takes its unit out.
  unseen->marker.seen = 0;
  reach(ui->reset_marker({33}));
  EXPECT_EQ(unseen->marker.shown, 0);
  EXPECT_TRUE(impl().seen_markers.contains(33));
}

TEST_F(unit_markers_test_t, ARadarHoldKeepsTheUnitOffTheRadarWithoutAnUpdate) {
  const auto actor = add(5, 2);
  auto hold = std::make_shared<int>(0);
  reach(ui->push_watcher(5, hold));
  EXPECT_FALSE(actor->marker.radar_free());
  // A null hold is ignored, so the count below stays at 1.
  reach(ui->push_watcher(5, nullptr));
  EXPECT_EQ(actor->marker.radar_holds.size(), 1u);
  // Releasing the object is what ends the hold; there is no command to undo it. After radar_free
  // has answered, the expired entry is gone from the list.
  hold.reset();
  EXPECT_TRUE(actor->marker.radar_free());
  EXPECT_TRUE(actor->marker.radar_holds.empty());
  EXPECT_EQ(actor->marker.shown, 0);
}

TEST_F(unit_markers_test_t, TheBlindSwitchIsProgramWideAndOffAtFirst) {
  EXPECT_FALSE(Interface::marker_blind_switch());
  const auto actor = add(5, 2);
  const auto node = ui->marker_blind(true);
  EXPECT_FALSE(Interface::marker_blind_switch()) << "only when reached";
  reach(node);
  EXPECT_TRUE(Interface::marker_blind_switch());
  // The mark is still taken while blind, but with no display bit set the marker stays hidden. That
  // mark is what shows it later, once the switch is off.
  reach(ui->marker({5}));
  EXPECT_EQ(actor->marker.shown, 0);
  reach(ui->marker_blind(false));
  // Turning the switch off is followed by an update, since shown is decided there.
  reach(ui->update_marker());
  EXPECT_EQ(actor->marker.shown, 1);
}

TEST_F(unit_markers_test_t, TheRevealBitTouchesTheFloorMapOnlyWhenItChanges) {
  const int before = textures.mask_clears;
  impl().marker_mask = 0x01;
  reach(ui->update_marker());
  EXPECT_EQ(textures.mask_clears, before + 1);
  EXPECT_TRUE(revealed({0, 0}));
  ui->update_marker_now();
  EXPECT_EQ(textures.mask_clears, before + 1) << "the same bit: the map is left alone";
  // 0x21 adds the display bit of kind 2 and keeps 0x01, so the reveal state is the same and the
  // mask count must not rise. Going on to 0x20 drops 0x01, which counts as a change and takes the
  // reveal away.
  impl().marker_mask = 0x21;
  ui->update_marker_now();
  EXPECT_EQ(textures.mask_clears, before + 1);
  impl().marker_mask = 0x20;
  ui->update_marker_now();
  EXPECT_EQ(textures.mask_clears, before + 2);
  EXPECT_FALSE(revealed({0, 0}));
}

TEST_F(unit_markers_test_t, RefreshFieldMarksExactlyTheSetAndStartsTheSeenSetAnew) {
  const auto first = add(5, 2);
  const auto second = add(6, 1);
  reach(ui->marker({5, 6}));
  ASSERT_EQ(impl().seen_markers.ids(), (std::set<std::int32_t>{5, 6}));
  // A marker that is not seen leaves the set alone when reset, so clearing these flags first makes
  // sure that it is the refresh itself that empties the set.
  first->marker.seen = 0;
  second->marker.seen = 0;
  ui->refresh_field({});
  EXPECT_EQ(first->marker.marked, 0);
  EXPECT_EQ(second->marker.marked, 0);
  EXPECT_EQ(first->marker.shown, 0);
  EXPECT_TRUE(impl().seen_markers.ids().empty());
  // The units passed here are marked by the refresh, so 6 is shown and enters the emptied set,
  // while 5 does not come back.
  ui->refresh_field({6});
  EXPECT_EQ(second->marker.shown, 1);
  EXPECT_EQ(impl().seen_markers.ids(), (std::set<std::int32_t>{6}));
}

// After a command the marks are cleared when the chain reaches the node; each marker keeps what it
// shows until the field display's refresh, which decides again by the display flags.
TEST_F(unit_markers_test_t, ClearedMarksLeaveTheMarkersToTheDisplayFlagsAtTheFieldRefresh) {
  const auto item = add(5, 7);
  const auto other = add(6, 7);
  reach(ui->marker({5, 6}));
  ASSERT_EQ(item->marker.shown, 1);
  const auto clear = ui->clear_actor_marks();
  EXPECT_EQ(item->marker.marked, 1) << "nothing before the chain reaches the node";
  reach(clear);
  EXPECT_EQ(item->marker.marked, 0);
  EXPECT_EQ(other->marker.marked, 0);
  EXPECT_EQ(item->marker.shown, 1) << "no update of its own";
  ui->refresh_field_display();
  EXPECT_EQ(item->marker.shown, 0);
  // The marks are gone by now, so only the display bit of kind 7 can bring the marker back.
  impl().marker_mask = 0x02;
  ui->refresh_field_display();
  EXPECT_EQ(other->marker.shown, 1) << "kinds 7 to 12 show by bit 1";
}

// A battle document with the bytes under "marker".
vdl::node_t marker_document(const std::vector<std::uint8_t>& block) {
  vdl::writer_t out;
  // The writer takes a key and then its value, so the binary block becomes the member named here.
  out.put_string("marker");
  out.put_binary(block);
  vdl::node_t root;
  EXPECT_TRUE(vdl::parse_blob(root, out.close()));
  return root;
}

std::vector<std::uint8_t> array_block(const std::vector<std::int32_t>& ids) {
  vdl::writer_t array(vdl::writer_t::root_t::array);
  for (const std::int32_t id : ids) array.put_int(id);
  return array.close();
}

TEST_F(unit_markers_test_t, TheSavedFormIsKeptUntilTheSetChanges) {
  // Duplicates read once; the bytes as loaded are saved again while nothing changed.
  const std::vector<std::uint8_t> loaded = array_block({7, 5, 7});
  EXPECT_EQ(ui->load_markers(marker_document(loaded)), (std::set<std::int32_t>{5, 7}));
  EXPECT_EQ(ui->marker_image(), loaded);
  impl().seen_markers.insert(5);
  EXPECT_EQ(ui->marker_image(), loaded) << "no change";
  // The first real change gives up the loaded bytes; from here the image is written from the set,
  // in ascending order and without the duplicate.
  impl().seen_markers.insert(9);
  EXPECT_EQ(ui->marker_image(), array_block({5, 7, 9}));
  impl().seen_markers.erase(7);
  EXPECT_EQ(ui->marker_image(), array_block({5, 9}));
}

TEST_F(unit_markers_test_t, ABlockThatIsNotAnArrayRestoresNoSeenMarker) {
  vdl::writer_t object;
  object.put_string("a");
  object.put_int(5);
  // An object, bytes that are no array and an empty block must all end in an empty set and not in
  // an error that stops the load.
  const std::vector<std::vector<std::uint8_t>> blocks = {object.close(), {0xFF, 0x01, 0x02}, {}};
  for (const auto& block : blocks) {
    EXPECT_TRUE(ui->load_markers(marker_document(block)).empty());
    EXPECT_TRUE(impl().seen_markers.ids().empty());
  }
  EXPECT_NE(log().find("not an array"), std::string::npos) << log();
  vdl::writer_t empty;
  vdl::node_t root;
  ASSERT_TRUE(vdl::parse_blob(root, empty.close()));
  EXPECT_TRUE(ui->load_markers(root).empty()) << "no member";
  // Ids are read as signed numbers, so -4 comes back as it was and sorts before 3.
  EXPECT_EQ(Interface::decode_seen_markers(array_block({3, -4})), (std::set<std::int32_t>{-4, 3}));
}

}  // namespace
