/*
 * Runs the backlog over the game screen: it opens and closes it, turns input into scrolling and
 * voice replay, and draws it. Input runs down the fade and hands over to Consider, which takes one
 * command, moves the view and handles a confirm. Draw renders the rows into a texture that is
 * reused until a shown page changes or it is marked stale, then lays the highlight, scroll bar and
 * voice marks over it. `open_` says whether the backlog takes input; `exists_` outlasts it so that
 * the closing fade can still be drawn. Page numbers come from the view and index the store's
 * entries.
 */
#include "adv/backlog/backlog_screen.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "adv/engine/script_process.h"
#include "adv/message/cp932_text.h"
#include "adv/message/device_message_font.h"
#include "adv/message/enter_cursor.h"
#include "adv/message/global_words.h"
#include "adv/message/message_backend.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "adv/message/speaker_name.h"
#include "adv/message/window_font.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "adv/page/sprite_handle.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/skip/reading_modes_start.h"
#include "adv/voice/scenario_voices.h"
#include "app/clock/clock.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "app/shell/process.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/font/d3d_font.h"
#include "device/font/font_renderer.h"
#include "device/font/message_font_setting.h"
#include "device/input/cursor_controller.h"
#include "device/input/di_application.h"

namespace {

// Also the divisor that turns the fade clock into a visibility, and the length of the input lock
// on opening and closing, which applies even with effects switched off.
constexpr double kFadeSeconds = 0.2;
// DirectInput key codes: the arrows (0xC8, 0xD0) and the keypad's 8 and 2 (0x48, 0x50) are
// separate keys, so both pairs have to be tested.
constexpr int kKeyEscape = 0x01, kKeyBackspace = 0x0E, kKeyEnter = 0x1C, kKeyNumpadEnter = 0x9C;
constexpr int kKeyUp = 0xC8, kKeyDown = 0xD0, kKeyPageUp = 0xC9, kKeyPageDown = 0xD1, kKeyHome = 0xC7, kKeyEnd = 0xCF,
              kKeyNumpad8 = 0x48, kKeyNumpad2 = 0x50;

DWORD Setting(const char* name) { return sorvane::settings::MainSettingValues().Get(name); }
// With effects off the clock starts at 0, where Draw finds an open backlog fully visible and a
// closed one gone at once.
double FadeStart() { return Setting("AdvEffectEnable") != 0 ? kFadeSeconds : 0.0; }
void PlaySe(const char* cue) { ScenarioServices().movieSound->PlaySound(cue); }
// The right and bottom edges are outside, so two rectangles that touch never both claim a point.
bool Inside(const RECT& r, const POINT& p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
// At least 1, so that an empty game rectangle still gives a usable height. The division drops the
// remainder, and the pixels left over at the bottom belong to no row. BacklogSlotAt must divide
// the same way.
int RowHeight() { return std::max(1, static_cast<int>(GameRect.bottom - GameRect.top) / kBacklogRows); }

IDirect3DDevice9* Device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

// The message window's own font and description.
std::shared_ptr<MessageFont> WindowFont() { return CurrentPage().font; }
MessageFontSetting WindowDesc() {
  const PageRecord& r = CurrentPage();
  return MessageFontSetting{r.fontDesc, r.fontFactor, r.fontQuality};
}

// Null for a null font or one of another kind; the drawing code then leaves that text out.
D3DFont* DeviceFont(const std::shared_ptr<MessageFont>& font) {
  auto* f = dynamic_cast<DeviceMessageFont*>(font.get());
  return f ? f->font() : nullptr;
}

// A run drawn with a dark shadow two pixels down and right, a dark outline and then its colour.
void DrawShadowedText(D3DFont* font, float x, float y, std::string_view text, D3DCOLOR colour, int alpha) {
  IDirect3DDevice9* d = Device();
  if (!font || !d || text.empty()) return;
  DWORD old_ref = 0;
  d->GetRenderState(D3DRS_ALPHAREF, &old_ref);
  // The alpha test's reference is 1 for all three passes, and the caller's value is put back at
  // the end.
  d->SetRenderState(D3DRS_ALPHAREF, 1);
  const char* b = text.data();
  const char* e = b + text.size();
  const DWORD flags = (font->flags & ~0x7u) | 0x300u;
  const auto a = static_cast<DWORD>(std::clamp(alpha, 0, 255));
  // The outline's alpha falls with the square of the text's: 128 gives 64. It is drawn as four
  // overlapping copies, which would otherwise look too heavy beside half-faded text.
  const auto outline = static_cast<DWORD>(std::pow(a / 255.0, 2.0) * 255.0);
  D3DFont::Draw(x + 2, y + 2, nullptr, 0, b, e, nullptr, font, flags, (a << 24) | 0x101010u, 1.0f, 1.0f, nullptr);
  const D3DXVECTOR2 offsets[4] = {{0, 0}, {-1, -1}, {-1, 0}, {0, -1}};
  D3DFont::Draw(x, y, offsets, 4, b, e, nullptr, font, flags, (outline << 24) | 0x101010u, 1.0f, 1.0f, nullptr);
  D3DFont::Draw(x, y, nullptr, 0, b, e, nullptr, font, font->flags & ~0x7u, (a << 24) | (colour & 0xFFFFFFu), 1.0f,
                1.0f, nullptr);
  d->SetRenderState(D3DRS_ALPHAREF, old_ref);
}

// Blending stays on with these factors afterwards, so a caller that goes on drawing with others
// must set them again.
void FillQuad(const RECT& r, D3DCOLOR colour, DWORD src, DWORD dest) {
  IDirect3DDevice9* d = Device();
  if (!d) return;
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, src);
  d->SetRenderState(D3DRS_DESTBLEND, dest);
  D3D_ColorFillRect(r, colour);
}

}  // namespace

