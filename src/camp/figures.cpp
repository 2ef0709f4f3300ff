#include "camp/figures.h"

#include "battle/interface/unit_figure.h"
#include "battle/services/interface.h"
#include "camp/makers.h"
#include "camp/viewer.h"
#include "core/scene/core.h"
#include "device/input/di_application.h"

namespace sorvane::camp {

namespace {

constexpr float kFigureScale = 0.4f;
// The figure draws just after the help balloon and before the panels.
constexpr draw::priority_id kFigurePriority = 0x7FFF800F;
// The single figure stands at the bottom right.
constexpr D3DXVECTOR2 kFigurePlace{1184.0f, 684.0f};
// The party row: its first figure, its height (the float 0x4369FFFF) and the step between figures.
constexpr float kPartyLeft = 512.0f;
constexpr float kPartyTop = 233.99998f;
constexpr float kPartyStep = 128.0f;
constexpr std::int32_t kFillerRace = 1;

double figure_delay() { return DIApplication::Instance().keyRepeatInterval + 0.1; }

figure_ptr_t load_figure(core::core_t& core, std::int32_t race, D3DXVECTOR2 place) {
  const figure_loader_t& loader = figure_loader();
  if (loader) return loader(core, race, place.x, place.y);
  return Interface::interface_t::load_puppet(core, race, place, kFigureScale, kFigurePriority, 1.0);
}

}  // namespace

figure_loader_t& figure_loader() {
  static figure_loader_t loader;
  return loader;
}

holder_t::holder_t(core::core_t& owner, std::int32_t id, double wait) : core(&owner), race(id), delay(wait) {}

bool holder_t::advance(const advancer::step_t& step) {
  if (loaded || !step.running) return true;
  delay -= step.dt;
  if (delay <= 0.0) {
    figure = load_figure(*core, race, kFigurePlace);
    loaded = true;
    // Its work is done: the holder leaves the core's advancers and lives on for its handles. The
    // entry is emptied in place, so the walk under way goes on over the same entries.
    for (std::weak_ptr<advancer::node_t>& entry : core->advancers().entries())
      if (entry.lock().get() == this) entry.reset();
  }
  return true;
}

std::shared_ptr<holder_t> show_figure(core::core_t& core, std::int32_t race) {
  if (race == 0) return {};
  auto& list = figure_holders();
  for (auto it = list.begin(); it != list.end();) {
    // Only figure holders are remembered.
    const auto holder = std::static_pointer_cast<holder_t>(it->lock());
    if (!holder) {
      it = list.erase(it);
      continue;
    }
    if (holder->race == race) {
      if (holder->delay > 0.0) holder->delay = figure_delay();
      return holder;
    }
    ++it;
  }
  auto holder = std::make_shared<holder_t>(core, race, figure_delay());
  core.advancers().push_derived(holder);
  remember_figure(holder);
  return holder;
}

std::multimap<std::int32_t, figure_ptr_t> make_party_figures(const std::vector<std::int32_t>& races,
                                                             core::core_t& core) {
  std::multimap<std::int32_t, figure_ptr_t> figures;
  float x = kPartyLeft;
  std::size_t count = 0;
  const auto add = [&](std::int32_t race) {
    figures.emplace(race, load_figure(core, race, {x, kPartyTop}));
    x += kPartyStep;
    ++count;
  };
  for (std::int32_t race : races) add(race);
  while (count < 3) add(kFillerRace);
  return figures;
}

void retire_figures(const std::multimap<std::int32_t, figure_ptr_t>& figures,
                    std::map<std::int32_t, figure_ptr_t>& kept) {
  for (const auto& [race, figure] : figures) {
    if (figure) figure->set_alpha(0.0);
    kept[race] = figure;
  }
}

}  // namespace sorvane::camp
