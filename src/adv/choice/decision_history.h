// The decisions of the choices since the last save point, in order: for a select menu {the item
// index ("Result"), its value ("Code")}, for a link choice {the decided link's index, "Code"}; a
// cancel is {-1, -1} (select) or {-1, the negative index} (links). It is saved with the game, and
// a loaded game's replay answers the same choices from it, in order, without showing them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct Decision {
  std::int32_t result = -1;
  std::int32_t code = -1;
  bool operator==(const Decision& o) const { return result == o.result && code == o.code; }
};

class DecisionHistory {
 public:
  // Appends a decision made by the player.
  void Record(Decision d) { entries_.push_back(d); }
  // A save point: the history starts again, and so does the replay.
  void Clear() {
    entries_.clear();
    replayPos_ = 0;
  }
  // The history of a loaded game; its replay starts at the first entry.
  void Assign(std::vector<Decision> entries) {
    entries_ = std::move(entries);
    replayPos_ = 0;
  }
  // The next decision a replay consumes, none when the history is exhausted.
  std::optional<Decision> TakeNext() {
    ++asked_;
    if (replayPos_ >= entries_.size()) return std::nullopt;
    return entries_[replayPos_++];
  }
  void RestartReplay() { replayPos_ = 0; }
  // How many times a replay asked for a decision, answered or not: a replay step that met a choice
  // made progress even when it ended no page.
  std::size_t TimesAsked() const { return asked_; }

  const std::vector<Decision>& Entries() const { return entries_; }
  std::size_t ReplayPosition() const { return replayPos_; }

 private:
  std::vector<Decision> entries_;
  std::size_t replayPos_ = 0;
  std::size_t asked_ = 0;
};

// The history of the scenario in use.
DecisionHistory& Decisions();

// Records a decision unless a loaded game is being replayed (a replay must not lengthen the
// history it answers from).
void RecordDecision(Decision d);
// During a replay: the next saved decision, or nothing when the history has no more.
std::optional<Decision> NextReplayDecision();
// A save point: the history starts afresh.
void ClearDecisions();
