/*
 * Connects the page machinery to movies and sound cues, and runs the frame while a movie plays.
 * MovieFrame polls input, posts the skip key, lets the movie advance, then draws what is left of
 * it.
 */
#include "adv/sound/movie_sound_service.h"

#include "adv/sound/scenario_movie.h"
#include "app/shell/frame.h"
#include "app/shell/messages.h"
#include "device/d3d/d3d_application.h"
#include "device/input/di_application.h"
#include "device/movie/ds_movie9.h"
#include "device/sound/sound_cache.h"

namespace {

constexpr int kKeyEscape = 0x01;
constexpr int kKeyEnter = 0x1C;
constexpr int kKeyNumpadEnter = 0x9C;
constexpr WPARAM kSkipKey = 13;

bool SkipPressed(const DIApplication& in) {
  if (in.KeyTrigger(kKeyEnter) || in.KeyTrigger(kKeyNumpadEnter) || in.KeyTrigger(kKeyEscape)) return true;
  // A click skips it as it goes on from a page (a real window's click also arrives as a message).
  if (in.MouseButtonTrigger(0) || in.MouseButtonTrigger(1)) return true;
  for (int b = 0; b < DIApplication::kPadButtonCount; ++b)
    if (in.PadButtonTrigger(b)) return true;
  return false;
}

}  // namespace

bool ScenarioMovieSound::MoviePlaying() { return ScenarioMoviePlaying(); }

void ScenarioMovieSound::StopMovie() { ::StopMovie(); }

void ScenarioMovieSound::PlaySound(const char* cue) {
  if (cue) sorvane::sound::play(cue, 1.0f);
}

void MovieFrame() {
  DIApplication& in = DIApplication::Instance();
  in.Poll();
  // Posted, not sent: the key is handled when the message loop reaches it, so this frame still
  // updates and draws the movie.
  if (SkipPressed(in)) PostMessage(MainWindow(), WM_KEYDOWN, kSkipKey, 0);
  if (DSMovie9* movie = GetMovie()) movie->Update();  // may end and release the movie
  // Fetched anew because Update may have released the movie; the earlier pointer must not be used
  // from here on.
  DSMovie9* movie = GetMovie();
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* device = app ? app->device : nullptr;
  // When the scene cannot begin, only the drawing is dropped; the movie has already advanced.
  if (!movie || !device || FAILED(device->BeginScene())) return;
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.0f, 0);
  movie->Draw();
  device->EndScene();
  // Direct3D 9 wants Present outside the scene, hence after EndScene.
  device->Present(nullptr, nullptr, nullptr, nullptr);
}
