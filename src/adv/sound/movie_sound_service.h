// The movies and sounds the page machinery reaches: whether a movie plays, stopping it, the
// system sound cues of clicks and cancels.
#pragma once

#include "adv/process/scenario_service_interfaces.h"

class ScenarioMovieSound : public MovieSoundService {
 public:
  bool MoviePlaying() override;
  void StopMovie() override;
  // No scenario command waits for a sound, so no waited sound ever ends.
  bool WaitedSoundDone() override { return false; }
  void PlaySound(const char* cue) override;
};

// While a movie plays the frame does only this: pad buttons, Enter and Escape become the skip key
// (the window message of Enter, which the script process answers by stopping the movie), the
// movie takes its due picture, and the picture is drawn and shown.
void MovieFrame();
