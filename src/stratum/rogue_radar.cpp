// The explored-area map: the cells' explored flags, the radar picture and the mask painted from the
// flags, and where the radar is drawn.
#include <algorithm>

#include "stratum/radar_textures.h"
#include "stratum/rogue_map.h"

namespace ROGUE {

namespace {

// Keeps exploration as flags on the floor cells and treats the textures as copies that can be
// rebuilt from them. Flag changes therefore work without a drawing side, and painting is skipped
// when there is no mask. CreateTextures sets the pixels per cell that the mask squares and
// DrawRadar depend on. After a device reset, DeviceCallback makes the textures again and repaints
// the mask from the flags.
constexpr D3DCOLOR kClear = 0x00000000u;
constexpr D3DCOLOR kOpen = 0xFFFFFFFFu;
constexpr std::uint32_t kFloorPixel = 0xFF0000FFu;
constexpr std::uint32_t kEdgePixel = 0xFFC0C0C0u;
// The top byte is alpha: 0x60 is 96 of 255, about 38 percent.
constexpr D3DCOLOR kRadarTint = 0x60FFFFFFu;
constexpr std::uint32_t kAnyFlag = CRogueMap::kTouched | CRogueMap::kExplored | CRogueMap::kRevealed;

}  // namespace

// The extra pixel uncovers the outline, which RadarPicture draws in the rock cell next door. At 4
// pixels a cell, cell (0, 0) gives -1 to 5, past the texture's edge.
RECT CRogueMap::opening_square(int x, int y) const {
  const int p = pixels_per_cell;
  return RECT{x * p - 1, y * p - 1, (x + 1) * p + 1, (y + 1) * p + 1};
}

std::vector<std::uint32_t> CRogueMap::RadarPicture(int p) const {
  const int w = floor_width * p;
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * static_cast<std::size_t>(floor_height * p), 0);
  // Outside the grid counts as rock, so the floor's border gets no outline of its own.
  const auto rock = [this](int x, int y) {
    if (x < 0 || y < 0 || x >= floor_width || y >= floor_height) return true;
    return floor_cells[index_of(x, y, floor_width)].kind == kRock;
  };
  const auto put = [&](int px, int py, std::uint32_t colour) {
    picture[static_cast<std::size_t>(px) + static_cast<std::size_t>(py) * static_cast<std::size_t>(w)] = colour;
  };
  for (int y = 0; y < floor_height; ++y) {
    for (int x = 0; x < floor_width; ++x) {
      const int left = x * p;
      const int top = y * p;
      const int right = left + p - 1;
      const int bottom = top + p - 1;
      if (!rock(x, y)) {
        for (int py = top; py <= bottom; ++py) {
          for (int px = left; px <= right; ++px) put(px, py, kFloorPixel);
        }
        continue;
      }
      for (int i = 0; i < p; ++i) {
        if (!rock(x, y - 1)) put(left + i, top, kEdgePixel);
        if (!rock(x, y + 1)) put(left + i, bottom, kEdgePixel);
        if (!rock(x - 1, y)) put(left, top + i, kEdgePixel);
        if (!rock(x + 1, y)) put(right, top + i, kEdgePixel);
      }
      // Diagonal neighbours set one corner pixel, closing the outline where two edges meet around
      // a floor corner.
      if (!rock(x - 1, y - 1)) put(left, top, kEdgePixel);
      if (!rock(x + 1, y - 1)) put(right, top, kEdgePixel);
      if (!rock(x - 1, y + 1)) put(left, bottom, kEdgePixel);
      if (!rock(x + 1, y + 1)) put(right, bottom, kEdgePixel);
    }
  }
  return picture;
}

bool CRogueMap::CreateTextures(int p, bool open_map) {
  if (!radar) return false;
  radar->release();
  // Stored before the textures are made, so a later device reset can try again with the same
  // values even if this call fails.
  pixels_per_cell = p;
  with_open_map = open_map;
  const int w = floor_width * p;
  const int h = floor_height * p;
  if (!radar->create_radar(w, h, RadarPicture(p))) return false;
  if (open_map && !radar->create_open_map(w, h)) return false;
  radar->name_and_backup(open_map);
  return true;
}

