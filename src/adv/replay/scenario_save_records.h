// The save records of the scenario as the page machinery reaches them (its SaveRecordService): the
// save snapshot, the read-text table, the replay state and the save points.
#pragma once

#include "adv/process/scenario_service_interfaces.h"

class ScenarioSaveRecords : public SaveRecordService {
 public:
  void RequestSaveSnapshot() override;
  void SnapshotText(const std::string& text) override;
  void SnapshotRestartText() override;
  void UpdateSnapshotState() override;
  void SaveReadTextIfNeeded() override;
  void MarkPageRead(const std::string& path, int page) override;
  void RecordChoice(const std::string& path, int choice, std::int32_t key) override;
  bool PageUnread() override;
  bool Replaying() override;
  void ClearDecisions() override;
  void PushSavePoint(const std::string& label, const char* title, bool flag) override;
};
