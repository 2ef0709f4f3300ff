// A valet's level cap: the race's higher cap once the valet's skill list holds the cap-raising skill,
// which the youriki rank may grant.
#include <gtest/gtest.h>

#include <cstdint>

#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/state/containers.h"
#include "data/valets/valets.h"

namespace {

using namespace sorvane::battle;

constexpr std::int16_t base_cap = 20, raised_cap = 40;
constexpr std::int16_t rank_granted = 32767;  // a master entry granted by rank, not by level
// A race of its own: the catalogue's valets carry no level caps.
constexpr std::int32_t capped_race = 0x01000006;

class ValetLevelCap : public battle_test::battle_test_t {
 protected:
  ValetLevelCap() {
    add_unit(data_test::unit(capped_race, 1)
                 .set<std::int8_t>(33, 1)
                 .set<std::int16_t>(34, base_cap)
                 .set<std::int16_t>(36, raised_cap));
    sorvane::data::valets_mutable()[capped_race].id = capped_race;
  }
  // The race's master record with the one entry: the cap-raising skill over levels first..last, or
  // from rank `last` on when first is rank_granted.
  void cap_skill(std::int16_t first, std::int16_t last) {
    data_test::record_t master(128, capped_race);
    master.set(8, sorvane::data::cap_raising_skill).set<std::int16_t>(12, first).set<std::int16_t>(14, last);
    put_table("btMaster", 128, {master});
    sorvane::data::reset_record_tables();
  }
  int cap_at_rank(int rank) {
    sorvane::data::youriki_ranks().get_mutable()[capped_race] = rank;
    const auto valet = battle_test::add_unit_of<unit::valet_unit_t>(*battle, capped_race, 0x2);
    return valet->max_level();
  }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(ValetLevelCap, TheRankThatGrantsTheCapRaisingSkillRaisesTheCap) {
  struct case_t {
    std::int16_t first, last;  // the master entry of the cap-raising skill
    int rank;
    int cap;
  };
  const case_t cases[] = {
      {rank_granted, 2, 0, base_cap},    // the rank is not reached
      {rank_granted, 2, 1, base_cap},    //
      {rank_granted, 2, 2, raised_cap},  // granted by the rank
      {rank_granted, 2, 3, raised_cap},  //
      {0, 99, 0, raised_cap},            // granted by the level whatever the rank
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "/" << c.last << " rank " << c.rank);
    cap_skill(c.first, c.last);
    EXPECT_EQ(cap_at_rank(c.rank), c.cap);
  }
}

// The cap follows the valet's own skill list: a skill that supersedes the cap-raising one (a btRemover
// record) takes it out of the list, and with it the raised cap.
TEST_F(ValetLevelCap, ACapRaisingSkillSupersededInTheListRaisesNothing) {
  constexpr std::int32_t successor = 0x1008e005;
  struct case_t {
    std::int32_t superseded_by;  // the btRemover record's second id
    int cap;
  };
  const case_t cases[] = {
      {successor, base_cap},     // the successor is in the list: the cap-raising skill goes
      {0x1008e006, raised_cap},  // a successor the list lacks: it stays
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.superseded_by);
    data_test::record_t master(128, capped_race);
    master.set(8, sorvane::data::cap_raising_skill).set<std::int16_t>(12, 0).set<std::int16_t>(14, 99);
    master.set(20, successor).set<std::int16_t>(24, 0).set<std::int16_t>(26, 99);
    put_table("btMaster", 128, {master});
    put_table("btRemover", 8, {data_test::record_t(8, sorvane::data::cap_raising_skill).set(4, c.superseded_by)});
    sorvane::data::reset_record_tables();
    EXPECT_EQ(cap_at_rank(0), c.cap);
  }
}

}  // namespace
