// The scenario's movie commands: the screen is cleared first; with the movie-skip setting on or
// during a replay nothing plays; a movie that cannot be opened is skipped and the script goes on.
#include "sound_test_fixture.h"

#include "adv/sound/movie_sound_service.h"
#include "adv/sound/scenario_movie.h"
#include "app/shell/messages.h"
#include "device/input/di_application.h"

namespace sound_cmd_test {
namespace {

class MovieCommandTest : public SoundCommandTest {
 protected:
  void SetUp() override {
    SoundCommandTest::SetUp();
    std::filesystem::copy_file(std::string(SORVANE_BINARY_DIR) + "/game/movie/opening.wmv",
                               base_ / "game" / "movie" / "opening.wmv");
    Write("movie/broken.wmv", std::string(4096, 'x'));
  }
};

TEST_F(MovieCommandTest, MovieSkipOrReplayPlaysNothingAndLeavesTheScreenWithoutLayers) {
  SetSystemFlag(kSystemFlagMovieSkip, true);
  EXPECT_FALSE(CmdPlaymovie("opening"));
  EXPECT_EQ(GetMovie(), nullptr);
  EXPECT_EQ(layers.faces, 1);
  EXPECT_EQ(layers.layers, 1);
  SetSystemFlag(kSystemFlagMovieSkip, false);

  replay.replaying = true;
  EXPECT_FALSE(CmdPlaymovie("opening"));
  EXPECT_EQ(GetMovie(), nullptr);
  EXPECT_EQ(layers.layers, 2);
  EXPECT_EQ(skip.offs, 0);
}

TEST_F(MovieCommandTest, AMoviePlaysUntilStoppedOrItsEnd) {
  ASSERT_TRUE(CmdPlaymovie("opening")) << log;
  EXPECT_EQ(skip.offs, 1);  // skip and auto end
  EXPECT_TRUE(sc().movieSound->MoviePlaying());
  EXPECT_TRUE(WaitMovie());
  SetSystemFlag(kSystemFlagMovieSkip, true);
  EXPECT_FALSE(WaitMovie());
  SetSystemFlag(kSystemFlagMovieSkip, false);
  EXPECT_EQ(GetMovie()->GetVolume(), 0);  // the music level of full settings

  // The end handler releases the movie.
  OnMovieEnd(DSMovie9::kEventComplete);
  EXPECT_EQ(GetMovie(), nullptr);
  EXPECT_FALSE(WaitMovie());

  ASSERT_TRUE(CmdPlaymovie("opening"));
  sc().movieSound->StopMovie();
  EXPECT_FALSE(sc().movieSound->MoviePlaying());
}

TEST_F(MovieCommandTest, MoviesThatCannotPlayAreSkipped) {
  sorvane::settings::MainSettingValues().Set("MsgSkipLowCancel", 1);
  for (const char* name : {"broken", "missing", "..\\..\\etc\\opening", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(CmdPlaymovie(name));
    EXPECT_EQ(GetMovie(), nullptr);
  }
  EXPECT_NE(log.find("_playmovie: the movie broken cannot be played; the script goes on"), std::string::npos);
  EXPECT_NE(log.find("leaves its folder"), std::string::npos);
  ASSERT_TRUE(CmdPlaymovie("opening"));
  EXPECT_EQ(skip.offs, 0);  // MsgSkipLowCancel keeps skip and auto
}

TEST_F(MovieCommandTest, WhileAMoviePlaysPadButtonsAndKeysBecomeTheSkipKey) {
  using sorvane::platform::InputEvent;
  using sorvane::platform::InputEventKind;
  DIApplication& in = DIApplication::Instance();
  ASSERT_TRUE(CmdPlaymovie("opening"));
  DispatchPendingMessages();
  MovieFrame();  // no input: nothing posted, the movie goes on
  EXPECT_FALSE(HasPendingMessages());
  EXPECT_TRUE(ScenarioMoviePlaying());

  InputEvent pad;
  pad.kind = InputEventKind::PadAdded;
  pad.pad = 3;
  pad.code = static_cast<int>(sorvane::platform::PadKind::XInput);
  in.FeedEvent(pad);
  pad.kind = InputEventKind::PadButtonDown;
  pad.code = sorvane::platform::kPadButtonY;
  in.FeedEvent(pad);
  MovieFrame();
  EXPECT_TRUE(HasPendingMessages());
  DispatchPendingMessages();

  InputEvent key;
  key.kind = InputEventKind::KeyDown;
  key.code = 0x01;  // Escape
  in.FeedEvent(key);
  MovieFrame();
  EXPECT_TRUE(HasPendingMessages());
  DispatchPendingMessages();
  // The shared input state back as it was.
  key.kind = InputEventKind::ReleaseAll;
  in.FeedEvent(key);
  pad.kind = InputEventKind::PadRemoved;
  in.FeedEvent(pad);
  in.Poll();
  in.Refresh();
}

}  // namespace
}  // namespace sound_cmd_test
