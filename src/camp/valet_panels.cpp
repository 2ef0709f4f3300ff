/*
 * Hands the barn's panel requests on to the balloon and figure builders and returns their handles.
 */
#include "camp/valet_panels.h"

#include "camp/info_balloons.h"
#include "camp/system.h"

namespace sorvane::camp {

std::shared_ptr<void> valet_youkon_panel(std::int32_t valet, int kind, const std::array<std::int32_t, 4>* values,
                                         int change) {
  std::array<int, 4> changes{};
  if (values != nullptr)
    for (int i = 0; i < 4; ++i) changes[i] = (*values)[i];
  // Null stays null, so that "no change" is told apart from four zeros. Otherwise the pointer
  // refers to the local copy and is valid during this call only.
  return show_youkon_balloon(valet, kind, values != nullptr ? &changes : nullptr, change);
}

std::shared_ptr<void> valet_youriki_panel(std::int32_t valet, int delta) { return show_youriki_balloon(valet, delta); }

party_panels_t::party_panels_t(system_t& system, const std::vector<std::int32_t>& party)
    : figures(make_party_figures(party, system)) {}

std::shared_ptr<party_panels_t> party_panels(system_t& system, const std::vector<std::int32_t>& party) {
  return std::make_shared<party_panels_t>(system, party);
}

}  // namespace sorvane::camp
