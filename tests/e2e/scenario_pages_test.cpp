// The sample game played headless: the first page's text appears in the message window, and a
// click moves on to the next page, whose text replaces it (with its colour markup). When the window
// is resized while a page is shown, the page shows again, letter-boxed at the new scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"

namespace {

namespace fs = std::filesystem;

// Rows of the lower window at 1280 × 720: the speaker name, then lines one pitch and a half apart.
constexpr int kLine1Top = 597, kLine2Top = 636, kLineHeight = 30;

class ScenarioPagesTest : public ::testing::Test {
 protected:
  // `settings`: the text of the settings file the run starts with (none when empty).
  e2e::game_run_t Play(const std::string& name, int frames, const std::string& input, e2e::Picture* shot,
                       const std::string& settings = "") {
    e2e::game_run_t run = e2e::play_sample("scenario_pages_" + name, frames, input, {.settings = settings});
    EXPECT_TRUE(shot->Read(run.home / "shot.bmp")) << run.output << run.log;
    last_shot = run.home / "shot.bmp";
    return run;
  }

  // Pixels of the departure board's amber letter in the rows [top, bottom).
  static int Amber(const e2e::Picture& p, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < p.width; ++x) {
        const std::uint8_t* c = p.At(x, y);
        if (c[0] > 200 && c[1] > 140 && c[1] < 225 && c[2] < 130) ++n;
      }
    return n;
  }

  fs::path last_shot;  // the screenshot of the last Play
};

TEST_F(ScenarioPagesTest, FirstPageShowsAndAClickMovesToTheNext) {
  // Page 1: the narrator's two lines, fully revealed after three seconds.
  e2e::Picture first;
  const e2e::game_run_t a = Play("first", 90, "", &first);
  ASSERT_EQ(a.exit_code, 0) << a.output;
  EXPECT_EQ(a.log.find("SCRIPT "), std::string::npos) << a.log;
  ASSERT_EQ(first.width, 1280);
  ASSERT_EQ(first.height, 720);
  EXPECT_EQ(first.Lit(0, 500), 0);  // nothing above the window
  EXPECT_GT(first.Lit(kLine1Top, kLine1Top + kLineHeight), 200);
  EXPECT_GT(first.Lit(kLine2Top, kLine2Top + kLineHeight), 200);

  // A click on the window ends page 1; page 2 is one line by Ilse with a red word.
  e2e::Picture second;
  const e2e::game_run_t b = Play("second", 150, "90 click 640 650\n", &second);
  ASSERT_EQ(b.exit_code, 0) << b.output;
  EXPECT_EQ(b.log.find("SCRIPT "), std::string::npos) << b.log;
  ASSERT_EQ(second.width, 1280);
  EXPECT_GT(second.Lit(kLine1Top, kLine1Top + kLineHeight), 200);
  EXPECT_EQ(second.Lit(kLine2Top, kLine2Top + kLineHeight), 0);  // page 1's second line is gone
  EXPECT_GT(second.Red(kLine1Top, kLine1Top + kLineHeight), 50);
  EXPECT_EQ(first.Red(0, 720), 0);
}

TEST_F(ScenarioPagesTest, TheAdvanceKeyOfTheKeyConfigurationEndsThePage) {
  // Entry 1 (advance) set to J; J is none of the fixed or built-in keys, so only the stored
  // configuration can make it end page 1.
  const std::string settings = "[custom]\nKeyCustom=hex:c824cbcd2c2d2e0000000000\n";
  e2e::Picture configured, plain;
  const e2e::game_run_t a = Play("custom_key", 150, "90 key press 0x24\n", &configured, settings);
  ASSERT_EQ(a.exit_code, 0) << a.output;
  const e2e::game_run_t b = Play("custom_key_unset", 150, "90 key press 0x24\n", &plain);
  ASSERT_EQ(b.exit_code, 0) << b.output;
  EXPECT_GT(configured.Red(kLine1Top, kLine1Top + kLineHeight), 50);  // page 2's red word
  EXPECT_EQ(configured.Lit(kLine2Top, kLine2Top + kLineHeight), 0);
  EXPECT_EQ(plain.Red(0, 720), 0);  // still page 1
  EXPECT_GT(plain.Lit(kLine2Top, kLine2Top + kLineHeight), 200);
}

