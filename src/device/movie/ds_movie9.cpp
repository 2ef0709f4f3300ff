#include "device/movie/ds_movie9.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>

#include "app/clock/clock.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/sound/direct_sound.h"

namespace {

// Pictures decoded ahead of the clock (each an RGBA picture of at most the game rectangle's size).
constexpr std::size_t kFramesAhead = 8;
// Sound decoded ahead, in seconds.
constexpr double kAudioAhead = 1.0;

// The program clock, which is the game's own on frame-exact runs.
class ProgramClock final : public sorvane::clock::ClockSource {
 public:
  double Seconds() override { return ReadClock(); }
};

bool& TimingExact() {
  static bool exact = false;
  return exact;
}

std::unique_ptr<DSMovie9>& TheMovie() {
  static std::unique_ptr<DSMovie9> movie;
  return movie;
}

}  // namespace

std::unique_ptr<DSMovie9> DSMovie9::Open(const char* path, sorvane::audio::mixer_t* mixer,
                                         sorvane::clock::ClockSource* clock) {
  const std::string name = path ? path : "";
  std::string error;
  const std::uint32_t rate = mixer ? mixer->rate() : DirectSound::kRate;
  auto decoder = name.empty() ? nullptr : sorvane::movie::decoder_t::open(name, rate, &error);
  if (!decoder) {
    DebugPrintf("DSMovie9: %s: %s", name.c_str(), name.empty() ? "no file" : error.c_str());
    return nullptr;
  }
  static ProgramClock program_clock;
  if (!clock) clock = TimingExact() ? &program_clock : &sorvane::clock::SteadyClock();
  return std::unique_ptr<DSMovie9>(new DSMovie9(std::move(decoder), name, mixer, *clock));
}

DSMovie9::DSMovie9(std::unique_ptr<sorvane::movie::decoder_t> decoder, std::string path, sorvane::audio::mixer_t* mixer,
                   sorvane::clock::ClockSource& clock)
    : decoder_(std::move(decoder)), path_(std::move(path)), mixer_(mixer), clock_(clock) {
  width_ = decoder_->width();
  height_ = decoder_->height();
  duration_ = decoder_->duration();
  // A picture is drawn into the game rectangle: it is decoded at no more than that size, so that the
  // pictures decoded ahead cost by what is shown, whatever the movie's own size.
  decoder_->set_picture_bound(GameRect.right - GameRect.left, GameRect.bottom - GameRect.top);
  if (mixer_ && decoder_->has_audio()) {
    stream_ = std::make_shared<sorvane::audio::stream_buffer_t>(static_cast<std::size_t>(kAudioAhead * mixer_->rate()));
    voice_ = mixer_->add_stream(stream_);
  }
}

DSMovie9::~DSMovie9() {
  StopWorker();
  if (mixer_ && voice_ != sorvane::audio::mixer_t::kNoVoice) mixer_->remove_voice(voice_);
}

bool DSMovie9::Play() {
  if (started_) return false;
  started_ = true;
  playing_ = true;
  start_ = clock_.Seconds();
  SetVolume(volume_);
  if (stream_) mixer_->play(voice_, false);
  worker_ = std::thread([this] { WorkerMain(); });
  return true;
}

void DSMovie9::Stop() {
  playing_ = false;
  StopWorker();
  if (stream_) mixer_->stop(voice_);
}

void DSMovie9::StopWorker() {
  quit_ = true;
  room_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void DSMovie9::SetVolume(LONG hundredths) {
  volume_ = std::clamp<LONG>(hundredths, -10000, 0);
  if (!stream_) return;
  const LONG effective = std::min(volume_, DirectSound::GetVolumeLimit());
  const float gain = effective <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, effective / 2000.0));
  mixer_->set_gain(voice_, gain);
}

double DSMovie9::Clock() const {
  if (!started_) return 0.0;
  // Frame-exact runs time by the program clock, which is then the game's own.
  if (stream_ && !TimingExact()) return static_cast<double>(mixer_->consumed(voice_)) / mixer_->rate();
  return clock_.Seconds() - start_;
}