void CRogueMap::RedrawOpenMap() {
  if (!radar || !radar->has_open_map()) return;
  // The fills below only uncover, so cells that lost their flag disappear through this clearing.
  radar->fill_open_map(nullptr, kClear);
  for (const std::uint32_t bits : {kExplored | kRevealed, kTouched}) {
    for (int y = 0; y < floor_height; ++y) {
      for (int x = 0; x < floor_width; ++x) {
        if (floor_cells[index_of(x, y, floor_width)].flags & bits) {
          const RECT r = opening_square(x, y);
          radar->fill_open_map(&r, kOpen);
        }
      }
    }
  }
}

void CRogueMap::ForgetAll() {
  for (SCell& c : floor_cells) c.flags = 0;
  if (radar && radar->has_open_map()) radar->fill_open_map(nullptr, kClear);
}

void CRogueMap::ClearRevealed() {
  // Touched and explored cells keep their own bits, so undoing a reveal loses no real exploration.
  for (SCell& c : floor_cells) c.flags &= ~kRevealed;
  RedrawOpenMap();
}

void CRogueMap::RevealAll() {
  for (SCell& c : floor_cells) c.flags |= kRevealed;
  RedrawOpenMap();
}

void CRogueMap::Explore(int x0, int y0, int x1, int y1) {
  const int cx0 = std::max(x0, 0);
  const int cy0 = std::max(y0, 0);
  const int cx1 = std::min(x1, floor_width - 1);
  const int cy1 = std::min(y1, floor_height - 1);
  for (int y = cy0; y <= cy1; ++y) {
    for (int x = cx0; x <= cx1; ++x) floor_cells[index_of(x, y, floor_width)].flags |= kExplored;
  }
  if (!radar || !radar->has_open_map()) return;
  const int p = pixels_per_cell;
  // One rectangle equal to the cells' opening squares joined: cells 2 to 3 at 4 pixels span 7 to
  // 17. It uses the bounds as given, while the flags above use the clipped ones.
  const RECT square{x0 * p - 1, y0 * p - 1, (x1 + 1) * p + 1, (y1 + 1) * p + 1};
  radar->fill_open_map(&square, kOpen);
  // Touched cells next to the explored rectangle show with it.
  for (int y = std::max(y0 - 1, 0); y <= std::min(y1 + 1, floor_height - 1); ++y) {
    for (int x = std::max(x0 - 1, 0); x <= std::min(x1 + 1, floor_width - 1); ++x) {
      if (floor_cells[index_of(x, y, floor_width)].flags & kTouched) {
        const RECT r = opening_square(x, y);
        radar->fill_open_map(&r, kOpen);
      }
    }
  }
}

void CRogueMap::DrawRadar(double scale, bool centered) {
  if (!radar || !radar->has_radar() || pixels_per_cell <= 0) return;
  radar_centered = centered;
  // Dividing by the pixels per cell makes the drawn size independent of texture detail: 50 cells
  // at scale 8 and display scale 1 are 400 wide at 2 or 4 pixels a cell.
  radar_scale = scale * radar->display_scale() / pixels_per_cell;
  radar_width = floor_width * pixels_per_cell * radar_scale;
  radar_height = floor_height * pixels_per_cell * radar_scale;
  const RECT area = radar->client_rect();
  // Divides the space left over: 400 in an area of 1000 starts at 300 when centred, or at 600
  // against the right edge.
  const double d = centered ? 2.0 : 1.0;
  const double x = (area.right - area.left - radar_width) / d + area.left;
  const double y = (area.bottom - area.top - radar_height) / d + area.top;
  radar->draw_radar({static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + radar_width),
                     static_cast<float>(y + radar_height)},
                    kRadarTint);
}

void CRogueMap::DeviceCallback(bool restored) {
  if (!radar) return;
  if (!restored) {
    radar->release();
    return;
  }
  // Zero means no textures were ever asked for, so there is nothing to bring back.
  if (pixels_per_cell > 0) {
    CreateTextures(pixels_per_cell, with_open_map);
    RedrawOpenMap();
  }
}

}  // namespace ROGUE
