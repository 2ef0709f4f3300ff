// What the floor asks of the drawing side for its radar: the "RadarMap" and "OpenMap" textures made
// from the floor cells, and the mask redrawn from the cells' explored-area flags. The drawing side
// implements it; without one a floor has no radar.
#pragma once

namespace ROGUE {
class CRogueMap;
}

namespace sorvane::stratum {

class radar_textures_t {
 public:
  virtual ~radar_textures_t() = default;
  // Makes both textures from the map's cells; false when a texture could not be made.
  virtual bool create_textures(ROGUE::CRogueMap& map, int pixels_per_cell, bool with_open_map) = 0;
  // Repaints the open-map mask from the cells' flags.
  virtual void redraw_open_map(ROGUE::CRogueMap& map) = 0;
};

}  // namespace sorvane::stratum