BacklogControls LayOutBacklogControls(int w, int h, const RECT& game) {
  BacklogControls c;
  // A picture too small to be cut up returns without `built` set, and both the hit tests and
  // DrawControls then leave the bar out.
  if (w < 4 || h < 4) return c;
  c.built = true;
  const int H = static_cast<int>(game.bottom - game.top);
  c.up = RECT{game.right - w / 2, game.top, game.right, game.top + h / 2};
  c.down = RECT{game.right - w / 2, game.bottom - h / 2, game.right, game.bottom};
  c.thumbLeft = game.right - w / 2 + 2;
  c.thumbRight = game.right + 2;
  c.trackTop = game.top + h / 2;
  // The travel of the body's top edge: the height less two arrows and the body itself, each h / 2.
  // For a 64 by 64 picture and a game 600 high, the track starts at 32 and is 504 long, so the
  // body's lowest place is 536 to 568, just above the down arrow.
  c.trackLength = H - 3 * h / 2;
  c.bodyHeight = h / 2;
  c.capHeight = h / 4;
  // Reaches a cap's height over the inner half of each arrow. ChooseCommand tests the arrows
  // first, so a shown arrow wins there and a hidden one leaves that half to the track.
  c.track = RECT{c.thumbLeft, game.top + h / 4, c.thumbRight, game.bottom - h / 4};
  return c;
}

MessageFontSetting BacklogScreen::store_context_t::WindowFont() { return ::WindowDesc(); }
bool BacklogScreen::store_context_t::RecordingOff() { return GetSystemFlag(kFlagBacklogRecordingOff); }

double BacklogScreen::font_context_t::Now() { return ReadClock(); }
// The leading :: picks the function at the top of this file; without it the member would call
// itself without end.
std::shared_ptr<MessageFont> BacklogScreen::font_context_t::WindowFont() { return ::WindowFont(); }
MessageFontSetting BacklogScreen::font_context_t::WindowDesc() { return ::WindowDesc(); }
int BacklogScreen::font_context_t::ZeroHeight() {
  const std::shared_ptr<MessageFont> f = ::WindowFont();
  return f ? f->Height() : CurrentMessageSizes().L;
}
std::shared_ptr<MessageFont> BacklogScreen::font_context_t::Make(const MessageFontSetting& desc) {
  MessageBackend* backend = GetMessageBackend();
  return backend ? backend->MakeFont(desc.desc, desc.factor, desc.quality) : nullptr;
}

void BacklogScreen::view_owner_t::Sound(const char* cue) { PlaySe(cue); }

// These pointers lead into this very object, so a copied or moved screen would need them set anew.
BacklogScreen::BacklogScreen() {
  store.context = &storeContext_;
  fonts.context = &fontContext_;
  view.owner = &viewOwner_;
}

// The listener carries `this`; left registered, a later device reset would call into a destroyed
// screen.
BacklogScreen::~BacklogScreen() {
  if (D3DApplication* app = D3DApplication::Instance())
    app->RemoveDeviceResetListener(&BacklogScreen::DeviceReset, this);
}

void BacklogScreen::DeviceReset(int phase, BOOL ok, void* user) {
  auto* screen = static_cast<BacklogScreen*>(user);
  // Before the reset the plane goes with the device's other render targets; after it, the next
  // frame makes it again.
  if (phase == 0) screen->textPlane_.reset();
  // In either phase the plane's content counts as lost. A plane that could not be made gets
  // another try once a reset has succeeded.
  screen->textValid_ = false;
  if (phase == 1 && ok) screen->planeFailed_ = false;
}

void BacklogScreen::AddPage(const std::string& name, const std::string& text) {
  // An empty name makes no SetName call, so it does not clear a name set earlier.
  if (!name.empty()) store.SetName(name.c_str());
  store.SetFont(nullptr);
  store.AddLine(text.c_str());
}

SpeakerNameStyle BacklogScreen::SpeakerStyle(const std::string& name) {
  names.LoadOnce();
  const SpeakerNameRecord& r = names.FindSpeakerName(name);
  SpeakerNameStyle style;
  style.format = r.format;
  style.offset = r.indent;
  // 0xFFFFFFFF stands for "no colour of its own" and takes the page's text colour. Drawing ignores
  // the alpha byte, so a record can still ask for white with another one, such as 0x00FFFFFF.
  style.colour = r.colour == 0xFFFFFFFFu ? CurrentPage().textColor : r.colour;
  return style;
}

// Open does not check this itself, so LogCommand and ScrollUp ask here before they call it.
bool BacklogScreen::CanOpen() {
  scenario_services_t& sc = ScenarioServices();
  return IsTopProcess(CScriptProcess::kName) && sc.menus->NoScriptMenuActive() && !sc.menus->TopMenuOpen() &&
         !GetSystemFlag(kFlagInterfaceLock) && !GetSystemFlag(kFlagBacklogForbidden) && HasPages();
}

// True only when the state really changed. The cues are played here because Open and Close are
// silent; Consider plays the same two for its own opening and closing.
bool BacklogScreen::LogCommand(bool on) {
  if (on) {
    if (open_ || !CanOpen() || !Open(false)) return false;
    PlaySe("se001");
    return true;
  }
  if (!open_) return false;
  Close();
  PlaySe("se002");
  return true;
}

// CanOpen is asked for closing too, so an interface lock or an active script menu also holds an
// open backlog open against Toggle. LogCommand(false) closes it regardless.
bool BacklogScreen::Toggle() { return CanOpen() && LogCommand(!open_); }

