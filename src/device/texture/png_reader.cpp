// PNG through libpng, with the transformations that give 8-bit RGBA whatever the file holds
// (palette, grey, transparency chunk, 16-bit samples, interlacing). Gamma chunks are not applied:
// the picture's stored values are shown as they are.
#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

#include "device/texture/picture_readers.h"

namespace sorvane::picture {
namespace {

// Everything libpng's callbacks reach, and everything read after an error jump, lives here (on the
// heap, never in a local of the function that set the jump).
struct PngJob {
  const std::uint8_t* bytes = nullptr;
  std::size_t count = 0;
  std::size_t at = 0;
  std::string message;
  DecodedPicture* out = nullptr;
  std::vector<png_bytep> rows;
};

void ReadFromMemory(png_structp png, png_bytep into, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (length > job->count - job->at) png_error(png, "file ends inside the picture");
  std::memcpy(into, job->bytes + job->at, length);
  job->at += length;
}

// Keeps the reason and jumps back to the setjmp point (libpng would print it if this returned).
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  static_cast<PngJob*>(png_get_error_ptr(png))->message = message ? message : "broken PNG";
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The decoding between the jump point and the end; a failure jumps back into Decode.
void ReadPicture(png_structp png, png_infop info, PngJob* job) {
  png_set_read_fn(png, job, ReadFromMemory);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (!PictureSizeFits(width, height, &job->message)) png_longjmp(png, 1);
  const int color = png_get_color_type(png, info);
  const bool alpha = (color & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  const bool grey = (color & PNG_COLOR_MASK_COLOR) == 0;
  job->out->channels = (grey ? 1 : 3) + (alpha ? 1 : 0);
  png_set_expand(png);  // palette to RGB, low-bit grey to 8 bits, the transparency chunk to alpha
  png_set_strip_16(png);
  if (grey) png_set_gray_to_rgb(png);
  if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
    job->message = "unexpected PNG row layout";
    png_longjmp(png, 1);
  }
  job->out->width = static_cast<int>(width);
  job->out->height = static_cast<int>(height);
  job->out->rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  job->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    job->rows[y] = job->out->rgba.data() + static_cast<std::size_t>(y) * width * 4;
  png_read_image(png, job->rows.data());
  png_read_end(png, nullptr);
}

bool Decode(png_structp png, png_infop info, PngJob* job) {
  if (setjmp(png_jmpbuf(png))) return false;
  ReadPicture(png, info, job);
  return true;
}

}  // namespace

bool ReadPng(const std::uint8_t* bytes, std::size_t count, DecodedPicture* out, std::string* error) {
  auto job = std::make_unique<PngJob>();
  job->bytes = bytes;
  job->count = count;
  job->out = out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job.get(), OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    if (error) *error = "out of memory for the PNG reader";
    return false;
  }
  const bool ok = Decode(png, info, job.get());
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    *out = DecodedPicture{};
    if (error) *error = "PNG: " + job->message;
  }
  return ok;
}

}  // namespace sorvane::picture
