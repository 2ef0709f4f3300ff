#include "game/game_runner.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "adv/engine/scenario_battle.h"
#include "adv/engine/scenario_start.h"
#include "adv/engine/script_engine.h"
#include "adv/menus/script_menu_frame.h"
#include "adv/reset/scenario_reset.h"
#include "adv/skip/reading_modes_start.h"
#include "adv/system/system_commands.h"
#include "app/clock/clock.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/files/script_source_path.h"
#include "app/settings/main_settings.h"
#include "app/shell/application_identity.h"
#include "app/shell/dialog_box.h"
#include "app/shell/display_settings.h"
#include "app/shell/frame.h"
#include "app/shell/main_loop.h"
#include "app/shell/messages.h"
#include "app/shell/options.h"
#include "app/shell/pointer_glide.h"
#include "app/shell/process.h"
#include "app/shell/screen_geometry.h"
#include "app/shell/screen_mode.h"
#include "app/shell/startup.h"
#include "app/shell/system_info.h"
#include "battle/commands/battle_commands.h"
#include "battle/commands/battle_lua.h"
#include "battle/commands/battle_process.h"
#include "battle/commands/floor_commands.h"
#include "battle/interface/operation_guides.h"
#include "battle/keys/key_table_service.h"
#include "battle/services/battle_scene_parts.h"
#include "battle/system/game_data_resets.h"
#include "battle/text/bt_text.h"
#include "camp/camp_entry.h"
#include "core/log.h"
#include "core/random/seed_source.h"
#include "core/random/xorshift.h"
#include "core/scene/debugdraw.h"
#include "core/stop_request.h"
#include "data/object_names.h"
#include "data/state/game_variables.h"
#include "device/d3d/d3d_application.h"
#include "device/d3d/frame_device.h"
#include "device/d3d/round_shadow_draw.h"
#include "device/font/debug_text.h"
#include "device/input/cursor_controller.h"
#include "device/input/cursor_picture_output.h"
#include "device/input/di_application.h"
#include "device/input/di_input_source.h"
#include "device/movie/ds_movie9.h"
#include "device/plane/plane_list.h"
#include "device/screenshot/screenshot.h"
#include "device/sound/direct_sound.h"
#include "device/sound/music_player.h"
#include "device/sound/sound_levels.h"
#include "device/texture/user_icon_textures.h"
#include "disguise/disguise_start.h"
#include "disguise/session_bus_check.h"
#include "disguise/status_notifier_area.h"
#include "effect/effect_services.h"
#include "field/effect_test.h"
#include "game/event_pump.h"
#include "game/sdl_disguise_window.h"
#include "game/start_checks.h"
#include "game/start_questions.h"
#include "game/system_screens.h"
#include "game/window_icons.h"
#include "live2d/app/live2d_manager.h"
#include "menu2/balloon/balloon.h"
#include "menu2/widget/widgets.h"
#include "platform/d3d9/null_backend.h"
#include "platform/window.h"
#include "save/save_game.h"
#include "save/slot_files.h"
#include "saveload/save_load_screen.h"
#include "script/lua_traceback.h"
#include "script/script_watchdog.h"
#include "sprite/sprite.h"
#include "system/scenario_save_port.h"
#include "system/scenario_system_screens.h"
#include "title/title_start.h"