bool BacklogScreen::Open(bool from_start) {
  if (open_) return false;
  scenario_services_t& sc = ScenarioServices();
  ScenarioPlayState& play = ScenarioPlay();
  // Auto mode or skip mode ends here; skipping while Ctrl is merely held is no mode, and a timed
  // wait of the script keeps its time then.
  if (sc.skipAuto->IsAutoMode() || GetSystemFlag(kFlagSkipRequest)) {
    // The wait in progress was set for a mode that is ending, so it is dropped and expired instead
    // of running on behind the backlog.
    play.page.waitTimeMs = 0;
    play.timedWait.Expire();
    sc.skipAuto->AutoOff();
    // Auto mode ends in either case, but a nonzero setting lets skip mode outlive the backlog.
    if (Setting("MsgSkipLowCancel") == 0) sc.skipAuto->SkipOff();
    sc.windowFrame->RefreshButtonStates();
    sc.skipAuto->ShowMode(false);
    sc.links->UnfocusLink();
  }
  fonts.ClearFontCache();
  open_ = exists_ = true;
  // The plane takes a new copy of the screen; a device reset loses its content.
  textValid_ = false;
  if (D3DApplication* app = D3DApplication::Instance()) {
    // Close leaves the listener in place, so it is taken off first; a reopened backlog would
    // otherwise be registered twice.
    app->RemoveDeviceResetListener(&BacklogScreen::DeviceReset, this);
    app->AddDeviceResetListener(&BacklogScreen::DeviceReset, this);
  }
  fadeClock_ = FadeStart();
  // INT_MAX means no drag is under way, and in `lastMouse_` that no pointer position has been seen
  // yet, so Hover does not take the first one for a movement.
  dragStart_ = INT_MAX;
  lastMouse_ = POINT{INT_MAX, INT_MAX};
  // Must come before FillFonts, which asks the view what page each row shows.
  view.Start(static_cast<int>(store.entries().size()), from_start);
  FillFonts();
  play.advance.inputLockTime = kFadeSeconds;
  sc.menus->HideShownScriptMenus();
  // Shown windows are put away and remembered in `hidden_`, so that Close brings back exactly
  // those and not one the script had hidden itself. The scope makes record i the current page for
  // the length of one pass.
  for (int i = 0; i < kPageRecordCount; ++i) {
    CurrentPageScope scope(i);
    hidden_[i] = CurrentPage().state == kWindowShown;
    if (hidden_[i]) CurrentPage().state = kWindowToShowAgain;
  }
  MessageTextState& m = MessageText();
  // Remembered for Close, which shows the enter cursor again only if the page's text had finished.
  cursorShown_ = m.textComplete;
  SetEnterCursorVisible(false);
  if (Setting("VoiceSkip") != 0 && sc.voices->IsAnyVoicePlaying()) sc.voices->ReleaseAllVoiceSounds();
  DebugPrintf("Backlog: opened at page %d of %d", view.first(), view.count());
  return true;
}

void BacklogScreen::Close() {
  if (!open_) return;
  // `exists_` stays set: Draw clears it and lets the plane go once the fade has run out.
  open_ = false;
  ScenarioPlay().advance.inputLockTime = kFadeSeconds;
  for (int i = 0; i < kPageRecordCount; ++i) {
    if (!hidden_[i]) continue;
    CurrentPageScope scope(i);
    CurrentPage().state = kWindowShown;
    hidden_[i] = false;
  }
  MessageText().fadeClock = static_cast<float>(FadeStart());
  SetEnterCursorVisible(cursorShown_);
  scenario_services_t& sc = ScenarioServices();
  sc.menus->ShowHiddenScriptMenus();
  fadeClock_ = FadeStart();
  // The fade can do without these fonts: the plane still holds the drawn rows, and DrawRow turns
  // to the window's font where the cache has none.
  fonts.ClearFontCache();
  // An open link choice with nothing focused lights the link under the mouse again.
  if (sc.windowFrame->PointerFromMouse()) sc.links->HoverAgain();
  dragStart_ = INT_MAX;
  Point(false);
  DebugPrintf("Backlog: closed");
}

void BacklogScreen::Reset() {
  // Both flags drop together, so nothing is left to fade out.
  open_ = exists_ = false;
  textPlane_.reset();
  textValid_ = false;
  // Kept layouts are matched by page number and entry address, and a new history can repeat both
  // with different text.
  layouts_.Clear();
  fadeClock_ = 0.0;
  fonts.ClearFontCache();
  // Looked for again on the next open: the device it was made on may be gone by then.
  controlsPicture_.reset();
  controlsLooked_ = false;
  store.Clear();
  view.Start(0, false);
  for (auto& mark : voiceMarks_) mark.reset();
}

void BacklogScreen::FillFonts() {
  for (int row = 0; row < kBacklogRows; ++row) {
    const int page = view.page(row);
    // A row without a page gives a negative number, which must not reach the store.
    if (page >= 0) fonts.CacheFont(store.entries()[static_cast<std::size_t>(page)].font);
  }
}

// While closed, scrolling up is what opens the backlog, provided the script waits at the end of a
// page, its window is shown and no links are on it. The "end" kind then opens it at the first
// page. The result is true for an opening as well as for a move.
bool BacklogScreen::ScrollUp(int kind) {
  if (!open_) {
    scenario_services_t& sc = ScenarioServices();
    if (ScenarioPlay().page.pageWait && CurrentPage().state == kWindowShown && CanOpen() && !sc.links->LinksExist())
      return Open(kind == kScrollEnd);
    return false;
  }
  fonts.TrimFontCache();
  const bool moved = view.ScrollUp(kind);
  // Follows the move, since it caches the fonts of the pages the rows show now.
  FillFonts();
  return moved;
}

bool BacklogScreen::ScrollDown(int kind) {
  // Unlike ScrollUp this never opens the backlog, which leaves the downward input to the page.
  if (!open_) return false;
  fonts.TrimFontCache();
  const bool moved = view.ScrollDown(kind);
  FillFonts();
  return moved;
}

bool BacklogScreen::HasPlayableVoice(const LogEntry& entry) {
  ScenarioVoices* voices = CurrentVoices();
  if (!voices) return false;
  // One voice with a volume above zero is enough. A page whose voices are all muted gets neither a
  // mark nor the clickable cursor.
  return std::any_of(entry.voices.begin(), entry.voices.end(),
                     [voices](const std::string& v) { return voices->GetVoiceVolume(v.c_str(), false) > 0; });
}

