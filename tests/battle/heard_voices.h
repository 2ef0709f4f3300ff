// The battle's voice output of the tests: every candidate the battle would choose among is kept
// instead of played.
#pragma once

#include <memory>
#include <vector>

#include "battle/interface/voice.h"

namespace battle_test {

class heard_voices_t final : public sorvane::Interface::voice_output_t {
 public:
  std::shared_ptr<sorvane::sound::buffer_t> play_one_of(std::vector<sorvane::sound::voice_t>& voices,
                                                        sorvane::sound::voice_t& played) override {
    for (const sorvane::sound::voice_t& v : voices) heard.push_back(v);
    if (!voices.empty()) played = voices.front();
    voices.clear();
    return nullptr;
  }
  void play_cue(const char*) override {}
  std::vector<sorvane::sound::voice_t> heard;
};

}  // namespace battle_test
