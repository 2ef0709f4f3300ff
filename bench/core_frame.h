// One frame of a core's scene for the benchmarks that draw one: the core advances by the step, its
// removed objects go, and everything it draws is drawn into a cleared back buffer and presented;
// `finish` (glFinish, when the driver gives it) waits for the drawing to be done.
#pragma once

#include "core/scene/core.h"
#include "menu2/scope/draw_state_scope.h"

namespace bench {

inline void draw_core_frame(sorvane::core::core_t& core, IDirect3DDevice9* device,
                            const sorvane::advancer::step_t& step, void (*finish)()) {
  core.suicides().begin_step();
  core.advancers().advance_all(step);
  core.suicides().end_step();
  core.suicides().release_removed();
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
  {
    menu2::draw_state_scope_t scope2d(false);
    sorvane::draw::context_t context;
    core.draws().prepare_all(context);
    core.draws().draw_all(context);
  }
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
  if (finish) finish();
}

}  // namespace bench