TEST_F(ScenarioPagesTest, OneWheelNotchTurnsOnePageIntoTheCalledScene) {
  // Page 2 ends by a notch toward the player; the story calls the platform's scene, whose first
  // page is the departure board in its amber letter. The same notch must not end that page too.
  auto amber = [](const e2e::Picture& p) { return Amber(p, kLine1Top, kLine2Top + kLineHeight); };
  const std::string to_the_board = "90 click 640 650\n150 wheel -1\n";
  e2e::Picture board;
  const e2e::game_run_t a = Play("wheel_board", 230, to_the_board, &board);
  ASSERT_EQ(a.exit_code, 0) << a.output;
  EXPECT_TRUE(e2e::logged_in_order(a.log, {"page 2", "page 3"}));
  EXPECT_EQ(a.log.find("page 4"), std::string::npos) << a.log;
  EXPECT_GT(amber(board), 200) << "the departure board";

  // The story goes on from the board: a click, Ilse's page that goes on by itself, and the next.
  e2e::Picture later;
  const e2e::game_run_t b = Play("wheel_on", 520, to_the_board + "230 click 640 650\n", &later);
  ASSERT_EQ(b.exit_code, 0) << b.output;
  EXPECT_TRUE(e2e::logged_in_order(b.log, {"page 3", "page 4", "page 5"}));
  EXPECT_EQ(amber(later), 0);
}

