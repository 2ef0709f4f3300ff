/*
 * Ties the script names of music, scenario sounds and movies to the commands that carry them out.
 * The lambdas pass their arguments on and keep no state, so whatever a call changes lives in the
 * scenario sound and movie code.
 */
#include "adv/sound/sound_command_operations.h"

#include <cstdint>

#include "adv/sound/scenario_movie.h"
#include "adv/sound/scenario_sounds.h"
#include "script/bindings/script_operations.h"

using sorvane::script::FillScriptOperation;
using S = const char*;
using I = std::int32_t;
using U = std::uint32_t;

void FillSoundCommandOperations() {
  FillScriptOperation("_playmusic", [](I number, U mode, I volume) { CmdPlaymusic(number, mode, volume); });
  FillScriptOperation("_stopmusic", [] { CmdStopmusic(); });
  // The loop arrives unsigned; a negative value from the script is told apart by its sign bit.
  FillScriptOperation("_playsound",
                      [](S file, S name, I volume, U loop) { CmdPlaysound(file, name, volume, static_cast<I>(loop)); });
  FillScriptOperation("_stopsound", [](S name) { CmdStopsound(name); });
  FillScriptOperation("_fadesound", [](S name, I volume, double time) { CmdFadesound(name, volume, time); });
  FillScriptOperation("_volume", [](I volume, double time) { CmdVolume(volume, time); });
  // The movie start and the wait hand their command's result back to the script; the other
  // operations here return nothing.
  FillScriptOperation("_playmovie", [](S movie) { return CmdPlaymovie(movie); });
  FillScriptOperation("_waitmovie", [] { return WaitMovie(); });
  FillScriptOperation("_stopmovie", [] { CmdStopmovie(); });
}
