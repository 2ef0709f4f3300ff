/*
 * Connects the SaveRecordService interface to the free functions and global state behind it, so
 * the page machinery can reach them through one object. The class has no data of its own: each
 * call is passed straight on or answered from the shared state.
 */
#include "adv/replay/scenario_save_records.h"

#include "adv/choice/decision_history.h"
#include "adv/readtext/seen_records.h"
#include "adv/replay/replay_state.h"
#include "adv/system/save_snapshot.h"
#include "adv/system/system_commands.h"

// The leading :: picks the free function; without it the name would resolve to this method, which
// would call itself without end. The same holds for the other methods that share a name with their
// target.
void ScenarioSaveRecords::RequestSaveSnapshot() { ::RequestSaveSnapshot(); }
void ScenarioSaveRecords::SnapshotText(const std::string& text) { AppendSnapshotText(text.c_str()); }
void ScenarioSaveRecords::SnapshotRestartText() { RestartSnapshotText(); }
void ScenarioSaveRecords::UpdateSnapshotState() { ::UpdateSnapshotState(); }
void ScenarioSaveRecords::SaveReadTextIfNeeded() { ::SaveReadTextIfNeeded(); }
void ScenarioSaveRecords::MarkPageRead(const std::string& path, int page) { ::MarkPageRead(path, page); }
void ScenarioSaveRecords::RecordChoice(const std::string& path, int choice, std::int32_t key) {
  ::RecordChoice(path, choice, key);
}
bool ScenarioSaveRecords::PageUnread() { return ReadText().pageUnread != 0; }
bool ScenarioSaveRecords::Replaying() { return ReplayStatus().replaying != 0; }
void ScenarioSaveRecords::ClearDecisions() { ::ClearDecisions(); }

void ScenarioSaveRecords::PushSavePoint(const std::string& label, const char* title, bool flag) {
  SystemScreensSlot()->PushGameData(label, title, flag);
}
