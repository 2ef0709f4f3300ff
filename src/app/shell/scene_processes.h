// The processes that carry a scene core: the "Battle" process, which is made inactive and started
// later by the battle's opening, and the "Camp" process, which ends itself when its scene is over
// and its owner does not keep it. Each holds its core for as long as it lives.
#pragma once

#include <functional>
#include <memory>

#include "app/shell/camp_successor.h"
#include "app/shell/process.h"
#include "core/scene/core.h"

namespace sorvane::process {

using core_maker_t = std::function<std::shared_ptr<core::core_t>()>;

// The owner of a scene process, asked when the scene has no live node left: false ends the process.
class scene_owner_t {
 public:
  virtual ~scene_owner_t() = default;
  virtual bool stay() = 0;
};

namespace stepping::detail {
struct process_t {
  class body_t : public CProcess {
   public:
    body_t();
    ~body_t() override;
    int Update(double dt) override;
    int Draw() override;

    // 1 active, 0 inactive, -1 active and suspended.
    int active_state = 0;
    bool suspended() const { return active_state == -1; }
    bool second_mode = false;
    std::shared_ptr<core::core_t> system;
    bool started = false;
  };
};
}  // namespace stepping::detail

namespace immediate::detail {
struct process_t {
  class body_t : public CProcess {
   public:
    body_t();
    ~body_t() override;
    int Update(double dt) override;
    int Draw() override;

    std::shared_ptr<core::core_t> core;
    // Asked when the scene has no live node left; without one the process ends with its scene.
    std::shared_ptr<scene_owner_t> owner;
    // A camp asked for inside the core's step, which would end the process under it: handed to the
    // camp library once the step has returned (the last one asked for wins).
    std::unique_ptr<camp_request_t> requested_camp;
  };
};
}  // namespace immediate::detail

// The battle process, null while none exists.
stepping::detail::process_t::body_t* BattleProcess();
// Makes the "Battle" process with a system from the factory, inactive, and moves the "Script"
// processes directly below it above it. -1 when one exists, 1 made, 0 when making failed.
int start_battle(const core_maker_t& factory);
// Brings "Battle" to the top; the first time after its creation also makes it active and starts
// its core.
void activate_battle();

// The current camp process, null while none exists.
immediate::detail::process_t::body_t* CurrentCamp();
// -1 when a "Camp" process exists; 1 made (with update and draw enabled); 0 when making failed.
int start_camp(const core_maker_t& maker);
// Releases the current camp's reference on the stack and clears the current camp; nothing for a
// camp that has left the stack already.
void end_camp();

// The core of a process, when it is a scene process.
core::core_t* ProcessCore(CProcess* process);

}  // namespace sorvane::process
