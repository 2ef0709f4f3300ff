// The valet panels the barn's screens put up while a row is under the cursor: a valet's youkon
// stages, its youriki ranks and the figures of a party. Each stays while its handle lives.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "camp/figures.h"

namespace sorvane::camp {

class system_t;

// The youkon stages of the valet: kind 1 to 3 one kind's stages (change > 0 marks the last reached
// one, < 0 the first unreached one), any other kind the reached stages of all three with the values'
// changes (none: no change) marked.
std::shared_ptr<void> valet_youkon_panel(std::int32_t valet, int kind, const std::array<std::int32_t, 4>* values,
                                         int change);
// The youriki ranks of the valet and what the rank change would bring.
std::shared_ptr<void> valet_youriki_panel(std::int32_t valet, int delta);

// The figures of a party in a row.
class party_panels_t {
 public:
  party_panels_t(system_t& system, const std::vector<std::int32_t>& party);
  std::multimap<std::int32_t, figure_ptr_t> figures;
};
std::shared_ptr<party_panels_t> party_panels(system_t& system, const std::vector<std::int32_t>& party);

}  // namespace sorvane::camp
