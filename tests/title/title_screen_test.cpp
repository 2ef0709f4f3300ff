// The title screen and the staff roll through their script functions on the null device: a title
// built from its layout file, played with the pointer and ended; the gallery's flag bytes by
// number; the staff roll refusing a file of the wrong size and fading out on its own.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "adv/layers/layer_list.h"
#include "adv/layers/screen_effects.h"
#include "adv/menus/script_menu.h"
#include "adv/process/scenario_services.h"
#include "adv/process/settings_input_config.h"
#include "adv/variables/script_variables.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "app/settings/settings_registry.h"
#include "app/shell/process.h"
#include "app/shell/screen_geometry.h"
#include "app/shell/shell_services.h"
#include "core/log.h"
#include "device/input/di_application.h"
#include "script/bindings/script_operations.h"
#include "system/system_fixture.h"
#include "title/title_context_menu.h"
#include "title/title_fixture.h"
#include "title/title_screen.h"

namespace {

using sorvane::script::ArgValue;
using sorvane::script::ResultValue;

constexpr UINT kMouseMove = 0x0200;
constexpr UINT kLeftDown = 0x0201;
constexpr UINT kLeftUp = 0x0202;

class TitleScreenTest : public system_test::SystemEnv {
 protected:
  void SetUp() override {
    SystemEnv::SetUp();
    listener_ = sorvane::AddLogListener([this](std::string_view text) { log.append(text).append("\n"); });
    InstallTitleScreen();
    TitleGallery() = title::Gallery{};
  }
  void TearDown() override {
    ReleaseTitleScreen();
    while (CProcess* top = GetTopProcess()) top->Release();
    TitleGallery() = title::Gallery{};
    sorvane::RemoveLogListener(listener_);
    SystemEnv::TearDown();
  }

  // Runs a script function with its arguments as the binding hands them on.
  static ResultValue Call(const char* name, std::vector<ArgValue> args = {}) {
    ResultValue result;
    args.emplace_back(std::int32_t{0});  // never read: keeps the array non-empty
    EXPECT_TRUE(sorvane::script::CallScriptOperation(name, args.data(), result)) << name;
    return result;
  }
  static bool Bool(const ResultValue& r) { return std::get<bool>(r); }
  static double Number(const ResultValue& r) { return std::get<double>(r); }

  void WriteData(const std::string& name, const std::vector<std::uint8_t>& bytes) { WriteFile("data/" + name, bytes); }
  // The title of TwoButtons(), running.
  void ShowTwoButtons();

