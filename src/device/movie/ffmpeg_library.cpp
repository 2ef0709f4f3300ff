/*
 * Loads FFmpeg's five libraries at run time and fills one table of function pointers, which the
 * rest of the program calls through. FfmpegFunctions runs Bind once; Bind opens the libraries and
 * then looks up each symbol. The table is handed out only when everything was found, so callers
 * never see a partly filled one.
 */
#include "device/movie/ffmpeg_library.h"

#include <mutex>
#include <string>

#include "core/log.h"
#include "core/shared_library.h"

namespace sorvane::movie {

namespace {

// The major version comes from the headers compiled against, because struct layouts may differ
// between majors.
std::string Soname(const char* name, int major) { return "lib" + std::string(name) + ".so." + std::to_string(major); }

// Opens the library, false (with the reason) when it cannot be.
bool Open(const char* name, int major, std::optional<shared_library_t>* lib, std::string* error) {
  *lib = shared_library_t::open(Soname(name, major), error);
  return lib->has_value();
}

bool Bind(ffmpeg_functions_t& f, std::string* error) {
  std::optional<shared_library_t> util, codec, format, scale, resample;
  // Stops at the first library that fails, so the error text is about that one.
  if (!Open("avutil", LIBAVUTIL_VERSION_MAJOR, &util, error) ||
      !Open("avcodec", LIBAVCODEC_VERSION_MAJOR, &codec, error) ||
      !Open("avformat", LIBAVFORMAT_VERSION_MAJOR, &format, error) ||
      !Open("swscale", LIBSWSCALE_VERSION_MAJOR, &scale, error) ||
      !Open("swresample", LIBSWRESAMPLE_VERSION_MAJOR, &resample, error))
    return false;
// The field and the exported symbol share one name, so #name gives the string to look up.
#define SORVANE_BIND(lib, name) lib->bind(f.name, #name, error)
  // Stops at the first missing symbol, leaving later fields null. A function added to
  // ffmpeg_functions_t must be added here too, or its pointer stays null while loading still
  // succeeds.
  return SORVANE_BIND(util, av_log_set_level) && SORVANE_BIND(util, av_strerror) &&
         SORVANE_BIND(util, av_frame_alloc) && SORVANE_BIND(util, av_frame_free) &&
         SORVANE_BIND(util, av_frame_unref) && SORVANE_BIND(util, av_channel_layout_copy) &&
         SORVANE_BIND(util, av_channel_layout_compare) && SORVANE_BIND(util, av_channel_layout_uninit) &&
         SORVANE_BIND(codec, av_packet_alloc) && SORVANE_BIND(codec, av_packet_free) &&
         SORVANE_BIND(codec, av_packet_unref) && SORVANE_BIND(codec, avcodec_find_decoder) &&
         SORVANE_BIND(codec, avcodec_alloc_context3) && SORVANE_BIND(codec, avcodec_free_context) &&
         SORVANE_BIND(codec, avcodec_parameters_to_context) && SORVANE_BIND(codec, avcodec_open2) &&
         SORVANE_BIND(codec, avcodec_send_packet) && SORVANE_BIND(codec, avcodec_receive_frame) &&
         SORVANE_BIND(format, avformat_open_input) && SORVANE_BIND(format, avformat_find_stream_info) &&
         SORVANE_BIND(format, avformat_close_input) && SORVANE_BIND(format, av_find_best_stream) &&
         SORVANE_BIND(format, av_read_frame) && SORVANE_BIND(scale, sws_getCachedContext) &&
         SORVANE_BIND(scale, sws_scale) && SORVANE_BIND(scale, sws_freeContext) &&
         SORVANE_BIND(resample, swr_alloc_set_opts2) && SORVANE_BIND(resample, swr_init) &&
         SORVANE_BIND(resample, swr_free) && SORVANE_BIND(resample, swr_get_out_samples) &&
         SORVANE_BIND(resample, swr_convert) && SORVANE_BIND(codec, avcodec_default_get_buffer2);
#undef SORVANE_BIND
}

}  // namespace

const ffmpeg_functions_t* FfmpegFunctions(std::string* error) {
  static ffmpeg_functions_t functions;
  static const ffmpeg_functions_t* loaded = nullptr;
  static std::string failure;
  static std::once_flag once;
  // Concurrent first callers wait here until the attempt is over. A failed attempt returns
  // normally and so counts as done: it is not repeated.
  std::call_once(once, [] {
    if (!Bind(functions, &failure)) {
      failure = "FFmpeg cannot be used: " + failure;
      DebugPrintf("error: %s; no movie plays", failure.c_str());
      return;
    }
    // Problems are reported by the player, once and in the log; the libraries' own chatter stays quiet.
    functions.av_log_set_level(AV_LOG_QUIET);
    // Set last and only on success; until then null marks the table as unusable.
    loaded = &functions;
  });
  // `error` must not be null when loading failed; on success it is left as it was.
  if (!loaded) *error = failure;
  return loaded;
}

}  // namespace sorvane::movie
