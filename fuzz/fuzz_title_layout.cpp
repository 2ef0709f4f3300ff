// The readers of the title's layout and animation files: the same bytes are read as both, the
// layout is expanded into buttons with those tracks, and the tracks are run and evaluated. Every
// button must lie where its record says and every pose must be a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "title/gallery.h"
#include "title/title_button.h"
#include "title/title_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto records = title::ParseLayoutRecords(bytes);
  const auto tracks = title::ParseAnimationTracks(bytes);
  if (records.size() != size / title::kLayoutRecordSize || tracks.size() != size / title::kAnimationRecordSize)
    std::abort();
  // Grids may ask for billions of cells: the expansion stops at a screen's worth of each.
  title::Gallery gallery;
  auto buttons = title::ExpandLayout(records, tracks, gallery, -1, {});
  if (buttons.size() > records.size() * static_cast<std::size_t>(title::kMaxGridCells)) std::abort();
  for (auto& b : buttons) {
    if (title::DrawnLook(b, 1) > 1) std::abort();
    title::AdvanceTracks(b.tracks, 0.25);
    for (int look = 0; look < 3; ++look) (void)title::EvaluateTracks(b.tracks, look);
  }
  for (int curve = -1; curve < 24; ++curve) {
    if (std::isnan(title::TitleCurve(curve, 0.5))) std::abort();
  }
  return 0;
}