namespace {

// The seconds a stop request, or a script call past its time limit, may go unanswered.
constexpr double kScriptGraceSeconds = 10.0;

namespace fs = std::filesystem;

// Without a display a stored window size is kept up to this many pixels a side.
constexpr int kLargestHeadlessSize = 8192;

// SDL's video, started by the display check, ends after the window.
struct sdl_video_t {
  bool started = false;
  ~sdl_video_t() {
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// The bundled sample game lies beside the folder of the executable (build/<preset>/game).
fs::path default_game_folder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return exe.parent_path().parent_path() / "game";
}

int setting(const char* name) { return sorvane::settings::MainSettingValues().GetInt(name); }

// The pointer glide over the input's pointer, the cursor controller and the settings.
class system_pointer_glide_t final : public pointer_glide_io_t {
 public:
  bool pointer(double* x, double* y) override {
    const POINT p = DIApplication::Instance().pointer;
    *x = p.x;
    *y = p.y;
    return true;
  }
  void warp(int x, int y) override { CursorController::Instance().WarpPointer(x, y); }
  bool auto_move() override { return setting("CursorAutoMove") != 0; }
  int speed() override { return setting("CursorSpeed"); }
};

// Without a system pointer to move (headless, or no window) a warp is an input event, so automated
// runs see it.
class event_cursor_output_t final : public SystemCursorOutput {
 public:
  void WarpPointer(int x, int y) override {
    sorvane::platform::InputEvent e;
    e.kind = sorvane::platform::InputEventKind::MouseMove;
    e.x = x;
    e.y = y;
    DIApplication::Instance().FeedEvent(e);
  }
};

// The dialog boxes' cursor is the device's.
class device_dialog_box_cursor_t final : public dialog_box_cursor_t {
 public:
  void SetCursorType(int type) override { ::SetCursorType(type); }
};

// The scenes left on the process stack at the end, released top first.
void release_processes_left() {
  for (std::size_t n = ProcessStack().size(); n > 0 && GetTopProcess(); --n) {
    CProcess* top = GetTopProcess();
    std::uint64_t serial = top->serial();
    top->Release();
    if (GetTopProcess() && GetTopProcess()->serial() == serial) {
      DebugPrintf("The process %s is still held at exit.", GetTopProcess()->name().c_str());
      break;
    }
  }
}

struct game_t {
  run_options_t options;
  std::optional<InputScript> input_script;  // --input, read before anything starts
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<D3DApplication> d3d;
  std::unique_ptr<event_pump_t> pump;
  long frames_run = 0;
  double game_time = 0.0;
  // Headless with a fixed step no sound device is opened (nor, with a fixed step, when none can be):
  // the frames pull the mixer, a step's worth of output each, so that play positions (a voice's end,
  // its lip-sync level, the music) follow the game clock and a run repeats exactly.
  bool frame_pulled_sound = false;
  double sound_frames_owed = 0.0;
  std::vector<std::int16_t> sound_scratch;
  system_pointer_glide_t pointer_glide;
  device_dialog_box_cursor_t dialog_box_cursor;
  event_cursor_output_t event_cursor_output;
  PictureCursorOutput picture_cursor_output;
  sdl_disguise_window_t disguise_window;
  // The task-tray disguise's icon: the disguise's own picture, the program's description for a title.
  status_notifier_area_t notification_area{window_icons::IconPixels(kDisguiseIcon), window_icons::kIconSize,
                                           GetVersionFileDescription()};
  bool previous_run_crashed = false;  // asked about among the start questions

  void pull_sound(double dt) {
    DirectSound* ds = DirectSound::Get();
    if (!ds) return;
    // The music has no stream thread either: its stream is topped up before the frame's output.
    if (MusicPlayer* music = GetMusicWindow()) music->Service();
    sound_frames_owed += dt * ds->Rate();
    const auto frames = static_cast<std::size_t>(sound_frames_owed);
    sound_frames_owed -= static_cast<double>(frames);
    sound_scratch.resize(frames * 2);
    if (frames > 0) ds->Render(sound_scratch.data(), frames);
  }

  IDirect3DDevice9* device() const { return d3d ? d3d->device : nullptr; }

  bool start_window() {
    if (options.backend == "null") {  // nothing is drawn: no window either
      NoteVideoDriver("");
      return true;
    }
    platform::WindowOptions w;
    w.title = GetApplicationTitle();
    w.width = ScreenWidth;
    w.height = ScreenHeight;
    w.headless = options.headless;
    std::string error;
    window = platform::Window::Create(w, &error);
    if (!window) {
      ReportStartError("the window could not be opened: " + error);
      return false;
    }
    NoteVideoDriver(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "");
    int dw = 0, dh = 0;
    window->DrawableSize(&dw, &dh);
    SetClientSize(dw, dh);
    SetScreenModeSwitcher([this](int mode) { return switch_screen_mode(mode); });
    return true;
  }

  void stop_window() { window.reset(); }

  // The window follows the mode; the device's back buffer follows the window's new size.
  bool switch_screen_mode(int mode) {
    SDL_Window* w = window ? window->Handle() : nullptr;
    if (!w) return false;
    if (SDL_SetWindowFullscreen(w, mode == 1 ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    if (mode == 2) {
      SDL_DisplayMode desktop;
      if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(w), &desktop) == 0)
        SDL_SetWindowSize(w, desktop.w, desktop.h);
    } else if (mode == 0) {
      SDL_SetWindowSize(w, setting("ScreenWidth"), setting("ScreenHeight"));
    }
    int dw = 0, dh = 0;
    window->DrawableSize(&dw, &dh);
    return ApplyClientSize(dw, dh, mode != 1);
  }

