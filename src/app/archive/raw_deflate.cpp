/*
 * Wraps zlib for whole buffers: each call sets up its own stream, passes all input and output
 * space in a single Z_FINISH step, and judges the result by zlib's return code and byte counts. No
 * state is kept between calls.
 */
#include "app/archive/raw_deflate.h"

#include <zlib.h>

#include <limits>

namespace sorvane::archive {

std::optional<std::vector<std::uint8_t>> RawDeflate(const void* data, std::size_t count, int level) {
  if (level < -1 || level > 9) return std::nullopt;
  if (count > std::numeric_limits<uInt>::max()) return std::nullopt;
  z_stream stream{};
  // Negative window bits select a raw stream with no zlib header or checksum; RawInflate must use
  // the same form.
  if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  // deflateBound gives enough room for the single deflate call to finish, and needs the
  // initialised stream to work it out.
  std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(count)));
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  stream.avail_in = static_cast<uInt>(count);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  std::size_t produced = stream.total_out;
  deflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  out.resize(produced);
  return out;
}

bool RawInflate(const void* packed, std::size_t packed_size, std::uint8_t* out, std::size_t out_size, bool whole) {
  if (packed_size > std::numeric_limits<uInt>::max() || out_size > std::numeric_limits<uInt>::max()) return false;
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) return false;
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(packed));
  stream.avail_in = static_cast<uInt>(packed_size);
  // zlib rejects a null output pointer, which an empty vector may supply. With avail_out at 0,
  // nothing is written here.
  std::uint8_t spare = 0;
  stream.next_out = out_size > 0 ? out : &spare;
  stream.avail_out = static_cast<uInt>(out_size);
  int result = inflate(&stream, Z_FINISH);
  bool ok = false;
  if (whole) {
    // The stream must end exactly at out_size with no input left over. A stream that would go
    // on past out_size stops with Z_BUF_ERROR (or Z_OK) and fails here.
    ok = result == Z_STREAM_END && stream.total_out == out_size && stream.avail_in == 0;
  } else {
    ok = stream.total_out == out_size && (result == Z_STREAM_END || result == Z_BUF_ERROR || result == Z_OK);
  }
  inflateEnd(&stream);
  return ok;
}

}  // namespace sorvane::archive