  std::string log;
  int listener_ = 0;
};

// Two buttons side by side: "start" (result 1, calls no label) and "quit" (result 2).
std::vector<std::uint8_t> TwoButtons() {
  title_test::LayoutSpec start;
  start.normal = "btn";
  start.x = 100;
  start.y = 100;
  start.left = 1;
  title_test::LayoutSpec quit = start;
  quit.id = 2;
  quit.x = 300;
  quit.left = 2;
  return title_test::LayoutBytes({start, quit});
}

void TitleScreenTest::ShowTwoButtons() {
  WritePicture("bmp/title/btn.png", 100, 40);
  WriteData("menu.dat", TwoButtons());
  Call("InitTitle");
  Call("_AddTitleItem", {"menu", std::int32_t{-1}, ""});
  Call("EndAddTitleItem");
  Call("_ExecTitle");
}

TEST_F(TitleScreenTest, ATitleIsBuiltPlayedWithThePointerAndEnded) {
  WritePicture("bmp/title/btn.png", 100, 40);
  WriteData("menu1.dat", TwoButtons());
  Call("InitTitle");
  Call("BeginAddTitleItem");
  // The item number goes into the layout's name by its one integer conversion.
  EXPECT_TRUE(Bool(Call("_AddTitleItem", {"menu%d", std::int32_t{1}, ""})));
  Call("EndAddTitleItem");
  ASSERT_EQ(TitleState().view->Buttons().size(), 2u);
  Call("_ExecTitle");
  ASSERT_TRUE(IsTopProcess("Title"));
  EXPECT_EQ(GetVar("Result"), 0);

  CProcess* title = GetTopProcess();
  draws_.clear();
  title->Draw();
  EXPECT_EQ(draws_.size(), 2u);  // one quad a button

  // Down on one button and up on the other is no click; down and up on the same one is.
  title->WindowMessage(nullptr, kMouseMove, 0, (120 << 16) | 150);
  title->WindowMessage(nullptr, kLeftDown, 0, 0);
  title->WindowMessage(nullptr, kMouseMove, 0, (120 << 16) | 350);
  title->WindowMessage(nullptr, kLeftUp, 0, 0);
  EXPECT_EQ(GetVar("Result"), 0);
  title->WindowMessage(nullptr, kLeftDown, 0, 0);
  title->WindowMessage(nullptr, kLeftUp, 0, 0);
  EXPECT_EQ(GetVar("Result"), 2);
  EXPECT_EQ(TitleState().view->Pressed(), 1);

  // A second _ExecTitle while the title runs does nothing; ExitTitle ends it at its next update.
  Call("_ExecTitle");
  EXPECT_EQ(ProcessStack().size(), 1u);
  Call("ExitTitle");
  title->Update(1.0 / 30);
  EXPECT_EQ(GetTopProcess(), nullptr);
  EXPECT_EQ(TitleState().process, nullptr);
}

// CaptureTitle always leaves a "title" picture of the screen: drawn over by the buttons when title
// data exist, the screen as it stands when none do.
TEST_F(TitleScreenTest, CaptureTitleMakesTheTitleLayerWithOrWithoutTitleData) {
  for (const bool data : {false, true}) {
    SCOPED_TRACE(data);
    if (data) ShowTwoButtons();
    ASSERT_EQ(TitleState().view != nullptr, data);
    draws_.clear();
    Call("CaptureTitle");
    EXPECT_EQ(draws_.size(), data ? 2u : 0u);
    const CLayer* shot = FindPictureLayer("title");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width, kVirtualWidth);
    RemoveLayers(nullptr);
  }
}

// The lock that ActiveMouse sets belongs to the program, not to a view: a title built anew under
// it still ignores a left press until it has run out.
TEST_F(TitleScreenTest, TheMouseLockOfActiveMouseOutlastsANewTitle) {
  Call("ActiveMouse");
  ShowTwoButtons();
  CProcess* title = GetTopProcess();
  ASSERT_NE(title, nullptr);
  title->WindowMessage(nullptr, kMouseMove, 0, (120 << 16) | 150);
  EXPECT_EQ(title->WindowMessage(nullptr, kLeftDown, 0, 0), 1);
  EXPECT_EQ(TitleState().view->PressedDown(), -1);
  title->Update(0.2);
  EXPECT_EQ(title->WindowMessage(nullptr, kLeftDown, 0, 0), 0);
  EXPECT_EQ(TitleState().view->PressedDown(), 0);
}

// Keys reach the title as key messages: Down moves the pointer onto the button below it, Enter
// clicks there, as a mouse would.
TEST_F(TitleScreenTest, TheKeyboardMovesThePointerOntoAButtonAndClicksIt) {
  ShowTwoButtons();
  CProcess* title = GetTopProcess();
  const auto press = [&](int code) {
    for (bool down : {true, false}) {
      Key(code, down);
      title->Update(1.0 / 30);
      DispatchPendingMessages();
    }
  };
  press(0xD0);  // Down: onto the nearest button below the pointer
  EXPECT_EQ(TitleState().view->Hovered(), 0);
  press(0x1C);  // Enter
  DispatchPendingMessages();
  EXPECT_EQ(GetVar("Result"), 1);
  EXPECT_EQ(TitleState().view->Pressed(), 0);
}

