// The script functions of the title screen and its gallery: the title's data files, its buttons and
// process, the flags, modes and pages, the item menu and the item calls.
#include <algorithm>
#include <array>

#include "adv/engine/script_engine.h"
#include "adv/engine/script_path.h"
#include "adv/layers/layer_capture.h"
#include "adv/menus/script_menu.h"
#include "adv/message/enter_cursor.h"
#include "adv/message/script_text_encoding.h"
#include "adv/process/scenario_services.h"
#include "adv/replay/replay_state.h"
#include "adv/system/system_commands.h"
#include "adv/variables/script_variables.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/font/message_font_setting.h"
#include "device/input/cursor_controller.h"
#include "device/input/di_application.h"
#include "script/bindings/script_operations.h"
#include "script/bindings/title_item_name.h"
#include "title/title_screen.h"

namespace {

using sorvane::script::FillScriptOperation;
using S = const char*;
using I = std::int32_t;

constexpr double kActivationLock = 0.1;

// Script strings may be null, and a std::string must not be built from a null pointer.
std::string Text(S s) { return s ? s : ""; }

// A data file's loader; the logged line when it fails.
bool Loaded(bool ok, const char* error) {
  // The text goes through "%s", so a percent sign in it is not read as a format.
  if (!ok) DebugPrintf("%s", error);
  return ok;
}

// The flag file lives among the save files, by number.
class save_folder_flags_t : public title::FlagFileStore {
 public:
  std::optional<std::vector<std::uint8_t>> Read(int number) override {
    const std::string path = MakeFilePathW(1, number);
    // No value means there is no such file; a file that is there but fails to load gives an empty
    // vector below, so the gallery can tell the two apart.
    if (path.empty() || !LocateFileW(path)) return std::nullopt;
    std::size_t size = 0;
    FileBuffer buffer = LoadFileW(path, &size);
    if (!buffer) return std::vector<std::uint8_t>{};
    return std::vector<std::uint8_t>(buffer.data(), buffer.data() + size);
  }
  bool Write(int number, std::span<const std::uint8_t> bytes) override {
    const std::string path = MakeFilePathW(1, number);
    return !path.empty() && SaveFileW(bytes.size(), true, path, bytes.data());
  }
};

// The store is static, so the reference handed to LoadFlagData stays valid after the script call
// ends.
save_folder_flags_t& FlagStore() {
  static save_folder_flags_t store;
  return store;
}

// Moves the system pointer to where it is, so that the title sees a pointer move and hovers anew.
void NudgePointer() {
  const POINT p = DIApplication::Instance().pointer;
  CursorController::Instance().WarpPointer(p.x, p.y);
  TitleState().polled = POINT{-1, -1};
}

void InitTitle() {
  title_state_t& s = TitleState();
  if (CTitleProcess* p = s.process) {
    // The pointer is cleared before the release, so code run by the release finds no current
    // process.
    s.process = nullptr;
    p->Release();
  }
  s.process = nullptr;
  // A fresh view replaces the old one with its buttons. Loaded pictures stay in the texture map
  // until EndAddTitleItem or a full release drops them.
  s.view = std::make_unique<title::TitleView>();
  s.exit_requested = false;
}

void ExecTitle() {
  title_state_t& s = TitleState();
  // A second call while a process exists changes nothing. The process is created even without a
  // view; only the reset of Result and the pointer nudge depend on one.
  if (s.process) return;
  s.process = new CTitleProcess();
  SetEnterCursorVisible(false);  // the title waits for no page
  if (s.view) {
    SetVar("Result", 0);
    NudgePointer();
  }
}

void ActiveMouse() {
  title_state_t& s = TitleState();
  NudgePointer();
  if (s.process) {
    s.process->update_enabled = 1;
    s.process->draw_enabled = 1;
  }
  // The lock is set whether or not a process exists, and after the nudge.
  s.mouse_lock = kActivationLock;
}

void EndAddTitleItem() {
  title_state_t& s = TitleState();
  if (s.view) {
    // EndAdd comes before the release, which keeps just the pictures named by the view's buttons
    // at that moment. Releasing here rather than earlier lets a picture used by both old and new
    // buttons stay loaded.
    s.view->EndAdd();
    ReleaseUnusedTitleTextures();
  }
  DeleteTitleBalloon();
}

bool AddTitleItem(S layout, I number, S animation) {
  if (!TitleState().view) return false;
  // The same number is formatted into both names, so a layout and its animation are picked as a
  // pair.
  const std::string layout_name = sorvane::script::FormatTitleItemName(Text(layout), number);
  const std::string animation_name = sorvane::script::FormatTitleItemName(Text(animation), number);
  return Loaded(LoadTitleLayout(layout_name, animation_name), "Title: AddItem error.");
}

// The capture is made with or without title data: without them the scene draws nothing and the
// layer holds the screen as it stands.
void CaptureTitle() {
  DrawTitleScene();
  CaptureLayer("title", "", 1.0, 0);
}

// The item menu's owner: an enabled entry becomes the choice, a disabled one is refused, a cancel
// keeps the right click that made it from reaching a button.
int OnItemMenuEvent(CMenu* menu, int event, int item, void*) {
  if (event == kMenuDecide && item >= 0) {
    // A refused entry leaves the menu open and still counts as handled, so the player can choose
    // again.
    if (!TitleGallery().DecideItemMenu(item)) {
      PlayTitleSound("se003");
      return 1;
    }
    // The shared pointer is cleared before the delete, so nothing reached from the deletion finds
    // the dying menu through it.
    TitleState().item_menu = nullptr;
    delete menu;
    PlayTitleSound("se001");
    return 1;
  }
  if (event == kMenuCancel) {
    TitleState().item_menu = nullptr;
    delete menu;
    TitleGallery().CloseItemMenu();
    PlayTitleSound("se002");
    if (TitleState().view) TitleState().view->SuppressRightClick();
    return 1;
  }
  // Compared first, because by then item_menu may already point to a newer menu, which must stay
  // known.
  if (event == kMenuDestroy && TitleState().item_menu == menu) TitleState().item_menu = nullptr;
  return 0;
}

void ItemMenu(I item, const std::array<S, 8>& texts) {
  std::vector<std::string> entries_text;
  for (S t : texts) entries_text.push_back(Text(t));
  title_state_t& s = TitleState();
  // There are three outcomes: no value leaves an open menu as it is, an empty list closes it
  // without a new one, and a filled list replaces it.
  const std::optional<std::vector<title::ItemMenuEntry>> entries = TitleGallery().OpenItemMenu(item, entries_text);
  if (!entries) return;
  // Building a menu first closes the one still open, also for an item with too many names for one.
  DeleteTitleBalloon();
  // The menu may have gone by another way, so the list of live menus is asked before the pointer
  // is deleted; an unlisted one is merely forgotten.
  if (s.item_menu && script_menus::IsListed(s.item_menu)) delete s.item_menu;
  s.item_menu = nullptr;
  if (entries->empty()) return;
  // The smaller of the two screen ratios keeps the text in proportion to 1280 by 720, where the
  // size is 25. At 1920 by 1080 it is 37.5, cut to 37, and the size passed to Init is 1.2 * 37 =
  // 44.4, cut to 44.
  const int ui_font = static_cast<int>(std::min(ScreenWidth / 1280.0, ScreenHeight / 720.0) * 25);
  CMenu* menu =
      CMenu::Init(new CMenu, CMenu::kAuto, static_cast<int>(1.2 * ui_font), OnItemMenuEvent, nullptr, 0x80000000u);
  if (!menu) return;
  menu->SetFrameImages(MakeFilePath(18, "%s", "frame").c_str());
  LOGFONTA font = ReadMessageFontSetting().desc;
  font.lfHeight = ui_font;
  menu->SetFont(font);
  for (const title::ItemMenuEntry& e : *entries) {
    MenuItemDesc desc;
    // The pointer refers to the string inside entries, which lives until this function returns.
    desc.text = e.text.c_str();
    // Disabled entries are still shown, in grey and with the unselectable flag; DecideItemMenu
    // also has its say when an entry is chosen.
    desc.flags = e.enabled ? 0 : kItemUnselectable;
    desc.colour = e.enabled ? 0xFFFFFFFFu : 0xFF808080u;
    menu->AddItem(desc);
  }
  menu->Layout();
  menu->Activate();
  s.item_menu = menu;
}

void ItemCall(I k, S label) {
  const std::optional<std::string> script = TitleGallery().ItemCallScript(k);
  // Without a script, or with a label that is not a plain name, nothing happens and the tooltip
  // stays.
  if (!script || !title::IsPlainName(Text(label))) return;
  DeleteTitleBalloon();
  CallScript(ScriptPath(*script).c_str(), Text(label).c_str());
}

void CallVisual(I item) {
  // The negative test comes first, since a negative item cast to size_t would become a huge index.
  if (item < 0 || static_cast<std::size_t>(item) >= TitleGallery().Items().size()) return;
  DeleteTitleBalloon();
  // The call needs a running script frame and the label "normal", which must exist because it is
  // the fallback below. The tooltip is gone even when this returns.
  if (ScriptFrameCount() == 0 || !IsExistLabel(ScriptPath("title_cg").c_str(), "normal")) return;
  const std::vector<std::string> names =
      title::Gallery::SplitNames(TitleGallery().Items()[static_cast<std::size_t>(item)]);
  // The item's first name serves as the label if it is plain and exists in title_cg; otherwise
  // "normal" is called.
  std::string label = names.empty() ? std::string() : names.front();
  if (label.empty() || !title::IsPlainName(label) || !IsExistLabel(ScriptPath("title_cg").c_str(), label.c_str()))
    label = "normal";
  CallScript(ScriptPath("title_cg").c_str(), label.c_str());
}

}  // namespace

