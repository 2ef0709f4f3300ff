// The readers of the read-text table file, the choice history file and the page-state block of a
// save: each reads the same bytes; a table that reads is written again and must read back to the
// same bytes, and a page-state block that reads must hold as many decisions as it said.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "adv/choice/decision_history.h"
#include "adv/process/scenario_state.h"
#include "adv/readtext/seen_tables.h"
#include "adv/replay/page_state_block.h"

namespace {

template <class Table>
void RoundTrip(std::span<const std::uint8_t> bytes) {
  const auto table = Table::Parse(bytes);
  if (!table) return;
  const auto written = table->Bytes();
  const auto again = Table::Parse(written);
  if (!again || again->Bytes() != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  RoundTrip<readtext::ReadTextTable>(bytes);
  RoundTrip<readtext::ChoiceTable>(bytes);

  ScenarioScope scope;
  const auto used = LoadAdvPageState(bytes);
  if (used && (*used > size || *used != 12 + 8 * Decisions().Entries().size())) std::abort();
  if (!used && (!Decisions().Entries().empty() || ScenarioPlay().page.pageCounter != 0)) std::abort();
  ClearDecisions();
  return 0;
}