// A held arrow repeats as the keyboard's own repeat: at once, then after the repeat delay. The
// wheel moves the pointer only while the wheel is enabled in the settings.
TEST_F(TitleScreenTest, AHeldArrowRepeatsAndTheWheelFollowsItsSetting) {
  WritePicture("bmp/title/btn.png", 100, 40);
  title_test::LayoutSpec first;
  first.normal = "btn";
  first.x = 100;
  first.y = 100;
  first.left = 1;
  // A row of three and one button below the first.
  std::vector<title_test::LayoutSpec> row{first, first, first, first};
  for (int i = 1; i < 4; ++i) {
    row[i].id = i + 1;
    row[i].x = i < 3 ? 100 + 200 * i : 100;
    row[i].y = i < 3 ? 100 : 300;
    row[i].left = i + 1;
  }
  WriteData("menu.dat", title_test::LayoutBytes(row));
  Call("InitTitle");
  Call("_AddTitleItem", {"menu", std::int32_t{-1}, ""});
  Call("EndAddTitleItem");
  Call("_ExecTitle");
  CProcess* title = GetTopProcess();
  DIApplication& in = DIApplication::Instance();
  const auto frame = [&] {
    title->Update(1.0 / 30);
    DispatchPendingMessages();
  };
  for (bool down : {true, false}) {
    Key(0xD0, down);  // Down: onto the nearest button below the pointer
    frame();
  }
  ASSERT_EQ(TitleState().view->Hovered(), 0);
  in.keyRepeatDelay = 0.5;
  in.keyRepeatInterval = 0.1;
  Key(0xCD, true);  // Right, held
  frame();
  EXPECT_EQ(TitleState().view->Hovered(), 1) << "at once";
  for (int i = 0; i < 10; ++i) {
    DIApplication::Instance().Poll();
    frame();
  }
  EXPECT_EQ(TitleState().view->Hovered(), 1) << "not before the delay";
  for (int i = 0; i < 6; ++i) {
    DIApplication::Instance().Poll();
    frame();
  }
  EXPECT_EQ(TitleState().view->Hovered(), 2) << "after the delay";
  Key(0xCD, false);
  frame();

  auto& settings = sorvane::settings::MainSettingValues();
  in.SetHasWheel(true);
  for (int enabled : {0, 1}) {
    SCOPED_TRACE(enabled);
    settings.Set("WheelEnable", enabled);
    sorvane::platform::InputEvent e;
    e.kind = sorvane::platform::InputEventKind::MouseWheel;
    e.value = -120;  // toward the player: Down, onto the button below the first
    in.FeedEvent(e);
    in.Poll();
    frame();
    EXPECT_EQ(TitleState().view->Hovered(), enabled ? 3 : 2);
  }
}

// A pad button for the fast-forward entry, as a pad button configuration would give it.
struct PadFastForward : SettingsInputConfig {
  int SkipPadButton() override { return 2; }
};

TEST_F(TitleScreenTest, ControlOrTheFastForwardPadButtonRunsTheTitleTenTimesAsFast) {
  ShowTwoButtons();
  CProcess* title = GetTopProcess();
  const auto feed = [](sorvane::platform::InputEventKind kind, int code) {
    sorvane::platform::InputEvent e;
    e.kind = kind;
    e.code = code;
    DIApplication::Instance().FeedEvent(e);
    DIApplication::Instance().Poll();
  };
  const auto step = [&] {
    const double before = TitleState().view->HoverTime();
    title->Update(0.1);
    return TitleState().view->HoverTime() - before;
  };
  EXPECT_NEAR(step(), 0.1, 1e-9);
  feed(sorvane::platform::InputEventKind::KeyDown, 0x1D);  // left Control held
  EXPECT_NEAR(step(), 1.0, 1e-9);
  feed(sorvane::platform::InputEventKind::KeyUp, 0x1D);

  // Pad button 2 held: only fast when the configuration maps it to fast-forward.
  feed(sorvane::platform::InputEventKind::PadAdded, 0);
  feed(sorvane::platform::InputEventKind::PadButtonDown, 2);
  EXPECT_NEAR(step(), 0.1, 1e-9);
  PadFastForward pads;
  ScenarioServices().inputConfig.Use(&pads);
  EXPECT_NEAR(step(), 1.0, 1e-9);
  ScenarioServices().inputConfig.Use(nullptr);
  feed(sorvane::platform::InputEventKind::ReleaseAll, 0);
}

