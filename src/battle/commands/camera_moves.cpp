#include "battle/commands/camera_moves.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "adv/process/scenario_services.h"
#include "app/shell/process.h"
#include "battle/commands/battle_process.h"
#include "battle/commands/floor_commands.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/caption_drawer.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/implement.h"
#include "battle/interface/waits.h"
#include "battle/keys/key_table.h"
#include "battle/scene/main.h"
#include "battle/services/key_tests.h"
#include "battle/system/party_queries.h"
#include "battle/system/script_runner.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "core/log.h"
#include "core/scene/driver.h"
#include "data/floor_kinds.h"
#include "data/state/game_variables.h"
#include "device/input/di_application.h"
#include "device/mesh/d3dx_bounds.h"
#include "platform/input/dik_codes.h"
#include "stratum/grid.h"

namespace sorvane::battle {

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
const D3DXVECTOR3 unset_vector{nan, nan, nan};
// How long the floor's name stays up at the opening.
constexpr double caption_seconds = 3.0;
// The game variable that keeps the radar's mode.
constexpr std::size_t radar_mode_variable = 5;

// The battle's own interface, whose camera orders these moves chain; null for another one.
Interface::battle_interface_t* camera_interface(system_t& battle) {
  return dynamic_cast<Interface::battle_interface_t*>(&battle.ui());
}

// Chains the order behind the last one (the first on the driver).
void chain(std::shared_ptr<driver::has_push_t>& last, Interface::node_ptr node) {
  if (!node) return;
  driver::push(last, node);
  last = node;
}

float corner(int v) { return v == unset_int || v == unset_int + 1 ? nan : static_cast<float>(v); }

// The centre of the living bosses' corner cells (grid units, x and z); false without one.
bool boss_centre(system_t& battle, float& cx, float& cz) {
  std::vector<D3DXVECTOR3> points;
  battle.for_each_unit([&](unit::unit_t& unit) {
    if ((unit.type & 0x200u) == 0 || unit.hp() < 1.0) return;
    const stratum::cell_rect_t r = unit.area();
    const float left = corner(r.x0), top = corner(r.y0);
    const float right = r.x1 == unset_int + 1 ? nan : static_cast<float>(r.x1 - 1);
    const float bottom = r.y1 == unset_int + 1 ? nan : static_cast<float>(r.y1 - 1);
    points.push_back({left, 0.0f, top});
    points.push_back({left, 0.0f, bottom});
    points.push_back({right, 0.0f, top});
    points.push_back({right, 0.0f, bottom});
  });
  if (points.empty()) return false;
  D3DXVECTOR3 centre{};
  float radius = 0.0f;
  if (FAILED(D3DXComputeBoundingSphere(points.data(), static_cast<DWORD>(points.size()), sizeof(D3DXVECTOR3), &centre,
                                       &radius)))
    return false;
  cx = centre.x;
  cz = centre.z;
  return true;
}

bool given(float v) { return !std::isnan(v); }

}  // namespace

bool camera_skip_held() {
  const DIApplication& in = DIApplication::Instance();
  if (in.KeyDown(DIK_LCONTROL) || in.KeyDown(DIK_RCONTROL)) return true;
  if (pad_skip_held(data::KEYCFG::instance().skip().pad_button)) return true;
  return ScenarioServices().skipAuto->IsSkipping() && IsTopProcess("Script");
}

bool look_at_player(system_t& battle, float seconds) {
  const float d = camera_skip_held() ? 0.0f : seconds;
  const auto pc = player(battle);
  Interface::battle_interface_t* ui = camera_interface(battle);
  if (ui == nullptr) return pc != nullptr;
  std::shared_ptr<driver::has_push_t> last = ui->primary_driver();
  chain(last, ui->end_regard());
  if (battle.camera_light) {
    std::shared_ptr<void> light = std::move(battle.camera_light);
    battle.camera_light.reset();
    chain(last, ui->discard(std::move(light)));
  }
  chain(last, ui->perspective(nan, nan, d));
  const float move_time = given(d) ? d : 1.5f * battle.camera_time();
  chain(last, ui->camera_move(move_time, unset_vector));
  if (pc) {
    chain(last, ui->camera_values(d, pc->area(), nan));
    return true;
  }
  chain(last, ui->camera(d, unset_vector));
  return false;
}

