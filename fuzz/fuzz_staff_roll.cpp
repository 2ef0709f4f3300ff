// The reader of staff-roll files: records that read are laid out with fixed fonts and pictures and
// the roll is stepped along a music clock; a roll must end by its end time or when it runs empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "title/staff_roll.h"

namespace {

struct FixedMetrics : title::RollMetrics {
  double LineHeight(int kind) override { return kind == 4 ? 0 : 10 + kind; }
  std::optional<std::int32_t> TextWidth(int kind, const std::string& text) override {
    if (kind == 4) return std::nullopt;
    return static_cast<std::int32_t>(text.size()) * 8;
  }
  std::optional<std::pair<std::int32_t, std::int32_t>> PictureSize(const std::string& name) override {
    if (name.empty() || name[0] == 'x') return std::nullopt;
    return std::pair<std::int32_t, std::int32_t>{static_cast<std::int32_t>(name.size()) * 16, 32};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto records = title::ParseRollRecords(std::span<const std::uint8_t>(data, size));
  if (!records) return 0;
  if (records->size() * title::kRollRecordSize != size) std::abort();
  FixedMetrics metrics;
  auto roll = title::StaffRoll::Load(*records, 0, metrics, {});
  for (std::uint32_t position = 0; position < 100000000; position = position * 2 + 1000) {
    const double t = roll.Time(position);
    roll.Step(position);
    for (const auto& line : roll.ActiveLines()) (void)title::StaffRoll::ScrollY(line.start, line.end, t, 720);
    for (const auto& picture : roll.ActivePictures()) {
      const auto alpha = title::StaffRoll::FixedAlpha(picture, t);
      if (alpha < 0 || alpha > 255) std::abort();
    }
  }
  return 0;
}
