// The decisions taken at choices since the last save point, each {result, code} as the choice left
// them in the script variables "Result" and "Code". The choice commands record a decision when the
// player takes it and, while a saved game is replayed, take the next one back instead of asking.
// A save keeps them in its page-state block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct Decision {
  std::int32_t result = 0;
  std::int32_t code = 0;
  friend bool operator==(const Decision&, const Decision&) = default;
};

struct DecisionHistory {
  std::vector<Decision> decisions;
  std::size_t replayPos = 0;  // the next decision a replay takes
};

DecisionHistory& Decisions();

// The player took a decision: kept for the next save (not while a replay runs, which takes them).
void RecordDecision(Decision decision);
// During a replay: the next saved decision, or nothing when the history has no more.
std::optional<Decision> NextReplayDecision();
// A save point: the history starts afresh.
void ClearDecisions();
