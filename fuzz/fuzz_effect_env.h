// The part the effect targets share: fields read from the input one after another (missing bytes
// read as 0), and the null device with the effect runtime started once for the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "device/d3d/d3d_application.h"
#include "effect/effect_services.h"
#include "platform/d3d9/null_backend.h"

namespace fuzz_effect {

class reader_t {
 public:
  reader_t(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <class T>
  T next() {
    T value{};
    const std::size_t n = size_ - at_ < sizeof value ? size_ - at_ : sizeof value;
    std::memcpy(&value, data_ + at_, n);
    at_ += n;
    return value;
  }
  D3DXVECTOR3 vector() {
    const float x = next<float>(), y = next<float>(), z = next<float>();
    return D3DXVECTOR3(x, y, z);
  }
  bool done() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

inline D3DApplication& application() {
  static std::unique_ptr<D3DApplication> app = [] {
    auto made = std::make_unique<D3DApplication>();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    made->CreateDevice(d3d9::MakeNullBackend(), pp);
    made->viewport = D3DVIEWPORT9{0, 0, 64, 64, 0, 1};
    StartEffects();
    return made;
  }();
  return *app;
}

}  // namespace fuzz_effect
