// Field definition texts: read whole over the defaults; an accepted text prints no error, a refused
// one exactly one line of at most 8,191 bytes; the yaw limits stay ordered and the colours the file
// writes are opaque.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "field/field_define.h"
#include "field/field_extend.h"

namespace {

class Reader : public CFieldExtend {
 public:
  using CFieldExtend::CFieldExtend;
  void Print(const char* text) override {
    if (std::strlen(text) > kMaxErrorLine) std::abort();
    ++lines;
  }
  int lines = 0;
};

bool OpaqueOrZero(std::uint32_t color) { return color == 0 || (color >> 24) == 0xFF; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SFieldDefine define;
  Reader reader(&define);
  const bool accepted = reader.ParseBuffer(reinterpret_cast<const char*>(data), size);
  if (reader.lines != (accepted ? 0 : 1)) std::abort();
  if (!(define.camera_max[3] >= define.camera_min[3])) std::abort();
  if (!OpaqueOrZero(define.background_color) || !OpaqueOrZero(define.fog_color) || (define.ambient >> 24) != 0xFF)
    std::abort();
  if (define.background_form < SFieldDefine::kFormFlat || define.background_form > SFieldDefine::kFormLandscape)
    std::abort();
  return 0;
}
