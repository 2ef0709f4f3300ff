/*
 * Writes the page counter and the decision history into a save image and reads them back in the
 * same layout. Loading first resets both, then checks the sizes, and only then stores the new
 * values, so a refused block leaves nothing half loaded. Both functions return the block's length,
 * which lets a caller find what follows it.
 */
#include "adv/replay/page_state_block.h"

#include <utility>

#include "adv/choice/decision_history.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "core/little_endian.h"
#include "core/log.h"

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) { sorvane::append_le<std::uint32_t>(out, v); }
std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return sorvane::read_le<std::uint32_t>(bytes.data() + at);
}

constexpr std::size_t kHeader = 12;
constexpr std::size_t kDecision = 8;

}  // namespace

std::size_t SaveAdvPageState(std::vector<std::uint8_t>& image) {
  const std::vector<Decision>& decisions = Decisions().Entries();
  // When this is false, a page count of 0 is written, though the decisions still are.
  const bool replays = ScenarioPlay().page.savePointMark != 0 && !GetSystemFlag(kFlagSnapshotHold);
  PutU32(image, 1);
  PutU32(image, static_cast<std::uint32_t>(replays ? ScenarioPlay().page.pageCounter : 0));
  PutU32(image, static_cast<std::uint32_t>(decisions.size()));
  for (const Decision& d : decisions) {
    PutU32(image, static_cast<std::uint32_t>(d.result));
    PutU32(image, static_cast<std::uint32_t>(d.code));
  }
  return kHeader + kDecision * decisions.size();
}

std::optional<std::size_t> LoadAdvPageState(std::span<const std::uint8_t> bytes) {
  ClearDecisions();
  ScenarioPlay().page.pageCounter = 0;
  if (bytes.size() < kHeader) {
    DebugPrintf("error: LoadAdvPageState: the page-state block is cut short (%zu bytes)", bytes.size());
    return std::nullopt;
  }
  const std::uint32_t count = U32At(bytes, 8);
  // The header check above keeps this subtraction from wrapping. A block of 28 bytes has room for
  // (28 - 12) / 8 = 2 decisions, so a count of 3 is refused before anything is reserved.
  if (count > (bytes.size() - kHeader) / kDecision) {
    DebugPrintf("error: LoadAdvPageState: %u decisions do not fit in a block of %zu bytes", count, bytes.size());
    return std::nullopt;
  }
  const auto pages = static_cast<std::int32_t>(U32At(bytes, 4));
  std::vector<Decision> decisions;
  decisions.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = kHeader + kDecision * i;
    decisions.push_back({static_cast<std::int32_t>(U32At(bytes, at)), static_cast<std::int32_t>(U32At(bytes, at + 4))});
  }
  Decisions().Assign(std::move(decisions));
  ScenarioPlay().page.pageCounter = pages < 0 ? 0 : pages;
  return kHeader + kDecision * count;
}
