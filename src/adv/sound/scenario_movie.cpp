/*
 * Starts, watches and ends the scenario's movies on top of the single movie that GetMovie returns.
 * CmdPlaymovie attaches a handler whose completion event reaches OnMovieEnd, while scripts poll
 * WaitMovie.
 */
#include "adv/sound/scenario_movie.h"

#include <string>

#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/sound/folder_name.h"
#include "adv/sound/scenario_sounds.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "app/shell/dialog_box.h"
#include "core/log.h"
#include "device/movie/ds_movie9.h"

namespace {

constexpr int kMoviePathKind = 3;

// The scenario hears the end of its movie.
class ScenarioMovieEnd final : public MovieEndHandler {
 public:
  void MovieEvent(int event) override { OnMovieEnd(event); }
};

}  // namespace

bool ScenarioMoviePlaying() {
  DSMovie9* movie = GetMovie();
  return movie && movie->IsPlaying();
}

bool CmdPlaymovie(const char* file) {
  scenario_services_t& sc = ScenarioServices();
  // The face and layers go before any check, so the screen is cleared even when no movie starts.
  sc.layers->RemoveFace();
  sc.layers->RemoveLayers();
  if (sc.saveRecords->Replaying() || GetSystemFlag(kSystemFlagMovieSkip)) return false;
  if (!file || !NameStaysInFolder(file, "_playmovie")) return false;
  const std::string path = MakeFilePath(kMoviePathKind, "%s", file);
  if (path.empty() || !PlayMovie(path.c_str())) {
    DebugPrintf("_playmovie: the movie %s cannot be played; the script goes on", file);
    return false;
  }
  DSMovie9* movie = GetMovie();
  // Static, so that the handler the movie points to outlasts this call.
  static ScenarioMovieEnd end_handler;
  movie->SetEndHandler(&end_handler);
  // Shifts the level to an attenuation: 10000 becomes 0, full volume, and a muted 0 becomes
  // -10000.
  movie->SetVolume(MusicVolumeLevel() - 10000);
  if (sorvane::settings::MainSettingValues().Get("MsgSkipLowCancel") == 0) {
    sc.skipAuto->SkipAutoOff();
    // Needed beside SkipAutoOff, which leaves the skipping word set.
    sc.skipAuto->StopSkipping();
  }
  return true;
}

bool WaitMovie() { return !GetSystemFlag(kSystemFlagMovieSkip) && ScenarioMoviePlaying(); }

void CmdStopmovie() { StopMovie(); }

void OnMovieEnd(int event) {
  // Other movie events leave the movie running.
  if (event != DSMovie9::kEventComplete) return;
  StopMovie();
  EnableDialogBox(true);
  EnableDialogBox(false);
}