  bool start_sound() {
    sorvane::settings::MainSettings& s = sorvane::settings::MainSettingValues();
    VolumeSettings v;
    v.master = s.GetInt("MasterVolume");
    v.sound = s.GetInt("SoundVolume");
    v.voice = s.GetInt("VoiceVolume");
    v.master_mute = s.GetInt("MasterMute") != 0;
    v.sound_mute = s.GetInt("SoundMute") != 0;
    v.voice_mute = s.GetInt("VoiceMute") != 0;
    OutputLogText("\r\n[DirectSound]\r\n");
    SetVolumeSettings(v);
    InitVolumeLevels();
    // On the game clock the frames take the mix when there is no device to take it (a silent
    // output in real time would make the run unrepeatable); otherwise a silent output does.
    const bool fixed_step = options.fixed_step > 0.0;
    DirectSound* ds = DirectSound::Create(options.headless && fixed_step ? DirectSound::Output::kNone
                                          : fixed_step                   ? DirectSound::Output::kDeviceOrNone
                                                                         : DirectSound::Output::kDevice);
    frame_pulled_sound = !ds->HasOutput();
    NoteAudioDriver(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "");
    return true;
  }

  void stop_sound() { DirectSound::Destroy(); }

  bool start_device() {
    OutputLogText("\r\n[Direct3D]\r\n");
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = static_cast<UINT>(ScreenWidth);
    params.BackBufferHeight = static_cast<UINT>(ScreenHeight);
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    d3d = std::make_unique<D3DApplication>();
    // The shader switch holds from the first model loaded (the field renderer reads it again at
    // every set-up).
    d3d->shader_enable = setting("ShaderEnable") != 0;
    HRESULT hr;
    if (window) {
      IDirect3DDevice9* dev = nullptr;
      std::string error;
      hr = window->CreateDevice(params, &dev, &error);
      if (SUCCEEDED(hr)) {
        hr = d3d->AttachDevice(dev);
        NoteRenderer(window->Renderer());
      } else {
        ReportStartError("the drawing device could not be made: " + error);
      }
    } else {
      hr = d3d->CreateDevice(d3d9::MakeNullBackend(), params);
      NoteRenderer("null");
    }
    if (SUCCEEDED(hr)) {
      // Textured 2D quads fade with their vertex colour's alpha, again after every reset (which puts
      // the device's states back to their initial values).
      d3d->device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
      d3d->AddDeviceResetListener(
          [](int phase, BOOL ok, void* user) {
            auto* app = static_cast<D3DApplication*>(user);
            if (phase == 1 && ok && app->device) app->device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
          },
          d3d.get());
      InstallUserIconTextureLoader();
      sorvane::graphic::install_round_shadow_drawer();
      // The scene cores' debug overlay shows its lines in the device's text.
      sorvane::debugdraw::set_text_drawer(
          [](const std::vector<std::string>& lines) { DebugText::Instance().Draw(lines); });
      // The screen mode the player chose last time (safe mode has set it back to a window).
      if (window && setting("FullScreen") != 0 && !ChangeScreenMode(1))
        sorvane::settings::MainSettingValues().Set("FullScreen", 0);
    }
    if (FAILED(hr)) {
      if (!options.headless)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, GetApplicationTitle().c_str(),
                                 "The drawing device could not be made.", nullptr);
      return false;
    }
    return true;
  }

  void stop_device() {
    sorvane::graphic::uninstall_round_shadow_drawer();
    sorvane::debugdraw::set_text_drawer({});
    DebugText::Instance().Release();
    if (d3d) d3d->ReleaseDevice();
    d3d.reset();
  }

  bool start_input() {
    OutputLogText("\r\n[DirectInput]\r\n");
    InstallDIInputSource();
    // The cursor table: a missing table leaves the system pointer in use.
    if (CursorTable table; table.Load()) CursorController::Instance().SetTable(std::move(table));
    // A headless window has no focus to lose: the game counts as the active window throughout.
    pump = std::make_unique<event_pump_t>(window != nullptr, window != nullptr && !options.headless);
    // In a window the cursor table's pictures are drawn; headless there is no system pointer to stand in.
    CursorController::Instance().SetOutput(
        window && !options.headless ? static_cast<CursorOutput*>(&picture_cursor_output) : &event_cursor_output);
    if (input_script) {
      DebugPrintf("Input file: %s (%zu events)", options.input_file.c_str(), input_script->size());
      pump->set_script(std::move(*input_script));
    }
    return true;
  }

