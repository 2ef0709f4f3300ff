// The background voice player: each line twice per round in a shuffled order, yielding to page
// voices of the channel's character (and of unknown ones), the half-second checks, the five-second
// rest of a channel with nothing to play, and the BackVoice setting.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "adv/voice/back_voice_channel.h"
#include "device/sound_test_support.h"
#include "page_test_support.h"

namespace {

constexpr double kStep = 0.05;
constexpr std::size_t kStepFrames = 2205;  // 0.05 s at 44100 Hz

class Host : public BackVoiceHost {
 public:
  explicit Host(DirectSound* ds) : ds_(ds) {}
  int VoiceLevel() override { return 10000; }
  bool BackVoiceSetting() override { return setting; }
  CountedRef<DSSound> OpenLine(const std::string& name, int* percent) override {
    opened.push_back(name);
    *percent = 100;
    if (failing) return {};
    return CountedRef<DSSound>::Adopt(ds_->CreateWaveBufferFromMemory(
        sound_test::shared(sound_test::make_wave(sound_test::constant(line_frames, 8000))), name));
  }
  std::vector<DSSound*> PlayingPageVoices() override {
    std::vector<DSSound*> out;
    for (const auto& v : page_voices)
      if (v->IsPlaying()) out.push_back(v.get());
    return out;
  }
  // Starts a page voice of `frames` frames named `name`.
  void PageVoice(const std::string& name, std::size_t frames) {
    const auto wave = sound_test::shared(sound_test::make_wave(sound_test::constant(frames, 1)));
    auto v = CountedRef<DSSound>::Adopt(ds_->CreateWaveBufferFromMemory(wave, name));
    v->SetName(name.c_str());
    v->Play(false);
    page_voices.push_back(std::move(v));
  }

  bool setting = true;
  bool failing = false;
  std::size_t line_frames = 4410;  // 0.1 s
  std::vector<std::string> opened;
  std::vector<CountedRef<DSSound>> page_voices;

 private:
  DirectSound* ds_;
};

class BackVoiceTest : public sound_test::device_fixture {
 protected:
  void SetUp() override {
    device_fixture::SetUp();
    host.emplace(ds);
  }
  void TearDown() override {
    channel.reset();
    host.reset();
    device_fixture::TearDown();
  }
  void Make(std::vector<std::string> names) {
    channel.emplace(sorvane::Xorshift::xorshift_t<128>(1u, 2u, 3u, 4u));
    channel->names = std::move(names);
    channel->active = true;
  }
  // Steps of 0.05 s, the sound output running along.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) {
      channel->Update(kStep, *host);
      render(kStepFrames);
    }
  }

  std::optional<Host> host;
  std::optional<BackVoiceChannel> channel;
};

TEST_F(BackVoiceTest, EveryRoundPlaysEachLineTwiceInAShuffledOrder) {
  Make({"Li01", "Li02"});
  Run(7.0);  // a line every half second (or a step more): three rounds of four
  ASSERT_GE(host->opened.size(), 12u);
  std::vector<std::string> orders;
  for (std::size_t round = 0; round < 3; ++round) {
    std::map<std::string, int> count;
    std::string order;
    for (std::size_t i = round * 4; i < round * 4 + 4; ++i) {
      ++count[host->opened[i]];
      order += host->opened[i].back();
    }
    EXPECT_EQ(count["Li01"], 2);
    EXPECT_EQ(count["Li02"], 2);
    orders.push_back(order);
  }
  EXPECT_FALSE(orders[0] == orders[1] && orders[1] == orders[2]) << "the rounds are not shuffled";
}

TEST_F(BackVoiceTest, APageVoiceOfTheCharacterFadesTheLineAndHoldsTheChannel) {
  host->line_frames = 441000;  // a ten-second line
  Make({"Li01"});
  Run(0.05);
  ASSERT_TRUE(channel->current());
  host->PageVoice("Li0100", 44100);  // one second of a page voice
  channel->wait = -1.0;              // `_playvoice` wakes the channels
  Run(0.05);
  EXPECT_FALSE(channel->current());
  EXPECT_EQ(channel->fading(), 1u);
  Run(0.55);
  EXPECT_EQ(channel->fading(), 0u);  // faded out within half a second (and a step)
  const std::size_t opened = host->opened.size();
  Run(0.4);  // the page voice still plays: nothing new
  EXPECT_EQ(host->opened.size(), opened);
  Run(0.6);  // it has ended; the next check starts a line
  EXPECT_EQ(host->opened.size(), opened + 1);
}

TEST_F(BackVoiceTest, APageVoiceOfAnUnknownCharacterAlsoSilencesTheChannel) {
  host->line_frames = 441000;
  Make({"Li01"});
  Run(0.05);
  host->PageVoice("Zz0001", 44100);
  channel->wait = -1.0;
  Run(0.05);
  EXPECT_FALSE(channel->current());
}

TEST_F(BackVoiceTest, APageVoiceOfAnotherKnownCharacterDoesNot) {
  host->line_frames = 441000;
  Make({"Li01"});
  Run(0.05);
  host->PageVoice("La0001", 44100);
  channel->wait = -1.0;
  Run(0.05);
  EXPECT_TRUE(channel->current());
}

TEST_F(BackVoiceTest, SwitchingBackVoiceOffFadesTheLineAtTheNextCheck) {
  host->line_frames = 441000;
  Make({"Li01"});
  Run(0.05);
  ASSERT_TRUE(channel->current());
  host->setting = false;
  Run(0.55);
  EXPECT_FALSE(channel->current());
  const std::size_t opened = host->opened.size();
  Run(2.0);
  EXPECT_EQ(host->opened.size(), opened);
}

TEST_F(BackVoiceTest, AChannelWithNothingToPlayRestsFiveSeconds) {
  Make({});
  Run(0.05);
  EXPECT_NEAR(channel->wait, 5.0, 1e-9);
  Make({"Li01", "Li02"});
  host->failing = true;
  Run(0.05);
  EXPECT_EQ(host->opened.size(), 2u);  // each name tried once
  EXPECT_NEAR(channel->wait, 5.0, 1e-9);
  Run(4.9);
  EXPECT_EQ(host->opened.size(), 2u);
  Run(0.2);
  EXPECT_EQ(host->opened.size(), 4u);
}

TEST_F(BackVoiceTest, ClearStopsEverythingAtOnce) {
  host->line_frames = 441000;
  Make({"Li01"});
  Run(0.05);
  channel->FadeOut();
  channel->wait = -1.0;
  Run(0.05);
  ASSERT_TRUE(channel->current());
  EXPECT_EQ(channel->fading(), 1u);
  channel->Clear();
  EXPECT_FALSE(channel->current());
  EXPECT_EQ(channel->fading(), 0u);
  EXPECT_TRUE(channel->names.empty());
  EXPECT_FALSE(channel->active);
  render(10);
  EXPECT_EQ(ds->SoundCount(), 0u);
}

}  // namespace