bool BacklogScreen::ReplayVoices(int row) {
  ScenarioVoices* voices = CurrentVoices();
  const int page = view.page(row);
  if (!open_ || !voices || ScenarioServices().menus->TopMenuOpen() || voices->VoiceLevel() <= 0 || page < 0)
    return false;
  const LogEntry& entry = store.entries()[static_cast<std::size_t>(page)];
  bool started = false;
  // Set around the whole loop and cleared after it. Nothing may return in between, or later voices
  // would be played with the mark still on.
  voices->replayMark = 1;
  for (const std::string& name : entry.voices) {
    // Started: the voice player holds a new sound for it (a voice still playing from before counts
    // for nothing).
    const DSSound* newest = voices->voiceList.empty() ? nullptr : voices->voiceList.back().get();
    // A nonzero result is not enough by itself: the newest sound in the list must also differ from
    // the one that was there before the call.
    const bool played = voices->PlayVoice(name.c_str(), false) != 0 && !voices->voiceList.empty() &&
                        voices->voiceList.back().get() != newest;
    DebugPrintf("Backlog: voice %s played again%s", name.c_str(), played ? "" : " (not heard)");
    started = started || played;
  }
  voices->replayMark = 0;
  // Left alone when nothing was heard, so a failed replay does not claim a voice for the page.
  if (started) voices->voiceOnPage = 1;
  return started;
}

int BacklogScreen::BodyTop() const {
  // During a drag the body follows the pointer smoothly, held within the track, instead of jumping
  // from page to page.
  if (dragStart_ != INT_MAX)
    return std::clamp(dragStart_ + dragOffset_, controls_.trackTop, controls_.trackTop + controls_.trackLength);
  const int range = view.end();
  // Multiplying before dividing keeps the fraction: with a track from 32 of length 504, position 5
  // of 10 gives 32 + 252 = 284. An empty range stays at the top and avoids a division by zero.
  return controls_.trackTop + (range > 0 ? controls_.trackLength * view.position() / range : 0);
}

void BacklogScreen::EnsureControls() {
  // The file is looked for once, found or not, so a missing picture costs no search on later
  // calls. Without a device the search is put off, and Reset allows a new one.
  if (!controlsLooked_ && Device()) {
    controlsLooked_ = true;
    const std::string path = MakeFilePath(18, "%s", "frame4");
    D3DTexture* t = nullptr;
    if (!path.empty() && LocateFile(path) && SUCCEEDED(LoadTexture(path.c_str(), &t)) && t)
      controlsPicture_ = D3DTextureRef::Adopt(t);
  }
  // Worked out anew on each call, so the controls follow a changed game rectangle.
  if (controlsPicture_)
    controls_ = LayOutBacklogControls(controlsPicture_->image_width, controlsPicture_->image_height, GameRect);
}

void BacklogScreen::Drag(const POINT& at) {
  DIApplication& in = DIApplication::Instance();
  if (!in.MouseButtonDown(0)) {
    // From here BodyTop goes by the page position again, so the thumb settles at the place of the
    // page reached.
    dragStart_ = INT_MAX;
    return;
  }
  dragOffset_ = DragOffset(at.x, at.y, dragAnchor_, controls_.thumbLeft, controls_.thumbRight);
  const int range = view.end();
  // Read after `dragOffset_` is set, because during a drag BodyTop is computed from it.
  const int top = BodyTop();
  const int target = DragPosition(top, controls_.trackTop, controls_.trackLength, range);
  // Small pointer movements that stay within one position move the thumb but scroll nothing and
  // leave the fonts alone.
  if (target != view.position()) {
    fonts.TrimFontCache();
    view.ScrollTo(target);
    FillFonts();
  }
}

// Yields one command, and later tests override earlier ones: scroll bar, wheel, keys, cancel key,
// stick and pad, cancel button. `mouse` matters only for up and down, where it chooses between a
// line scroll and a key scroll.
int BacklogScreen::ChooseCommand(bool* mouse) {
  DIApplication& in = DIApplication::Instance();
  scenario_services_t& sc = ScenarioServices();
  ScenarioPlayState& play = ScenarioPlay();
  const POINT at = in.pointer;
  int code = 0;
  *mouse = false;
  if (open_ && controls_.built && view.controlsShown()) {
    const bool press = in.MouseButtonTrigger(0), held = in.MouseButtonDown(0);
    const int top = BodyTop();
    int part = 0;
    if (view.upShown() && Inside(controls_.up, at))
      part = kBacklogUp;
    else if (view.downShown() && Inside(controls_.down, at))
      part = kBacklogDown;
    else if (Inside(controls_.track, at))
      part = at.y < top - controls_.capHeight                           ? kBacklogPageUp
             : at.y >= top + controls_.bodyHeight + controls_.capHeight ? kBacklogPageDown
                                                                        : 0;
    // A press starts a command, but a held button repeats it only on the part it last acted on.
    // Sliding onto another part does nothing, and paging stops once the thumb arrives under the
    // pointer.
    if (part && (press || (held && repeat_.last == part))) {
      code = part;
      *mouse = true;
    }
  }
  // The counter must pass a full wheel step to count, and is then reset so that the same turning
  // is not used twice. With the backlog closed a downward turn is not touched here.
  const LONG notch = in.wheelStep;
  // Towards the player the wheel scrolls an open backlog; on a page it is the page's advance.
  if (open_ && play.advance.wheelCounter < -notch) {
    code = kBacklogDown;
    *mouse = true;
    play.advance.ResetWheelCounter();
  } else if (play.advance.wheelCounter > notch) {
    code = kBacklogUp;
    *mouse = true;
    play.advance.ResetWheelCounter();
  }
  auto held = [&in](int key) { return in.KeyDown(key); };
  if (held(kKeyUp) || held(kKeyNumpad8)) code = kBacklogUp, *mouse = false;
  if (held(kKeyDown) || held(kKeyNumpad2)) code = kBacklogDown, *mouse = false;
  if (held(kKeyPageUp)) code = kBacklogPageUp;
  if (held(kKeyPageDown)) code = kBacklogPageDown;
  if (held(kKeyHome)) code = kBacklogHome;
  if (held(kKeyEnd)) code = kBacklogEnd;
  const int cancel_key = sc.inputConfig->KeyCustom(5);
  // Cancel wants a fresh press, while the scroll keys act as long as they are held. It is ignored
  // when closed, and a custom key of 0 or less counts as none.
  if (open_ &&
      (in.KeyTrigger(kKeyEscape) || in.KeyTrigger(kKeyBackspace) || (cancel_key > 0 && in.KeyTrigger(cancel_key))))
    code = kBacklogCancel;
  // The stick must pass nine tenths of its range: with a range of 1000, beyond 900 either way.
  const LONG zone = std::max<LONG>(1, 9 * in.AxisRange() / 10);
  if (in.stickY < -zone) code = kBacklogUp, *mouse = false;
  if (in.stickY > zone) code = kBacklogDown, *mouse = false;
  if (in.PadButtonDown(4) || in.PadButtonDown(6)) code = kBacklogPageUp;
  if (in.PadButtonDown(5) || in.PadButtonDown(7)) code = kBacklogPageDown;
  const int cancel_button = sc.inputConfig->CancelPadButton();
  if (open_ && cancel_button >= 0 && in.PadButtonTrigger(cancel_button)) code = kBacklogCancel;
  // Last of all, so that the lock beats every command chosen above.
  if (GetSystemFlag(kFlagInterfaceLock)) code = 0;
  return code;
}