TEST_F(TitleScreenTest, AnItemNameIsNeverUsedAsAFormatOfItsOwn) {
  WritePicture("bmp/title/btn.png", 100, 40);
  WriteData("menu%s%n.dat", TwoButtons());
  Call("InitTitle");
  // Conversions other than one integer stand for themselves: the file named so is loaded.
  EXPECT_TRUE(Bool(Call("_AddTitleItem", {"menu%s%n", std::int32_t{7}, "%s%n"})));
  // A layout that does not exist fails with the title's error.
  EXPECT_FALSE(Bool(Call("_AddTitleItem", {"none%d", std::int32_t{3}, ""})));
  EXPECT_NE(log.find("Title: AddItem error."), std::string::npos);
  // Without a view there is nothing to add to.
  ReleaseTitleScreen();
  EXPECT_FALSE(Bool(Call("_AddTitleItem", {"menu%s%n", std::int32_t{-1}, ""})));
}

TEST_F(TitleScreenTest, TheFlagBytesAreReadAndWrittenOnlyForItemsThatExist) {
  WriteData("names.dat", title_test::TextRecords({"cg01", "cg02+cg03", "cg04"}));
  WriteData("key.dat", title_test::Word(0x1234567));
  ASSERT_TRUE(Bool(Call("LoadTitleNameData", {"names"})));
  ASSERT_TRUE(Bool(Call("LoadTitleScranbleData", {"key"})));
  ASSERT_TRUE(Bool(Call("LoadTitleFlagData", {std::int32_t{200}})));
  const std::string file = MakeFilePathW(1, 200);

  ASSERT_TRUE(TitleGallery().SetMeFlag("cg01", true));  // a name seen: the file keeps it
  Call("SetSave99Flag", {std::int32_t{1}, std::int32_t{3}});
  EXPECT_EQ(Number(Call("GetSave99Flag", {std::int32_t{1}})), 3);
  EXPECT_TRUE(Bool(Call("CheckFlag", {"cg03"})));
  const std::string written = title_test::ReadFileText(file);
  EXPECT_FALSE(written.empty());
  for (std::int32_t outside : {-1, 3, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(Number(Call("GetSave99Flag", {outside})), 0);
    Call("SetSave99Flag", {outside, std::int32_t{1}});
  }
  EXPECT_EQ(title_test::ReadFileText(file), written);  // nothing saved for an item that is not there
  // The names seen come back from the file; a byte set by SetSave99Flag held until this load.
  TitleGallery() = title::Gallery{};
  Call("LoadTitleNameData", {"names"});
  Call("LoadTitleScranbleData", {"key"});
  ASSERT_TRUE(Bool(Call("LoadTitleFlagData", {std::int32_t{200}})));
  EXPECT_EQ(Number(Call("GetSave99Flag", {std::int32_t{0}})), 1);
  EXPECT_EQ(Number(Call("GetSave99Flag", {std::int32_t{1}})), 0);
  // A number of another save file is refused.
  EXPECT_FALSE(Bool(Call("LoadTitleFlagData", {std::int32_t{1}})));
  EXPECT_NE(log.find("Title: LoadFlag error."), std::string::npos);
}

// The item menu lists an item's names: a name not seen yet is refused, a seen one is the choice
// the title calls "_mecall" with; a cancel keeps its right click from reaching a button.
TEST_F(TitleScreenTest, TheItemMenuRefusesUnseenNamesAndKeepsTheChoiceOfASeenOne) {
  WriteData("names.dat", title_test::TextRecords({"scene1+scene2", "a+b+c+d+e+f+g+h+i"}));
  WriteData("key.dat", title_test::Word(77));
  Call("LoadTitleNameData", {"names"});
  Call("LoadTitleScranbleData", {"key"});
  Call("LoadTitleFlagData", {std::int32_t{200}});
  WritePicture("bmp/title/btn.png", 100, 40);
  title_test::LayoutSpec item;
  item.normal = "btn";
  item.x = 100;
  item.y = 100;
  item.right = 5;
  WriteData("item.dat", title_test::LayoutBytes({item}));
  Call("InitTitle");
  Call("_AddTitleItem", {"item", std::int32_t{-1}, ""});
  Call("EndAddTitleItem");
  Call("SetSave99Flag", {std::int32_t{0}, std::int32_t{1}});  // the first name seen
  const auto open = [] {
    Call("_MeMenu", {std::int32_t{0}, "first", "second", "", "", "", "", "", ""});
    return TitleState().item_menu;
  };
  CMenu* menu = open();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->ItemCount(), 2);
  menu->CallOwner(kMenuDecide, 1);
  EXPECT_EQ(TitleState().item_menu, menu);  // still open
  EXPECT_EQ(TitleGallery().Choice(), -1);
  menu->CallOwner(kMenuDecide, 0);
  EXPECT_EQ(TitleState().item_menu, nullptr);
  EXPECT_EQ(TitleGallery().Choice(), 0);
  EXPECT_EQ(sounds, (std::vector<std::string>{"se003", "se001"}));

  CloseTitleItemMenu();
  menu = open();
  ASSERT_NE(menu, nullptr);
  menu->CallOwner(kMenuCancel, 0);
  EXPECT_EQ(TitleState().item_menu, nullptr);
  EXPECT_EQ(TitleGallery().Choice(), -1);
  // The right click that cancelled does not also reach the button under it; the next one does.
  title::TitleView& view = *TitleState().view;
  EXPECT_FALSE(view.RightDown(150, 120).result);
  view.RightUp();
  EXPECT_EQ(view.RightDown(150, 120).result, 5);

  // An item menu that is not built (no such item) leaves the open one open.
  menu = open();
  ASSERT_NE(menu, nullptr);
  Call("_MeMenu", {std::int32_t{5}, "", "", "", "", "", "", "", ""});
  EXPECT_EQ(TitleState().item_menu, menu);
  // One for an item of more names than a menu lists closes the open one and shows none.
  Call("_MeMenu", {std::int32_t{1}, "", "", "", "", "", "", "", ""});
  EXPECT_EQ(TitleState().item_menu, nullptr);
  EXPECT_EQ(TitleGallery().Choice(), -1);
  CloseTitleItemMenu();
}

