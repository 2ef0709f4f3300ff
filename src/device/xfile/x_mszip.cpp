#include <zlib.h>

#include <cstring>

#include "device/xfile/x_file_tree.h"

namespace xfile {
namespace {

std::uint32_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

constexpr std::size_t kChunkMax = 32768;

}  // namespace

// Layout: the whole file's size once inflated (its 16 header bytes included, DWORD), then chunks of
// {inflated size (WORD), stored size (WORD, "CK" included), "CK", raw deflate data}.
bool InflateMszip(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>* out, std::string* error) {
  out->clear();
  if (size < 4) {
    *error = "compressed data truncated";
    return false;
  }
  const std::uint32_t total = Le(bytes, 4);
  if (total < 16) {
    *error = "compressed size too small";
    return false;
  }
  const std::size_t expected = total - 16;
  // No file we read inflates past 1,024 times its stored size (deflate's bound); the limit stops a
  // forged size from reserving memory.
  if (expected > size * 1032 + kChunkMax) {
    *error = "compressed size larger than the data allows";
    return false;
  }
  out->reserve(expected);
  std::size_t at = 4;
  std::size_t previous = 0;  // start of the previous chunk's output
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
    *error = "inflate unavailable";
    return false;
  }
  bool ok = true;
  while (ok && out->size() < expected) {
    if (size - at < 6) {
      *error = "compressed chunk truncated";
      ok = false;
      break;
    }
    const std::size_t plain = Le(bytes + at, 2), stored = Le(bytes + at + 2, 2);
    at += 4;
    if (stored < 2 || stored > size - at || bytes[at] != 'C' || bytes[at + 1] != 'K') {
      *error = "bad compressed chunk";
      ok = false;
      break;
    }
    if (plain == 0 || plain > kChunkMax || plain > expected - out->size()) {
      *error = "bad compressed chunk size";
      ok = false;
      break;
    }
    const std::size_t start = out->size();
    out->resize(start + plain);
    inflateReset(&z);
    if (start > 0) inflateSetDictionary(&z, out->data() + previous, static_cast<uInt>(start - previous));
    z.next_in = const_cast<Bytef*>(bytes + at + 2);
    z.avail_in = static_cast<uInt>(stored - 2);
    z.next_out = out->data() + start;
    z.avail_out = static_cast<uInt>(plain);
    const int r = inflate(&z, Z_FINISH);
    if ((r != Z_STREAM_END && r != Z_OK && r != Z_BUF_ERROR) || z.avail_out != 0) {
      *error = "compressed chunk does not inflate";
      ok = false;
      break;
    }
    previous = start;
    at += stored;
  }
  inflateEnd(&z);
  return ok;
}

}  // namespace xfile