int BacklogSlotAt(const POINT& at, const RECT& game) {
  // The same height as RowHeight, measured against the rectangle passed in. The rightmost 166
  // pixels belong to no row. With rows 150 high, a point 170 below the top gives row 1.
  const LONG height = std::max<LONG>(1, (game.bottom - game.top) / kBacklogRows);
  if (at.x < game.left || at.x >= game.right - 166 || at.y < game.top || at.y >= game.top + kBacklogRows * height)
    return -1;
  return static_cast<int>((at.y - game.top) / height);
}

void BacklogScreen::Hover(const POINT& at) {
  DIApplication& in = DIApplication::Instance();
  const int row = BacklogSlotAt(at, GameRect);
  // A resting pointer selects nothing, so it does not take the selection back from a row chosen
  // otherwise; a click counts even without movement. The cue sounds only when Select reports a
  // change.
  const bool moved = lastMouse_.x != INT_MAX && (lastMouse_.x != at.x || lastMouse_.y != at.y);
  if ((moved || in.MouseButtonTrigger(0)) && view.Select(row)) PlaySe("se004");
  lastMouse_ = at;
}

bool BacklogScreen::Input(double* dt, bool earlier) {
  const double step = dt ? *dt : 0.0;
  // Runs before Consider, so a fade started by this call's command keeps its full length until the
  // next one. A null `dt` counts as no time.
  fadeClock_ = std::max(0.0, fadeClock_ - step);
  const bool consumed = Consider(step, earlier);
  // Whatever runs later with this time stands practically still behind the backlog, yet still gets
  // a value above zero. Checked after Consider, so it already holds for the call that opens the
  // backlog.
  if (dt && *dt > 0.0 && open_ && !ScenarioServices().menus->TopMenuOpen()) *dt = DBL_MIN;
  return consumed;
}

bool BacklogScreen::Consider(double dt, bool earlier) {
  scenario_services_t& sc = ScenarioServices();
  if (earlier || sc.menus->TopMenuOpen()) return false;
  // A closed backlog listens only at a page wait with the window shown, pages to show and no
  // links. Elsewhere the input is left untouched.
  if (!open_ &&
      (!ScenarioPlay().page.pageWait || CurrentPage().state != kWindowShown || !HasPages() || sc.links->LinksExist()))
    return false;
  DIApplication& in = DIApplication::Instance();
  const POINT at = in.pointer;
  EnsureControls();
  bool consumed = false;
  bool over_thumb = false;
  if (open_ && controls_.built && view.controlsShown()) {
    // A drag takes all input, including the call in which the button is released, so letting go
    // over a row is not also a click on it.
    if (dragStart_ != INT_MAX) {
      Drag(at);
      Point(true);
      return true;
    }
    const int top = BodyTop();
    // The caps lie above and below the body, so the thumb to grab is taller than `bodyHeight` by
    // one cap at each end.
    const RECT thumb{controls_.thumbLeft, top - controls_.capHeight, controls_.thumbRight,
                     top + controls_.bodyHeight + controls_.capHeight};
    over_thumb = Inside(thumb, at);
    // The left button held over the thumb takes it; merely resting there, the pointer only
    // changes its look and the keys, the wheel and confirm act as anywhere.
    if (over_thumb && in.MouseButtonDown(0)) {
      // The body's top and the pointer's height at the moment of the grab. With the offset at 0
      // the thumb stays where it is until the pointer moves.
      dragStart_ = top;
      dragAnchor_ = at.y;
      dragOffset_ = 0;
      Point(true);
      return true;
    }
  }
  bool mouse = false;
  const int code = repeat_.Step(dt, ChooseCommand(&mouse), in.keyRepeatDelay, in.keyRepeatInterval);
  // Taken before the switch, because an up command can open the backlog and cancel can close it.
  const bool was_open = open_;
  bool moved = false;
  switch (code) {
    case kBacklogCancel:
      Close();
      break;
    case kBacklogHome:
      moved = ScrollUp(kScrollEnd);
      break;
    case kBacklogUp:
      moved = ScrollUp(mouse ? kScrollLine : kScrollKey);
      break;
    case kBacklogPageUp:
      moved = ScrollUp(kScrollPage);
      break;
    case kBacklogEnd:
      moved = ScrollDown(kScrollEnd);
      break;
    case kBacklogDown:
      moved = ScrollDown(mouse ? kScrollLine : kScrollKey);
      break;
    case kBacklogPageDown:
      moved = ScrollDown(kScrollPage);
      break;
    default:
      break;
  }
  if (was_open && !open_) {
    PlaySe("se002");
    // Half a second without the wheel, so that turning left over from scrolling does not act on
    // the page just uncovered.
    ScenarioPlay().advance.wheelLockTime = 0.5;
    return true;
  }
  // At either end of the history nothing moves, and so nothing sounds.
  if ((!was_open && open_) || moved) PlaySe("se001");
  // A closed backlog leaves the keys it did not use to the page (Down advances it).
  // Scrolling leaves the input to the others; only a close above and a confirm below consume it.
  if (!open_) return false;
  // Comes before the selection is read, so that a click replays the row under the pointer and not
  // the one selected before.
  Hover(at);
  const int row = view.selected();
  const int confirm_key = sc.inputConfig->KeyCustom(4);
  const bool over_row = BacklogSlotAt(at, GameRect) >= 0 && in.MouseButtonTrigger(0);
  const bool confirm = over_row || in.KeyTrigger(kKeyEnter) || in.KeyTrigger(kKeyNumpadEnter) ||
                       (confirm_key > 0 && in.KeyTrigger(confirm_key)) || in.PadButtonTrigger(0) ||
                       in.PadButtonTrigger(3);
  if (confirm) {
    // The confirm is used up even if the row has no voice to play; otherwise the same press would
    // advance the page beneath.
    ReplayVoices(row);
    consumed = true;
  } else {
    const int hovered = view.page(BacklogSlotAt(at, GameRect));
    Point(over_thumb || (hovered >= 0 && HasPlayableVoice(store.entries()[static_cast<std::size_t>(hovered)])));
  }
  return consumed;
}

