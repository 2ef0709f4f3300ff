// AI turns of a whole floor: four rooms joined by corridors, the player with two valets in the first
// room and twenty enemies spread over the others. With the clocks standing and the enemy reseed counter
// at 0, 200 turns from fixed seeds give the order list of tests/battle/goldens/ai_turns.txt
// (SORVANE_UPDATE_GOLDENS=1 rewrites it); the logic records saved then and restored give the same next
// 50 turns, since a restore at clock 0 advances no stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "ai_fixture.h"
#include "battle/act/action.h"
#include "battle/act/move.h"
#include "battle/ai/ai_movement.h"
#include "battle/logic/placement.h"
#include "battle/logic/range_table.h"
#include "battle/logic/unit_operations.h"
#include "battle/text/bt_text.h"
#include "vdlc/vdl_text.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using cell = sorvane::horizontal_t<int>;

std::vector<std::string> four_rooms() {
  std::vector<std::string> rows(18, std::string(32, '#'));
  const auto fill = [&rows](int x0, int y0, int x1, int y1, char c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
  };
  fill(1, 1, 9, 6, '1');
  fill(20, 1, 29, 6, '2');
  fill(1, 10, 9, 15, '3');
  fill(20, 10, 29, 15, '4');
  fill(10, 3, 19, 3, '.');
  fill(10, 12, 19, 12, '.');
  fill(5, 7, 5, 9, '.');
  fill(25, 7, 25, 9, '.');
  return rows;
}

class AiTurnsGolden : public battle_test::striking_foes_test_t {
 protected:
  AiTurnsGolden() {
    floor(four_rooms(), {{{9, 3}, {5, 6}}, {{20, 3}, {25, 6}}, {{9, 12}, {5, 10}}, {{20, 12}, {25, 10}}});
    player = put_player({4, 3});
    put_valets({{3, 3}, {2, 3}});
    const cell enemies[] = {{8, 1},   {8, 6},   {21, 1},  {24, 2},  {28, 4},  {22, 6}, {27, 1},
                            {2, 11},  {7, 12},  {4, 15},  {9, 14},  {3, 13},  {6, 10}, {21, 11},
                            {25, 12}, {28, 15}, {23, 14}, {29, 10}, {26, 13}, {21, 15}};
    for (const cell at : enemies) put_enemy(at);
  }

  // A step joins the unit's cell history and marks its turn.
  static void noted_step(unit::unit_t& unit) {
    log_t& record = log_of(unit);
    record.turn_mark = true;
    remember(record.history, sorvane::stratum::to_grid_no({unit.x, unit.z}), 8);
  }

  // n turns in rounds over the units in id order; each step the unit takes joins its cell history.
  std::vector<std::string> run(int n) {
    std::vector<std::string> lines;
    while (n > 0) {
      std::vector<std::shared_ptr<unit::unit_t>> round;
      for (const auto& [id, u] : battle->units)
        if (u && (u->type & 0x1u) == 0 && u->hp() >= 1.0) round.push_back(u);
      for (const auto& u : round) log_of(*u).reset_turn(*u);
      log_of(*player).reset_turn(*player);
      // The player walks east along the upper corridor while it can, and its valets follow.
      orders.clear();
      if (step_ok(*player, 2, 0)) {
        step_unit(orders, *player, 0, 2, false);
        noted_step(*player);
      }
      for (const auto& u : round) {
        if (n-- <= 0) break;
        const cell before{u->x, u->z};
        orders.clear();
        const int result = run_ai_turn(orders, context, *u, 0, player, 2, true, true);
        if (u->x != before.x || u->z != before.y) noted_step(*u);
        if (result < 0) {
          ai_of(*u).moved.set(*u, true);
          ai_of(*u).moved_again = true;
        }
        std::ostringstream line;
        line << std::hex << u->id() << std::dec << " " << result << " " << u->x << "," << u->z << " " << u->dir;
        for (const auto& order : orders) {
          if (const auto* move = dynamic_cast<const act::move_t*>(order.get()))
            line << " move " << move->cell.x << "," << move->cell.y << "/" << move->direction;
          else if (dynamic_cast<const act::action_t*>(order.get()) != nullptr)
            line << " action";
        }
        line << " hp " << player->hp() << " player " << player->x << "," << player->z;
        lines.push_back(line.str());
      }
    }
    return lines;
  }

  std::shared_ptr<unit::player_unit_t> player;
};

TEST_F(AiTurnsGolden, TwoHundredTurnsThenFiftyAfterARestore) {
  const std::vector<std::string> lines = run(200);
  std::ostringstream out;
  for (const std::string& line : lines) out << line << "\n";
  const std::string path = std::string(SORVANE_SOURCE_DIR) + "/tests/battle/goldens/ai_turns.txt";
  if (std::getenv("SORVANE_UPDATE_GOLDENS") != nullptr) std::ofstream(path, std::ios::binary) << out.str();
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " is missing (SORVANE_UPDATE_GOLDENS=1 writes it)";
  std::ostringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(out.str(), golden.str());

  // Every unit's place and logic records as they stand.
  struct kept_t {
    cell at;
    int dir = 0;
    vdl::node_t records;
  };
  std::map<std::int32_t, kept_t> kept;
  for (const auto& [id, u] : battle->units) {
    if (!u) continue;
    vdl::writer_t writer;
    save_logic_records(writer, *u);
    kept_t k{{u->x, u->z}, u->dir, {}};
    ASSERT_TRUE(vdl::parse_blob(k.records, writer.close()));
    kept[id] = std::move(k);
  }
  const std::vector<std::string> next = run(50);
  for (const auto& [id, u] : battle->units) {
    if (!u) continue;
    const kept_t& k = kept.at(id);
    u->x = k.at.x;
    u->z = k.at.y;
    u->dir = k.dir;
    u->ai_record.reset();
    u->pc_record.reset();
    u->log_record.reset();
    load_logic_records(k.records, *u);
  }
  EXPECT_EQ(run(50), next);
}

}  // namespace
