// The null objects of the scenario's services: each gives the neutral answer of its part (nothing
// open, nothing playing, no mode on) and logs once, on its first use, that the part is not in this
// run (a test or tool that starts only some of the game). The part that owns an interface replaces
// its null object with the real one when it starts.
#pragma once

#include "adv/process/scenario_service_interfaces.h"
#include "core/absent_part_notice.h"

// Methods with a result pass their neutral value through notice.Answer and the others call
// notice.Note, so each use reaches the notice. A method added here has to do one of the two, or
// its first use would go unlogged.
class NullSkipAuto : public SkipAutoService {
 public:
  // With this answer StandSeconds does not cut a stand's time to 0 on account of skipping.
  bool IsSkipping() override { return notice.Answer(false); }
  // With this answer SetPageCountdown sets a countdown only for a wait above 0, and a page without
  // one stays until the player moves on.
  bool IsAutoMode() override { return notice.Answer(false); }
  bool UpdateSkipping() override { return notice.Answer(false); }
  void ToggleSkipMode() override { notice.Note(); }
  void SkipAutoOff() override { notice.Note(); }
  void AutoOff() override { notice.Note(); }
  void SkipOff() override { notice.Note(); }
  void StopSkipping() override { notice.Note(); }
  bool FastAdvanceTest() override { return notice.Answer(false); }
  void StartAutoMark() override { notice.Note(); }
  void ShowMode(bool) override { notice.Note(); }
  AbsentPartNotice notice{"skip and auto modes"};
};

// Voice requests are dropped, so code that waits for a voice to end finds it ended already:
// nothing plays and no time is left.
class NullVoices : public VoiceService {
 public:
  bool IsAnyVoicePlaying() override { return notice.Answer(false); }
  // In auto mode this sends SetPageCountdown to its text-based countdown and not to the plain
  // interval used while a voice plays.
  bool IsFirstVoicePlaying() override { return notice.Answer(false); }
  void StopVoices() override { notice.Note(); }
  void ReleaseAllVoiceSounds() override { notice.Note(); }
  void RequestVoiceStop() override { notice.Note(); }
  void UpdateSoundFades(double) override { notice.Note(); }
  void UpdateBackVoices(double) override { notice.Note(); }
  double VoiceTimeLeft() override { return notice.Answer(0.0); }
  AbsentPartNotice notice{"voices"};
};

class NullBacklog : public BacklogService {
 public:
  // UpdatePictures asks this each frame while Live2D controls exist; false lets them keep running.
  bool IsOpen() override { return notice.Answer(false); }
  bool CanOpen() override { return notice.Answer(false); }
  bool Open(bool) override { return notice.Answer(false); }
  void Close() override { notice.Note(); }
  bool LogCommand(bool) override { return notice.Answer(false); }
  bool HasPages() override { return notice.Answer(false); }
  // The double behind the pointer is not written, so the caller's value stays as it was.
  bool Input(double*, bool) override { return notice.Answer(false); }
  void Draw() override { notice.Note(); }
  void Commit() override { notice.Note(); }
  // Pages and records are thrown away, which is why HasPages can answer false at any time.
  void AddPage(const std::string&, const std::string&) override { notice.Note(); }
  void Record(const std::string&, const std::string&, const std::string&, const std::string&) override {
    notice.Note();
  }
  // The style is value-initialised, the same for every speaker.
  SpeakerNameStyle SpeakerStyle(const std::string&) override { return notice.Answer(SpeakerNameStyle{}); }
  void AddVoice(const std::string&) override { notice.Note(); }
  void SetFace(const std::string&) override { notice.Note(); }
  void Dump() override { notice.Note(); }
  AbsentPartNotice notice{"backlog"};
};

// Without a frame the window keeps its default layout.
class NullWindowFrame : public WindowFrameService {
 public:
  // Returns false although it has written the default layout: the result says that no frame was
  // loaded, not that the window is unusable.
  bool LoadMessageFrame() override;
  void SlideBar(double) override { notice.Note(); }
  // ResetPagePlay calls this on every game reset without asking whether a frame exists, so it has
  // to be harmless.
  void ResetBarSlide() override { notice.Note(); }
  bool ButtonBarInput(double, bool) override { return notice.Answer(false); }
  bool MoveCursorToBar() override { return notice.Answer(false); }
  void RefreshButtonStates() override { notice.Note(); }
  void DrawButtonBar(float) override { notice.Note(); }
  void DeleteMessageButtons() override { notice.Note(); }
  // The one bool of this class that answers true.
  bool PointerFromMouse() override { return notice.Answer(true); }
  // Gives the bottom edge of the game rectangle, so no strip is kept free for a button bar.
  int SelectLimitLine() override;
  AbsentPartNotice notice{"message window frame and button bar"};
};

