// The flash's fading and its end, and the values the camp's rows carry: item payloads sharing their
// row, distribution data read back only from their own box, labels that change only for a new text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "camp/row_payloads.h"
#include "camp/solid_flash.h"
#include "camp_fixture.h"
#include "core/pre_shared.h"

namespace {

using camp_test::CampEnv;
using camp_test::system_t;
using sorvane::camp::solid_flash_t;

// Only the flash test needs a camp to live in; the payload tests below build their values alone
// and use plain TEST.
class CampFlash : public CampEnv {};

TEST_F(CampFlash, FadesFromOpaqueToHalfAndIsGoneAfterHalfASecondOfAdvancedTime) {
  system_t& system = make_camp();
  // Held weakly on purpose: a shared pointer here would keep the flash alive and the expiry check
  // at the end could not pass.
  std::weak_ptr<solid_flash_t> flash = sorvane::pre_shared::make_shared<solid_flash_t>(system, 0);
  ASSERT_FALSE(flash.expired());  // the core keeps it
  EXPECT_EQ(flash.lock()->current_colour(), 0xFFFFFFFFu);

  // The running flag is left at its default, so this step's 0.1 must not count towards the flash's
  // time.
  sorvane::advancer::step_t paused;
  paused.dt = 0.1;
  flash.lock()->advance(paused);
  EXPECT_EQ(flash.lock()->elapsed, 0.0);

  sorvane::advancer::step_t step;
  step.dt = 0.25;
  step.running = true;
  flash.lock()->advance(step);
  EXPECT_EQ(flash.lock()->current_colour(), 0x7FFFFFFFu);  // alpha 127
  // The second 0.25 brings the total to 0.5. The pointer from lock() dies with this statement, so
  // the flash expires at once if the camp has let go of it.
  flash.lock()->advance(step);
  EXPECT_TRUE(flash.expired());
}

TEST(CampPayloads, AnItemPayloadCloneKeepsItsRowAlive) {
  auto row_owner = std::make_shared<int>(7);
  std::weak_ptr<int> watch = row_owner;
  // The row data stand-in shares the lifetime of row_owner.
  std::shared_ptr<const sorvane::camp::itemlike_data_t> row(row_owner, nullptr);
  // From here the row pointer is the only owner. It shares the int's lifetime but points to null,
  // so it must never be dereferenced.
  row_owner.reset();
  auto payload = std::make_unique<any::CAny>(sorvane::camp::make_item_payload(std::move(row), true));
  EXPECT_EQ(payload->kind(), 8);
  any::CAny clone = *payload;
  // With the first payload destroyed, only the clone can still hold the row.
  payload.reset();
  EXPECT_FALSE(watch.expired());
  const auto* boxed = clone.get_boxed<sorvane::camp::item_payload_t>();
  ASSERT_NE(boxed, nullptr);
  EXPECT_TRUE(boxed->second);
  // The boxed pointer leads into the clone and must not be used after this.
  clone.clear();
  EXPECT_TRUE(watch.expired());
}

TEST(CampPayloads, DatumsReadBackOnlyFromTheirOwnBox) {
  const any::CAny with_value = sorvane::camp::make_datum(3, 40);
  const any::CAny empty = sorvane::camp::make_empty_datum(5);
  const any::CAny copy = with_value;
  for (const auto& [value, kind, row, state] :
       {std::tuple{&with_value, 3, 40, 0}, std::tuple{&empty, 5, -1, -1}, std::tuple{&copy, 3, 40, 0}}) {
    const sorvane::camp::distribute_datum_t* d = sorvane::camp::datum_of(*value);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, kind);
    EXPECT_EQ(d->row, row);
    EXPECT_EQ(d->state, state);
  }
  // A bare 3 equals a valid kind, yet it is no datum; nor is a box of another type.
  EXPECT_EQ(sorvane::camp::datum_of(any::CAny(std::int64_t{3})), nullptr);
  EXPECT_EQ(sorvane::camp::datum_of(any::CAny::box(std::string("other"))), nullptr);
}

TEST(CampPayloads, ALabelChangesOnlyForANewTextAndItsRevisionSkipsZero) {
  using text_t = sorvane::basic_string_t<char>;
  struct case_t {
    const char* before;
    const char* after;
    std::int32_t revision, expected;
  };
  const case_t cases[] = {
      {"Sword", "Sword", 4, 4},  // same text: unchanged
      {"Sword", "Swords", 4, 5}, {"Swords", "Sword", 4, 5}, {"", "", 4, 4},
      {"", "A", 4, 5},           {"A", "B", -1, 1},  // wraps past 0
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    text_t label = text_t::from_cstr(c.before);
    std::int32_t revision = c.revision;
    // The return value has to agree with the revision: true exactly when it moved. From -1 the
    // next number would be 0, so it becomes 1.
    EXPECT_EQ(sorvane::camp::set_label(label, revision, text_t::from_cstr(c.after)), c.expected != c.revision);
    EXPECT_EQ(revision, c.expected);
    EXPECT_EQ(label.view(), c.after);
  }
  EXPECT_EQ(sorvane::camp::differs({1, 2}, {1, 2}), 0);
  EXPECT_EQ(sorvane::camp::differs({1, 2}, {1, 3}), 1);
  // A list that merely extends the other counts as different too.
  EXPECT_EQ(sorvane::camp::differs({1, 2}, {1, 2, 3}), 1);
}

}  // namespace
