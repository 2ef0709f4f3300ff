// Auto mode in the sample game, headless at a fixed step with the sound pulled by the frames: F4
// from the input file turns auto mode on, and each page then ends by itself one auto interval after
// its voice has played to the end, at the frame the voice's length gives. Without F4 the first
// page waits for the player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

constexpr double kStep = 0.05;         // seconds a frame
constexpr int kFramesOfInterval = 20;  // the default auto interval, 1000 ms, in frames

// The frames a voice file plays at the fixed step: its samples (the granule position of the last
// Ogg page) at the output rate of 44100 Hz, a step's worth a frame.
int VoiceFrames(const std::string& name) {
  const std::string b = e2e::read_file(fs::path(SORVANE_BINARY_DIR) / "game" / "voice" / (name + ".ogg"));
  const std::size_t last = b.rfind("OggS");
  const std::size_t id = b.find("\x01vorbis");
  if (last == std::string::npos || id == std::string::npos || last + 14 > b.size() || id + 16 > b.size()) return -1;
  std::int64_t granule = 0;
  std::memcpy(&granule, b.data() + last + 6, 8);
  std::uint32_t rate = 0;
  std::memcpy(&rate, b.data() + id + 12, 4);
  if (rate == 0 || granule <= 0) return -1;
  const double output_frames = static_cast<double>(granule) * 44100.0 / rate;
  return static_cast<int>(std::ceil(output_frames / std::round(44100.0 * kStep)));
}

// A page whose voice starts in frame `start` ends in the frame where the interval after the voice's
// end runs out; the script runs on in that frame.
int PageEnd(int start, const std::string& voice) { return start + VoiceFrames(voice) + kFramesOfInterval - 1; }

std::string g_settings;  // the settings file the last run left

std::string Pages(int frames, const std::string& input, const std::string& name) {
  const e2e::game_run_t run =
      e2e::play_sample("auto_mode_" + name, frames, input, {.fixed_step = "0.05", .backend = "null", .screenshot = ""});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("File not found"), std::string::npos) << run.log;
  g_settings = e2e::read_file(e2e::settings_file(run.home));
  // The pages the script has queued, in order.
  std::string pages;
  for (std::size_t at = run.log.find("page "); at != std::string::npos; at = run.log.find("page ", at + 1))
    pages += run.log.substr(at + 5, 1);
  return pages;
}

TEST(AutoMode, PagesEndByThemselvesWhenTheirVoicesHavePlayed) {
  ASSERT_GT(VoiceFrames("_narr0001"), 0) << "the sample voices are missing";
  const std::string f4 = "3 key press 0x3E\n";
  // Page 1's voice starts in the first frame, when the script first runs; page 2's in the frame
  // page 1 ends.
  const int page1_end = PageEnd(1, "_narr0001");
  const int page2_end = PageEnd(page1_end, "La0001");
  // Without its voice, page 1 would have ended an interval after F4.
  EXPECT_GT(page1_end, 3 + kFramesOfInterval + 10);

  EXPECT_EQ(Pages(page1_end - 1, f4, "page1_held"), "1");
  EXPECT_EQ(Pages(page1_end, f4, "page1_over"), "12");
  EXPECT_EQ(Pages(page2_end - 1, f4, "page2_held"), "12");
  EXPECT_EQ(Pages(page2_end, f4, "page2_over"), "123");
  // The generic women's voice was set to its first-use value, and its last voice kept at the end.
  EXPECT_NE(g_settings.find("[voice]"), std::string::npos) << g_settings;
  EXPECT_NE(g_settings.find("LADIES="), std::string::npos) << g_settings;
  EXPECT_NE(g_settings.find("__LADIES="), std::string::npos) << g_settings;
  EXPECT_EQ(Pages(page2_end, "", "no_auto"), "1");
}

}  // namespace
