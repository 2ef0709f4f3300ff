// The sample game's btPuppet document, read from the built archive: a unit figure idles, runs while
// a run is requested (its footsteps sounding) and idles again; the valet's articulated figure plays
// its project's STAND and RUN.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/archive/archive_set.h"
#include "app/files/file_access.h"
#include "app/files/file_roots.h"
#include "app/files/path_table.h"
#include "battle/puppet/articulated_figure.h"
#include "puppet_fixture.h"
#include "vlib/file_source.h"

namespace {

using namespace puppet_test;

// Puppets are built from records in the mounted archive, then stepped through time while the tests
// read what their figure was told to play. The constructor sends data-file loads to the archive
// and collects every sounded cue in one list, and the destructor takes those process-wide hooks
// away again. Two tests look at a recording figure with made-up clip lengths; the last one swaps
// in the real articulated figure and reads its player directly.
class SamplePuppets : public puppet_test_t {
 protected:
  SamplePuppets() {
    char pattern[] = "/tmp/sorvane_sample_puppets_XXXXXX";
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    base_ = mkdtemp(pattern);
    const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "game-pak";
    sorvane::files::SetFileRoots({game, base_ / "user", base_ / "config"});
    // The archive set is shared by the whole process, so it is emptied before mounting and again
    // in the destructor.
    sorvane::archive::Archives().Clear();
    mounted_ = sorvane::archive::MountArchives(game);
    // The data files as the game reads them: resource kind 5, here only inside the archive.
    vdl::set_data_file_loader([](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
      // A string_view need not end in a zero byte, so its length goes along as the precision,
      // which printf formats take as an int.
      const std::string path = MakeFilePath(5, "%.*s", static_cast<int>(name.size()), name.data());
      std::size_t size = 0;
      FileBuffer buffer = LoadFile(path, &size);
      if (!buffer) return std::nullopt;
      return std::vector<std::uint8_t>(buffer.data(), buffer.data() + size);
    });
    // The lambda holds this, so the destructor must unset the player before the fixture is gone.
    sorvane::puppet::set_cue_player([this](const std::string& cue, float) { cues.push_back(cue); });
    maker.clips = {{"STAND", 1.2}, {"RUN", 0.6}, {"DAMAGE", 0.5}, {"DEAD", 0.8}};
  }
  ~SamplePuppets() override {
    sorvane::puppet::set_cue_player(nullptr);
    sorvane::archive::Archives().Clear();
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(base_);
  }
  std::filesystem::path base_;
  int mounted_ = 0;
  std::vector<std::string> cues;
};

TEST_F(SamplePuppets, AUnitIdlesRunsWhileAskedAndIdlesAgain) {
  ASSERT_GE(mounted_, 1);
  auto puppet = make("UNIT\\CH001");
  EXPECT_EQ(figure->plays().back(), "play STAND random");
  steps(*puppet, 1.0 / 30, 30);
  EXPECT_EQ(puppet->body().current_request()->name.str(), "STAND");

  // The run stays requested for as long as this pointer is held; dropping it below lets STAND
  // return on the next step.
  auto run = puppet->play(text("RUN"), 10, true);
  EXPECT_EQ(figure->plays().back(), "play RUN random");
  steps(*puppet, 1.0 / 30, 30);
  EXPECT_EQ(puppet->body().current_request(), run);
  EXPECT_EQ(cues, std::vector<std::string>({"se010", "se010"}));

  run.reset();
  steps(*puppet, 1.0 / 30, 1);
  EXPECT_EQ(figure->plays().back(), "play STAND random");
  EXPECT_EQ(puppet->body().current_request()->name.str(), "STAND");
  EXPECT_DOUBLE_EQ(puppet->length(text("DAMAGE")), 0.5);
  // A puppet's length can differ from its clip's: DEAD is 0.8 in the maker's clips but 1.3 here,
  // while DAMAGE keeps its 0.5.
  EXPECT_DOUBLE_EQ(puppet->length(text("DEAD")), 1.3);
}

TEST_F(SamplePuppets, TheDefaultEntryHoldsAFigureStill) {
  auto puppet = make("UNIT\\CH010");
  auto still = puppet->play(text("NONE"), 0, true);
  // Track 0 is above STAND: the figure stops and stays stopped.
  EXPECT_EQ(figure->plays().back(), "stop");
  // Twenty steps of 0.25 make 5 seconds, far longer than the 1.2 second STAND clip.
  steps(*puppet, 0.25, 20);
  EXPECT_EQ(puppet->body().current_request(), still);
  EXPECT_EQ(figure->plays().back(), "stop");
}

TEST_F(SamplePuppets, TheValetsArticulatedFigurePlaysItsProject) {
  // This has to come before the puppet is built, since the puppet gets its figure at construction.
  sorvane::puppet::figure_maker().Use(nullptr);
  puppet_t puppet(context, 'A', text("UNIT\\CH016"), 2.5f, false, false);
  auto* figure = dynamic_cast<sorvane::puppet::articulated_t*>(&puppet.body().figure());
  ASSERT_NE(figure, nullptr);
  ASSERT_NE(figure->player(), nullptr) << "the project loads from the archive";
  const articulated::CArticulated& player = *figure->player();
  ASSERT_NE(player.animation, nullptr);
  EXPECT_EQ(player.animation->name, "STAND");
  EXPECT_TRUE(player.playing);
  EXPECT_DOUBLE_EQ(figure->length(text("STAND")), 1.0);
  EXPECT_DOUBLE_EQ(figure->length(text("RUN")), 0.8);

  auto run = puppet.play(text("RUN"), 10, true);
  steps(puppet, 1.0 / 30, 12);
  EXPECT_EQ(player.animation->name, "RUN");
  EXPECT_TRUE(player.looping);
  EXPECT_EQ(cues, std::vector<std::string>({"se010"}));
  const double time = player.time;
  steps(puppet, 0.1, 1);
  // The fmod covers a step that crosses the end of the 0.8 second loop: from 0.75 the clock would
  // come to 0.05.
  EXPECT_NEAR(player.time, std::fmod(time + 0.1, 0.8), 1e-9) << "the puppet moves the player's clock";

  run.reset();
  steps(puppet, 1.0 / 30, 1);
  EXPECT_EQ(player.animation->name, "STAND");
  sorvane::puppet::figure_maker().Use(&maker);
}

}  // namespace
