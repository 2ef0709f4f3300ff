/*
 * Fills the hook tables of the system screens with small functions that reach into saves, voices,
 * the SDL window and the scene. Each looks up its object when it is called, so installing needs
 * none of them to exist yet.
 */
#include "game/system_links.h"

#include <SDL.h>

#include "adv/skip/reading_modes_start.h"
#include "adv/system/system_commands.h"
#include "adv/voice/scenario_voices.h"
#include "save/slot_table.h"
#include "system/scene_hold.h"
#include "system/system_services.h"
#include "system/toplevel_process.h"

void InstallSystemLinks() {
  SystemScreenHooks().quick_slot_filled = [] { return SlotRecord(0).valid; };
  system_services_t& s = SystemServices();
  s.voice_time_left = [] {
    // Without voices the time left is 0.
    ScenarioVoices* voices = CurrentVoices();
    return voices != nullptr ? voices->GetVoiceTime(nullptr) : 0.0;
  };
  // The window the device draws into; none without a display.
  s.hide_window = [] {
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_HideWindow(window);
  };
  toplevel_services_t& t = ToplevelServices();
  t.freeze_scene = HoldSceneStill;
  t.thaw_scene = ReleaseScene;
}

void RemoveSystemLinks() {
  SystemScreenHooks().quick_slot_filled = nullptr;
  toplevel_services_t& t = ToplevelServices();
  t.freeze_scene = nullptr;
  t.thaw_scene = nullptr;
}