bool look_at_bosses(system_t& battle, int mode, float x, float y, float z, float yaw, float pitch, float a, float view,
                    float level, float t) {
  if (camera_skip_held()) t = 0.0f;
  D3DXVECTOR3 target{0.0f, 0.0f, 0.0f};
  if (mode != 0) {
    float cx = 0.0f, cz = 0.0f;
    if (!boss_centre(battle, cx, cz)) return false;
    if (given(x) && x != 0.0f) cx += x;
    if (given(z) && z != 0.0f) cz += z;
    target = stratum::grid_to_world_f({cx, cz}, given(y) ? 5.0f * y : 0.0f);
  } else {
    if (const auto pc = player(battle)) target = stratum::center_to_world(pc->area(), 0.0f);
    if (given(x)) target.x = x;
    if (given(y)) target.y = y;
    if (given(z)) target.z = z;
  }
  Interface::battle_interface_t* ui = camera_interface(battle);
  if (ui == nullptr) return true;
  std::shared_ptr<driver::has_push_t> last = ui->primary_driver();
  chain(last, ui->end_regard());
  chain(last, ui->camera(t, target));
  if (given(yaw) || given(pitch) || given(a)) chain(last, ui->camera_move(t, {yaw, pitch, a}));
  if (given(view)) {
    const float time = given(t) ? t : 2.0f * battle.camera_time();
    chain(last, ui->perspective(view, nan, time));
  }
  if (given(level)) {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {level, level, level, 1.0f};
    light.Position = unset_vector;
    const float r = given(a) ? a : battle.default_light_distance();
    light.Range = std::min(r * r, std::sqrt(std::numeric_limits<float>::max()));
    light.Attenuation1 = 1.0f;
    if (!battle.camera_light) battle.camera_light = std::make_shared<int>(0);
    chain(last, ui->light(battle.camera_light, light, 0.5, 0.5));
  }
  return true;
}

namespace {

// Without a scene node nothing would ever give the screen back to the script waiting beneath the
// battle: it goes back once the battle's labels are quiet.
void give_back_screen(system_t& battle) {
  DebugPrintf("battle: the opening ended without a player unit; the screen goes back to the script");
  if (const std::shared_ptr<script_runner_t> runner = battle.script_runner.lock()) runner->give_back_when_quiet();
}

// The scene binding: once the opening has played, the battle gets its scene node (a new one when the
// stored reference is gone) while its player still stands; a battle whose player is gone gets none.
void bind_scene(system_t& battle) {
  if (!battle.scene_link.expired()) return;
  if (!player(battle)) {
    give_back_screen(battle);
    return;
  }
  make_main(battle);
}

}  // namespace

void opening_sequence(system_t& battle) {
  initialized();
  battle.token_a.reset();
  battle.token_b.reset();
  const auto pc = player(battle);
  Interface::battle_interface_t* ui = camera_interface(battle);
  if (!pc || ui == nullptr) {
    // A battle without a player shows no caption and gets no scene node.
    if (ui != nullptr) Interface::wait_drive(*ui->impl, [battle = &battle] { give_back_screen(*battle); });
    return;
  }
  // The floor's name for a while on the secondary driver; its handle's discard takes it away.
  std::shared_ptr<void> caption = std::make_shared<int>(0);
  std::shared_ptr<driver::has_push_t> last = ui->secondary_driver();
  chain(last, ui->caption(floor_name(data::get_variable(data::var::floor_level)), caption, false));
  chain(last, ui->wait_time(caption_seconds));
  chain(last, ui->discard(std::move(caption)));
  if (battle.general.alert) chain(last, ui->show_alert(true));
  // The radar at once, in the mode the player chose last (0 counts as the small map).
  if (ui->impl->cockpit) ui->impl->cockpit->set_radar(data::get_variable(radar_mode_variable));
  // The scene binding: once the opening has played, the battle gets its scene node (a new one when
  // the stored reference is gone).
  Interface::wait_drive(*ui->impl, [battle = &battle] { bind_scene(*battle); });
  data::floor_info().battle_progress = true;
}

}  // namespace sorvane::battle
