// What the floor map asks of the drawing side for its radar: the "RadarMap" texture holding the
// picture of the floor and the "OpenMap" mask (A4R4G4B4) that uncovers the explored part of it,
// rectangles filled on the mask, and the radar drawn through the mask. The map keeps the explored
// flags and decides what to paint; the drawing side only holds and draws the textures. Without a
// drawing side a floor has no radar.
#pragma once

#include <cstdint>
#include <span>

#include "platform/win_types.h"

namespace ROGUE {
class CRogueMap;
}

namespace sorvane::stratum {

// A screen rectangle in float pixels.
struct radar_rect_t {
  float left, top, right, bottom;
};

class radar_textures_t {
 public:
  virtual ~radar_textures_t() = default;

  // Tells the drawing side which map to rebuild after a device reset (null: none any more).
  virtual void attach(ROGUE::CRogueMap* map) = 0;
  // Releases both textures.
  virtual void release() = 0;
  // Makes the radar texture (width x height pixels, 1 level, A4R4G4B4) holding `picture` (ARGB,
  // rows top first); false when it cannot be made.
  virtual bool create_radar(int width, int height, std::span<const std::uint32_t> picture) = 0;
  // Makes the mask texture of the same form, filled with 0; false when it cannot be made.
  virtual bool create_open_map(int width, int height) = 0;
  // Names the textures ("RadarMap", and "OpenMap" when made) and keeps copies for device resets.
  virtual void name_and_backup(bool with_open_map) = 0;
  virtual bool has_radar() const = 0;
  virtual bool has_open_map() const = 0;
  // Fills a rectangle of the mask (null: all of it), clipped to the mask.
  virtual void fill_open_map(const RECT* rect, D3DCOLOR colour) = 0;
  // Draws the radar into `dest` modulated by `colour`, masked by the open map when it exists.
  virtual void draw_radar(const radar_rect_t& dest, D3DCOLOR colour) = 0;

  // The drawing rectangle (the design area scaled and centred in the back buffer) and its scale.
  virtual RECT client_rect() const = 0;
  virtual double display_scale() const = 0;
};

}  // namespace sorvane::stratum
