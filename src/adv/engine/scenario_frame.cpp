#include "adv/engine/scenario_frame.h"

#include "adv/engine/script_engine.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/sound/movie_sound_service.h"
#include "adv/sound/scenario_movie.h"
#include "adv/system/save_snapshot.h"
#include "app/shell/frame.h"

namespace {

class scenario_frame_t final : public shell::FrameScenario {
 public:
  bool ScriptHoldsFrame() override { return ScriptFrameCount() > 0; }
  bool MoviePlaying() override { return ScenarioMoviePlaying(); }
  void MovieFrame() override { ::MovieFrame(); }
  // The save thumbnail copies the back buffer, so it waits while a top-level menu (the system menu,
  // the save screen) is open over the scene: taken then it would show the menu, not the story. The
  // request stays and is met on the first frame drawn after the menus close.
  void AfterDraw() override {
    if (Snapshot().requested && !ScenarioServices().menus->TopMenuOpen()) CaptureSaveThumbnail();
  }
  bool TakeExtraPass() override { return TakeFrameExtraPass(); }
  bool TakeDrawSkip() override { return TakeFrameDrawSkip(); }
};

}  // namespace

void StartScenarioFrame() {
  static scenario_frame_t frame;
  shell::FrameScenarioSlot().Use(&frame);
}

void StopScenarioFrame() { shell::FrameScenarioSlot().Use(nullptr); }
