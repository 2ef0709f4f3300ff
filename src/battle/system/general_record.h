// The battle-wide record: marker words, the global conditions with their marker bits, the alert and
// loss records and the mirror of integer game variable 25.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace sorvane::battle {

struct alert_record_t {
  std::int32_t a = 0;
  float b = 0.0f;
  std::int32_t c = 0;
};

struct loss_record_t {
  std::int32_t value = 0;
};

struct general_record_t {
  // words[0] is the combined word; words[1] to words[4] the marker words 1 to 4.
  std::array<std::int32_t, 5> words{};
  // Global conditions: {condition id, marker bits}.
  std::vector<std::pair<std::int32_t, std::uint32_t>> gacnd;
  std::int32_t flag = 0;
  std::unique_ptr<alert_record_t> alert;
  std::unique_ptr<loss_record_t> loss;
  std::int32_t mirror = 0;  // kept equal to integer game variable 25
  std::int32_t extra = 0;

  std::int32_t combined() const { return words[0]; }
  std::int32_t& marker(int n) { return words[static_cast<std::size_t>(n)]; }
  // The combined word again: marker words 1 to 4 OR the marker bits of every global condition.
  void recombine();
};

}  // namespace sorvane::battle
