// The interfaces through which the page machinery reaches the parts of the scenario built around
// it: skip and auto modes, voices, the backlog, the window frame and button bar, layers and the
// scenario screen, links, script menus and system screens, movies and sounds, the save records
// (snapshot, read text, replay, decisions) and the key configuration. One small interface per part;
// the part that owns one implements it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

// The speaker-name style of a name: a format with one "%s", an offset in line pitches and a colour.
struct SpeakerNameStyle {
  std::string format = "%s";
  int offset = 0;
  D3DCOLOR colour = 0xFFFFFFFFu;
};

// Skip and auto modes.
class SkipAutoService {
 public:
  virtual ~SkipAutoService() = default;
  virtual bool IsSkipping() = 0;
  virtual bool IsAutoMode() = 0;
  // Decides whether skipping is active this frame; true when that changed.
  virtual bool UpdateSkipping() = 0;
  virtual void ToggleSkipMode() = 0;
  virtual void SkipAutoOff() = 0;
  virtual void AutoOff() = 0;
  virtual void SkipOff() = 0;
  // The skip request off and skipping over at once, not at the next frame's skip test: what a
  // choice, a movie or the curtain starts in this frame is not skipped through.
  virtual void StopSkipping() = 0;
  // The fast-advance test after a click revealed the page: true asks for one more advance.
  virtual bool FastAdvanceTest() = 0;
  // The auto-mode mark of the enter cursor.
  virtual void StartAutoMark() = 0;
  // Begins (true) or ends the mode pattern of the enter cursor.
  virtual void ShowMode(bool begin) = 0;
};

// Page voices, sound fades and the background voice channels.
class VoiceService {
 public:
  virtual ~VoiceService() = default;
  virtual bool IsAnyVoicePlaying() = 0;
  virtual bool IsFirstVoicePlaying() = 0;
  virtual void StopVoices() = 0;
  virtual void ReleaseAllVoiceSounds() = 0;
  virtual void RequestVoiceStop() = 0;
  virtual void UpdateSoundFades(double dt) = 0;
  virtual void UpdateBackVoices(double dt) = 0;
  // Seconds left of the longest voice playing now (0 when none).
  virtual double VoiceTimeLeft() = 0;
  // The output level (0 to 1) of the last started of the playing voices whose names begin with the
  // prefix, or −1.
  virtual double LipSyncLevel(const char*) { return -1.0; }
};

// The backlog and its speaker-name table.
class BacklogService {
 public:
  virtual ~BacklogService() = default;
  virtual bool IsOpen() = 0;
  // The backlog may open now (the scenario on top, no menu, not forbidden, pages kept).
  virtual bool CanOpen() = 0;
  // Opens the window (at the first page with `from_start`, else at the last four); true when it
  // opened.
  virtual bool Open(bool from_start) = 0;
  virtual void Close() = 0;
  // The LOG button's command, which the window-menu command "読み返し" runs too: with `on` it opens
  // the window when it may ("se001"), without it closes an open one ("se002"); true when it did.
  virtual bool LogCommand(bool on) = 0;
  // Pages are kept.
  virtual bool HasPages() = 0;
  // The backlog's input of a frame; true when it consumed the input. While the window is open the
  // frame's step becomes the smallest positive normal double, so that the scenario stands still.
  virtual bool Input(double* dt, bool consumed) = 0;
  virtual void Draw() = 0;
  virtual void Commit() = 0;
  // A line of the page being prepared and its speaker (empty: none).
  virtual void AddPage(const std::string& name, const std::string& text) = 0;
  // A whole entry written by the script: the text line, the speaker, the voice and the face picture.
  virtual void Record(const std::string& line, const std::string& name, const std::string& voice,
                      const std::string& face) = 0;
  virtual SpeakerNameStyle SpeakerStyle(const std::string& name) = 0;
  // A voice played on the page being prepared.
  virtual void AddVoice(const std::string& name) = 0;
  // The face picture shown beside the page being prepared.
  virtual void SetFace(const std::string& name) = 0;
  // The history summary to the log (the save-state dump).
  virtual void Dump() = 0;
};

// The message window's frame and its button bar.
class WindowFrameService {
 public:
  virtual ~WindowFrameService() = default;
  // Loads the current window's frame (writing its default layout first when it has none); true
  // when the frame is loaded.
  virtual bool LoadMessageFrame() = 0;
  virtual void SlideBar(double dt) = 0;
  // The bar's slide as a game starts: shown, or hidden when it hides by itself (MsgBtnAutoHide).
  virtual void ResetBarSlide() = 0;
  // The button bar's input of a frame (`consumed`: an earlier part took the input); true when it
  // consumed the input.
  virtual bool ButtonBarInput(double dt, bool consumed) = 0;
  // While the keys or the pad drive the pointer, puts it next to the bar button under it; true when
  // it was put there.
  virtual bool MoveCursorToBar() = 0;
  virtual void RefreshButtonStates() = 0;
  virtual void DrawButtonBar(float alpha) = 0;
  virtual void DeleteMessageButtons() = 0;
  // The mouse drives the pointer (neither the keys nor the pad have moved it onto the bar).
  virtual bool PointerFromMouse() = 0;
  // The line a select menu stays above: while the button bar is active the line the lower
  // window's frame gives, else the game rectangle's bottom.
  virtual int SelectLimitLine() = 0;
};

