// JPEG through libjpeg-turbo: grey and colour pictures to 8-bit RGBA. Errors jump back instead of
// ending the program; warnings stay quiet; a progressive file may not have more scans than a sane
// encoder writes.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <memory>
#include <string>

#include <jpeglib.h>

#include "device/texture/picture_readers.h"

namespace sorvane::picture {
namespace {

constexpr int kMaxScans = 500;

// Everything read after an error jump lives here, on the heap.
struct JpegJob {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  std::string message;
  DecodedPicture* out = nullptr;
};

JpegJob* JobOf(j_common_ptr info) { return static_cast<JpegJob*>(info->client_data); }

[[noreturn]] void OnError(j_common_ptr info) {
  JpegJob* job = JobOf(info);
  char text[JMSG_LENGTH_MAX] = {};
  (*info->err->format_message)(info, text);
  job->message = text;
  std::longjmp(job->jump, 1);
}

void OnMessage(j_common_ptr, int) {}

void OnProgress(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > kMaxScans) {
    JpegJob* job = JobOf(info);
    job->message = "more than " + std::to_string(kMaxScans) + " scans";
    std::longjmp(job->jump, 1);
  }
}

// The decoding between the jump point and the end; a failure jumps back into Decode.
void ReadPicture(JpegJob* job, const std::uint8_t* bytes, std::size_t count) {
  j_decompress_ptr d = &job->info;
  jpeg_mem_src(d, bytes, static_cast<unsigned long>(count));
  jpeg_read_header(d, TRUE);
  if (!PictureSizeFits(d->image_width, d->image_height, &job->message)) std::longjmp(job->jump, 1);
  job->out->channels = d->num_components == 1 ? 1 : 3;
  d->out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(d);
  const std::size_t width = d->output_width, height = d->output_height;
  job->out->width = static_cast<int>(width);
  job->out->height = static_cast<int>(height);
  job->out->rgba.assign(width * height * 4, 0);
  while (d->output_scanline < d->output_height) {
    JSAMPROW row = job->out->rgba.data() + static_cast<std::size_t>(d->output_scanline) * width * 4;
    if (jpeg_read_scanlines(d, &row, 1) != 1) break;
  }
  jpeg_finish_decompress(d);
}

bool Decode(JpegJob* job, const std::uint8_t* bytes, std::size_t count) {
  if (setjmp(job->jump)) return false;
  jpeg_create_decompress(&job->info);
  job->info.client_data = job;
  job->info.progress = &job->progress;
  ReadPicture(job, bytes, count);
  return true;
}

}  // namespace

bool ReadJpeg(const std::uint8_t* bytes, std::size_t count, DecodedPicture* out, std::string* error) {
  auto job = std::make_unique<JpegJob>();
  job->out = out;
  job->info.err = jpeg_std_error(&job->errors);
  job->errors.error_exit = OnError;
  job->errors.emit_message = OnMessage;
  job->progress.progress_monitor = OnProgress;
  job->info.client_data = job.get();
  const bool ok = Decode(job.get(), bytes, count);
  jpeg_destroy_decompress(&job->info);
  if (!ok) {
    *out = DecodedPicture{};
    if (error) *error = "JPEG: " + job->message;
  }
  return ok;
}

}  // namespace sorvane::picture
