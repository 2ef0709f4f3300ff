#include "app/shell/scene_processes.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "core/log.h"

namespace sorvane::process {

namespace {
stepping::detail::process_t::body_t* battle = nullptr;
immediate::detail::process_t::body_t* camp = nullptr;
}  // namespace

ServiceSlot<camp_successor_t, null_camp_successor_t>& CampSuccessorSlot() {
  static ServiceSlot<camp_successor_t, null_camp_successor_t> slot;
  return slot;
}

namespace stepping::detail {

process_t::body_t::body_t() : CProcess("Battle") {
  update_enabled = 0;
  battle = this;
}

process_t::body_t::~body_t() {
  if (battle == this) battle = nullptr;
}

int process_t::body_t::Update(double dt) {
  if (system && active_state != 0) system->advance(suspended() ? 0.0 : dt);
  return 0;
}

int process_t::body_t::Draw() { return system ? (system->draw() ? 1 : 0) : 0; }

}  // namespace stepping::detail

namespace immediate::detail {

process_t::body_t::body_t() : CProcess("Camp") { camp = this; }

process_t::body_t::~body_t() {
  if (camp == this) camp = nullptr;
}

int process_t::body_t::Update(double dt) {
  // The step (a reset of the game data inside it) and the request run after it may end this
  // process: held until both have run, and nothing of it is touched after.
  process_hold_t self(this);
  if (core) core->advance(dt);
  if (requested_camp) CampSuccessorSlot()->open(std::move(requested_camp));
  return 0;
}

int process_t::body_t::Draw() {
  bool live = core && core->draw();
  if (!live && !(owner && owner->stay())) {
    // The scene is over: the process leaves the stack (the frame holds it until the draw ends).
    if (camp == this) camp = nullptr;
    Release();
    return 0;
  }
  return live ? 1 : 0;
}

}  // namespace immediate::detail

stepping::detail::process_t::body_t* BattleProcess() { return battle; }

int start_battle(const core_maker_t& factory) {
  if (battle) return -1;
  auto* body = new stepping::detail::process_t::body_t();
  try {
    body->system = factory ? factory() : nullptr;
  } catch (const std::exception& e) {
    DebugPrintf("start_battle: %s", e.what());
    body->Release();
    return 0;
  }
  if (!body->system) {
    body->Release();
    return 0;
  }
  // The "Script" processes directly below the new battle stay above it.
  std::vector<CProcess*> scripts;
  for (int depth = 1; CProcess* p = GetProcessAt(depth); ++depth) {
    if (p->name() != "Script") break;
    scripts.insert(scripts.begin(), p);
  }
  for (CProcess* p : scripts) BringProcessObjectToTop(p);
  return 1;
}

void activate_battle() {
  if (!battle) return;
  BringProcessObjectToTop(battle);
  if (!battle->started) {
    battle->started = true;
    battle->active_state = 1;
    battle->update_enabled = 1;
    if (battle->system) battle->system->on_activate();
  }
}

immediate::detail::process_t::body_t* CurrentCamp() { return camp; }

int start_camp(const core_maker_t& maker) {
  if (FindProcess("Camp")) return -1;
  auto* body = new immediate::detail::process_t::body_t();
  try {
    body->core = maker ? maker() : nullptr;
  } catch (const std::exception& e) {
    DebugPrintf("start_camp: %s", e.what());
    body->Release();
    return 0;
  }
  return 1;
}

void end_camp() {
  // Only the stack's own reference: a camp already let go of (by a reset that released every
  // process) lives on for its holders alone, and a second release would take one of theirs.
  if (!camp) return;
  const std::vector<CProcess*>& stack = ProcessStack();
  if (std::find(stack.begin(), stack.end(), camp) == stack.end()) return;
  std::exchange(camp, nullptr)->Release();
}

core::core_t* ProcessCore(CProcess* process) {
  if (!process) return nullptr;
  if (auto* b = dynamic_cast<stepping::detail::process_t::body_t*>(process)) return b->system.get();
  if (auto* c = dynamic_cast<immediate::detail::process_t::body_t*>(process)) return c->core.get();
  return nullptr;
}

}  // namespace sorvane::process