void DSMovie9::WorkerMain() {
  const auto video = [this](sorvane::movie::video_frame_t&& frame) { PushVideo(std::move(frame)); };
  const auto audio = [this](const std::int16_t* stereo, std::size_t frames) { WriteAudio(stereo, frames); };
  try {
    while (!quit_ && decoder_->step(video, audio)) {
    }
  } catch (const std::bad_alloc&) {
    // What was decoded still plays; the movie then ends as at the end of its file.
    DebugPrintf("Movie %s: out of memory; the movie ends here", path_.c_str());
  }
  std::lock_guard<std::mutex> hold(lock_);
  decoded_all_ = true;
  room_.notify_all();
}

void DSMovie9::WriteAudio(const std::int16_t* stereo, std::size_t frames) {
  if (!stream_) return;
  while (frames > 0 && !quit_) {
    const std::size_t wrote = stream_->write(stereo, frames);
    stereo += wrote * 2;
    frames -= wrote;
    if (frames > 0) {
      std::unique_lock<std::mutex> hold(lock_);
      room_.wait_for(hold, std::chrono::milliseconds(5));
    }
  }
}

void DSMovie9::PushVideo(sorvane::movie::video_frame_t&& frame) {
  std::unique_lock<std::mutex> hold(lock_);
  room_.wait(hold, [this] { return quit_ || frames_.size() < kFramesAhead; });
  if (quit_) return;
  frames_.push_back(std::move(frame));
  room_.notify_all();  // a frame-exact update may wait for it
}

bool DSMovie9::Ended() const {
  if (!decoded_all_) return false;
  // Without sound the clock runs on by itself: the last picture stays for the rest of the movie.
  if (!stream_ && Clock() < duration_) return false;
  std::lock_guard<std::mutex> hold(lock_);
  return frames_.empty() && (!stream_ || stream_->queued_frames() == 0);
}

void DSMovie9::Update() {
  if (!playing_) return;
  const double now = Clock();
  {
    std::unique_lock<std::mutex> hold(lock_);
    if (TimingExact()) {
      room_.wait_for(hold, std::chrono::seconds(5), [&] {
        return quit_ || decoded_all_ || frames_.size() >= kFramesAhead ||
               (!frames_.empty() && frames_.back().pts >= now);
      });
    }
    bool took = false;
    // Every picture due by now. With sound, when the queue is full the oldest is taken anyway, so
    // that a file whose sound lags far behind its pictures cannot stall the worker, and once the
    // sound has run out at the end of the file the pictures left are due too. A movie without sound
    // has a clock that runs on by itself: each picture comes at its own time.
    const bool sound_over = stream_ && decoded_all_ && stream_->queued_frames() == 0;
    while (!frames_.empty() &&
           (frames_.front().pts <= now || (stream_ && frames_.size() >= kFramesAhead) || sound_over)) {
      current_ = std::move(frames_.front());
      frames_.pop_front();
      took = true;
    }
    if (took) {
      uploaded_ = false;
      room_.notify_all();
    }
  }
  if (!Ended()) return;
  playing_ = false;
  if (stream_) mixer_->stop(voice_);
  if (end_reported_) return;
  end_reported_ = true;
  if (end_handler_) end_handler_->MovieEvent(kEventComplete);  // may delete this movie: nothing after it
}

void DSMovie9::Draw() {
  if (current_ && !uploaded_) uploaded_ = picture_.upload(*current_);
  picture_.draw(GameRect);
}

bool PlayMovie(const char* path) {
  StopMovie();
  DirectSound* sound = DirectSound::Get();
  std::unique_ptr<DSMovie9> movie = DSMovie9::Open(path, sound ? &sound->Mixer() : nullptr);
  if (!movie || !movie->Play()) return false;
  TheMovie() = std::move(movie);
  return true;
}

void StopMovie() {
  std::unique_ptr<DSMovie9> movie = std::move(TheMovie());
  if (movie) movie->Stop();
}

DSMovie9* GetMovie() { return TheMovie().get(); }

void SetMovieTimingExact(bool exact) { TimingExact() = exact; }
