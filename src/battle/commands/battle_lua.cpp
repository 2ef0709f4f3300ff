/*
 * Lua-facing functions that turn script arguments into calls on the saved game data, the camp
 * service and the running battle, and push the answers back as plain numbers, arrays or a boolean.
 * The functions that take arguments read them first and then clear the stack, so what remains on
 * it is the result, and the returned count tells Lua how many values to take. The scenario reaches
 * them through a static adapter placed in its battle slot, which binds the globals to a Lua state
 * and reports whether the battle process holds the scenario up. Battle state is looked up afresh
 * at each call and never kept here.
 */
#include "battle/commands/battle_lua.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/engine/scenario_battle.h"
#include "app/shell/scene_processes.h"
#include "battle/commands/battle_process.h"
#include "battle/services/battle_services.h"
#include "battle/system/initial_setup.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "core/log.h"
#include "data/state/containers.h"
#include "data/valets/valets.h"
#include "data/valets/youkon.h"
#include "script/bind_once.h"
#include "script/bindings/number_conversion.h"

namespace sorvane::battle {

namespace {

// The most goods a camp shop is opened with.
constexpr int max_goods = 999;

// An absent or nil argument gives the fallback, but a value that is no number raises a Lua error
// and does not return. Callers therefore read arguments before they build any container.
std::int32_t opt_int(lua_State* state, int index, std::int32_t fallback) {
  return static_cast<std::int32_t>(luaL_optinteger(state, index, fallback));
}

// Leaves one new table on the stack with keys from 1; an empty vector gives an empty table, not
// nil.
void push_int_array(lua_State* state, const std::vector<std::int32_t>& values) {
  lua_createtable(state, static_cast<int>(values.size()), 0);
  int key = 1;
  for (const std::int32_t v : values) {
    lua_pushnumber(state, v);
    lua_rawseti(state, -2, key++);
  }
}

int get_zako_level(lua_State* state) {
  lua_settop(state, 0);
  lua_pushnumber(state, 0);
  lua_pushnumber(state, 0);
  return 2;
}

int reset_disable_zako(lua_State* state) {
  lua_settop(state, 0);
  return 0;
}

// Id 0, or no id, lists every valet in the table; an unknown id gives an empty table.
int get_valets(lua_State* state) {
  const std::int32_t id = opt_int(state, 1, 0);
  lua_settop(state, 0);
  std::vector<std::int32_t> ids;
  const data::valet_table_t& valets = data::valets();
  if (id == 0) {
    for (const auto& entry : valets) ids.push_back(entry.first);
  } else if (valets.count(id) != 0) {
    ids.push_back(id);
  }
  push_int_array(state, ids);
  return 1;
}

int get_party(lua_State* state) {
  lua_settop(state, 0);
  push_int_array(state, data::party());
  return 1;
}

int get_build_up_cost(lua_State* state) {
  const std::int32_t id = opt_int(state, 1, 0);
  const bool flag = lua_toboolean(state, 2) != 0;
  lua_settop(state, 0);
  std::vector<std::int64_t> costs;
  data::build_up_cost(costs, id, flag);
  // Entry 0 of the costs is left out and the others keep their index as the Lua key: four costs
  // become keys 1 to 3. The empty test keeps the unsigned size from wrapping below zero.
  lua_createtable(state, costs.empty() ? 0 : static_cast<int>(costs.size() - 1), 0);
  for (std::size_t i = 1; i < costs.size(); ++i) {
    lua_pushnumber(state, static_cast<lua_Number>(costs[i]));
    lua_rawseti(state, -2, static_cast<int>(i));
  }
  return 1;
}

// A goods id from a script number; false (with one log line) for a number no id can be, such as
// NaN or 1e30, which then matches nothing.
bool goods_id(lua_Number number, std::int32_t& id) {
  // The bounds span signed and unsigned 32-bit values: 4294967295 passes, 4294967296 does not. On
  // failure the caller's id stays as it was.
  if (!std::isfinite(number) || number <= -2147483649.0 || number >= 4294967296.0) {
    ErrorPrintf("_DAT_Camp: the goods id %g is no item or table id; it is skipped", static_cast<double>(number));
    return false;
  }
  id = script::ToInt32(number);
  return true;
}

// The goods of a shop: a table read from entry 1 up to the first nil (at most 999 entries, numbers
// and numeric strings taken), or a single number or numeric string.
std::vector<std::int32_t> read_goods(lua_State* state) {
  std::vector<std::int32_t> goods;
  std::int32_t id = 0;
  if (lua_istable(state, 2)) {
    const int top = lua_gettop(state);
    for (int i = 1; i <= max_goods; ++i) {
      lua_pushinteger(state, i);
      lua_gettable(state, 2);
      if (lua_isnil(state, -1)) {
        lua_settop(state, top);
        break;
      }
      // An entry that is refused is skipped without ending the list: {5, "x", 7} gives 5 and 7.
      if (lua_isnumber(state, -1) && goods_id(lua_tonumber(state, -1), id)) goods.push_back(id);
      lua_settop(state, top);
    }
  } else if (lua_isnumber(state, 2) && goods_id(lua_tonumber(state, 2), id)) {
    goods.push_back(id);
  }
  return goods;
}

int dat_camp(lua_State* state) {
  // A kind that is no number opens nothing, as an absent one.
  const std::int32_t kind = lua_isnumber(state, 1) ? script::ToInt32(lua_tonumber(state, 1)) : 0;
  // Must come before the stack is cleared, since the goods are still argument 2. Only the two shop
  // kinds read them.
  const std::vector<std::int32_t> goods = (kind == 2 || kind == 6) ? read_goods(state) : std::vector<std::int32_t>{};
  lua_settop(state, 0);
  // The camp service must be in place before a script calls this, whatever the kind.
  camp::camp_service_t& camp = *battle_services().camp;
  bool opened = false;
  switch (kind) {
    case 1:
      opened = camp.open_camp();
      break;
    case 2:
      opened = camp.open_shop(goods);
      break;
    case 3:
      opened = camp.open_refinery();
      break;
    case 4:
      opened = camp.open_storage();
      break;
    case 5:
      opened = camp.open_delivery();
      break;
    case 6:
      opened = camp.open_shop_mode2(goods);
      break;
    case 7:
      opened = camp.open_barn();
      break;
    default:
      break;
  }
  lua_pushboolean(state, opened ? 1 : 0);
  return 1;
}

// The four results reach the script in this order, so scripts depend on it.
int push_rank_info(lua_State* state, const data::rank_info_t& info) {
  lua_pushnumber(state, info.code);
  lua_pushnumber(state, info.target);
  lua_pushnumber(state, info.required);
  lua_pushnumber(state, static_cast<lua_Number>(info.cost));
  return 4;
}

int try_set_valet_youriki_rank(lua_State* state) {
  const std::int32_t id = opt_int(state, 1, 0);
  const std::int32_t rank = opt_int(state, 2, 0);
  lua_settop(state, 0);
  return push_rank_info(state, data::try_set_youriki_rank(id, rank));
}

int try_add_valet_youriki_rank(lua_State* state) {
  const std::int32_t id = opt_int(state, 1, 0);
  // Without a second argument the rank change asked for is 1, whereas the set function above falls
  // back to rank 0.
  const std::int32_t delta = opt_int(state, 2, 1);
  lua_settop(state, 0);
  return push_rank_info(state, data::try_add_youriki_rank(id, delta));
}

// The special stops of the floor: the script's table read and placed by the battle's set-up.
int lua_add_initial_stop_sp(lua_State* state) {
  if (system_t* battle = running_battle()) {
    double percentage = 0.0;
    // Reading the table also fills the percentage, so it has to precede the placing. Without a
    // battle the table is not read at all.
    const std::vector<stop_sp_weight_t> weights = read_stop_sp_table(state, 1, percentage);
    add_initial_stop_sp(*battle, percentage, weights);
  }
  lua_settop(state, 0);
  return 0;
}

class battle_for_scenario_t final : public ScenarioBattle {
 public:
  void BindLua(lua_State* state) override { bind_battle_lua(state); }
  // Not busy without a process, or while the battle is both drawn and in state 1. A suspended
  // battle (state -1) counts as busy even when drawn, and so does an active but hidden one.
  bool Busy() override {
    const auto* body = process::BattleProcess();
    return body != nullptr && !(body->draw_enabled != 0 && body->active_state == 1);
  }
};

}  // namespace

void register_battle_lua(lua_State* state) {
  const std::pair<const char*, lua_CFunction> functions[] = {
      {"BTL_GetZakoLevel", get_zako_level},
      {"_DAT_Camp", dat_camp},
      {"BTL_GetValets", get_valets},
      {"BTL_GetParty", get_party},
      {"BTL_GetBuildUpCost", get_build_up_cost},
      {"BTL_ResetDisableZako", reset_disable_zako},
      {"BTL_AddInitialStopSp", lua_add_initial_stop_sp},
      {"BTL_TrySetValetYourikiRank", try_set_valet_youriki_rank},
      {"BTL_TryAddValetYourikiRank", try_add_valet_youriki_rank},
  };
  // Assigning a global replaces whatever the state held under that name.
  for (const auto& [name, function] : functions) {
    lua_pushcclosure(state, function, 0);
    lua_setglobal(state, name);
  }
}

void bind_battle_lua(lua_State* state) {
  // The string is the mark that keeps a second bind on the same state from registering again;
  // changing it would break that match.
  lua::bind_once(state, "_sorvane::bind_to_global_for_lua", [](lua_State* s) { register_battle_lua(s); });
}

void use_battle_for_scenario() {
  // Static because the slot receives its address, which must stay valid after this function
  // returns.
  static battle_for_scenario_t battle;
  ScenarioBattleSlot().Use(&battle);
}

}  // namespace sorvane::battle