TEST_F(TitleScreenTest, AStaffRollOfTheWrongSizeIsRefusedAndFadesOutOnItsOwn) {
  WriteData("bad.dat", std::vector<std::uint8_t>(264, 0));
  EXPECT_FALSE(Bool(Call("_BeginStaffroll", {"bad", true})));
  EXPECT_NE(log.find("SSRData load error(size:264 265)"), std::string::npos) << log;
  EXPECT_NE(log.find("staffroll begin error(new CStaffRoll)"), std::string::npos);
  // The first roll of an installation lets the next one be skipped.
  EXPECT_EQ(ReadRegistryBool("main", "StaffSkip"), 1u);
  CProcess* roll = GetTopProcess();
  ASSERT_NE(roll, nullptr);
  EXPECT_EQ(roll->name(), "Staffroll");
  // No roll means every roll has ended: the 4-second fade runs and the process goes.
  int updates = 0;
  while (GetTopProcess() == roll && updates < 200) {
    roll->Draw();
    roll->Update(0.05);
    ++updates;
  }
  EXPECT_EQ(GetTopProcess(), nullptr);
  EXPECT_NEAR(updates * 0.05, 4.0, 0.06);
}

TEST_F(TitleScreenTest, TheContextMenuOffersTheSavedGamesAndPostsTheChosenLoadCommand) {
  ShowTwoButtons();
  TitleContextEntries() = [] { return std::vector<title_context_entry_t>{{"003 Platform", 40203}}; };
  struct commands_t : NullShellSystemCommands {
    void RunSaveLoadCommand(int id, int, int) override { commands.push_back(id); }
    std::vector<int> commands;
  } system;
  ShellSystemCommandsSlot().Use(&system);
  std::vector<int>& commands = system.commands;

  EXPECT_EQ(GetTopProcess()->WindowMessage(nullptr, WM_USER, 0, 0), 0);
  ASSERT_EQ(ToplevelMenus().size(), 1u);
  toplevel_menu_t& menu = *ToplevelMenus().front();
  ASSERT_EQ(menu.menu().Items().size(), 2u);  // the saved game and the way back
  menu2::Cell first{0, 0};
  menu.OnDecide(menu.menu(), true, &first);
  EXPECT_TRUE(ToplevelMenus().empty());
  DispatchPendingMessages();
  EXPECT_EQ(commands, (std::vector<int>{40203}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"se001"}));

  ShellSystemCommandsSlot().Use(nullptr);
  TitleContextEntries() = nullptr;
}

}  // namespace

