// The sample game's basic attack (motion 0x23000001 of content/data/btMotion.src.txt) played for a
// fixed action on the recording double: the player's unit strikes one target plainly and hits
// another critically, knocking it two cells along into a unit that is pushed on and falls. The
// timing record after the prepare pass and the timeline of commands are compared with
// tests/battle/goldens/basic_attack_motion.txt (SORVANE_UPDATE_GOLDENS=1 rewrites it). The valet's
// own variant of that attack plays the same timeline and, at a hit, btEffect entry 29 (a poison
// cloud) at its target.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "battle/act/motion_parts.h"
#include "motion_fixture.h"
#include "text_golden.h"

namespace {

namespace act = sorvane::battle::act;

class MotionGolden : public battle_test::motion_test_t {
 protected:
  MotionGolden() {
    std::ifstream in(std::string(SORVANE_BINARY_DIR) + "/game/data/btMotion.dat", std::ios::binary);
    put("btMotion", data_test::bytes_t(std::istreambuf_iterator<char>(in), {}));
  }
};

std::string times_text(const act::timing_t& t) {
  std::ostringstream out;
  out << "kinds 1-7: " << t.kind1_time << " " << t.kind2_time << " " << t.kind3_time << " " << t.kind4_time << " "
      << t.kind5_time << " " << t.kind6_time << " " << t.kind7_time << (t.flag ? " (stepped)" : "") << "\n";
  return out.str();
}

TEST_F(MotionGolden, TheBasicAttackOnAHitAndAKnockedTarget) {
  auto& player = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  auto& struck = *unit_at(4, 3);
  auto& knocked = *unit_at(4, 4);
  auto& piled = *unit_at(7, 4);
  action_of(player);
  target(struck, 2);
  act::subject_t& record = target(knocked, 3);
  record.cells_after = {6, 4, 7, 5};
  record.crash = std::make_unique<act::crash_t>();
  record.crash->unit = knocked.id();
  record.crash->cells_from = {4, 4, 5, 5};
  record.crash->cells_to = {6, 4, 7, 5};
  record.crash->direction = 2;
  record.next = act::make_pileup(piled, 6, {7, 4, 8, 5}, {8, 4, 9, 5}, 0);
  record.next->crash = std::make_unique<act::crash_t>();
  record.next->crash->unit = piled.id();
  record.next->crash->fate = 1;

  const act::motion_t* motion = act::find_motion(0x23000001, action->user->record_id);
  ASSERT_NE(motion, nullptr);
  timing = act::timing_t(0.1, 0.3, 0.35, 0.6, 0.0);
  std::ostringstream out;
  out << "motion " << motion->name.str() << "\n" << times_text(timing);
  motion->prepare(context, *action, timing);
  out << times_text(timing);
  play_prepared(*motion, 2.0);
  for (const std::string& line : actors.timeline) out << line << "\n";

  battle_test::expect_text_golden("basic_attack_motion.txt", out.str());
}

TEST_F(MotionGolden, TheValetsBasicAttackIsTheGenericOneWithAPoisonCloudAtTheTargetItHits) {
  constexpr std::int32_t valet_kind = 0x01000010;
  add_unit(data_test::unit(valet_kind, 2).set<std::int32_t>(16, 1));
  const auto timeline_of = [&](std::int32_t kind, std::int32_t hit) {
    actors.timeline.clear();
    auto& user = *unit_at(3, 3, kind, 0x1, 2);
    action_of(user);
    target(*unit_at(4, 3), hit);
    const act::motion_t* motion = act::find_motion(0x23000001, action->user->record_id);
    EXPECT_NE(motion, nullptr);
    if (motion == nullptr) return std::vector<std::string>();
    timing = act::timing_t(0.1, 0.3, 0.35, 0.6, 0.0);
    motion->prepare(context, *action, timing);
    play_prepared(*motion, 2.0);
    return actors.timeline;
  };
  // The generic blow's knife slash (btEffect entry 100) is its own; the valet's variant has the cloud instead.
  std::vector<std::string> generic;
  for (const std::string& line : timeline_of(battle_test::small_kind, 2))
    if (line.find(" effect 100 ") == std::string::npos) generic.push_back(line);
  const std::vector<std::string> valet = timeline_of(valet_kind, 2);
  // Each line's driver and operation (the units' ids and the start time differ between the actions).
  const auto operations = [](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
      std::istringstream words(line);
      std::string time, driver, operation;
      words >> time >> driver >> operation;
      out.push_back(driver + " " + operation);
    }
    return out;
  };
  std::vector<std::string> clouds;
  std::vector<std::string> others;
  for (const std::string& line : valet)
    (line.find(" effect 29 ") != std::string::npos ? clouds : others).push_back(line);
  EXPECT_EQ(clouds.size(), 1u) << ::testing::PrintToString(valet);
  EXPECT_EQ(operations(others), operations(generic));
  // A miss leaves no cloud.
  for (const std::string& line : timeline_of(valet_kind, 1))
    EXPECT_EQ(line.find(" effect 29 "), std::string::npos) << line;
}

}  // namespace
