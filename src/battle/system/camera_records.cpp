/*
 * Builds shared camera records by reading each 64-bit word as the bit patterns of two floats, so N
 * words fill exactly the 2N values of a record.
 */
#include "battle/system/camera_records.h"

#include <bit>

namespace sorvane::battle {
namespace {

// Unpacks the floats of the words, two a word, the low half first.
template <std::size_t N>
void unpack(const std::array<std::uint64_t, N>& words, std::array<float, N * 2>& values) {
  for (std::size_t i = 0; i < N; ++i) {
    // The bits are kept, not converted: the word 0x400000003F800000 gives 1.0 here and 2.0 in the
    // next slot.
    values[2 * i] = std::bit_cast<float>(static_cast<std::uint32_t>(words[i] & 0xFFFFFFFFu));
    values[2 * i + 1] = std::bit_cast<float>(static_cast<std::uint32_t>(words[i] >> 32));
  }
}

}  // namespace

std::shared_ptr<graphic::raw_camera_t> make_raw_camera(const std::array<std::uint64_t, 3>& words) {
  auto camera = std::make_shared<graphic::raw_camera_t>();
  unpack(words, camera->values);
  return camera;
}

std::shared_ptr<graphic::_FLDPERS> make_field_persp(const std::array<std::uint64_t, 2>& words) {
  auto perspective = std::make_shared<graphic::_FLDPERS>();
  unpack(words, perspective->values);
  return perspective;
}

}  // namespace sorvane::battle