namespace {

// The runtime's side of the title's effect calls: each call named, with the buttons drawn so far and
// the destination blend at a draw.
class title_effects_recorder_t final : public screen_effects_t {
 public:
  explicit title_effects_recorder_t(const std::vector<menu2_test::DrawRecord>* draws) : draws_(draws) {
    ScreenEffects().Use(this);
  }
  ~title_effects_recorder_t() override { ScreenEffects().Use(nullptr); }
  void advance(double dt, std::uint32_t mask) override {
    calls.push_back("advance " + std::to_string(dt) + " " + std::to_string(mask));
  }
  void refresh() override { calls.push_back("refresh after " + std::to_string(draws_->size())); }
  void draw_layer(int layer, std::uint32_t mask) override {
    DWORD destination = 0;
    D3DApplication::Instance()->device->GetRenderState(D3DRS_DESTBLEND, &destination);
    calls.push_back("draw " + std::to_string(layer) + " " + std::to_string(mask) + " blend " +
                    std::to_string(destination));
  }
  void mark_view_stale() override { calls.push_back("stale"); }
  void clear_all() override { calls.push_back("clear"); }

  std::vector<std::string> calls;

 private:
  const std::vector<menu2_test::DrawRecord>* draws_;
};

TEST_F(TitleScreenTest, TheEffectsAdvanceWithTheTitleAndDrawBeforeTheButtonsOfLayerEight) {
  WritePicture("bmp/title/btn.png", 100, 40);
  title_test::LayoutSpec low;
  low.normal = "btn";
  low.left = 1;
  title_test::LayoutSpec high = low;
  high.id = 2;
  high.x = 300;
  std::vector<std::uint8_t> bytes = title_test::LayoutBytes({low, high});
  bytes[100] = 7;        // the first button's layer
  bytes[252 + 100] = 8;  // the second's
  WriteData("menu.dat", bytes);
  Call("InitTitle");
  Call("_AddTitleItem", {"menu", std::int32_t{-1}, ""});
  Call("EndAddTitleItem");
  Call("_ExecTitle");
  ASSERT_TRUE(IsTopProcess("Title"));

  title_effects_recorder_t effects(&draws_);
  draws_.clear();
  GetTopProcess()->Update(0.25);
  const std::string blend_one = std::to_string(D3DBLEND_ONE);
  const std::vector<std::string> expected = {"advance 0.250000 4294967295", "stale", "refresh after 1",
                                             "draw 5 4294967295 blend " + blend_one};
  // On top, the update draws nothing: the frame draws the title.
  EXPECT_TRUE(draws_.empty());
  GetTopProcess()->Draw();
  EXPECT_EQ(effects.calls, expected);
  EXPECT_EQ(draws_.size(), 2u);
  DWORD destination = 0;
  D3DApplication::Instance()->device->GetRenderState(D3DRS_DESTBLEND, &destination);
  EXPECT_EQ(destination, static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
}

}  // namespace
