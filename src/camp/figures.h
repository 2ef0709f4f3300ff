// The figures of valets beside the barn's screens: one race's figure at the bottom right, shown a
// moment after a screen asks for it (so that scrolling through a list does not load every figure on
// the way), and the row of party figures of the party check.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/scene/advancer.h"

namespace sorvane::core {
class core_t;
}
namespace sorvane::Interface {
class puppet_t;
}

namespace sorvane::camp {

using figure_ptr_t = std::shared_ptr<Interface::puppet_t>;

// What show_figure hands out: counts down, then loads the race's figure and keeps it.
class holder_t : public advancer::node_t {
 public:
  holder_t(core::core_t& core, std::int32_t race, double delay);
  bool advance(const advancer::step_t& step) override;

  core::core_t* core;
  std::int32_t race;
  double delay;
  figure_ptr_t figure;
  // Set once the figure is loaded, when the holder leaves the core's advancers.
  bool loaded = false;
};

// What loads a figure (the battle interface's flat unit figure; tests put their own).
using figure_loader_t = std::function<figure_ptr_t(core::core_t& core, std::int32_t race, float x, float y)>;
figure_loader_t& figure_loader();

// Keeps the race's figure shown while the handle lives; a second call for the same race gives the
// same holder (putting its loading off again while it is still waiting). Empty for race 0.
std::shared_ptr<holder_t> show_figure(core::core_t& core, std::int32_t race);
// The party's figures in a row (filled up to three with race 1), by race.
std::multimap<std::int32_t, figure_ptr_t> make_party_figures(const std::vector<std::int32_t>& races,
                                                             core::core_t& core);
// Hides the figures and keeps them by race.
void retire_figures(const std::multimap<std::int32_t, figure_ptr_t>& figures,
                    std::map<std::int32_t, figure_ptr_t>& kept);

}  // namespace sorvane::camp
