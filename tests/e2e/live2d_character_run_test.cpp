// The sample's Live2D character played headless at a fixed step: on the departure page of the
// scene of characters "sample" stands at the centre, idles, blinks and breathes, so two screenshots
// half a second apart differ inside her; the later one matches its golden picture. A damaged
// settings or model file leaves a log line and no model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

// The clicks that bring the story to the departure page of the scene of characters.
std::string InputToDeparture() {
  std::ostringstream input;
  for (int frame = 60; frame <= 300; frame += 60) input << frame << " click 640 650\n";
  input << "400 key press 0x1C\n";
  for (int frame : {500, 560}) input << frame << " click 640 650\n";
  for (int frame : {620, 720, 735, 750}) input << frame << " click 640 650\n";  // the scene of layers
  for (int frame : {830, 900}) input << frame << " click 640 650\n";            // the platform's two pages
  return input.str();
}

golden::image_t Shot(const char* name, int frames) {
  const e2e::game_run_t run = e2e::play_sample(name, frames, InputToDeparture(), {.screenshot = "shot.png"});
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("portrait: departure"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("Error"), std::string::npos) << run.log;
  golden::image_t picture;
  EXPECT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output << run.log;
  return picture;
}

TEST(Live2DCharacter, TheSampleStandsOnTheDeparturePageAndMoves) {
  const golden::image_t early = Shot("live2d_character_early", 1000);
  const golden::image_t late = Shot("live2d_character_late", 1015);
  ASSERT_EQ(early.rgba.size(), late.rgba.size());
  ASSERT_EQ(late.width, 1280);
  // She stands between x 470 and 810 above the message window; outside her nothing moves.
  int inside = 0, outside = 0;
  for (int y = 0; y < 520; ++y)
    for (int x = 0; x < 1280; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * 1280 + x) * 4;
      const bool differs = early.rgba[i] != late.rgba[i] || early.rgba[i + 1] != late.rgba[i + 1] ||
                           early.rgba[i + 2] != late.rgba[i + 2];
      if (!differs) continue;
      (x >= 470 && x < 810 ? inside : outside)++;
    }
  EXPECT_GT(inside, 500) << "she moves";
  EXPECT_EQ(outside, 0);
  EXPECT_TRUE(golden::matches_golden(late, "e2e/goldens/live2d_character.png", {16, 0.01}));
}

// The gallery's marks of the sample's Live2D scene: a story that reads the title's gallery tables
// (as the title does), plays the scene of characters with Control held and asks the gallery what it
// has seen before and after; a second run reads the seen table the first one left.
TEST(Live2DCharacter, TheSceneMarksTheCharactersMotionAndExpressionSeenForTheGallery) {
  const std::string ask =
      "local function ask()\n"
      "  LoadTitleScranbleData(\"title_key\")\n"
      "  LoadTitleNameData(\"title_name\")\n"
      "  LoadTitlePageData(\"title_page\")\n"
      "  LoadTitleFlagData(200)\n"
      "  for _, name in ipairs({\"nighttrain\", \"sample\", \"sample_idle\", \"sample_smile\"}) do\n"
      "    print((\"gallery %s %s\"):format(name, tostring(CheckFlag(name))))\n"
      "  end\n"
      "end\n";
  const std::filesystem::path home = e2e::fresh_home("live2d_character_gallery");
  const std::filesystem::path game = e2e::sample_game_with_trial(
      home, ask +
                "scenario(\"trial\", { top = function()\n  ask()\n  print(\"scene\")\n"
                "  call(\"portrait\", \"top\")\n  print(\"after the scene\")\n  ask()\nend })\n");
  // A gallery item of the character (a 64-byte record of the names that mark it seen), as a game
  // whose gallery has a cell for her lists it; the sample's gallery shows only its pictures.
  const auto list_her = [&game] {
    std::string record = "sample+sample_idle+sample_smile";
    record.resize(64, '\0');
    std::ofstream(game / "data" / "title_name.dat", std::ios::binary | std::ios::app) << record;
  };
  list_her();
  const e2e::play_options_t options = {.backend = "null", .screenshot = "", .game = game};
  // The gallery's answers logged after `from` in a log: seen or not, in the order asked.
  auto answers = [](const std::string& log, const std::string& from, std::initializer_list<std::string> seen) {
    const std::size_t at = log.rfind(from);
    if (at == std::string::npos) return ::testing::AssertionFailure() << "no \"" << from << "\" in " << log;
    return e2e::logged_in_order(log.substr(at), seen);
  };
  const e2e::game_run_t run = e2e::play_sample_in(home, 150, "1 key down 0x1D\n", options);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(answers(
      run.log.substr(0, run.log.find("\nscene")), "scenario: trial at top",
      {"gallery nighttrain false", "gallery sample false", "gallery sample_idle false", "gallery sample_smile false"}));
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"portrait: departure", "after the scene"}));
  const std::initializer_list<std::string> after = {"gallery nighttrain true", "gallery sample false",
                                                    "gallery sample_idle true", "gallery sample_smile true"};
  EXPECT_TRUE(answers(run.log, "after the scene", after));

  // The seen table keeps them (a second run reads them back): the model's own name is marked by
  // `_l2d_layer` only, and the scene stands her with `_l2d_stand`.
  e2e::sample_game_with_trial(home, ask + "scenario(\"trial\", { top = function() ask() end })\n");
  list_her();
  const e2e::game_run_t again = e2e::play_sample_in(home, 10, "", options);
  ASSERT_EQ(again.exit_code, 0) << again.output << again.log;
  // The log may keep the first run's lines before this run's.
  EXPECT_TRUE(answers(again.log, "scenario: trial at top", after));
}

}  // namespace

// A damaged settings file or damaged model data: the run logs why and goes on without the model.
TEST(Live2DCharacter, ADamagedSettingsOrModelFileLeavesALogLineAndNoModel) {
  namespace fs = std::filesystem;
  for (const char* damaged : {"sample.model.json", "sample.moc"}) {
    SCOPED_TRACE(damaged);
    const fs::path home = e2e::fresh_home(std::string("live2d_damaged_") + damaged);
    const fs::path game = home / "game";
    fs::copy(fs::path(SORVANE_BINARY_DIR) / "game", game, fs::copy_options::recursive);
    std::ofstream(game / "model" / "sample" / damaged, std::ios::binary) << "\x01\x02 not what it should be";
    std::ofstream(game / "script" / "trial.lua", std::ios::binary)
        << "scenario(\"trial\", { top = function()\n"
           "  _l2d_stand(\"sample\", 3, 0, 0)\n"
           "  _l2d_motion(\"idle\", \"s_sample\", 2)\n"
           "  print(\"trial: model \" .. tostring(_l2d_motion_memo(\"tap\", \"s_sample\")))\n"
           "end })\n";
    const e2e::game_run_t run = e2e::run_game(
        {"--headless", "--backend", "null", "--game", game.string(), "--fixed-step", "0.0333333", "--frames", "30"},
        home);
    EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
    EXPECT_NE(run.log.find("Error : Failed to loadModelData()."), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("trial: model"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("She tilts"), std::string::npos) << "no layer, no memo\n" << run.log;
  }
}
