#include "device/movie/movie_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "core/log.h"
#include "device/movie/ffmpeg_library.h"

namespace sorvane::movie {

namespace {

// Packets in a row that fail to decode before the file counts as broken off.
constexpr int kMaxDecodeErrors = 64;

// FFmpeg's functions, once decoder_t::open found them (it makes no decoder without them).
const ffmpeg_functions_t& F() {
  std::string unused;
  return *FfmpegFunctions(&unused);
}

std::string error_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  F().av_strerror(code, text, sizeof text);
  return text;
}

struct codec_deleter_t {
  void operator()(AVCodecContext* c) const { F().avcodec_free_context(&c); }
};
using codec_ptr = std::unique_ptr<AVCodecContext, codec_deleter_t>;

// A decoder's frames come from FFmpeg's buffer pools. A pool that cannot grow is noted in the flag the
// codec's opaque pointer names: some decoders report the failure as a plain decoding error.
int get_noted_buffer(AVCodecContext* codec, AVFrame* frame, int flags) {
  const int r = F().avcodec_default_get_buffer2(codec, frame, flags);
  if (r == AVERROR(ENOMEM)) *static_cast<bool*>(codec->opaque) = true;
  return r;
}

codec_ptr open_codec(AVStream* stream, bool* out_of_memory) {
  const AVCodec* codec = F().avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  codec_ptr context(F().avcodec_alloc_context3(codec));
  if (!context || F().avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
  // The worker is one thread of its own; the decoder adds none.
  context->thread_count = 1;
  context->opaque = out_of_memory;
  context->get_buffer2 = get_noted_buffer;
  if (F().avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}

// The size a picture of w × h is handed out at within a bound: its own when it fits, else scaled down
// to fit with its shape kept.
std::pair<int, int> fitted_size(int w, int h, int max_w, int max_h) {
  if (w <= max_w && h <= max_h) return {w, h};
  const double scale = std::min(static_cast<double>(max_w) / w, static_cast<double>(max_h) / h);
  return {std::clamp(static_cast<int>(std::lround(w * scale)), 1, max_w),
          std::clamp(static_cast<int>(std::lround(h * scale)), 1, max_h)};
}

}  // namespace

struct decoder_t::impl_t {
  std::string path;
  std::uint32_t rate = 44100;
  AVFormatContext* format = nullptr;
  int video_index = -1, audio_index = -1;
  codec_ptr video, audio;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  // What the resampler was made for (or failed to be made for, when it is null). The layout starts
  // zeroed: a copy into it uninitialises it first.
  bool resampler_made = false;
  AVChannelLayout resampler_layout{};
  int resampler_format = AV_SAMPLE_FMT_NONE;
  int resampler_rate = 0;
  // The largest picture handed out.
  int max_width = std::numeric_limits<int>::max();
  int max_height = std::numeric_limits<int>::max();
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  std::vector<std::int16_t> samples;
  std::vector<std::uint8_t> scaled;  // the scaler's rows, kept between pictures
  bool draining = false;
  bool done = false;
  bool out_of_memory = false;  // a decoder's buffer could not be had
  int errors = 0;

  ~impl_t() {
    F().sws_freeContext(scaler);
    F().swr_free(&resampler);
    F().av_channel_layout_uninit(&resampler_layout);
    F().av_packet_free(&packet);
    F().av_frame_free(&frame);
    video.reset();
    audio.reset();
    F().avformat_close_input(&format);
  }

  double seconds(std::int64_t ts, int index) const {
    if (ts == AV_NOPTS_VALUE) return 0.0;
    return static_cast<double>(ts) * av_q2d(format->streams[index]->time_base);
  }

  // The scaler writes its rows with vector stores that may run past a row's last pixel and past the
  // last row (by up to 16 bytes for some widths): it gets rows of a padded, aligned stride in a
  // buffer with room after them, and the picture is copied out of it row by row.
  static constexpr std::size_t kScaleAlign = 64;

  void emit_video(const video_sink_t& sink) {
    const int w = frame->width, h = frame->height;
    if (w <= 0 || h <= 0) return;
    const auto [out_w, out_h] = fitted_size(w, h, max_width, max_height);
    scaler = F().sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), out_w, out_h,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return;
    const std::size_t row = static_cast<std::size_t>(out_w) * 4;
    const std::size_t stride = (row + kScaleAlign - 1) / kScaleAlign * kScaleAlign;
    if (stride > static_cast<std::size_t>(std::numeric_limits<int>::max())) return;
    scaled.resize(stride * (static_cast<std::size_t>(out_h) + 1) + kScaleAlign);
    void* start = scaled.data();
    std::size_t space = scaled.size();
    auto* rows = static_cast<std::uint8_t*>(std::align(kScaleAlign, stride * out_h, start, space));
    std::uint8_t* planes[4] = {rows, nullptr, nullptr, nullptr};
    int pitches[4] = {static_cast<int>(stride), 0, 0, 0};
    if (F().sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, pitches) <= 0) return;
    video_frame_t out;
    out.width = out_w;
    out.height = out_h;
    out.pts = seconds(frame->best_effort_timestamp, video_index);
    out.rgba.resize(row * out_h);
    for (int y = 0; y < out_h; ++y) std::memcpy(out.rgba.data() + row * y, rows + stride * y, row);
    sink(std::move(out));
  }

