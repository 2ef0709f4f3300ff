// The battle-side services: the raw key tests with the modifier twins and pad numbering, the keys
// that may not be bound, the after-turn message batch with its single closing wait, item validity
// and the equipment-set test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "battle/keys/overlapable.h"
#include "battle/services/item_checks.h"
#include "battle/services/key_tests.h"
#include "battle/services/log_batch.h"
#include "battle/services/reserved_keys.h"
#include "data/items/passive_index.h"
#include "data/state/containers.h"
#include "device/input/di_application.h"
#include "interface_fixture.h"
#include "log_fixture.h"

namespace battle_side_services_test {

namespace battle = sorvane::battle;
using sorvane::data::item_t;

// Replaces the whole input state with one made-up frame: the previous and current arrays of
// keyboard and pad are emptied, then the named entries are marked down. An entry only in "now"
// reads as a fresh press, only in "before" as a release, in both as held. The pad lists hold array
// indices counted from 0, while the tested button codes count from 1.
void set_frame(std::initializer_list<int> before, std::initializer_list<int> now, std::initializer_list<int> pad_before,
               std::initializer_list<int> pad_now) {
  // The state belongs to the one shared instance, so a frame stays in force until the next call.
  DIApplication& input = DIApplication::Instance();
  std::memset(input.prevKeyState, 0, sizeof input.prevKeyState);
  std::memset(input.keyState, 0, sizeof input.keyState);
  std::memset(input.prevPadButton, 0, sizeof input.prevPadButton);
  std::memset(input.padButton, 0, sizeof input.padButton);
  for (const int key : before) input.prevKeyState[key] = DIApplication::kDown;
  for (const int key : now) input.keyState[key] = DIApplication::kDown;
  for (const int index : pad_before) input.prevPadButton[index] = DIApplication::kDown;
  for (const int index : pad_now) input.padButton[index] = DIApplication::kDown;
}

TEST(BattleKeyTests, ModifierTwinsAnswerForEachOtherAndPadButtonsCountFromOne) {
  struct case_t {
    const char* name;
    // Codes down in the previous and the current frame; the code asked about is given apart, so a
    // row can press one twin and ask for the other.
    std::initializer_list<int> before, now;
    int code;
    bool pressed, released, held;
  };
  // In the third row 0x9D was down and is now up, so asking for 0x1D reports a release and neither
  // a press nor a hold. The last row marks entry 0 itself as down, and still nothing answers: code
  // 0 means no key.
  const case_t cases[] = {
      {"right Shift for left Shift", {}, {0x36}, 0x2A, true, false, true},
      {"left Shift for right Shift", {}, {0x2A}, 0x36, true, false, true},
      {"right Control released", {0x9D}, {}, 0x1D, false, true, false},
      {"right Alt held", {0xB8}, {0xB8}, 0x38, false, false, true},
      {"the other Windows key", {}, {0xDC}, 0xDB, true, false, true},
      {"no twin for Return", {}, {0x9C}, 0x1C, false, false, false},
      {"code 0", {}, {0}, 0, false, false, false},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    set_frame(c.before, c.now, {}, {});
    EXPECT_EQ(battle::key_pressed(c.code), c.pressed);
    EXPECT_EQ(battle::key_released(c.code), c.released);
    EXPECT_EQ(battle::key_held(battle::device_keyboard, c.code), c.held);
  }

  sorvane::data::overlapable_t binding;
  binding.key = 0x1C;
  // Pad index 0 goes down while the binding still has button 0, so reading the button number as an
  // index would show up here as a press.
  set_frame({}, {}, {}, {0});
  EXPECT_FALSE(battle::binding_pad_pressed(binding));  // button 0: none, never pressed
  EXPECT_FALSE(battle::key_held(battle::device_pad, 0));
  // Button 1 is read from index 0, the entry the frame above has newly pressed.
  binding.pad_button = 1;  // the first pad button
  EXPECT_TRUE(battle::binding_pad_pressed(binding));
  EXPECT_TRUE(battle::binding_pressed(binding, battle::device_pad));
  // The answer follows the device asked for: the pad button is down, but device 3 does not report
  // it.
  EXPECT_FALSE(battle::binding_pressed(binding, 3));
  EXPECT_TRUE(battle::key_held(battle::device_pad, 1));
  set_frame({}, {}, {0}, {0});
  EXPECT_FALSE(battle::binding_pad_pressed(binding));  // held, not new

  // A cleared binding names no key or button and shares nothing.
  binding.spare = {7, 9};
  // Both lists get an entry first, so that finding them empty after the clear proves something.
  binding.keyboard_overlaps.push_back(std::make_shared<sorvane::data::overlapable_t::overlap_t>());
  binding.pad_overlaps.push_back(std::make_shared<sorvane::data::overlapable_t::overlap_t>());
  battle::binding_clear(binding);
  EXPECT_EQ(binding.key_word(), 0u);
  EXPECT_TRUE(binding.keyboard_overlaps.empty());
  EXPECT_TRUE(binding.pad_overlaps.empty());
  // The binding's former key and pad button are both newly down, so the two refusals come from the
  // cleared binding and not from idle devices.
  set_frame({}, {0x1C}, {}, {0});
  EXPECT_FALSE(battle::binding_pressed(binding, battle::device_keyboard));
  EXPECT_FALSE(battle::binding_pressed(binding, battle::device_pad));
  // Leaves no key or button down in the shared input for the tests that follow.
  set_frame({}, {}, {}, {});
}

TEST(BattleKeyTests, ReservedKeys) {
  const std::vector<std::uint8_t>& keys = battle::reserved_keys();
  // The count is fixed here, so adding or removing a reserved key means changing this number too.
  EXPECT_EQ(keys.size(), 45u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // Alt is refused under both its codes, 0x38 and 0xB8, while Return (0x1C) and left Control
  // (0x1D) may be bound.
  const std::pair<int, bool> cases[] = {
      {0x3F, true}, {0xDD, true},  {0x01, true},  {0x38, true},  {0xB8, true},
      {0xC5, true}, {0x1C, false}, {0x39, false}, {0x1D, false}, {0xCB, false},
  };
  for (const auto& [key, refused] : cases) EXPECT_EQ(battle::is_reserved_key(key), refused) << key;
}

// The battle's interface with its log lines and waits recorded as they are made.
class recording_log_interface_t final : public sorvane::Interface::battle_interface_t {
 public:
  using battle_interface_t::battle_interface_t;
  sorvane::Interface::node_ptr wait_time(double seconds) override {
    // std::to_string(0.5) gives "0.500000", and the first three characters leave "0.5".
    return noted("wait " + std::to_string(seconds).substr(0, 3));
  }
  sorvane::Interface::node_ptr show_log(std::uint64_t serial, const sorvane::basic_string_t<char>& text,
                                        std::weak_ptr<void>, std::shared_ptr<bool>) override {
    return noted("log " + std::to_string(serial) + " " + text.str());
  }
  // Logs and waits share one list, so a test can check their order against each other.
  std::vector<std::string> calls;

 private:
  // The node returned has already ended, so no test has to let time pass. Its name is read back
  // from the list because the argument has been moved from by then.
  sorvane::Interface::node_ptr noted(std::string call) {
    calls.push_back(std::move(call));
    auto node = std::make_shared<battle_test::named_node_t>(calls.back());
    node->end();
    return node;
  }
};

class LogBatch : public interface_test::interface_test_t {
 protected:
  recording_log_interface_t recording{core, layer, scope, nullptr};
};

TEST_F(LogBatch, AShownBatchWaitsHalfASecondOnceAndAnEmptyOneNever) {
  // The batch takes the serial when it is constructed, so this must be set before the next line.
  battle::action_serial() = 41;
  battle::log_batch_t batch(&core.state(), &recording);
  batch.lines = {battle::log_line_t::create("first"), battle::log_line_t::create("second")};
  battle::action_serial() = 42;  // the batch keeps the serial it was made with
  const sorvane::Interface::node_ptr last = batch.show(nullptr, {});
  EXPECT_TRUE(batch.lines.empty());
  EXPECT_TRUE(batch.shown);
  batch.finish(last);
  batch.finish(last);  // the wait is pushed once
  // Both lines carry 41 although the serial was 42 when they were shown, and the second finish
  // added no further wait.
  EXPECT_EQ(recording.calls, (std::vector<std::string>{"log 41 first", "log 41 second", "wait 0.5"}));
  EXPECT_EQ(core.state().keep_alive.size(), 1u);

  recording.calls.clear();
  battle::log_batch_t empty(&core.state(), &recording);
  const sorvane::Interface::node_ptr given = std::make_shared<battle_test::named_node_t>("given");
  // With no lines the batch hands back the very node it was given, so a caller can chain on the
  // result either way.
  EXPECT_EQ(empty.show(given, {}), given);
  empty.finish(given);
  EXPECT_TRUE(recording.calls.empty());
  EXPECT_EQ(core.state().keep_alive.size(), 1u);

  // Lines handed to the orders of an action are log line orders, and the batch counts as shown.
  battle::log_batch_t to_orders(&core.state(), &recording);
  to_orders.lines = {battle::log_line_t::create("third")};
  sorvane::battle::act::order_list orders;
  to_orders.to_orders(orders, {});
  ASSERT_EQ(orders.size(), 1u);
  // This batch was made after the serial became 42, so its order carries that number.
  EXPECT_EQ(orders[0]->describe(), "serial_log 42 third");
  EXPECT_TRUE(to_orders.lines.empty());
  to_orders.finish(nullptr);
  // No log call is recorded, because the line went into the orders, yet the closing wait still
  // comes, even after a null node.
  EXPECT_EQ(recording.calls, (std::vector<std::string>{"wait 0.5"}));
}

class ItemServices : public battle_test::log_test_t {};

TEST_F(ItemServices, ItemValidityFollowsTheRecordAndTheEquipmentBit) {
  const auto with_flags = [](std::int32_t id, std::uint32_t set, std::uint32_t cleared) {
    item_t item = data_test::items_test_t::make(id);
    // Clearing comes after setting, so a bit named in both would end up cleared; 0, 0 keeps the
    // flags the item was made with.
    item.set_flags((item.flags() | set) & ~cleared);
    return item;
  };
  struct case_t {
    const char* name;
    item_t item;
    bool valid;
  };
  // The equipment bit has to agree with the item's record in both directions: a herb with the bit
  // fails, and so does a sword without it.
  const case_t cases[] = {
      {"empty", item_t(), false},
      {"potion", with_flags(data_test::potion, 0, 0), true},
      {"herb of kind 10 marked as equipment", with_flags(data_test::herb, item_t::equipment_bit, 0), false},
      {"sword", with_flags(data_test::sword, 0, 0), true},
      {"sword not marked as equipment", with_flags(data_test::sword, 0, item_t::equipment_bit), false},
  };
  for (const case_t& c : cases) EXPECT_EQ(battle::item_is_valid(c.item), c.valid) << c.name;
}

TEST_F(ItemServices, EquipmentSetEntriesMatchTheWornIds) {
  constexpr std::int32_t kind = 58;
  // Builds one set entry: the wanted weapon and protector ids, and the message given on a match. A
  // negative id demands that the item is not worn, and 0 demands nothing.
  const auto entry = [](std::int32_t key, std::int32_t weapon, std::int32_t protector, std::int32_t message) {
    return data_test::passive(data_test::player_id, key, kind)
        .set<std::int32_t>(16, weapon)
        .set<std::int32_t>(20, protector)
        .set<std::int32_t>(40, message);
  };
  struct case_t {
    const char* name;
    std::vector<data_test::record_t> entries;
    std::vector<std::int32_t> worn;
    std::int32_t message;
  };
  const std::int32_t w = data_test::sword;
  // Entries are tried in key order. In the sixth row entry 1 matches but has message 0, so the
  // search goes on to entry 2 and gives 5. In the two rows after it the same pair gives 3 with the
  // sword worn, and 4 without it, since only entry 2 then matches.
  const case_t cases[] = {
      {"(-W, 0, 0) with another weapon", {entry(1, -w, 0, 7)}, {data_test::axe}, 7},
      {"(-W, 0, 0) with nothing worn", {entry(1, -w, 0, 7)}, {}, 7},
      {"(-W, 0, 0) wearing W", {entry(1, -w, 0, 7)}, {w}, 0},
      {"(W, armour, 0) both worn", {entry(1, w, data_test::armour, 8)}, {w, data_test::armour}, 8},
      {"(W, armour, 0) without the armour", {entry(1, w, data_test::armour, 8)}, {w}, 0},
      {"an entry without a message is passed over", {entry(1, 0, 0, 0), entry(2, w, 0, 5)}, {w}, 5},
      {"the first match wins", {entry(1, w, 0, 3), entry(2, 0, 0, 4)}, {w}, 3},
      {"an entry wanting nothing matches at once", {entry(1, w, 0, 3), entry(2, 0, 0, 4)}, {}, 4},
      {"no entries", {}, {w}, 0},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    put_passives(c.entries);
    // The index must be reset after the table is replaced, or the lookup could still answer from
    // the previous case's entries.
    sorvane::data::reset_passive_index();
    sorvane::data::set_int_var(0, data_test::player_id);
    auto& items = sorvane::data::belongings().get_mutable().items;
    // The belongings outlast a case, so a sword left from an earlier row would count as worn in
    // this one.
    items.clear();
    for (const std::int32_t id : c.worn) items.push_back(data_test::items_test_t::worn(id, data_test::player_id));
    const auto hero = add_player();
    // A result of 0 means that no entry with a message matched.
    EXPECT_EQ(battle::set_bonus_test(*hero, kind), c.message);
  }
}

}  // namespace battle_side_services_test