  void stop_input() {
    CursorController::Instance().SetOutput(nullptr);
    picture_cursor_output.ReleasePictures();
    pump.reset();
  }

  // The menus over the game, their questions and the flows the window commands start.
  bool start_system_screens() {
    InstallSystemScreens(options.headless);
    StartSaveLoadScreens();
    return true;
  }

  void stop_system_screens() {
    StopSaveLoadScreens();
    RemoveSystemScreens();
  }

  // The disguise screens over everything (F1); at the end the memo they keep is written.
  bool start_disguise() {
    DisguiseWindowSlot().Use(&disguise_window);
    disguise_window.SetIcon(kGameIcon);  // the game's own, which a disguise's icon stands in for
    NotificationAreaSlot().Use(&notification_area);
    StartDisguiseScreens();
    return true;
  }

  void stop_disguise() {
    StopDisguiseScreens();
    NotificationAreaSlot().Use(nullptr);
    DisguiseWindowSlot().Use(nullptr);
  }

  // The questions of this start, on the game's own message boxes.
  bool ask_start_questions() {
    AskStartQuestions(previous_run_crashed);
    return true;
  }

  void install_frame_services() {
    shell::frame_services_t& s = shell::FrameServices();
    StartFrameDevice();
    s.advance.add(shell::kAdvanceSprites, [](double dt) { ISprite::AdvanceAll(dt); });
    s.advance.add(shell::kAdvancePlanes, [](double dt) { AdvancePlanes(dt); });
    if (frame_pulled_sound) {
      s.advance.add(0, [this](double dt) { pull_sound(dt); });
      s.movie_advance.add(0, [this](double dt) { pull_sound(dt); });
    }
    s.advance.add(shell::kAdvanceWidgets + 5, [this](double dt) { UpdatePointerGlide(dt, pointer_glide); });
    s.overlays.add(shell::kDrawPlanes, [] { DrawPlanes(); });
    s.overlays.add(shell::kDrawSprites, [] { ISprite::DrawAll(); });
    s.overlays.add(shell::kDrawCursor, [] { UpdateCursor(); });
    // The menu toolkit: the widget root once a frame, then its draw and the balloons after the scene.
    s.frame_start.add(0, [] { CBalloon::ClearDrawnFlags(); });
    s.advance.add(shell::kAdvanceWidgets, [](double dt) { menu2::CWidgets::Root().Update(dt); });
    s.overlays.add(shell::kDrawWidgets, [] {
      menu2::CWidgets::Root().Draw();
      menu2::CWidgets::Root().AdvanceDrawStamp();
    });
    s.overlays.add(shell::kDrawBalloons, [] { CBalloon::DrawAll(); });
    // The script menus: the active one's update before the process stack, all drawn after it.
    s.advance.add(shell::kAdvanceScriptMenus, [](double dt) { UpdateScriptMenus(dt); });
    s.overlays.add(shell::kDrawScriptMenus, [] { DrawScriptMenus(); });
    DialogBoxCursor().Use(&dialog_box_cursor);
  }
};

}  // namespace

