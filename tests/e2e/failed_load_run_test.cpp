// A load the game refuses, played headless with an edited quick save: the sample's third page is
// saved with F7, and the save's header is changed to a label the sample's script lacks, an empty
// label or a script name no save point has. F8 and Yes on the third page refuse the load before the
// game is touched: a log line says why, the failed-load notice stands over the page as it stood
// (its message window and text, darkened), and after the notice the story plays on. The same
// notice in a battle stands over the battle's floor and its log.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/archive/zf_block.h"
#include "e2e/battle_trial.h"
#include "e2e/game_run.h"
#include "e2e/picture.h"
#include "save/save_image.h"

namespace {

namespace fs = std::filesystem;

// The lower window's text rows at 1280 x 720, left of the enter cursor's mark.
constexpr int kPageTextLeft = 150, kPageTextTop = 585, kPageTextRight = 1000, kPageTextBottom = 700;
// The notice of a failed load in the middle of the screen.
constexpr int kNoticeLeft = 420, kNoticeTop = 330, kNoticeRight = 860, kNoticeBottom = 390;

// To the third page (two clicks), then F8 and Y: the quick load asked for and answered.
constexpr const char* kThirdPageLoad = "90 click 640 650\n150 click 640 650\n240 key press 0x42\n260 key press 0x15\n";

// Pixels of the box in the warm tint of the window's text, however darkened: the page's text under
// the menus' backdrop is a dim gold, and the black of a screen without it has none.
int Warm(const e2e::Picture& p, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const std::uint8_t* c = p.At(x, y);
      if (c[0] > 60 && c[0] - c[2] > 25) ++n;
    }
  return n;
}

// The quick save's header changed by `edit`, written back over it.
void EditQuickSave(const fs::path& user_folder, const std::function<void(save_header_fields_t&)>& edit) {
  const fs::path path = user_folder / "save" / "save001.dat";
  const std::string file = e2e::read_file(path);
  save_image_t image;
  ASSERT_TRUE(UnpackSaveImage({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()}, image));
  edit(image.header);
  const std::vector<std::uint8_t> bytes = SerializeSaveImage(image);
  std::size_t packed = 0;
  const std::vector<std::uint8_t> block = CompressBlock(-1, bytes.data(), bytes.size(), &packed);
  ASSERT_FALSE(block.empty());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
}

// A quick save of the third page in a fresh home.
fs::path HomeWithAQuickSave(const std::string& name) {
  const fs::path home = e2e::fresh_home(name);
  const e2e::game_run_t saved =
      e2e::play_sample_in(home, 220, "90 click 640 650\n150 click 640 650\n200 key press 0x41\n", {.screenshot = ""});
  EXPECT_EQ(saved.exit_code, 0) << saved.output << saved.log;
  EXPECT_TRUE(fs::exists(saved.user_folder / "save" / "save001.dat")) << saved.log;
  return home;
}

