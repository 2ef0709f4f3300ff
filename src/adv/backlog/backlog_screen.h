// The backlog screen: the history shown four pages at a time over a dimmed copy of the scenario
// screen, scrolled with the wheel, keys, pad, the up and down buttons and a scroll bar, one page
// highlighted, its voices played again on confirm. While it is open the scenario stands still: the
// message windows are hidden and the script process's step becomes the smallest positive normal
// double. It owns the history (backlog_store.h), the speaker-name table and the font cache.
#pragma once

#include <climits>
#include <string>

#include "adv/backlog/backlog_lines.h"
#include "adv/backlog/backlog_store.h"
#include "adv/backlog/backlog_view.h"
#include "adv/backlog/font_cache.h"
#include "adv/backlog/key_repeat.h"
#include "adv/backlog/speaker_name_table.h"
#include "adv/process/scenario_service_interfaces.h"
#include "device/texture/d3d_texture.h"
#include "platform/win_types.h"

class MessageSprite;

// Command codes of the backlog's input: the keyboard scan codes of the keys that give them.
enum BacklogCommand : int {
  kBacklogCancel = 1,
  kBacklogHome = 199,
  kBacklogUp = 200,
  kBacklogPageUp = 201,
  kBacklogEnd = 207,
  kBacklogDown = 208,
  kBacklogPageDown = 209,
};

// The scroll controls' places, from the size of their picture ("frame4": the buttons in its lower
// half, the thumb in its upper half) and the game rectangle.
struct BacklogControls {
  bool built = false;
  RECT up{}, down{};  // button hit rectangles
  RECT track{};       // the track's hit rectangle
  int trackTop = 0, trackLength = 0;
  int thumbLeft = 0, thumbRight = 0;  // the body's and caps' columns
  int bodyHeight = 0, capHeight = 0;
};
BacklogControls LayOutBacklogControls(int image_width, int image_height, const RECT& game);

// The row (0..3) of the game rectangle a point lies on, within the rows' text column (up to 166
// pixels before the right edge, where the scroll controls are); -1 elsewhere.
int BacklogSlotAt(const POINT& at, const RECT& game);

class BacklogScreen : public BacklogService {
 public:
  BacklogScreen();
  ~BacklogScreen() override;
  BacklogScreen(const BacklogScreen&) = delete;
  BacklogScreen& operator=(const BacklogScreen&) = delete;

  // BacklogService
  bool IsOpen() override { return open_; }
  bool CanOpen() override;
  bool Open(bool from_start) override;
  void Close() override;
  bool HasPages() override { return !store.entries().empty(); }
  bool Input(double* dt, bool consumed) override;
  void Draw() override;
  void Commit() override { store.Commit(); }
  void AddVoice(const std::string& name) override { store.AddVoice(name.c_str()); }
  void SetFace(const std::string& name) override { store.SetFace(name.c_str()); }
  void AddPage(const std::string& name, const std::string& text) override;
  void Record(const std::string& line, const std::string& name, const std::string& voice,
              const std::string& face) override {
    store.Record(line.c_str(), name.c_str(), voice.c_str(), face.c_str());
  }
  SpeakerNameStyle SpeakerStyle(const std::string& name) override;

  bool LogCommand(bool on) override;
  // The window-menu command: when the backlog may open, the LOG button's command, opening a
  // closed window and closing an open one.
  bool Toggle();
  // Scrolling by kind (kScrollKey .. kScrollEnd); a closed window opens on the way up when the
  // page waits for a click. True when the view moved.
  bool ScrollUp(int kind);
  bool ScrollDown(int kind);
  // Plays the voices of the page a row shows again; true when one started.
  bool ReplayVoices(int row);
  // A page has a voice whose character is heard.
  bool HasPlayableVoice(const LogEntry& entry);
  // The game reset: the window gone at once, the history emptied, the controls' picture let go.
  void Reset();
  // The history summary to the log.
  void Dump() override;
  // Pages laid out so far (a page's layout is kept while it stays in view).
  std::uint64_t LayoutsMade() const { return layouts_.made(); }

  BacklogStore store;
  SpeakerNameTable names;
  FontCache fonts;
  BacklogView view;

 private:
  // What the store, the font cache and the view ask of the screen.
  class store_context_t final : public BacklogStore::Context {
   public:
    explicit store_context_t(const BacklogScreen& screen) : screen_(screen) {}
    MessageFontSetting WindowFont() override;
    bool RecordingOff() override;
    bool WindowOpen() override { return screen_.open_; }

   private:
    const BacklogScreen& screen_;
  };
  class font_context_t final : public FontCache::Context {
   public:
    double Now() override;
    std::shared_ptr<MessageFont> WindowFont() override;
    MessageFontSetting WindowDesc() override;
    int ZeroHeight() override;
    std::shared_ptr<MessageFont> Make(const MessageFontSetting& desc) override;
  };
  class view_owner_t final : public BacklogView::Owner {
   public:
    explicit view_owner_t(BacklogScreen& screen) : screen_(screen) {}
    void Sound(const char* cue) override;
    void Close() override { screen_.Close(); }

   private:
    BacklogScreen& screen_;
  };
  static void DeviceReset(int phase, BOOL ok, void* user);

  store_context_t storeContext_{*this};
  font_context_t fontContext_;
  view_owner_t viewOwner_{*this};

  void FillFonts();
  bool Consider(double dt, bool consumed);
  int ChooseCommand(bool* mouse);
  void Drag(const POINT& at);
  void Hover(const POINT& at);
  // The pointing cursor over what the pointer can use (a page with a voice, the thumb).
  void Point(bool pointing);
  void EnsureControls();
  int BodyTop() const;
  // The rows' text and the dimmed screen under them, into the text plane when it must be drawn
  // again; false when there is no plane (the rows are then drawn straight to the screen).
  bool DrawTextPlane();
  void DrawRows(int alpha, int dx, int dy);
  void DrawRow(int row, int alpha, int dx, int dy);
  void DrawControls(int alpha);
  void DrawVoiceMark(int row, int alpha);

  bool open_ = false;
  bool exists_ = false;  // the window is open or fading out
  double fadeClock_ = 0.0;
  KeyRepeat repeat_;
  POINT lastMouse_{INT_MAX, INT_MAX};
  bool mouseCommand_ = false;
  bool hidden_[2] = {false, false};
  bool cursorShown_ = false;
  bool pointing_ = false;
  // The scroll bar's drag: start (INT_MAX: none), anchor and offset.
  int dragStart_ = INT_MAX, dragAnchor_ = 0, dragOffset_ = 0;
  BacklogControls controls_;
  D3DTextureRef controlsPicture_;
  bool controlsLooked_ = false;
  std::unique_ptr<MessageSprite> voiceMarks_[kBacklogRows];
  // The text plane ("BACK MSG MESSAGE"): a copy of the screen under the backlog, dimmed, with the
  // rows written on it; drawn again only when what the rows show changes.
  D3DTextureRef textPlane_;
  bool textValid_ = false;
  int planeRows_[kBacklogRows] = {-1, -1, -1, -1};  // the pages the plane shows by row
  bool planeFailed_ = false;                        // no plane could be made: the rows go straight
  BacklogLayoutCache layouts_;
  int voiceSprite_ = -1;  // -1 not looked for, 0 missing, 1 present
};