  // Hands out what the resampler still holds (the tail its filter keeps back), at the end of the
  // sound or before it is replaced.
  void drain_resampler(const audio_sink_t& sink) {
    // A few rounds at most: each gives out part of a tail of a few hundred frames.
    for (int round = 0; resampler && round < 16; ++round) {
      const int room = F().swr_get_out_samples(resampler, 0);
      if (room <= 0) return;
      samples.resize(static_cast<std::size_t>(room) * 2);
      std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(samples.data())};
      const int got = F().swr_convert(resampler, out, room, nullptr, 0);
      if (got <= 0) return;
      sink(samples.data(), static_cast<std::size_t>(got));
    }
  }

  // Gives the resampler the channel layout, sample format and rate of the frame in `frame`. A file's
  // sound may change them midway (clips joined end to end): the resampler made for the part before
  // hands out what it still holds and a new one is made. False when the frame cannot be converted
  // (logged once for each kind of sound).
  bool fit_resampler(const audio_sink_t& sink) {
    const AVChannelLayout& layout = frame->ch_layout;
    const int format = frame->format;
    const int in_rate = frame->sample_rate;
    // Without its channel count the frame's planes cannot be read.
    if (layout.nb_channels <= 0 || format < 0 || in_rate <= 0) return false;
    if (resampler_made && format == resampler_format && in_rate == resampler_rate &&
        F().av_channel_layout_compare(&layout, &resampler_layout) == 0)
      return resampler != nullptr;
    drain_resampler(sink);
    F().swr_free(&resampler);
    F().av_channel_layout_uninit(&resampler_layout);
    resampler_made = F().av_channel_layout_copy(&resampler_layout, &layout) >= 0;
    if (!resampler_made) return false;
    resampler_format = format;
    resampler_rate = in_rate;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    const int made =
        F().swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(rate), &resampler_layout,
                                static_cast<AVSampleFormat>(format), in_rate, 0, nullptr);
    if (made < 0 || F().swr_init(resampler) < 0) {
      F().swr_free(&resampler);
      DebugPrintf("Movie %s: sound of %d channels at %d Hz cannot be converted; it is left out", path.c_str(),
                  layout.nb_channels, in_rate);
      return false;
    }
    return true;
  }

  void emit_audio(const audio_sink_t& sink) {
    if (!fit_resampler(sink)) return;
    const int in_count = frame->nb_samples;
    const int room = F().swr_get_out_samples(resampler, in_count);
    if (room <= 0) return;
    samples.resize(static_cast<std::size_t>(room) * 2);
    std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(samples.data())};
    const int got =
        F().swr_convert(resampler, out, room, const_cast<const std::uint8_t**>(frame->extended_data), in_count);
    if (got > 0) sink(samples.data(), static_cast<std::size_t>(got));
  }

  // Receives every frame the codec has ready; 0, or the decoding error.
  int receive(AVCodecContext* codec, bool is_video, const video_sink_t& video_sink, const audio_sink_t& audio_sink) {
    for (;;) {
      const int r = F().avcodec_receive_frame(codec, frame);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
      if (r < 0) return r;
      if (is_video)
        emit_video(video_sink);
      else
        emit_audio(audio_sink);
      F().av_frame_unref(frame);
    }
  }
};

decoder_t::decoder_t(std::unique_ptr<impl_t> impl) : impl_(std::move(impl)) {}
decoder_t::~decoder_t() = default;