TEST_F(ScenarioPagesTest, OnePressOfEveryKindTurnsOnePageAndTheNextIsTyped) {
  // Page 2 ends by one press; the story calls the platform's scene, whose first page (the departure
  // board) must be typed, not shown whole: in the frame after the press its first line has begun and
  // its second has not. The press must not reach the called scene's process as well.
  struct Case {
    const char* name;
    const char* press;
  } const cases[] = {
      {"down", "150 key press 0xD0\n"}, {"enter", "150 key press 0x1C\n"},       {"click", "150 click 640 650\n"},
      {"wheel", "150 wheel -1\n"},      {"pad", "2 pad add\n150 pad press 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Picture next;
    const e2e::game_run_t run =
        Play(std::string("press_") + c.name, 151, std::string("90 click 640 650\n") + c.press, &next);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(e2e::logged_in_order(run.log, {"page 2", "page 3"}));
    EXPECT_GT(Amber(next, kLine1Top, kLine2Top), 0) << "the board's first line is being typed";
    EXPECT_EQ(Amber(next, kLine2Top, kLine2Top + kLineHeight), 0) << "its second line is still to come";
  }
}

TEST_F(ScenarioPagesTest, AfterAFastForwardOnePressTurnsTheLive2DPageAndTheNextWaits) {
  // Control runs the pages from the story's first to the Live2D page (Enter takes the crossroads'
  // first option on the way) and is let go there. One Down ends that page: the next scene's page (the
  // bench's finds) is typed, its second line still to come in the frame after the press.
  const std::string to_live2d = "10 key down 0x1D\n20 key press 0x1C\n26 key up 0x1D\n100 key press 0xD0\n";
  e2e::Picture typed;
  const e2e::game_run_t a = Play("fast_forward_typed", 101, to_live2d, &typed);
  ASSERT_EQ(a.exit_code, 0) << a.output;
  EXPECT_TRUE(e2e::logged_in_order(a.log, {"portrait: departure", "scenario: belongings", "page 6"}));
  EXPECT_GT(typed.Lit(kLine1Top, kLine1Top + kLineHeight), 0);
  EXPECT_EQ(typed.Lit(kLine2Top, kLine2Top + kLineHeight), 0);

  // A second Down shows the page whole; it then waits for the player, though a page Control ran past
  // had a wait of its own (the dawn's 2.5 s): four seconds on, no movie has started.
  e2e::Picture waiting;
  const e2e::game_run_t b = Play("fast_forward_waits", 223, to_live2d + "103 key press 0xD0\n", &waiting);
  ASSERT_EQ(b.exit_code, 0) << b.output;
  EXPECT_TRUE(e2e::logged_in_order(b.log, {"portrait: departure", "page 6"}));
  EXPECT_EQ(b.log.find("cinema:"), std::string::npos) << b.log;
  EXPECT_GT(waiting.Lit(kLine2Top, kLine2Top + kLineHeight), 200) << "the bench's page, whole";
}

TEST_F(ScenarioPagesTest, TwoRunsWithTheSameInputGiveTheSameScreen) {
  // A fixed step makes every frame's time, so two runs with the same input end on the same
  // picture, byte for byte: the enter cursor's bob on a complete page, and a page being revealed.
  struct Case {
    const char* name;
    int frames;
    const char* input;
  } const cases[] = {
      {"cursor", 100, ""},
      {"revealing", 100, "80 click 640 650\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shots[2];
    for (int i = 0; i < 2; ++i) {
      const std::string name = std::string("repeat_") + c.name + std::to_string(i);
      e2e::Picture shot;
      const e2e::game_run_t run = Play(name, c.frames, c.input, &shot);
      ASSERT_EQ(run.exit_code, 0) << run.output;
      EXPECT_GT(shot.Lit(kLine1Top, kLine1Top + kLineHeight), 0);
      shots[i] = e2e::read_file(last_shot);
    }
    ASSERT_FALSE(shots[0].empty());
    EXPECT_TRUE(shots[0] == shots[1]);
  }
}

TEST_F(ScenarioPagesTest, AResizedWindowShowsThePageAgainLetterBoxed) {
  struct Case {
    const char* name;
    const char* input;
    int width;
  } const cases[] = {
      {"shown", "100 resize 1280 540\n", 1280},   // the page fully shown: bars left and right
      {"revealing", "20 resize 960 540\n", 960},  // while the page is still being revealed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Picture shot;
    const e2e::game_run_t run = Play(std::string("resize_") + c.name, 150, c.input, &shot);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_EQ(shot.width, c.width);
    ASSERT_EQ(shot.height, 540);
    // The 1280 × 720 layout at three quarters, centred.
    const int left = (c.width - 960) / 2, right = left + 960;
    auto row = [](int y720) { return y720 * 3 / 4; };
    EXPECT_EQ(shot.Lit(0, row(500)), 0);
    EXPECT_EQ(shot.LitIn(0, 0, left, 540) + shot.LitIn(right, 0, c.width, 540), 0);
    EXPECT_GT(shot.LitIn(left, row(kLine1Top), right, row(kLine2Top)), 150) << "the first line";
    const int below_text = row(kLine2Top + kLineHeight) + 4;
    EXPECT_GT(shot.LitIn(left, row(kLine2Top), right, below_text), 150) << "the second line";
    EXPECT_GT(shot.LitIn(left + 960 / 2, below_text, right, 540), 40) << "the enter cursor";
  }
}

}  // namespace

TEST_F(ScenarioPagesTest, EnterCursorSpriteShowsFromThePageCommandOn) {
  // The cursor is the sample's "dibo" sprite (a gold mark) at the window's mark, right of the text.
  // It shows as soon as the page command has ended the page: in the story's first frame, before a
  // glyph of the text is typed, as it does once the text is complete.
  e2e::Picture first, complete;
  const e2e::game_run_t a = Play("cursor_first_frame", 1, "", &first);
  ASSERT_EQ(a.exit_code, 0) << a.output;
  EXPECT_TRUE(e2e::logged_in_order(a.log, {"page 1"}));
  const e2e::game_run_t b = Play("cursor_complete", 90, "", &complete);
  ASSERT_EQ(b.exit_code, 0) << b.output;
  EXPECT_EQ(b.log.find("ParseSpriteFile"), std::string::npos) << b.log;
  EXPECT_EQ(first.Lit(kLine1Top, kLine2Top + kLineHeight), 0) << "no glyph typed yet";
  // Gold elsewhere belongs to the window's frame: its top border and its button bar, above the
  // text (kFrameGoldBottom).
  constexpr int kFrameGoldBottom = 550;
  const int mark = complete.Gold(1000, 660, 1100, 720);
  EXPECT_GT(mark, 40);
  EXPECT_EQ(first.Gold(1000, 660, 1100, 720), mark);
  for (const e2e::Picture* shot : {&first, &complete}) {
    EXPECT_EQ(shot->Gold(0, kFrameGoldBottom, 1280, 720), mark);  // nowhere else
    EXPECT_EQ(shot->Gold(0, 0, 1280, 520), 0);
  }
}