int RunGame(int argc, char** argv) {
  game_t game;
  std::string error;
  if (!parse_run_options(argc, argv, &game.options, &error)) {
    std::fprintf(stderr, "ombrel: %s\n%s", error.c_str(), run_options_usage());
    return 2;
  }
  if (game.options.help) {
    std::printf("%s", run_options_usage());
    return 0;
  }
  // A fixed step repeats a run exactly: the random draws (ambient particles, battle rolls) start from
  // one fixed seed instead of the system's random device.
  if (game.options.fixed_step > 0.0) {
    sorvane::Xorshift::reseed_seed_source(1);
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>();
  }
  // Before SDL starts, which would otherwise take these signals for itself.
  sorvane::InstallStopSignalHandlers();
  // A stop request or a script call that goes unanswered ends the process after this long.
  struct script_guard_t {
    script_guard_t() { sorvane::script::StartScriptGuard(kScriptGraceSeconds); }
    ~script_guard_t() { sorvane::script::StopScriptGuard(); }
  } script_guard;
  // A fixed step makes the program clock the game's own from the first reading on.
  struct step_clock_use_t {
    explicit step_clock_use_t(bool use) : used(use) {
      if (used) sorvane::clock::SetClockSource(&sorvane::clock::GameStepClock());
    }
    ~step_clock_use_t() {
      if (used) sorvane::clock::SetClockSource(nullptr);
    }
    bool used;
  } step_clock_use(game.options.fixed_step > 0.0);
  SetMovieTimingExact(game.options.fixed_step > 0.0);
  if (game.options.headless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  fs::path game_folder = game.options.game_dir.empty() ? default_game_folder(argv[0]) : fs::path(game.options.game_dir);

  shell_start_t shell = StartShell(game.options, game_folder, argv[0]);
  if (!shell.ok) {
    std::fprintf(stderr, "ombrel: %s\n", shell.error.c_str());
    if (!game.options.headless)
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, GetApplicationTitle().c_str(), shell.error.c_str(), nullptr);
    return 1;
  }
  for (const std::string& warning : shell.warnings) std::fprintf(stderr, "ombrel: %s\n", warning.c_str());
  // A run that cannot do what was asked ends here, in order (so the next start is no crash start).
  auto refuse = [](const std::string& message) {
    ReportStartError(message);
    StopShell(true);
    return 1;
  };
  if (std::string problem = CheckGameFolder(game_folder); !problem.empty()) return refuse(problem);
  if (!game.options.screenshot.empty())
    if (std::string problem = CheckScreenshotFile(game.options.screenshot); !problem.empty()) return refuse(problem);
  if (!game.options.input_file.empty()) {
    std::string problem;
    game.input_script = LoadInputFile(game.options.input_file, &problem);
    if (!game.input_script) return refuse("the input file " + game.options.input_file + " can't be used: " + problem);
  }
  // Without a display the stored window size is checked against the largest back buffer made.
  int limit_width = kLargestHeadlessSize, limit_height = kLargestHeadlessSize;
  sdl_video_t video;
  if (game.options.backend != "null") {
    // The display library's start greets the session bus with no time limit: a bus that does not
    // answer is kept away first.
    disguise::keep_silent_session_bus_away(status_notifier_area_t::kBusDeadlineMs);
    int display_width = 0, display_height = 0;
    if (std::string problem = CheckDisplay(game.options.headless, &display_width, &display_height); !problem.empty())
      return refuse(problem);
    video.started = true;
    if (!game.options.headless && display_width > 0 && display_height > 0) {
      limit_width = display_width;
      limit_height = display_height;
    }
  }
  FitStoredWindowSize(sorvane::settings::MainSettingValues(), limit_width, limit_height);
  SetClientSize(setting("ScreenWidth"), setting("ScreenHeight"));

  game.previous_run_crashed = shell.crashed;
  startup_sequence_t stages;
  stages.add("window", game, &game_t::start_window, &game_t::stop_window);
  stages.add("sound", game, &game_t::start_sound, &game_t::stop_sound);
  stages.add("device", game, &game_t::start_device, &game_t::stop_device);
  // The Live2D runtime over the device: its clock, its models' view and render targets.
  stages.add("live2d", start_live2d_manager, stop_live2d_manager);
  stages.add("input", game, &game_t::start_input, &game_t::stop_input);
  // The effect runtime, before the scenes that hold effects (which go first at the end).
  stages.add("effects", StartEffects, StopEffects);
  // The operation guides scripts open, drawn over the scenario screen; released before the device.
  stages.add("operation guides", sorvane::Interface::install_operation_guides,
             sorvane::Interface::remove_operation_guides);
  // The scenes left on the process stack at the end are released, top first.
  stages.add("processes", nullptr, release_processes_left);
  // Saving and loading joined to the scenario, which asks the system screens for its saves; work
  // files of a save the last run did not finish go, and a suspend save set aside by its load comes
  // back, before anything reads the save slots.
  stages.add(
      "saves",
      [] {
        StartScenarioSavePort();
        StartScenarioSystemScreens();
        RemoveStaleSaveWorkFiles();
        RestoreInterruptSave();
      },
      [] {
        StopScenarioSystemScreens();
        StopScenarioSavePort();
      });
  // The title screen and the staff roll: their script functions before the first script runs.
  stages.add("title", StartTitle, StopTitle);
  // The 3D test scene's script functions, before the first script runs.
  stages.add("3D scene", tolvenn::FillEffectTestOperations, nullptr);
  // The battle's script functions, its Lua globals, its save point, its scene parts (the 3D layer
  // and the script scope) and the camp service that opens camps, before the first script runs.
  stages.add(
      "battle",
      [] {
        sorvane::battle::save_point_hook() = [] { PushGameData(nullptr, nullptr, false, true, false, 0, nullptr); };
        sorvane::battle::labelled_save_point_hook() = [](const sorvane::battle::save_point_name_t& at) {
          return PushGameDataAt(at.script, at.label) == 0;
        };
        sorvane::battle::save_point_name_hook() = [] {
          return sorvane::battle::save_point_name_t{CurrentSaveScript(), CurrentSaveLabel()};
        };
        sorvane::battle::floor_save_image_hook() = [](const std::string& label) {
          PushGameData(label.c_str(), nullptr, false, true, false, 0, nullptr);
        };
        sorvane::battle::fill_battle_script_operations();
        sorvane::battle::use_battle_for_scenario();
        sorvane::battle::install_battle_running();
        sorvane::battle::install_game_data_resets();
        sorvane::battle::install_battle_scene_parts();
        sorvane::battle::install_key_table();
        // The game data's names (items, units, `DAT_ToName`) read the battle's texts from the start.
        sorvane::battle::install_bt_text_lookup();
        sorvane::camp::install_camp_service();
      },
      [] {
        sorvane::camp::remove_camp_service();
        sorvane::data::set_battle_text_lookup(nullptr);
        sorvane::battle::remove_key_table();
        sorvane::battle::remove_battle_scene_parts();
        ScenarioBattleSlot().Use(nullptr);
        sorvane::battle::save_point_hook() = nullptr;
        sorvane::battle::labelled_save_point_hook() = nullptr;
        sorvane::battle::save_point_name_hook() = nullptr;
        sorvane::battle::floor_save_image_hook() = nullptr;
      });
  // A failing script is only logged: the program runs on with what it has.
  stages.add(
      "script",
      [] {
        SetScriptSourcePathResolver(ResolveScriptSourcePath);
        StartScenario();
      },
      StopScenario);
  stages.add("system screens", game, &game_t::start_system_screens, &game_t::stop_system_screens);
  stages.add("disguise", game, &game_t::start_disguise, &game_t::stop_disguise);
  stages.add("start questions", game, &game_t::ask_start_questions, nullptr);

  bool clean = false;
  bool script_failed = false;
  if (stages.start_all()) {
    game.install_frame_services();
    main_loop_config_t loop;
    loop.fixed_step = game.options.fixed_step;
    if (step_clock_use.used) loop.step_clock = &sorvane::clock::GameStepClock();
    loop.frames = game.options.frames;
    // The game's events, with the scripts' time, and the count of frames run.
    struct game_loop_host_t final : main_loop_host_t {
      explicit game_loop_host_t(game_t& g) : game(g) {}
      bool pump_events(bool block) override {
        const bool input = game.pump->pump(block, game.frames_run + 1, game.game_time);
        // A click on the notification area's icon arrives as a message of the window.
        game.notification_area.Poll();
        // The frame's work (its messages, then the frame) starts here: the scripts' time with it.
        sorvane::script::StartScriptFrame();
        return input;
      }
      void after_frame(long n) override { game.frames_run = n; }
      game_t& game;
    } host(game);
    loop.host = &host;
    shell::frame_services_t& services = shell::FrameServices();
    services.advance.add(0, [&](double dt) { game.game_time += dt; });
    // A load a script asked for runs at the frame boundary, where no script is running.
    services.advance.add(-10, [](double) { RunPendingLoadGameData(); });
    long frames = RunMainLoop(loop);
    sorvane::script::EndScriptFrames();
    DebugPrintf("Frames: %ld", frames);
    clean = true;
    script_failed = ScenarioStoppedOnError();
    if (!game.options.screenshot.empty() && !WriteScreenshotFile(game.options.screenshot)) {
      ReportStartError("the screenshot " + game.options.screenshot + " could not be written");
      clean = false;
    }
    shell::FrameServices() = shell::frame_services_t{};
    DialogBoxCursor().Use(nullptr);
    StopFrameDevice();
    stages.stop_all();
  }
  StopShell(true);
  // A run that ended while its scenario stood stopped on a script error did not end well either.
  if (!clean) return 1;
  return script_failed ? 2 : 0;
}
