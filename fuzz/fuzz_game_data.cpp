// Game-data blocks of save files: loaded, every item decoded, saved, and the saved block loaded and
// saved again, which must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_state.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"

namespace {

using namespace sorvane::data;

// Each accessor is called for the decoding it sets off and its result is dropped, so damaged
// contents in a block that loaded show up here, before anything is saved.
void DecodeEverything() {
  (void)int_vars();
  (void)real_vars();
  (void)string_vars();
  (void)player_record();
  (void)latest_result();
  for (lazy_id_set_t* set : {&players(), &active_valets(), &defeated_kinds()}) (void)set->get();
  for (lazy_int_map_t* map : {&capture_counts(), &youriki_values(), &youriki_ranks(), &best_exp()}) (void)map->get();
  (void)valets();
  (void)party();
  (void)shortcuts();
  (void)drop_seeds();
  for (lazy_items_t* list : {&belongings(), &storage(), &delivery()}) {
    for (const item_t& item : list->peek().items) (void)item.is_identified();
  }
  // The status record and the dungeon knowledge are asked for only when the loaded state has them.
  if (has_status()) {
    status_t& record = status();
    record.get();
    for (auto& [id, valet] : record.raw().valets) (void)valet.get();
  }
  if (has_dungeon()) (void)dungeon_knowledge().get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!load_game_data(data, size)) return 0;
  DecodeEverything();
  std::vector<std::uint8_t> first;
  save_game_data(first);
  // A refused input is an ordinary outcome, but a block the program wrote itself must load, so
  // refusal here aborts.
  if (!load_game_data(first.data(), first.size())) std::abort();
  std::vector<std::uint8_t> second;
  save_game_data(second);
  // The two saves are compared with each other, not with the input, whose accepted bytes need not
  // match what the writer produces.
  if (second != first) std::abort();
  return 0;
}
