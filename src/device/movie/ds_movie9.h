// The movie player of the device layer: a movie file decoded on a worker thread, its pictures
// (at no more than the game rectangle's size when the movie opens) shown through a streaming texture
// drawn over the game rectangle, its sound resampled into the mixer as a stream. Playback follows the
// audio clock (the samples the mixer has taken), or a plain clock for a movie without sound or a
// program without a sound device. The end of the movie is reported once, on the main thread, to the
// end handler; when memory runs out on the worker, the movie ends there (logged "Movie <path>: out of
// memory; the movie ends here").
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/clock/clock.h"
#include "device/movie/movie_decoder.h"
#include "device/movie/movie_texture.h"
#include "platform/audio/audio_mixer.h"
#include "platform/win_types.h"

// Hears the end of a movie.
class MovieEndHandler {
 public:
  virtual ~MovieEndHandler() = default;
  // Called once with `DSMovie9::kEventComplete` when the movie has played to its end; may delete the
  // movie.
  virtual void MovieEvent(int event) = 0;
};

class DSMovie9 {
 public:
  // The event the end handler receives when the movie has played to its end.
  static constexpr int kEventComplete = 1;

  // Opens the movie (not yet playing). Its sound goes to `mixer` when there is one. `clock` (which
  // outlives the movie) times a movie without sound; null: the program clock on frame-exact runs,
  // else the steady clock. Null when the file cannot be opened or decoded (logged
  // "DSMovie9: <path>: <reason>").
  static std::unique_ptr<DSMovie9> Open(const char* path, sorvane::audio::mixer_t* mixer,
                                        sorvane::clock::ClockSource* clock = nullptr);
  ~DSMovie9();
  DSMovie9(const DSMovie9&) = delete;
  DSMovie9& operator=(const DSMovie9&) = delete;

  // Starts the worker and the sound; false when it already played.
  bool Play();
  // Stops the worker and the sound; the movie stays stopped.
  void Stop();
  // The playing flag: set by Play, cleared by Stop and at the end.
  bool IsPlaying() const { return playing_; }
  // Hundredths of a decibel, −10000 (silent) to 0.
  void SetVolume(LONG hundredths);
  LONG GetVolume() const { return volume_; }
  // The handler told of the end (null: none); it outlives the movie or is taken away first.
  void SetEndHandler(MovieEndHandler* handler) { end_handler_ = handler; }

  // Main thread, once a frame: takes the picture due by the clock and reports the end. May call
  // the end handler last (which may delete the movie).
  void Update();
  // Draws the current picture, keeping its shape, centred in the game rectangle over black.
  void Draw();

  // Seconds of the movie played.
  double Clock() const;
  // The picture shown now (null before the first).
  const sorvane::movie::video_frame_t* CurrentFrame() const { return current_ ? &*current_ : nullptr; }
  // The movie's own picture size (its pictures may be smaller: see above).
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool HasAudio() const { return stream_ != nullptr; }

 private:
  DSMovie9(std::unique_ptr<sorvane::movie::decoder_t> decoder, std::string path, sorvane::audio::mixer_t* mixer,
           sorvane::clock::ClockSource& clock);
  void WorkerMain();
  void WriteAudio(const std::int16_t* stereo, std::size_t frames);
  void PushVideo(sorvane::movie::video_frame_t&& frame);
  void StopWorker();
  bool Ended() const;

  std::unique_ptr<sorvane::movie::decoder_t> decoder_;
  std::string path_;
  sorvane::audio::mixer_t* mixer_;
  sorvane::clock::ClockSource& clock_;
  std::shared_ptr<sorvane::audio::stream_buffer_t> stream_;
  sorvane::audio::mixer_t::voice_id voice_ = sorvane::audio::mixer_t::kNoVoice;
  int width_ = 0, height_ = 0;
  LONG volume_ = 0;
  double duration_ = 0.0;  // seconds the file says it lasts (0: it does not say)
  double start_ = 0.0;

  // Worker and the pictures it has decoded ahead.
  std::thread worker_;
  mutable std::mutex lock_;
  std::condition_variable room_;
  std::deque<sorvane::movie::video_frame_t> frames_;
  std::atomic<bool> quit_{false};
  std::atomic<bool> decoded_all_{false};

  bool playing_ = false;
  bool started_ = false;
  bool end_reported_ = false;
  MovieEndHandler* end_handler_ = nullptr;
  std::optional<sorvane::movie::video_frame_t> current_;
  bool uploaded_ = true;
  sorvane::movie::movie_texture_t picture_;
};

// The one movie of the program. Opens and plays the movie of `path` in the main window; false
// (logged) when it cannot be played.
bool PlayMovie(const char* path);
// Stops and releases the playing movie, if any.
void StopMovie();
// The movie (null when none).
DSMovie9* GetMovie();
// Frame-exact timing, for runs with a fixed step: movies opened from then on time by the program
// clock (the game's own under a fixed step) instead of the sound, and each frame waits (a few
// seconds at most) until the decoder has the pictures due, so a slow machine shows the same pictures.
void SetMovieTimingExact(bool exact);