void BacklogScreen::Point(bool pointing) {
  // The cursor is set only on a change, so repeated calls do not keep overriding one chosen
  // elsewhere.
  if (pointing == pointing_) return;
  pointing_ = pointing;
  SetCursorType(pointing ? CursorController::kClickable : CursorController::kArrow);
}

void BacklogScreen::Dump() {
  std::vector<const LogEntry*> shown;
  if (open_)
    for (int row = 0; row < kBacklogRows; ++row) {
      const int page = view.page(row);
      // An empty row adds a null, so that an entry's place in the list is still its row.
      shown.push_back(page >= 0 ? &store.entries()[static_cast<std::size_t>(page)] : nullptr);
    }
  for (const std::string& line : store.DumpLines(shown)) DebugPrintf("%s", line.c_str());
}

void BacklogScreen::Draw() {
  if (!exists_) return;
  // Runs from 1 down to 0. With 0.05 s left it is 0.25: an opening backlog is then three quarters
  // visible, a closing one a quarter.
  const double v = fadeClock_ / kFadeSeconds;
  const double visibility = open_ ? 1.0 - v : v;
  // An open backlog passes even at visibility 0, its first moment of fading in; only a finished
  // closing fade frees the plane and the sprites.
  if (!open_ && visibility <= 0.0) {
    exists_ = false;
    textPlane_.reset();
    textValid_ = false;
    for (auto& mark : voiceMarks_) mark.reset();
    return;
  }
  IDirect3DDevice9* d = Device();
  if (!d) return;
  // Names and the voice mark's note are drawn with the window's own font.
  EnsureMessageFont();
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  d->SetTexture(0, nullptr);
  const int text_alpha = std::clamp(static_cast<int>(visibility * 255.0), 0, 255);
  if (DrawTextPlane()) {
    // The plane stands for the screen under it: its colour replaces what is there, and only the
    // back buffer's alpha fades with the backlog.
    const RECT game{GameRect.left, GameRect.top, GameRect.right, GameRect.bottom};
    const RECT source{0, 0, game.right - game.left, game.bottom - game.top};
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    // Used for alpha, these factors give a * a + old * (1 - a): a source alpha of 128 over 255
    // leaves about 191, and full alpha leaves 255.
    d->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_SRCCOLOR);
    d->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCCOLOR);
    D3DTexture::Draw(textPlane_.get(), &game, &source, (static_cast<D3DCOLOR>(text_alpha) << 24) | 0xFFFFFFu);
    d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
  } else {
    // Without a plane the dimmer and the rows go straight to the screen, fading with the backlog.
    FillQuad(RECT{0, 0, ScreenWidth, ScreenHeight}, static_cast<D3DCOLOR>(visibility * 128.0) << 24, D3DBLEND_SRCALPHA,
             D3DBLEND_INVSRCALPHA);
    // Straight to the screen, so the rows need no shift.
    DrawRows(text_alpha, 0, 0);
  }
  // The selected row stays lit while the backlog fades out, fading with it.
  if (view.selected() >= 0) {
    // Drawn over the plane and not into it, so moving the selection does not make the rows be
    // drawn again. The quad is added to what is there: at full visibility it raises blue by about
    // 120 and leaves the text readable.
    const int top = static_cast<int>(GameRect.top) + view.selected() * RowHeight();
    d->SetTexture(0, nullptr);
    FillQuad(RECT{GameRect.left, top, GameRect.right, top + RowHeight()},
             (static_cast<D3DCOLOR>(visibility * 192.0) << 24) | 0x0000A0u, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
  }
  // FillQuad has left additive blending on, which would make the controls glow instead of cover.
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  DrawControls(text_alpha);
  // The marks stay out of the plane as well, so an animated sprite or a changed voice volume shows
  // without a redraw of the rows.
  for (int row = 0; row < kBacklogRows; ++row)
    if (view.page(row) >= 0) DrawVoiceMark(row, text_alpha);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// True when the plane holds the rows as they are now; false sends Draw to its way without a plane.
bool BacklogScreen::DrawTextPlane() {
  IDirect3DDevice9* d = Device();
  const int width = static_cast<int>(GameRect.right - GameRect.left);
  const int height = static_cast<int>(GameRect.bottom - GameRect.top);
  if (!d || width <= 0 || height <= 0) return false;
  // A changed game size makes the old plane useless, and also gives a size that failed before no
  // say over the new one.
  if (textPlane_ && (textPlane_->image_width != width || textPlane_->image_height != height)) {
    textPlane_.reset();
    planeFailed_ = false;
  }
  // One failure is remembered, so that creation is not tried and logged again on every draw.
  if (!textPlane_ && !planeFailed_) {
    D3DTexture* made = nullptr;
    if (SUCCEEDED(CreateEmptyTexture(&made, static_cast<UINT>(width), static_cast<UINT>(height), 1,
                                     D3DUSAGE_RENDERTARGET, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT)) &&
        made && made->texture) {
      textPlane_ = D3DTextureRef::Adopt(made);
      SetD3DObjectName(made, "BACK MSG MESSAGE");
      textValid_ = false;
    } else {
      // Adopted by a temporary, which drops the half-made texture at once.
      if (made) D3DTextureRef::Adopt(made);
      planeFailed_ = true;
      DebugPrintf("Backlog: no text plane; the rows are drawn straight to the screen");
    }
  }
  if (!textPlane_) return false;
  // Scrolling shows up here as a row with another page. A closing fade keeps its pages and so
  // reuses the picture.
  for (int row = 0; row < kBacklogRows; ++row)
    if (planeRows_[row] != view.page(row)) textValid_ = false;
  if (textValid_) return true;
  // A copy of the screen under the backlog, dimmed, and the rows on it.
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* level = nullptr;
  bool copied = false;
  if (SUCCEEDED(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && back &&
      SUCCEEDED(textPlane_->texture->GetSurfaceLevel(0, &level)) && level) {
    const RECT game{GameRect.left, GameRect.top, GameRect.right, GameRect.bottom};
    const RECT whole{0, 0, width, height};
    // Takes what the back buffer holds at this moment, so the scene must already be drawn. It then
    // stays a still image until the next redraw. Both rectangles have the same size, so point
    // filtering copies pixel for pixel.
    copied = SUCCEEDED(d->StretchRect(back, &game, level, &whole, D3DTEXF_POINT));
  }
  // Both getters add a reference. A back buffer still held would make a later device reset fail.
  if (level) level->Release();
  if (back) back->Release();
  if (FAILED(D3D_SetRenderTarget(textPlane_->texture))) {
    // The normal target is put back before giving up, since the caller goes on to draw to the
    // screen.
    D3D_SetRenderTarget(nullptr);
    return false;
  }
  // Without a copy the rows stand on opaque black, not on whatever the texture held.
  if (!copied) textPlane_->ColorFill(nullptr, 0xFF000000u);
  DWORD kept[4] = {};
  d->GetRenderState(D3DRS_ALPHABLENDENABLE, &kept[0]);
  d->GetRenderState(D3DRS_SRCBLEND, &kept[1]);
  d->GetRenderState(D3DRS_DESTBLEND, &kept[2]);
  d->GetSamplerState(0, D3DSAMP_MINFILTER, &kept[3]);
  d->SetTexture(0, nullptr);
  // Half-transparent black dims the copy to about half, as the way without a plane does at full
  // visibility.
  FillQuad(RECT{0, 0, width, height}, 0x80000000u, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  // Rows are placed in screen coordinates while the plane starts at the game's corner: a game
  // rectangle starting at x = 80 needs a shift of -80. Alpha is full because the fade is applied
  // when the plane is drawn.
  DrawRows(255, -static_cast<int>(GameRect.left), -static_cast<int>(GameRect.top));
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, kept[0]);
  d->SetRenderState(D3DRS_SRCBLEND, kept[1]);
  d->SetRenderState(D3DRS_DESTBLEND, kept[2]);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, kept[3]);
  D3D_SetRenderTarget(nullptr);
  // Noted only now that the rows are really on the plane; the early return above leaves it to be
  // redrawn.
  for (int row = 0; row < kBacklogRows; ++row) planeRows_[row] = view.page(row);
  textValid_ = true;
  return true;
}

void BacklogScreen::DrawRows(int alpha, int dx, int dy) {
  IDirect3DDevice9* d = Device();
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // The rows' text runs share their states, so that they reach the GPU as one batch.
  sorvane::font::TextDrawScope text(d);
  DWORD old_ref = 0;
  d->GetRenderState(D3DRS_ALPHAREF, &old_ref);
  // DrawShadowedText finds 1 here already and puts 1 back, so the value does not change from run
  // to run within the batch.
  d->SetRenderState(D3DRS_ALPHAREF, 1);
  for (int row = 0; row < kBacklogRows; ++row)
    if (view.page(row) >= 0) DrawRow(row, alpha, dx, dy);
  d->SetRenderState(D3DRS_ALPHAREF, old_ref);
}

void BacklogScreen::DrawRow(int row, int alpha, int dx, int dy) {
  const int page = view.page(row);
  const LogEntry& entry = store.entries()[static_cast<std::size_t>(page)];
  const MessageSizes sz = CurrentMessageSizes();
  // With L = 24 the line pitch P is 34. In a game 800 wide the 28 columns take 672 and start at
  // 64, and in a row 150 high the four lines take 136 and start 7 down.
  const int L = sz.L, P = static_cast<int>(1.45 * L);
  const int W = static_cast<int>(GameRect.right - GameRect.left);
  const int x0 = static_cast<int>(GameRect.left) + (W - 28 * L) / 2 + dx;
  const int row_top = (RowHeight() - 4 * P) / 2;
  const int y0 = static_cast<int>(GameRect.top) + row_top + row * RowHeight() + dy;
  std::shared_ptr<MessageFont> window_font = WindowFont();
  if (!entry.name.empty() && window_font) {
    const SpeakerNameStyle style = SpeakerStyle(entry.name);
    const std::string shown = FormatSpeakerName(style.format, entry.name);
    DrawShadowedText(DeviceFont(window_font), static_cast<float>(x0 + L * style.offset), static_cast<float>(y0), shown,
                     style.colour, alpha);
  }
  std::shared_ptr<MessageFont> font = fonts.FindCachedFont(entry.font);
  if (!font) font = window_font;
  if (!font) return;
  const int height = font->Height() > 0 ? font->Height() : L;
  // A page font taller than L spreads the lines by the difference: height 30 with L = 24 and P =
  // 34 gives 40.
  const int advance = height - L + P;
  const int first_line = static_cast<int>(4 * sz.s) + P;
  // A row holds its page's name and three lines; a page longer than that shows what fits, so that
  // no line reaches into the next page's row. Only those lines are laid out.
  const int room = RowHeight() - row_top - first_line - height;
  const int max_lines = room < 0 ? 0 : room / std::max(1, advance) + 1;
  const int x = x0 - L, y = y0 + first_line;
  // What the row shows across: the game's width, from the row's text origin.
  const int shown_left = static_cast<int>(GameRect.left) + dx - x;
  const BacklogPageText& laid = layouts_.Get(page, entry, font, advance, max_lines, {shown_left, shown_left + W});
  D3DFont* ruby_font = DeviceFont(CurrentPage().rubyFont);
  for (const BacklogRun& run : laid.runs)
    DrawShadowedText(run.ruby ? ruby_font : DeviceFont(font), static_cast<float>(x + run.x),
                     static_cast<float>(y + run.y), run.text, CurrentPage().textColor, alpha);
}

void BacklogScreen::DrawControls(int alpha) {
  // The picture is cut into quarters: caps at the upper left, the thumb's body at the upper right,
  // the down arrow at the lower left and the up arrow at the lower right.
  if (!controls_.built || !view.controlsShown() || !controlsPicture_) return;
  D3DTexture* t = controlsPicture_.get();
  const int w = t->image_width, h = t->image_height;
  const D3DCOLOR colour = (static_cast<D3DCOLOR>(alpha) << 24) | 0xFFFFFFu;
  // Matches the one-pixel margin of the arrows' source rectangles, so they are drawn at their own
  // size and no neighbouring quarter shows at the edges.
  auto inset = [](RECT r) { return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; };
  if (view.upShown()) {
    const RECT src{w / 2 + 1, h / 2 + 1, w - 1, h - 1};
    const RECT dst = inset(controls_.up);
    D3DTexture::Draw(t, &dst, &src, colour);
  }
  if (view.downShown()) {
    const RECT src{1, h / 2 + 1, w / 2 - 1, h - 1};
    const RECT dst = inset(controls_.down);
    D3DTexture::Draw(t, &dst, &src, colour);
  }
  const int top = BodyTop();
  const RECT body_src{w / 2, 1, w, h / 2 - 1};
  const RECT body{controls_.thumbLeft, top, controls_.thumbRight, top + controls_.bodyHeight};
  D3DTexture::Draw(t, &body, &body_src, colour);
  // The upper cap is the quarter's top half and the lower cap its bottom half, less a line each
  // where they meet. A picture 64 high gives 15 lines for each, drawn unscaled against the body.
  const RECT top_src{0, 0, w / 2, h / 4 - 1};
  const RECT top_cap{controls_.thumbLeft, top - (h / 4 - 1), controls_.thumbRight, top};
  D3DTexture::Draw(t, &top_cap, &top_src, colour);
  const RECT bottom_src{0, h / 4 + 1, w / 2, h / 2};
  const int bottom = top + controls_.bodyHeight;
  const RECT bottom_cap{controls_.thumbLeft, bottom, controls_.thumbRight, bottom + (h / 2 - h / 4 - 1)};
  D3DTexture::Draw(t, &bottom_cap, &bottom_src, colour);
}

void BacklogScreen::DrawVoiceMark(int row, int alpha) {
  const LogEntry& entry = store.entries()[static_cast<std::size_t>(view.page(row))];
  if (!HasPlayableVoice(entry)) return;
  const MessageSizes sz = CurrentMessageSizes();
  const int L = sz.L, P = static_cast<int>(1.45 * L);
  const int W = static_cast<int>(GameRect.right - GameRect.left);
  const int x0 = static_cast<int>(GameRect.left) + (W - 28 * L) / 2;
  // One pitch below the name, beside the text. The placing repeats DrawRow's without its shift, as
  // marks go straight to the screen, so the two must be changed together.
  const int y = static_cast<int>(GameRect.top) + (RowHeight() - 4 * P) / 2 + P + row * RowHeight();
  // Negative means not looked for yet; afterwards 1 allows the sprite and 0 leaves the note, and
  // the file is not searched for again.
  if (voiceSprite_ < 0) {
    const std::string path = MakeFilePath(6, "%s", "voice");
    voiceSprite_ = !path.empty() && LocateFile(path) && MessageSpriteFactory() ? 1 : 0;
  }
  if (voiceSprite_ == 1) {
    std::unique_ptr<MessageSprite>& mark = voiceMarks_[row];
    // Each row has a sprite of its own, made when first needed and kept until the backlog has
    // faded out or is reset. If none can be made, the note below is drawn instead.
    if (!mark) {
      mark = MessageSpriteFactory()(MakeFilePath(6, "%s", "voice").c_str());
      if (mark) {
        mark->Play("VOICE", 25);
        mark->SetVisible(false);
      }
    }
    if (mark) {
      mark->SetPosition(static_cast<float>(x0 - L), static_cast<float>(y));
      mark->SetScale(static_cast<float>(sz.s));
      mark->SetAlpha(static_cast<float>(alpha) / 255.0f);
      // Shown only while drawn here, so that the frame's sprite pass never draws it elsewhere.
      mark->SetVisible(true);
      mark->Draw();
      mark->SetVisible(false);
      return;
    }
  }
  if (D3DFont* f = DeviceFont(WindowFont())) {
    static constexpr std::string_view kNote = "\x81\xF4";  // the eighth note
    D3DFont::Draw(static_cast<float>(x0 - 3 * L), static_cast<float>(y), nullptr, 0, kNote.data(),
                  kNote.data() + kNote.size(), nullptr, f, f->flags, (static_cast<D3DCOLOR>(alpha) << 24) | 0xFFFF00u,
                  1.0f, 1.0f, nullptr);
  }
}
