// A full-screen flash above every camp screen: opaque at first, it fades out over half a second of
// advanced time and then removes itself. The screens start one when a change they made took effect.
#pragma once

#include <memory>

#include "camp/toplevel_draw.h"
#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/suicider.h"
#include "platform/win_types.h"

namespace sorvane::core {
class core_t;
}

namespace sorvane::camp {

class solid_flash_t : public advancer::node_t,
                      public suicider::node_t,
                      public has_toplevel_draw_t,
                      public pre_shared::enable_pre_shared_from_this<solid_flash_t> {
 public:
  // Made by pre_shared::make_shared; the core advances and owns it until it removes itself.
  solid_flash_t(core::core_t& core, int unused);

  bool advance(const advancer::step_t& step) override;
  void draw_toplevel() override;

  // The colour drawn now: the alpha fades with the time elapsed.
  D3DCOLOR current_colour() const;

  D3DCOLOR colour = 0xFFFFFFFF;
  double duration = 0.5;
  double elapsed = 0.0;
};

}  // namespace sorvane::camp