void InstallTitleScreen() {
  // The functions keep a reference to the gallery, so it must outlive their registration.
  title::Gallery& g = TitleGallery();
  FillScriptOperation("LoadTitleScranbleData", [&g](S name) {
    const auto bytes = ReadTitleDataFile(Text(name));
    // A missing file fails here without reaching the gallery. The balloon loader below gets the
    // empty optional instead, and the page loader an empty span, so those two decide for
    // themselves what absence means.
    return Loaded(bytes && g.LoadScrambleKey(*bytes), "Title: LoadScranbleCode error.");
  });
  FillScriptOperation("LoadTitleNameData", [&g](S name) {
    const auto bytes = ReadTitleDataFile(Text(name));
    return Loaded(bytes && g.LoadNames(*bytes), "Title: LoadName error.");
  });
  FillScriptOperation("LoadTitleBalloonData", [&g](S name) {
    return Loaded(g.LoadBalloons(ReadTitleDataFile(Text(name))), "Title: LoadBalloon error.");
  });
  FillScriptOperation("LoadTitlePageData", [&g](S name) {
    const auto bytes = ReadTitleDataFile(Text(name));
    // The span points into the local bytes, so it is valid for this call alone.
    return Loaded(g.LoadPages(bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>()),
                  "Title: LoadPage error.");
  });
  FillScriptOperation("LoadTitleFlagData",
                      [&g](I number) { return Loaded(g.LoadFlagData(number, FlagStore()), "Title: LoadFlag error."); });
  FillScriptOperation("ExitTitle", [] {
    // This just raises a flag on the title state; the process is not released here.
    if (TitleState().view) TitleState().exit_requested = true;
  });
  FillScriptOperation("InitTitle", [] { InitTitle(); });
  FillScriptOperation("_ExecTitle", [] { ExecTitle(); });
  FillScriptOperation("CaptureTitle", [] { CaptureTitle(); });
  FillScriptOperation("InitMouse", [] {
    if (TitleState().view) TitleState().view->ResetPointer();
  });
  FillScriptOperation("ActiveMouse", [] { ActiveMouse(); });
  // Scripts call this first, then _AddTitleItem for each layout, then EndAddTitleItem, which
  // completes the list and drops unused pictures.
  FillScriptOperation("BeginAddTitleItem", [] {
    if (TitleState().view) TitleState().view->BeginAdd();
  });
  FillScriptOperation("EndAddTitleItem", [] { EndAddTitleItem(); });
  FillScriptOperation("_AddTitleItem",
                      [](S layout, I number, S animation) { return AddTitleItem(layout, number, animation); });
  // The three strings belong to the script's argument list; the item alone decides what is called.
  FillScriptOperation("_CallVisual", [](I item, S, S, S) { CallVisual(item); });
  FillScriptOperation("_MeMenu", [](I item, S t1, S t2, S t3, S t4, S t5, S t6, S t7, S t8) {
    const std::array<S, 8> texts = {t1, t2, t3, t4, t5, t6, t7, t8};
    // The texts are checked one by one before the menu is built from them.
    for (S text : texts) CheckShownScriptText("_MeMenu", text);
    ItemMenu(item, texts);
  });
  FillScriptOperation("_MeCall", [](I k, S label) { ItemCall(k, label); });
  FillScriptOperation("GetSave99Flag", [&g](I item) { return g.GetFlag(item); });
  FillScriptOperation("SetSave99Flag", [&g](I item, I value) { g.SetFlag(item, value); });
  FillScriptOperation("CheckFlag", [&g](S name) { return g.CheckFlag(Text(name)); });
  FillScriptOperation("SetTitleMode", [&g](I mode) { g.SetMode(mode); });
  FillScriptOperation("SetTitlePageMax", [&g](I pages) { g.SetPageMax(pages); });
  FillScriptOperation("SetTitlePage", [&g](I page) { g.SetPage(page); });
  FillScriptOperation("BackTitlePage", [&g] { g.TurnPage(-1); });
  FillScriptOperation("NextTitlePage", [&g] { g.TurnPage(1); });
  FillScriptOperation("GetTitleMode", [&g] { return g.Mode(); });
  FillScriptOperation("GetTitlePage", [&g] { return g.CurrentPage(); });
  FillScriptOperation("InterruptSkip", [] { ReplayStatus().stop = 1; });
  InstallStaffRoll();
}
