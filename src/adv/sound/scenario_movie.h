// The scenario's movie commands: `_playmovie` plays a movie over the cleared scenario screen
// unless a replay runs or the movie-skip setting (system flag 10) is on; `_waitmovie` tells the
// script whether one still plays; the movie-end handler gives the screen back.
#pragma once

// The system flag that holds the `MovieSkip` setting.
constexpr int kSystemFlagMovieSkip = 10;

// True when the movie started.
bool CmdPlaymovie(const char* file);
// True while a movie plays, unless the movie-skip setting is on.
bool WaitMovie();
void CmdStopmovie();
// The movie's end: the movie stops and is released; dialog-box mode is switched on and off again
// so that the screen state is refreshed.
void OnMovieEnd(int event);
// True while a movie plays.
bool ScenarioMoviePlaying();