std::unique_ptr<decoder_t> decoder_t::open(const std::string& path, std::uint32_t audio_rate, std::string* error) {
  // Without FFmpeg every movie fails to open, as a missing file does.
  if (!FfmpegFunctions(error)) return nullptr;
  auto impl = std::make_unique<impl_t>();
  impl->path = path;
  impl->rate = audio_rate;
  int r = F().avformat_open_input(&impl->format, path.c_str(), nullptr, nullptr);
  if (r < 0) {
    *error = error_text(r);
    return nullptr;
  }
  r = F().avformat_find_stream_info(impl->format, nullptr);
  if (r < 0) {
    *error = error_text(r);
    return nullptr;
  }
  impl->video_index = F().av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (impl->video_index >= 0) {
    impl->video = open_codec(impl->format->streams[impl->video_index], &impl->out_of_memory);
    if (!impl->video) impl->video_index = -1;
  }
  impl->audio_index = F().av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (impl->audio_index >= 0) {
    impl->audio = open_codec(impl->format->streams[impl->audio_index], &impl->out_of_memory);
    if (!impl->audio) impl->audio_index = -1;
  }
  if (impl->video_index < 0) {
    *error = "no video stream that can be decoded";
    return nullptr;
  }
  impl->packet = F().av_packet_alloc();
  impl->frame = F().av_frame_alloc();
  if (!impl->packet || !impl->frame) {
    *error = "out of memory";
    return nullptr;
  }
  return std::unique_ptr<decoder_t>(new decoder_t(std::move(impl)));
}

bool decoder_t::has_video() const { return impl_->video_index >= 0; }
bool decoder_t::has_audio() const { return impl_->audio_index >= 0; }
int decoder_t::width() const { return impl_->video ? impl_->video->width : 0; }
int decoder_t::height() const { return impl_->video ? impl_->video->height : 0; }

void decoder_t::set_picture_bound(int max_width, int max_height) {
  impl_->max_width = std::max(max_width, 1);
  impl_->max_height = std::max(max_height, 1);
}

double decoder_t::duration() const {
  const std::int64_t d = impl_->format->duration;
  return d > 0 ? static_cast<double>(d) / AV_TIME_BASE : 0.0;
}

bool decoder_t::step(const video_sink_t& video, const audio_sink_t& audio) {
  impl_t& m = *impl_;
  if (m.done) return false;
  if (!m.draining) {
    const int r = F().av_read_frame(m.format, m.packet);
    if (r >= 0) {
      AVCodecContext* codec = nullptr;
      const bool is_video = m.packet->stream_index == m.video_index;
      if (is_video)
        codec = m.video.get();
      else if (m.packet->stream_index == m.audio_index)
        codec = m.audio.get();
      int decoded = 0;
      if (codec) {
        decoded = F().avcodec_send_packet(codec, m.packet);
        if (decoded >= 0) decoded = m.receive(codec, is_video, video, audio);
      }
      F().av_packet_unref(m.packet);
      // Memory a decoder could not have (for its pictures, by far its largest buffers): the movie ends
      // here, as when memory runs out for its pictures in the player, rather than going on blank.
      if (decoded < 0 && (decoded == AVERROR(ENOMEM) || m.out_of_memory)) {
        DebugPrintf("Movie %s: out of memory; the movie ends here", m.path.c_str());
        m.done = true;
        return false;
      }
      m.errors = decoded >= 0 ? 0 : m.errors + 1;
      if (m.errors >= kMaxDecodeErrors) {
        DebugPrintf("Movie %s: decoding failed %d times in a row; the movie ends here", m.path.c_str(), m.errors);
        m.done = true;
        return false;
      }
      return true;
    }
    if (r != AVERROR_EOF) DebugPrintf("Movie %s: %s; the movie ends here", m.path.c_str(), error_text(r).c_str());
    m.draining = true;
  }
  // End of the file: what the decoders still hold, then what the resampler holds.
  for (auto [codec, is_video] : {std::pair{m.video.get(), true}, std::pair{m.audio.get(), false}}) {
    if (!codec) continue;
    F().avcodec_send_packet(codec, nullptr);
    m.receive(codec, is_video, video, audio);
  }
  m.drain_resampler(audio);
  m.done = true;
  return false;
}

}  // namespace sorvane::movie