// Layers, the scenario screen, effects, character pictures and the curtain.
class LayerService {
 public:
  virtual ~LayerService() = default;
  virtual void UpdateLayers(double dt) = 0;
  // Draws the scenario screen under the windows; false when there is none to draw (the screen is
  // then cleared to opaque black).
  virtual bool DrawScenarioScreen() = 0;
  virtual void ClearScenarioScreen(const std::string& top_process) = 0;
  virtual int LayerWaitState(const std::string& layer) = 0;
  virtual void UpdateEffects(double dt) = 0;
  virtual void UpdatePictures(double dt) = 0;
  virtual void RemoveFace() = 0;
  // Removes every layer.
  virtual void RemoveLayers() = 0;
  virtual void Curtain(bool close, double seconds) = 0;
  // A layer action of at most 3 seconds still runs, so the screen is not at rest for a save picture.
  virtual bool ActionsRunning() = 0;
};

// Text links and the link choice.
class LinkService {
 public:
  virtual ~LinkService() = default;
  virtual bool LinksExist() = 0;
  virtual bool LinkChoiceOpen() = 0;
  // Enter decides, Escape and Space cancel, the arrows move the focus.
  virtual void LinkKey(int virtual_key) = 0;
  virtual void LinkHover(int x, int y) = 0;
  virtual void DecideFocusedLink() = 0;
  // An open choice's focused link loses its focus (its group plays its unfocus motions).
  virtual void UnfocusLink() = 0;
  virtual void LinkWheel(int wheel) = 0;
  // An open choice with no focused link takes the pointer's place again (after the backlog closed
  // over it, so that the link under the pointer lights).
  virtual void HoverAgain() = 0;
  // The link commands' part: `_setlink` makes the layer a link answering with `code`, its motions
  // by state the patterns up to the first empty one; `_startlink` opens the choice (a replay takes
  // the decision history's answer instead); `_clearlink` removes every link; `_haslink` asks for a
  // link of a layer (names without regard to case; an empty name asks for any link).
  virtual void SetLink(const std::string& name, std::int32_t code, const std::vector<std::string>& patterns) = 0;
  virtual void StartLink(bool may_cancel, const std::string& cancel_name) = 0;
  virtual void ClearLinks() = 0;
  virtual bool HasLink(const std::string& name) const = 0;
};

// Script menus and the system screens around the scenario.
class MenuService {
 public:
  virtual ~MenuService() = default;
  virtual bool DisguiseActive() = 0;
  virtual bool ScriptMenusClosed() = 0;
  // No script menu is the active one (a listed menu may still be neither closed nor active).
  virtual bool NoScriptMenuActive() = 0;
  virtual bool TopMenuOpen() = 0;
  virtual bool BlockingMenuShown() = 0;
  // The item texts of the open select menu (none while no select menu is open).
  virtual std::vector<std::string> SelectItems() = 0;
  // The backlog shows over the script menus: every shown one is closed and remembered; showing
  // them again opens those still listed and activates the last of them.
  virtual void HideShownScriptMenus() = 0;
  virtual void ShowHiddenScriptMenus() = 0;
};

// Movies and scenario sounds.
class MovieSoundService {
 public:
  virtual ~MovieSoundService() = default;
  virtual bool MoviePlaying() = 0;
  virtual void StopMovie() = 0;
  // A sound the script waits for: true once it was waited for and no longer plays.
  virtual bool WaitedSoundDone() = 0;
  virtual void PlaySound(const char* cue) = 0;
};

// The save snapshot, the read-text table, replay and the save points.
class SaveRecordService {
 public:
  virtual ~SaveRecordService() = default;
  virtual void RequestSaveSnapshot() = 0;
  virtual void SnapshotText(const std::string& text) = 0;
  virtual void SnapshotRestartText() = 0;
  // Every frame after the layers: whether the screen is at rest for a capture.
  virtual void UpdateSnapshotState() = 0;
  virtual void SaveReadTextIfNeeded() = 0;
  virtual void MarkPageRead(const std::string& path, int page) = 0;
  // The player took the option of key `key` at choice `choice` of the script at `path`.
  virtual void RecordChoice(const std::string& path, int choice, std::int32_t key) = 0;
  // The current page has never been read (false while no read-text table says so).
  virtual bool PageUnread() = 0;
  virtual bool Replaying() = 0;
  virtual void ClearDecisions() = 0;
  virtual void PushSavePoint(const std::string& label, const char* title, bool flag) = 0;
};

// The key configuration and the game window's focus.
class InputConfigService {
 public:
  virtual ~InputConfigService() = default;
  // The key of a key-configuration entry (0: none).
  virtual int KeyCustom(int entry) = 0;
  // The configured pad buttons for cancel, for the key configuration's skip entry (fast-forward) and
  // for the skip toggle (-1: none).
  virtual int CancelPadButton() = 0;
  virtual int SkipPadButton() = 0;
  virtual int SkipTogglePadButton() = 0;
  // The game window is the active window.
  virtual bool WindowActive() = 0;
};
