/*
 * Keeps the guides in one program-wide list and ties it to scripts, the scenario screen and the
 * game-data reset. A script call closes what is open and may register a new guide; drawing,
 * reached through the layer, then steps each entry and drops it once its step returns false.
 * Closing alone therefore removes nothing, and a fading guide can share the list with its
 * successor.
 */
#include "battle/interface/operation_guides.h"

#include <utility>

#include "adv/layers/operation_guide_layer.h"
#include "battle/interface/manual_draw.h"
#include "data/state/game_state.h"
#include "script/bindings/script_operations.h"

namespace sorvane::Interface {

namespace {

// The scenario screen's view of the registry.
class guide_layer_t final : public OperationGuideLayer {
 public:
  void DrawOperationGuides() override { draw_operation_guides(); }
};

guide_layer_t& guide_layer() {
  static guide_layer_t layer;
  return layer;
}

// The game-data reset hides every open guide at once and empties the registry.
void reset_guides() {
  // A period of 0 is not above 1/60 s, so each open table gets alpha 0 instead of a fade. This
  // hides even a table that is still held elsewhere after the registry lets go of it.
  operation_guide_retime(0.0);
  clear_operation_guides();
}

}  // namespace

std::deque<std::shared_ptr<operation_guide_t>>& operation_guides() {
  static std::deque<std::shared_ptr<operation_guide_t>> registry;
  return registry;
}

// Guides already fading are skipped, so a second call neither restarts their fade nor changes its
// rate.
bool operation_guide_retime(double period) {
  for (const std::shared_ptr<operation_guide_t>& guide : operation_guides())
    if (guide && guide->shown()) guide->close(period);
  return false;
}

void register_operation_guide(std::shared_ptr<operation_guide_t> guide) {
  operation_guides().push_back(std::move(guide));
}

// A guide stops counting as soon as its close begins, even while its fade-out is still being
// drawn.
bool is_operation_guide() {
  for (const std::shared_ptr<operation_guide_t>& guide : operation_guides())
    if (guide && guide->shown()) return true;
  return false;
}

bool draw_operation_guides() {
  auto& registry = operation_guides();
  for (auto entry = registry.begin(); entry != registry.end();) {
    if (!*entry || !(*entry)->step()) {
      entry = registry.erase(entry);
      continue;
    }
    (*entry)->draw();
    ++entry;
  }
  return false;
}

void clear_operation_guides() {
  auto& registry = operation_guides();
  while (!registry.empty()) registry.pop_back();
  std::deque<std::shared_ptr<operation_guide_t>>().swap(registry);
}

guide_maker_t& operation_guide_maker() {
  static guide_maker_t maker;
  return maker;
}

void set_operation_guide(bool on, float placement, double period) {
  // Closing comes before registering, or the new guide would be closed along with the old ones.
  operation_guide_retime(period);
  if (!on) return;
  // No maker before install_operation_guides (or in a test that took it out): no guide opens.
  if (!operation_guide_maker()) return;
  register_operation_guide(operation_guide_maker()(placement, period));
}

void install_operation_guides() {
  operation_guide_maker() = [](float placement, double period) -> std::shared_ptr<operation_guide_t> {
    return std::make_shared<guide_of_t<manual_draw_t>>(std::make_shared<manual_draw_t>(placement, period));
  };
  script::FillScriptOperation("BTL_IsOperationGuide", [] { return is_operation_guide(); });
  script::FillScriptOperation("_BTL_SetOperationGuide", [](bool on, float placement, double period) {
    set_operation_guide(on, placement, period);
  });
  OperationGuideLayerSlot().Use(&guide_layer());
  data::add_reset_hook(data::reset_step::release_scenes, reset_guides);
}

void remove_operation_guides() {
  clear_operation_guides();
  OperationGuideLayerSlot().Use(nullptr);
  script::ClearScriptOperation("BTL_IsOperationGuide");
  script::ClearScriptOperation("_BTL_SetOperationGuide");
}

}  // namespace sorvane::Interface