TEST(FailedLoadRun, AnEditedQuickSaveIsRefusedOverThePageAndTheStoryPlaysOn) {
  const struct {
    const char* what;
    const char* script;  // null: the save's own
    const char* label;   // null: the save's own
    const char* refusal;
  } cases[] = {
      {"a label the script lacks", nullptr, "nowhere",
       "The save's script \"trial\" at label \"nowhere\" is refused: the script has no such label"},
      {"an empty label", nullptr, "",
       "The save's script \"trial\" at label \"\" is refused: the script has no such label"},
      {"a script name no save point has", "a/b", nullptr, "The save's script name \"a/b\" is refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path home = HomeWithAQuickSave(std::string("failed_load_") + (c.script ? "script" : c.label));
    EditQuickSave(home / "data" / "QuenlowWorks" / "ombrel_11_trial", [&](save_header_fields_t& h) {
      if (c.script) SetHeaderText(h.script_name, c.script);
      if (c.label) SetHeaderText(h.label, c.label);
    });
    const std::size_t earlier =
        e2e::read_file(home / "data" / "QuenlowWorks" / "ombrel_11_trial" / "ombrel_11_trial.log").size();

    // The notice up, over the third page.
    const e2e::game_run_t shown = e2e::play_sample_in(home, 290, kThirdPageLoad, {.screenshot = "notice.bmp"});
    ASSERT_EQ(shown.exit_code, 0) << shown.output << shown.log;
    const std::string log = shown.log.substr(earlier);
    EXPECT_TRUE(e2e::logged_in_order(log, {"page 3", "Message box: answer 6", c.refusal}));
    EXPECT_EQ(log.find("SCRIPT "), std::string::npos) << log;
    EXPECT_EQ(log.find("_global: reload", log.find("Message box: answer 6")), std::string::npos) << log;
    e2e::Picture notice;
    ASSERT_TRUE(notice.Read(home / "notice.bmp"));
    EXPECT_GT(notice.LitIn(kNoticeLeft, kNoticeTop, kNoticeRight, kNoticeBottom), 500);
    EXPECT_GT(Warm(notice, kPageTextLeft, kPageTextTop, kPageTextRight, kPageTextBottom), 2000)
        << "the page's window and text stand under the notice";

    // Enter dismisses it and a click turns the page: the story goes on from where it was.
    const std::size_t before_play = e2e::read_file(shown.user_folder / "ombrel_11_trial.log").size();
    const e2e::game_run_t on = e2e::play_sample_in(
        home, 360, std::string(kThirdPageLoad) + "300 key press 0x1C\n330 click 640 650\n", {.screenshot = ""});
    ASSERT_EQ(on.exit_code, 0) << on.output << on.log;
    const std::string played = on.log.substr(before_play);
    EXPECT_TRUE(e2e::logged_in_order(
        played, {"page 3", "Message box: answer 6", c.refusal, "Message box: answer 1", "page 4"}));
    EXPECT_EQ(played.find("trial: restart"), std::string::npos) << played;
    EXPECT_EQ(played.find("SCRIPT "), std::string::npos) << played;
  }
}

// In a battle the same notice stands over the floor, its units and the log: the battle as it stood,
// darkened, neither a black screen nor the load question it followed; after it the battle goes on
// (a step is the player's turn).
TEST(FailedLoadRun, AFailedLoadInABattleIsShownOverTheBattle) {
  const std::string script = e2e::battle_trial(
      e2e::kSmallFloor, true,
      {.before_floor = "_SetSystemFlag(0, true)\n_SetSystemFlag(1, true)\n_save(\"top\", \"\", false)\n",
       .while_running = "print(\"trial: the battle runs\")\n"});
  const fs::path home = e2e::fresh_home("failed_load_battle");
  const e2e::trial_run_t saved = e2e::play_trial_in(home, script, 160, "120 key press 0x41\n", {.screenshot = ""});
  ASSERT_EQ(saved.run.exit_code, 0) << saved.run.output << saved.run.log;
  ASSERT_TRUE(fs::exists(saved.run.user_folder / "save" / "save001.dat")) << saved.run.log;
  EditQuickSave(saved.run.user_folder, [](save_header_fields_t& h) { SetHeaderText(h.label, "nowhere"); });

  const std::size_t earlier = saved.run.log.size();
  const e2e::trial_run_t shown =
      e2e::play_trial_in(home, script, 170, "120 key press 0x42\n140 key press 0x15\n", {.screenshot = "notice.bmp"});
  ASSERT_EQ(shown.run.exit_code, 0) << shown.run.output << shown.run.log;
  const std::string log = shown.run.log.substr(earlier);
  EXPECT_TRUE(e2e::logged_in_order(log, {"trial: the battle runs", "Message box: answer 6",
                                         "at label \"nowhere\" is refused: the script has no such label"}));
  e2e::Picture notice;
  ASSERT_TRUE(notice.Read(home / "notice.bmp"));
  EXPECT_GT(notice.LitIn(kNoticeLeft, kNoticeTop, kNoticeRight, kNoticeBottom), 500);
  // Away from the notice the floor shows, darkened: the screen is not black around the notice.
  int floor = 0;
  for (int y = 0; y < 720; y += 2)
    for (int x = 0; x < 1280; x += 2) {
      if (x >= kNoticeLeft && x < kNoticeRight && y >= kNoticeTop && y < kNoticeBottom) continue;
      const std::uint8_t* c = notice.At(x, y);
      if (c[0] > 24 || c[1] > 24 || c[2] > 24) ++floor;
    }
  EXPECT_GT(floor, 640 * 360 / 10) << "the battle stands under the notice";
  // The question before it is gone: no trace of its blue cursor row ("いいえ") below the notice, as a
  // picture of the half-drawn screen at the notice's opening would keep.
  int question = 0;
  for (int y = 392; y < 420; ++y)
    for (int x = 480; x < 800; ++x) {
      const std::uint8_t* c = notice.At(x, y);
      if (c[2] > c[0] + 40) ++question;
    }
  EXPECT_LT(question, 100) << "the load question shows through under the notice";

  // Enter dismisses the notice; a step to the left is the player's turn, and the slime answers it.
  const std::size_t before_play = shown.run.log.size();
  const e2e::trial_run_t on = e2e::play_trial_in(
      home, script, 320,
      "120 key press 0x42\n140 key press 0x15\n170 key press 0x1C\n200 key down 0xCB\n204 key up 0xCB\n",
      {.screenshot = ""});
  ASSERT_EQ(on.run.exit_code, 0) << on.run.output << on.run.log;
  const std::string played = on.run.log.substr(before_play);
  EXPECT_TRUE(
      e2e::logged_in_order(played, {"Message box: answer 6", "is refused", "Message box: answer 1", "battle log:"}));
  EXPECT_EQ(played.find("SCRIPT "), std::string::npos) << played;
}

}  // namespace
