#include "battle/system/kind_letters.h"

#include <map>
#include <vector>

#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"

namespace sorvane::battle {

void give_kind_letters(system_t& battle) {
  // The living enemies by record, in id order (the units' map is ordered by id).
  std::map<std::int32_t, std::vector<unit::enemy_unit_t*>> kinds;
  for (const auto& [id, unit] : battle.units) {
    auto* enemy = dynamic_cast<unit::enemy_unit_t*>(unit.get());
    if (enemy != nullptr && enemy->hp() >= 1.0) kinds[enemy->record_id()].push_back(enemy);
  }
  for (auto& [record, enemies] : kinds) {
    if (enemies.size() < 2) continue;
    // A letter stays with the first enemy that holds it; one held twice (a damaged save) is given
    // anew to the later holder.
    bool used[unit::kind_letter_count] = {};
    for (unit::enemy_unit_t* enemy : enemies) {
      if (!unit::is_kind_letter(enemy->kind_letter)) {
        enemy->kind_letter = 0;
        continue;
      }
      bool& taken = used[enemy->kind_letter - 'A'];
      if (taken)
        enemy->kind_letter = 0;
      else
        taken = true;
    }
    int next = 0;
    for (unit::enemy_unit_t* enemy : enemies) {
      if (enemy->kind_letter != 0) continue;
      while (next < unit::kind_letter_count && used[next]) ++next;
      if (next == unit::kind_letter_count) break;
      used[next] = true;
      enemy->kind_letter = static_cast<char>('A' + next);
    }
  }
}

}  // namespace sorvane::battle