// Stands in the layer slot until StartPictures puts the real service there. Nothing is drawn, no
// action runs and removals have nothing to remove, so callers need no test for a missing service.
class NullLayers : public LayerService {
 public:
  void UpdateLayers(double) override { notice.Note(); }
  bool DrawScenarioScreen() override { return notice.Answer(false); }
  void ClearScenarioScreen(const std::string&) override { notice.Note(); }
  int LayerWaitState(const std::string&) override { return notice.Answer(0); }
  void UpdateEffects(double) override { notice.Note(); }
  void UpdatePictures(double) override { notice.Note(); }
  void RemoveFace() override { notice.Note(); }
  void RemoveLayers() override { notice.Note(); }
  void Curtain(bool, double) override { notice.Note(); }
  bool ActionsRunning() override { return notice.Answer(false); }
  AbsentPartNotice notice{"layers and scenario screen"};
};

// No link is kept: SetLink drops its arguments, so HasLink answers false even for a name just set.
class NullLinks : public LinkService {
 public:
  bool LinksExist() override { return notice.Answer(false); }
  bool LinkChoiceOpen() override { return notice.Answer(false); }
  void LinkKey(int) override { notice.Note(); }
  void LinkHover(int, int) override { notice.Note(); }
  void DecideFocusedLink() override { notice.Note(); }
  void UnfocusLink() override { notice.Note(); }
  void LinkWheel(int) override { notice.Note(); }
  void HoverAgain() override { notice.Note(); }
  void SetLink(const std::string&, std::int32_t, const std::vector<std::string>&) override { notice.Note(); }
  void StartLink(bool, const std::string&) override { notice.Note(); }
  void ClearLinks() override { notice.Note(); }
  bool HasLink(const std::string&) const override { return notice.Answer(false); }
  // Mutable because HasLink is const and still has to note its use.
  mutable AbsentPartNotice notice{"links"};
};

// The questions are worded both ways, so the neutral answer differs: those asking whether
// something is open or shown get false, and those asking whether the script menus are closed or
// inactive get true. Together they describe a screen without menus.
class NullMenus : public MenuService {
 public:
  bool DisguiseActive() override { return notice.Answer(false); }
  bool ScriptMenusClosed() override { return notice.Answer(true); }
  bool NoScriptMenuActive() override { return notice.Answer(true); }
  bool TopMenuOpen() override { return notice.Answer(false); }
  // With this answer UpdatePictures does not hold the Live2D controls back for a menu.
  bool BlockingMenuShown() override { return notice.Answer(false); }
  std::vector<std::string> SelectItems() override { return notice.Answer(std::vector<std::string>{}); }
  void HideShownScriptMenus() override { notice.Note(); }
  void ShowHiddenScriptMenus() override { notice.Note(); }
  AbsentPartNotice notice{"script menus and system screens"};
};

// Without read-text tables every page counts as unread.
class NullSaveRecords : public SaveRecordService {
 public:
  void RequestSaveSnapshot() override { notice.Note(); }
  void SnapshotText(const std::string&) override { notice.Note(); }
  void SnapshotRestartText() override { notice.Note(); }
  void UpdateSnapshotState() override { notice.Note(); }
  void SaveReadTextIfNeeded() override { notice.Note(); }
  // The mark is dropped, so PageUnread still answers true for a page that was just marked.
  void MarkPageRead(const std::string&, int) override { notice.Note(); }
  void RecordChoice(const std::string&, int, std::int32_t) override { notice.Note(); }
  bool PageUnread() override { return notice.Answer(true); }
  // With this answer StandSeconds treats the run as normal play and keeps its time.
  bool Replaying() override { return notice.Answer(false); }
  void ClearDecisions() override { notice.Note(); }
  void PushSavePoint(const std::string&, const char*, bool) override { notice.Note(); }
  AbsentPartNotice notice{"save snapshot, read-text table and replay"};
};
